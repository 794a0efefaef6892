// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IndexIterator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// What the study window shows of one run: per method the lines of its trace as table rows, the
// points it holds at each step, its convergence and its result. Plain data, ready to show, but
// for the steps, which are made from the run's numbers as they are read.

// every method, in the order of their cards: the window's four and those beside them
inline constexpr int kStudyMethods = 6;

// The function a run minimised at u, or none where it cannot be computed there. The pictures get
// its values through it, so that they hold none of the program's arithmetic.
using FunctionValues = std::function<std::optional<double>(double u)>;

// A column of a method's steps table after "Шаг" and "Правило": a value the method holds, L,
// u, the error and the ratios of the step.
struct StepColumn {
    std::string header; // "J(x1)", "L = b − a", "eₖ₊₁/eₖ"
    std::string field;  // its name in the CSV export, in ASCII: "J(x1)", "L", "e(k+1)/e(k)"
    std::string tip;    // what it is, in words
    // shown where a row has no value: "—" for an error from an unknown u*, else nothing
    std::string missing;
};

struct StudyPoint {
    std::string label; // x1, x2, x3 or u
    double x;
    std::optional<double> j; // none where the function cannot be computed
};

// How a step was made, for its picture.

// q(u) = atVertex + halfCurvature·(u − vertex)²: the parabola of the parabola method, or
// Newton's quadratic model.
struct StudyQuadratic {
    double vertex = 0;
    double atVertex = 0;
    double halfCurvature = 0;
};

// A point of a step's picture. Used: a point whose value the step computed or read; Next: the
// parabola's vertex or Newton's new iterate; Placed: the golden section's new inner point;
// Held: a point the method holds after the step, with no value computed there.
enum class ConstructionRole { Used, Next, Placed, Held };

struct ConstructionPoint {
    std::string name; // "x1", "x2 − Eps", "v", …
    double x = 0;
    // the function there as the method computed it; none where it did not
    std::optional<double> value;
    ConstructionRole role = ConstructionRole::Used;
    // the step's rule compared the value here with the others so marked
    bool compared = false;
};

struct StudyConstruction {
    // what the method held before the step, and the parts of it that the step dropped
    std::optional<std::array<double, 2>> before;
    std::vector<std::array<double, 2>> dropped;
    std::vector<ConstructionPoint> points;
    // the parabola through x1, x2, x3 (with the d1, d2 of the start-up), or Newton's model
    std::optional<StudyQuadratic> model;
    // the slope that Newton's stop test compared with Eps, at its point
    std::optional<double> slope;
    // Newton's bracket on a student's function: the step keeps it as a segment method keeps its
    // segment, where J's iteration is only bounded by the reduced segment
    bool bracketed = false;
    // what the picture says beside the construction, such as why it draws no parabola
    std::string note;
    // the range of u that the step's picture must show: every point the step uses
    std::array<double, 2> focus{0, 0};
};

struct StudyStep {
    // "шаг 3", "проверка после 1 сдвига", or for the row that stands for start-up tests left out
    // "… ещё 640 сдвигов x2 на Eps …"
    std::string phase;
    // the rule that fired, in the window's words
    std::string rule;
    // a value per column of the method's steps table, none where the row has none
    std::vector<std::optional<double>> numbers;
    bool leftOut = false;
    // "шаг 3 из 12: J(x1) < J(x2): b := x2", "шаг 0 из 12: начало"
    std::string currentText;
    // the segment the method keeps, where it keeps one
    std::optional<std::array<double, 2>> kept;
    std::vector<StudyPoint> points;
    // the point the method would return now, and whether it counts as one of its iterates (the
    // start-up tests do not)
    double estimate = 0;
    std::optional<double> estimateJ;
    bool iterate = false;

    // the picture's construction of the step
    StudyConstruction construction;
};

// The parts of a step that a reader needs: its texts and numbers for a table; with them the
// points it holds and where it stands; or all of it, its picture's construction too.
enum class StepParts { Texts, Points, Whole };

// Where a method's steps come from: the run's own numbers, kept as the run left them, from which a
// step is made when it is asked for, so that a run at the budget holds no text per step.
class StepSource {
public:
    virtual ~StepSource() = default;
    virtual std::size_t Count() const = 0;
    virtual StudyStep Make(std::size_t index, StepParts parts) const = 0;
    // what the pictures of the whole run read of every step, without making it
    virtual double Estimate(std::size_t index) const = 0;
    virtual std::optional<double> EstimateJ(std::size_t index) const = 0;
    virtual bool Iterate(std::size_t index) const = 0;
};

// A method's steps, in order, each made when it is read. Copies share their source, which never
// changes.
class StudySteps {
public:
    using Iterator = platform::IndexIterator<StudySteps, StudyStep>;

    StudySteps() = default;
    explicit StudySteps(std::shared_ptr<const StepSource> source) : source_(std::move(source)) {}

    std::size_t size() const { return source_ ? source_->Count() : 0; }
    bool empty() const { return size() == 0; }
    StudyStep At(std::size_t index, StepParts parts) const { return source_->Make(index, parts); }
    StudyStep operator[](std::size_t index) const { return At(index, StepParts::Whole); }
    StudyStep back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

    double Estimate(std::size_t index) const { return source_->Estimate(index); }
    std::optional<double> EstimateJ(std::size_t index) const { return source_->EstimateJ(index); }
    bool Iterate(std::size_t index) const { return source_->Iterate(index); }

private:
    std::shared_ptr<const StepSource> source_;
};

// The least and the greatest finite u among some points; low > high where there is none.
struct UReach {
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    void Take(double u) {
        if (std::isfinite(u)) {
            low = std::min(low, u);
            high = std::max(high, u);
        }
    }
};

// |u_k - u*| after the evaluations made so far: u* is 1 for J where 1 lies in the segment
// searched, else its nearer end; a student's function's reference minimiser.
struct ConvergencePoint {
    double evaluations;
    double error;
};

// The length L of what a method holds (b - a, or x3 - x1) after the evaluations made so far.
struct LengthPoint {
    double evaluations;
    double length;
};

struct StudyMethod {
    int column = 0; // its column in the result table
    std::string header;
    std::string shortName; // in the names of files: "золотое-сечение"
    // its colour in the pictures
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // the quadratic model of its step as the picture names it, where it has one
    std::string modelName;
    // the segment it keeps only bounds its iterates, while a step draws its model
    bool segmentBounds = false;
    bool ran = false; // the run got to this method
    StudySteps steps;
    // the reach of its steps' points and estimates, and of the points of their constructions
    UReach pointsReach;
    UReach constructionReach;
    // the steps whose iterates the picture of the run draws, in order: every iterate with a value,
    // or of a long run the first and last few hundred and one per column of the picture between
    std::vector<std::size_t> drawn;
    // what the picture says of those it leaves out, or empty where it draws them all
    std::string drawnText;
    // the errors drawn, thinned as the iterates are (the first, the last and the first outside
    // the segment always among them), and what the picture says where it leaves some out
    std::vector<ConvergencePoint> convergence;
    std::string convergenceText;
    // the index in convergence of the first point outside the segment
    std::optional<std::size_t> leavesSegmentAt;
    // the cells of the main table: u, J(u) and the steps
    std::array<std::string, 3> resultCells;
    // why it stopped, in the window's words: "b − a < Eps"
    std::string endText;
    // the result with all its digits, the evaluations by kind and the end, in a line
    std::string closingLine;
    bool outside = false;
    // ended by one of the program's ways out rather than by the method's own test
    bool guardEnd = false;
    // empty, or the fault and where it happened
    std::string fault;

    // The measurement of the run, and the columns of its steps.
    // "сжатие отрезка за вычисление: 0,714", "порядок: 1,90", or where the run does not give
    // one "—: " and why
    std::string rateText;
    // the theory of the method as the program runs it, in the unit of rateText: "1/√2 ≈ 0,707"
    std::string theoryText;
    // the factor or the order that rateText shows, where it shows one
    std::optional<double> observedRate;
    // L after each record, where positive (the parabola's x3 - x1 need not be), thinned as the
    // errors are
    std::vector<LengthPoint> lengths;
    // the columns of the steps table after "Шаг" and "Правило"
    std::vector<StepColumn> columns;
};

struct StudyModel {
    double a = 0; // the segment as searched
    double b = 0;
    char separator = ',';
    std::string title;   // "Ход методов на [0,44; 3,00]"
    std::string message; // the run's message, or empty
    // the run got to the methods; without, there is nothing to draw or list
    bool searched = false;
    // a student's function rather than J
    bool formula = false;
    std::string functionName = "J"; // "J" or "f", as the words name it
    std::string formulaText;        // the formula as read
    // the name of the error, in the steps table and on the convergence's axis, and in CSV
    std::string errorHeader = "|u − 1|";
    std::string errorField = "|u-1|";
    // the minimiser the errors are measured from, where known, and what it is in words:
    // "u* = 2: левый конец отрезка, ближайший к 1"
    std::optional<double> minimiser;
    std::string minimiserText;
    // why the convergence is not drawn (a student's function whose minimiser is unknown), or empty
    std::string convergenceNote;
    std::array<StudyMethod, kStudyMethods> methods;

    // the segment as typed, where its texts read, and the part of it that the check cut off
    std::optional<std::array<double, 2>> typed;
    std::optional<std::array<double, 2>> cutOff;
};

} // namespace korvane
