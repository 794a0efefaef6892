// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// What the plot of the comparison across Eps shows: per method its evaluations of f, f′ and f″
// together against lg Eps, and the theory's lines for the methods that have one. Plain data,
// ready to draw.

struct ComparePoint {
    double lgEps;
    double evaluations;
};

struct CompareLine {
    std::string name; // the legend's text
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // a theory's line, drawn faint; else a method's measured evaluations
    bool theory = false;
    // in the order of lg Eps: every point of a list that the picture can show, else the first
    // and last few hundred and one per column of the lg Eps axis between, and the highest
    std::vector<ComparePoint> points;
    // what the picture says of the points it leaves out, or empty where it draws them all
    std::string drawnText;
};

struct CompareModel {
    char separator = ',';
    std::string functionName = "J"; // "J" or "f", as the words name it
    // the methods that ran in their columns' order, then the theory's lines
    std::vector<CompareLine> lines;
    // what the caption says of the points that the methods' lines leave out, or empty
    std::string drawnText;

    // whether any method ran at any Eps, so that there is something to draw
    bool AnyMethodRan() const {
        for (const CompareLine& line : lines)
            if (!line.theory && !line.points.empty())
                return true;
        return false;
    }
};

} // namespace korvane
