// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotColours.h"

#include <QEvent>
#include <QHash>
#include <QVariant>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace korvane {

namespace {

// Recolours a QCustomPlot for the screen and gives it back the colours it was drawn with on
// request. A PlotPaint, kept as a named child of the plot, holds the state that the free functions
// at the end work on. Use stores new colours and raises a change number, then Apply walks the
// plot's parts and repaints those whose own number differs. A repaint starts from the colours kept
// on the object at its first one, so changes never build on one another. Apply also runs before a
// replot, which catches new objects, while OnColours and Readable compute the single colours.
const char* const kPaintName = "korvane-colours";
// the colours an object was drawn with, for paper, kept the first time it is recoloured
const char* const kPaperProperty = "korvanePaper";
// the colours it shows: the number of the latest change of the plot's colours it has been given
const char* const kShownProperty = "korvaneColours";

// Undoes the sRGB curve, giving linear light from 0 to 1: channel 128 gives about 0.216, not 0.5.
// Channels up to 10 fall on the straight part near black.
double Channel(int channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) +
           0.0722 * Channel(rgb.blue());
}

// Starts from 21, the ratio of black to white and so the largest there is. With no backgrounds it
// stays 21, and Readable then returns its colour unchanged.
double LeastContrast(const QColor& colour, std::initializer_list<QColor> backgrounds) {
    double least = 21;
    for (const QColor& background : backgrounds)
        least = std::min(least, Contrast(colour, background));
    return least;
}

// Takes the pen by value and swaps only the colour, so width, dash style and the rest survive. A
// pen built from the colour alone would turn dashed lines solid.
QPen WithColour(QPen pen, const QColor& colour) {
    pen.setColor(colour);
    return pen;
}

// As for the pen: the brush's style stays, so a shape without a filling does not gain one.
QBrush WithColour(QBrush brush, const QColor& colour) {
    brush.setColor(colour);
    return brush;
}

// The paper's colours of everything a plot draws, and the colours it shows on the screen.
class PlotPaint : public QObject {
public:
    // The class declares no Q_OBJECT, so the type alone would match other QObject children too.
    // The name is what picks this one out, and no other direct child of the plot may carry it.
    static PlotPaint* Find(QCustomPlot& plot) {
        return plot.findChild<PlotPaint*>(QString::fromLatin1(kPaintName),
                                          Qt::FindDirectChildrenOnly);
    }
    static PlotPaint& Of(QCustomPlot& plot) {
        if (PlotPaint* found = Find(plot))
            return *found;
        // Not a leak: the constructor makes the plot the parent, which deletes it.
        return *new PlotPaint(plot);
    }

    const std::optional<PlotColours>& Colours() const { return colours_; }

    // Without colours, the paper's.
    void Use(const std::optional<PlotColours>& colours) {
        colours_ = colours;
        // The cache's keys do not contain the plot's colours, so its entries are wrong as soon as
        // these change.
        shown_.clear();
        // Makes the number on every object already painted out of date, so that Apply repaints
        // them all, also when going back to the paper's colours.
        ++change_;
        Apply();
    }

    // Gives every object of the plot that does not show them yet the colours.
    void Apply() {
        // The plot's background is not read back and kept as other colours are; its paper colour
        // is taken to be white.
        plot_.setBackground(Shown(Qt::white, ColourUse::Fill));
        for (int i = 0; i < plot_.plottableCount(); ++i)
            if (auto* graph = qobject_cast<QCPGraph*>(plot_.plottable(i)))
                Paint(*graph);
        for (int i = 0; i < plot_.itemCount(); ++i)
            Paint(*plot_.item(i));
        for (QCPAxisRect* rect : plot_.axisRects()) {
            if (Fresh(*rect)) {
                const QList<QColor> paper = Paper(*rect, {rect->backgroundBrush().color()});
                rect->setBackground(
                    WithColour(rect->backgroundBrush(), Shown(paper[0], ColourUse::Fill)));
            }
            for (QCPAxis* axis : rect->axes())
                Paint(*axis);
        }
        if (plot_.legend)
            Paint(*plot_.legend);
    }

    // The first colours are applied here without a replot and without running changed, which is
    // for later changes only.
    void Follow(std::function<void()> changed) {
        changed_ = std::move(changed);
        plot_.installEventFilter(this);
        Use(ColoursOf(plot_.palette()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &plot_ &&
            (event->type() == QEvent::PaletteChange ||
             event->type() == QEvent::ApplicationPaletteChange ||
             event->type() == QEvent::StyleChange) &&
            !pending_) {
            // once the palettes of the plot and of the widgets beside it have all changed
            pending_ = true;
            // One palette change may send several events. The first queues a single Repaint and
            // pending_ holds back the others until it has run.
            QMetaObject::invokeMethod(
                this, [this] { Repaint(); }, Qt::QueuedConnection);
        }
        // The event is only observed: the base class lets it go on to the plot.
        return QObject::eventFilter(watched, event);
    }

private:
    explicit PlotPaint(QCustomPlot& plot) : QObject(&plot), plot_(plot) {
        setObjectName(QString::fromLatin1(kPaintName));
        // whatever was drawn since, before it is shown
        connect(&plot, &QCustomPlot::beforeReplot, this, [this] { Apply(); });
    }

    void Repaint() {
        // Cleared before the early return below; otherwise one event that left the colours alone,
        // such as a change of style, would block all later ones.
        pending_ = false;
        const PlotColours now = ColoursOf(plot_.palette());
        if (colours_ && *colours_ == now)
            return;
        Use(now);
        if (changed_)
            changed_();
        // The replot comes after the callback, so whatever that draws in the plot is coloured by
        // the Apply that runs before the replot.
        plot_.replot();
    }

    QColor Shown(const QColor& paper, ColourUse use) {
        if (!colours_)
            return paper;
        // The 32 bits of the colour with its alpha, then two bits for the use. Opaque white as a
        // Fill gives 0x3FFFFFFFE. Two bits hold just the four uses there are; a fifth would run
        // into the colour's bits.
        const quint64 key = (quint64(paper.rgba()) << 2) | quint64(use);
        const auto found = shown_.constFind(key);
        if (found != shown_.constEnd())
            return *found;
        return shown_[key] = OnColours(paper, use, *colours_);
    }

    // Whether the object has yet to be given the colours; from now on it has been.
    bool Fresh(QObject& object) const {
        // An object without the property reads as 0. Before the first Use change_ is 0 too, so
        // nothing counts as fresh and nothing is repainted.
        if (object.property(kShownProperty).toInt() == change_)
            return false;
        // Marks the object as done before it is painted, so a caller that gets true must go on to
        // paint it.
        object.setProperty(kShownProperty, change_);
        return true;
    }

    // The colours the object was drawn with: those it has now, the first time.
    static QList<QColor> Paper(QObject& object, std::initializer_list<QColor> now) {
        // Must be called before the object's first recolouring, or the screen's colours would be
        // kept as the paper's. The list keeps the order of the first call, and callers index it by
        // position, so both must change together. Colours set on the object later do not enter the
        // list.
        const QVariant kept = object.property(kPaperProperty);
        QList<QColor> paper;
        if (kept.isValid()) {
            for (const QVariant& colour : kept.toList())
                paper.push_back(colour.value<QColor>());
            return paper;
        }
        QVariantList keep;
        for (const QColor& colour : now) {
            paper.push_back(colour);
            keep.push_back(colour);
        }
        object.setProperty(kPaperProperty, keep);
        return paper;
    }

    void Paint(QCPGraph& graph) {
        if (!Fresh(graph))
            return;
        QCPScatterStyle scatter = graph.scatterStyle();
        const QList<QColor> paper = Paper(graph, {graph.pen().color(), graph.brush().color(),
                                                  scatter.pen().color(), scatter.brush().color()});
        graph.setPen(WithColour(graph.pen(), Shown(paper[0], ColourUse::Line)));
        graph.setBrush(WithColour(graph.brush(), Shown(paper[1], ColourUse::Fill)));
        // a scatter without a pen of its own draws with the graph's
        if (scatter.isPenDefined())
            scatter.setPen(WithColour(scatter.pen(), Shown(paper[2], ColourUse::Line)));
        scatter.setBrush(WithColour(scatter.brush(), Shown(paper[3], ColourUse::Fill)));
        // The style was read as a copy, so it has to be set back for its new pen and brush to
        // count.
        graph.setScatterStyle(scatter);
    }

    // The item's type decides which colours it has. A type not named here is left as it was drawn.
    void Paint(QCPAbstractItem& item) {
        if (!Fresh(item))
            return;
        if (auto* text = qobject_cast<QCPItemText*>(&item)) {
            const QList<QColor> paper =
                Paper(item, {text->color(), text->brush().color(), text->pen().color()});
            text->setColor(Shown(paper[0], ColourUse::Text));
            text->setBrush(WithColour(text->brush(), Shown(paper[1], ColourUse::Fill)));
            text->setPen(WithColour(text->pen(), Shown(paper[2], ColourUse::Line)));
        } else if (auto* line = qobject_cast<QCPItemLine*>(&item)) {
            const QList<QColor> paper = Paper(item, {line->pen().color()});
            line->setPen(WithColour(line->pen(), Shown(paper[0], ColourUse::Line)));
        } else if (auto* straight = qobject_cast<QCPItemStraightLine*>(&item)) {
            const QList<QColor> paper = Paper(item, {straight->pen().color()});
            straight->setPen(WithColour(straight->pen(), Shown(paper[0], ColourUse::Line)));
        } else if (auto* rect = qobject_cast<QCPItemRect*>(&item)) {
            const QList<QColor> paper = Paper(item, {rect->pen().color(), rect->brush().color()});
            rect->setPen(WithColour(rect->pen(), Shown(paper[0], ColourUse::Line)));
            rect->setBrush(WithColour(rect->brush(), Shown(paper[1], ColourUse::Fill)));
        }
    }

    // The grid is painted along with its axis: its three colours are kept in the axis's property,
    // at places 5 to 7, and share the axis's change number.
    void Paint(QCPAxis& axis) {
        if (!Fresh(axis))
            return;
        QCPGrid& grid = *axis.grid();
        const QList<QColor> paper =
            Paper(axis, {axis.basePen().color(), axis.tickPen().color(), axis.subTickPen().color(),
                         axis.tickLabelColor(), axis.labelColor(), grid.pen().color(),
                         grid.subGridPen().color(), grid.zeroLinePen().color()});
        axis.setBasePen(WithColour(axis.basePen(), Shown(paper[0], ColourUse::Line)));
        axis.setTickPen(WithColour(axis.tickPen(), Shown(paper[1], ColourUse::Line)));
        axis.setSubTickPen(WithColour(axis.subTickPen(), Shown(paper[2], ColourUse::Line)));
        axis.setTickLabelColor(Shown(paper[3], ColourUse::Text));
        axis.setLabelColor(Shown(paper[4], ColourUse::Text));
        grid.setPen(WithColour(grid.pen(), Shown(paper[5], ColourUse::Faint)));
        grid.setSubGridPen(WithColour(grid.subGridPen(), Shown(paper[6], ColourUse::Faint)));
        grid.setZeroLinePen(WithColour(grid.zeroLinePen(), Shown(paper[7], ColourUse::Faint)));
    }

    void Paint(QCPLegend& legend) {
        // Read before the test for Fresh, because the entries below need the paper's text colour
        // even when the legend itself is already done.
        const QList<QColor> paper =
            Paper(legend, {legend.brush().color(), legend.borderPen().color(), legend.textColor(),
                           legend.iconBorderPen().color()});
        if (Fresh(legend)) {
            legend.setBrush(WithColour(legend.brush(), Shown(paper[0], ColourUse::Fill)));
            legend.setBorderPen(WithColour(legend.borderPen(), Shown(paper[1], ColourUse::Line)));
            legend.setTextColor(Shown(paper[2], ColourUse::Text));
            legend.setIconBorderPen(
                WithColour(legend.iconBorderPen(), Shown(paper[3], ColourUse::Line)));
        }
        // an entry takes the legend's colour as it is made, which may be the screen's by then
        for (int i = 0; i < legend.itemCount(); ++i)
            if (QCPAbstractLegendItem* entry = legend.item(i); entry && Fresh(*entry))
                entry->setTextColor(Shown(paper[2], ColourUse::Text));
    }

    QCustomPlot& plot_;
    // Empty means the paper's colours, which Shown then returns untouched.
    std::optional<PlotColours> colours_;
    // the change of the colours that the objects shown are to have; 0 is none yet
    int change_ = 0;
    // Results of OnColours for the current colours_, by paper colour and use; it spares the search
    // in Readable for colours that recur.
    QHash<quint64, QColor> shown_;
    std::function<void()> changed_;
    bool pending_ = false;
};

} // namespace

double Contrast(const QColor& one, const QColor& other) {
    const double first = Luminance(one);
    const double second = Luminance(other);
    // The larger luminance goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor Readable(const QColor& colour, std::initializer_list<QColor> backgrounds, double contrast) {
    if (LeastContrast(colour, backgrounds) >= contrast)
        return colour;
    // The direction is whichever end, white or black, does better against its worst background; a
    // tie goes to white.
    const bool lighter =
        LeastContrast(Qt::white, backgrounds) >= LeastContrast(Qt::black, backgrounds);
    const QColor hsl = colour.toHsl();
    // in the 8 bits a channel is drawn with
    const auto at = [&](int lightness) {
        // A grey has hue -1, which fromHsl accepts, so greys stay grey.
        const QColor rgb = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        return QColor(rgb.red(), rgb.green(), rgb.blue(), colour.alpha());
    };
    // the luminance grows with the lightness: the least step that reaches the contrast
    int falls = hsl.lightness();
    int reaches = lighter ? 255 : 0;
    // Even the far end falls short, so it is the best there is. Past this test, reaches meets the
    // contrast and falls does not, and the loop keeps it so.
    if (LeastContrast(at(reaches), backgrounds) < contrast)
        return at(reaches);
    // Grey 128 on white has a contrast of about 3.95. For 4.5 the search runs from 128 towards 0
    // and tries 64, 96, 112, 120, 116, 118 and 119; it stops with 118 reaching and 119 failing,
    // and returns 118.
    while (std::abs(reaches - falls) > 1) {
        const int middle = (reaches + falls) / 2;
        if (LeastContrast(at(middle), backgrounds) >= contrast)
            reaches = middle;
        else
            falls = middle;
    }
    return at(reaches);
}

PlotColours ColoursOf(const QPalette& palette) {
    // The colours come from the palette's current colour group.
    return {palette.color(QPalette::Base), palette.color(QPalette::Window),
            palette.color(QPalette::Text)};
}

QColor OnColours(const QColor& paper, ColourUse use, const PlotColours& colours) {
    QColor shown = paper.toRgb();
    const bool grey = shown.red() == shown.green() && shown.green() == shown.blue();
    if (grey) {
        // the paper's white is the base, its black the text
        const double white = shown.red() / 255.0;
        const auto mix = [white](int text, int base) {
            return static_cast<int>(std::lround(text + (base - text) * white));
        };
        // With text 220 and base 30, paper grey 51 has white = 0.2 and becomes 220 - 190 * 0.2 =
        // 182. Paper black gives 220 and paper white 30.
        shown = QColor(mix(colours.text.red(), colours.base.red()),
                       mix(colours.text.green(), colours.base.green()),
                       mix(colours.text.blue(), colours.base.blue()), paper.alpha());
    }
    // A white filling has to become the base itself, whose contrast against the base is 1;
    // Readable would push it away from the background. Coloured fillings do go on, with the
    // contrast of a line.
    if (use == ColourUse::Faint || (grey && use == ColourUse::Fill))
        return shown;
    return Readable(shown, {colours.base, colours.window},
                    use == ColourUse::Text ? kTextContrast : kLineContrast);
}

QColor OnPalette(const QColor& paper, ColourUse use, const QPalette& palette) {
    return OnColours(paper, use, ColoursOf(palette));
}

void FollowPalette(QCustomPlot& plot, std::function<void()> changed) {
    PlotPaint::Of(plot).Follow(std::move(changed));
}

void ColourNow(QCustomPlot& plot) {
    // Uses Find rather than Of, so asking for colours does not start a PlotPaint on a plot that
    // has none.
    if (PlotPaint* paint = PlotPaint::Find(plot))
        paint->Apply();
}

OnPaper::OnPaper(QCustomPlot& plot) : plot_(plot) {
    if (PlotPaint* paint = PlotPaint::Find(plot_)) {
        kept_ = paint->Colours();
        // The colours change at once, but no replot is made here. A nested OnPaper keeps the empty
        // value and puts it back, so only the outermost one restores the screen's colours.
        paint->Use(std::nullopt);
    }
}

// Reaches into the plot, which must therefore outlive this object.
OnPaper::~OnPaper() {
    if (PlotPaint* paint = PlotPaint::Find(plot_))
        paint->Use(kept_);
}

} // namespace korvane
