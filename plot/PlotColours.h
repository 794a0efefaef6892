// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

#include <functional>
#include <initializer_list>
#include <optional>

class QCustomPlot;

namespace korvane {

// The pictures are drawn for paper: black on white, the methods in their cards' colours. On the
// screen a plot takes the colours of its palette instead, and the paper's colours go through one
// rule: the greys from the paper's white to its black run from the palette's base to its text,
// and every colour that is read or seen as a line keeps its contrast against the background.
// Pictures written to files keep the paper's colours.

// The contrast ratio of two colours as WCAG 2 measures it, from 1 to 21; alpha is ignored.
double Contrast(const QColor& one, const QColor& other);

// The least contrast against the background: of text, and of lines and marks.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLineContrast = 3;

// The colour with its lightness moved away from the backgrounds, lighter on dark ones and darker
// on light ones, just as far as it takes to reach the contrast against each (or as far as it
// goes); hue, saturation and alpha stay.
QColor Readable(const QColor& colour, std::initializer_list<QColor> backgrounds, double contrast);

// What a plot is drawn on and with.
struct PlotColours {
    QColor base;   // under the axes
    QColor window; // around the plot, where its legend may stand
    QColor text;   // the axes, their ticks and names: the paper's black
    bool operator==(const PlotColours&) const = default;
};

PlotColours ColoursOf(const QPalette& palette);

// What a colour drawn for paper does: text, a line or a mark, the inside of a shape, or a faint
// line (the grid) that stays faint.
enum class ColourUse { Text, Line, Fill, Faint };

// A colour drawn for paper, with the colours given.
QColor OnColours(const QColor& paper, ColourUse use, const PlotColours& colours);

// A colour drawn for paper, as the palette shows it: the method's name in a table.
QColor OnPalette(const QColor& paper, ColourUse use, const QPalette& palette);

// Draws the plot with its palette's colours, what it shows now and whatever it draws later, and
// again whenever the palette changes; after a change, changed runs (for what shows the plot's
// colours outside it).
void FollowPalette(QCustomPlot& plot, std::function<void()> changed = {});

// Gives what the plot has drawn since it was last shown its colours now, for what reads them
// before the plot is shown again (a legend drawn outside it); a plot that follows no palette
// keeps the paper's.
void ColourNow(QCustomPlot& plot);

// While it lives, the plot has the paper's colours, exactly as it was drawn: for a file.
class OnPaper {
public:
    explicit OnPaper(QCustomPlot& plot);
    ~OnPaper();
    OnPaper(const OnPaper&) = delete;
    OnPaper& operator=(const OnPaper&) = delete;

private:
    QCustomPlot& plot_;
    std::optional<PlotColours> kept_;
};

} // namespace korvane
