// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/LabelPlacer.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <optional>

namespace korvane {

namespace {

// Works out in pixels where the labels of a plot go. Labels, marked points, curves and rects to
// keep clear are registered first and stay in lists until Clear; the plot's afterLayout signal
// then runs Place, which turns anchors into pixels, lists candidate boxes and picks the cheapest
// one that is free. CoverGrid tells how much curve a box hides. Items, curves and marked rects are
// held through guarded pointers, so one that the plot has deleted reads as null and is skipped.
constexpr double kGap = 7;    // from a point's centre to its label
constexpr double kMargin = 2; // between labels, and from a rect's edge
constexpr int kRings = 6;     // rings of places around a point, each a label's height further

// The pixels of a rect's inner area that its labels may use.
QRectF Room(QCPAxisRect* rect) {
    return QRectF(rect->rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QPointF PixelOf(QCPAxisRect* rect, double x, double y) {
    return {rect->axis(QCPAxis::atBottom)->coordToPixel(x),
            rect->axis(QCPAxis::atLeft)->coordToPixel(y)};
}

// The point of the rect's border nearest to p.
QPointF NearestOnBorder(const QRectF& box, QPointF p) {
    return {std::clamp(p.x(), box.left(), box.right()), std::clamp(p.y(), box.top(), box.bottom())};
}

// Places to try, by preference: top left corners of boxes of the size given.
std::vector<QPointF> Candidates(const LabelAnchor& anchor, QPointF at, QSizeF size,
                                const QRectF& room) {
    // A place's index here is its base cost in Place, so the order of the pushes decides which
    // place wins. Places may stick out of the room, since Place drops those.
    std::vector<QPointF> places;
    const double w = size.width();
    const double h = size.height();
    switch (anchor.kind) {
    case LabelAnchor::Point:
        for (int ring = 0; ring <= kRings; ++ring) {
            const double d = kGap + ring * (h + kMargin);
            places.push_back({at.x() - w / 2, at.y() - d - h});
            places.push_back({at.x() + d * 0.6, at.y() - d * 0.6 - h});
            places.push_back({at.x() - d * 0.6 - w, at.y() - d * 0.6 - h});
            places.push_back({at.x() + d, at.y() - h / 2});
            places.push_back({at.x() - d - w, at.y() - h / 2});
            places.push_back({at.x() - w / 2, at.y() + d});
            places.push_back({at.x() + d * 0.6, at.y() + d * 0.6});
            places.push_back({at.x() - d * 0.6 - w, at.y() + d * 0.6});
        }
        // then the rows along the top and the bottom of the rect, outward from the point
        for (int row = 0; row < 4; ++row)
            for (int shift = 0; shift <= 12; ++shift)
                for (const int side : {1, -1}) {
                    const double x = at.x() - w / 2 + side * shift * (w / 2 + kMargin);
                    places.push_back({x, room.top() + row * (h + kMargin)});
                    places.push_back({x, room.bottom() - h - row * (h + kMargin)});
                    if (shift == 0)
                        break;
                }
        break;
    case LabelAnchor::Top:
        for (int row = 0; row < 10; ++row) {
            const double y = room.top() + row * (h + kMargin);
            places.push_back({at.x() + 4, y});
            places.push_back({at.x() - 4 - w, y});
        }
        break;
    case LabelAnchor::Corner:
        for (int row = 0; row < 10; ++row)
            for (const double x : {room.left(), room.right() - w})
                places.push_back({x, room.top() + row * (h + kMargin)});
        break;
    // By now anchor.to is a pixel clipped to the room. A span 60 pixels wide takes a label of up
    // to 52, which leaves 4 on each side.
    case LabelAnchor::Span:
        // the name of a part stands inside it, or not at all
        if (w + 8 > anchor.to - at.x())
            break;
        for (int row = 0; row < 10; ++row) {
            const double y = room.bottom() - h - row * (h + kMargin);
            places.push_back({(at.x() + anchor.to) / 2 - w / 2, y});
            places.push_back({at.x() + 4, y});
            places.push_back({anchor.to - 4 - w, y});
        }
        break;
    }
    return places;
}

// Which cells of a grid over the plot the curves pass through, counted over a box at once.
class CoverGrid {
public:
    // Marks the cells that curves cross in a temporary table, then turns it into running sums, so
    // that Count costs four lookups whatever the size of the box.
    CoverGrid(const QRect& viewport, const std::vector<QPointer<QCPGraph>>& curves)
        : origin_(viewport.topLeft()), columns_(viewport.width() / kCell + 2),
          rows_(viewport.height() / kCell + 2),
          sums_(static_cast<std::size_t>((columns_ + 1) * (rows_ + 1)), 0) {
        std::vector<char> covered(static_cast<std::size_t>(columns_ * rows_), 0);
        const QRectF area = QRectF(viewport).adjusted(-kCell, -kCell, kCell, kCell);
        for (const QPointer<QCPGraph>& graph : curves) {
            if (!graph || !graph->visible())
                continue;
            const QCPAxis* key = graph->keyAxis();
            const QCPAxis* value = graph->valueAxis();
            std::optional<QPointF> last;
            for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
                if (!std::isfinite(it->value)) {
                    // A non-finite value is a gap in the drawn line, so no segment may bridge it.
                    last.reset();
                    continue;
                }
                const QPointF at(key->coordToPixel(it->key), value->coordToPixel(it->value));
                if (last && (area.contains(at) || area.contains(*last))) {
                    // the segment from the last point, a cell at a time
                    const double length =
                        std::max(std::fabs(at.x() - last->x()), std::fabs(at.y() - last->y()));
                    // One more step than whole cells keeps a stride below a cell: 10 pixels give 3
                    // steps of 3.3. The cap of 400 bounds the work when one end lies far outside
                    // the view.
                    const int steps = static_cast<int>(std::min(length / kCell, 400.0)) + 1;
                    for (int i = 0; i <= steps; ++i) {
                        const QPointF p = *last + (at - *last) * (static_cast<double>(i) / steps);
                        const int column = static_cast<int>((p.x() - origin_.x()) / kCell);
                        const int row = static_cast<int>((p.y() - origin_.y()) / kCell);
                        if (column >= 0 && column < columns_ && row >= 0 && row < rows_)
                            covered[static_cast<std::size_t>(row * columns_ + column)] = 1;
                    }
                }
                last = at;
            }
        }
        // Sum(r, c) holds the covered cells in the first r rows and c columns. Row 0 and column 0
        // stay zero, and the loops must run upwards because an entry builds on three earlier ones.
        for (int row = 0; row < rows_; ++row)
            for (int column = 0; column < columns_; ++column)
                Sum(row + 1, column + 1) =
                    Sum(row, column + 1) + Sum(row + 1, column) - Sum(row, column) +
                    covered[static_cast<std::size_t>(row * columns_ + column)];
    }

    // the cells covered within the box
    int Count(const QRectF& box) const {
        const auto column = [&](double x) {
            return std::clamp(static_cast<int>((x - origin_.x()) / kCell), 0, columns_);
        };
        const auto row = [&](double y) {
            return std::clamp(static_cast<int>((y - origin_.y()) / kCell), 0, rows_);
        };
        const int left = column(box.left());
        // One past the cell with the right edge: a box from 10 to 30 pixels gives 2 and 8, so
        // columns 2 to 7 count whole.
        const int right = column(box.right()) + 1;
        const int top = row(box.top());
        const int bottom = row(box.bottom()) + 1;
        const auto at = [&](int r, int c) {
            // The step past the edge can exceed the table by one when a box reaches its end, hence
            // the min.
            return sums_[static_cast<std::size_t>(std::min(r, rows_) * (columns_ + 1) +
                                                  std::min(c, columns_))];
        };
        return at(bottom, right) - at(top, right) - at(bottom, left) + at(top, left);
    }

private:
    static constexpr int kCell = 4;
    int& Sum(int row, int column) {
        return sums_[static_cast<std::size_t>(row * (columns_ + 1) + column)];
    }

    QPoint origin_;
    int columns_;
    int rows_;
    // Must be declared after columns_ and rows_, which size it in the constructor's initialiser
    // list.
    std::vector<int> sums_;
};

} // namespace

// No other direct child of a plot may bear this name, since Of casts what it finds to LabelPlacer
// unchecked.
const char* const kPlacerName = "korvane-label-placer";

// The plot becomes the parent and so deletes the placer. afterLayout comes before the drawing, so
// positions set in Place show in the same replot.
LabelPlacer::LabelPlacer(QCustomPlot& plot) : QObject(&plot), plot_(plot) {
    setObjectName(QString::fromLatin1(kPlacerName));
    connect(&plot, &QCustomPlot::afterLayout, this, &LabelPlacer::Place);
}

LabelPlacer& LabelPlacer::Of(QCustomPlot& plot) {
    // found by its name: the placer is a plain QObject, without a meta-object of its own
    if (QObject* placer =
            plot.findChild<QObject*>(QString::fromLatin1(kPlacerName), Qt::FindDirectChildrenOnly))
        return *static_cast<LabelPlacer*>(placer);
    return *new LabelPlacer(plot);
}

// Drops the records but deletes no item. Without it, old marks on a rect that still exists would
// go on keeping new labels away.
void LabelPlacer::Clear() {
    labels_.clear();
    marks_.clear();
    clear_.clear();
    curves_.clear();
}

// Both items belong to the plot and start hidden until Place finds room. The caller may still
// change the font of the item returned, because the text is measured in Place.
QCPItemText* LabelPlacer::Add(const QString& text, const QColor& colour, const LabelAnchor& anchor,
                              int rank) {
    auto* item = new QCPItemText(&plot_);
    item->setText(text);
    item->setColor(colour);
    item->setClipToAxisRect(false);
    item->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    item->setTextAlignment(Qt::AlignLeft);
    item->setPadding(QMargins(2, 1, 2, 1));
    // readable over the grid and the hatching
    item->setBrush(QColor(255, 255, 255, 215));
    // Pixels rather than plot coordinates, so that a label keeps its distance from its point at
    // any zoom; Place must then set them anew after each layout.
    item->position->setType(QCPItemPosition::ptAbsolute);
    item->setVisible(false);
    auto* leader = new QCPItemLine(&plot_);
    leader->setPen(QPen(colour, 1));
    leader->setClipToAxisRect(false);
    leader->start->setType(QCPItemPosition::ptAbsolute);
    leader->end->setType(QCPItemPosition::ptAbsolute);
    leader->setVisible(false);
    labels_.push_back({item, leader, anchor, rank});
    // Stable, so labels of equal rank keep the order they were added in: ranks 2, 5 and then 2
    // leave the newcomer second.
    std::stable_sort(labels_.begin(), labels_.end(),
                     [](const Label& left, const Label& right) { return left.rank < right.rank; });
    return item;
}

void LabelPlacer::MarkPoint(QCPAxisRect* rect, double x, double y, double size) {
    marks_.push_back({rect, x, y, size});
}

void LabelPlacer::KeepClear(QCPAxisRect* rect) {
    clear_.push_back(rect);
}

void LabelPlacer::Avoid(QCPGraph* graph) {
    curves_.push_back(graph);
}

void LabelPlacer::Place() {
    const CoverGrid cover(plot_.viewport(), curves_);
    std::vector<QRectF> taken;
    for (const Mark& mark : marks_) {
        if (!mark.rect)
            continue;
        const QPointF at = PixelOf(mark.rect, mark.x, mark.y);
        if (std::isfinite(at.x()) && std::isfinite(at.y()))
            taken.push_back(
                QRectF(at.x() - mark.size / 2, at.y() - mark.size / 2, mark.size, mark.size));
    }
    for (Label& label : labels_) {
        if (!label.item || !label.leader)
            continue;
        // Hidden before any test, so that a label skipped below does not linger at the place of an
        // earlier layout.
        label.item->setVisible(false);
        label.leader->setVisible(false);
        QCPAxisRect* rect = label.anchor.rect;
        if (!rect || rect->rect().width() <= 0)
            continue;
        const QRectF room = Room(rect);
        QPointF at;
        switch (label.anchor.kind) {
        case LabelAnchor::Point:
            at = PixelOf(rect, label.anchor.x, label.anchor.y);
            break;
        case LabelAnchor::Top:
        case LabelAnchor::Span:
            at = {rect->axis(QCPAxis::atBottom)->coordToPixel(label.anchor.x), room.top()};
            break;
        case LabelAnchor::Corner:
            at = room.topLeft();
            break;
        }
        if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
            continue;
        // A copy, because a span's end becomes a pixel below while the stored anchor must stay in
        // coordinates for the next layout.
        LabelAnchor anchor = label.anchor;
        if (anchor.kind == LabelAnchor::Span) {
            // Clipping centres the name on the visible part: a span from 100 to 300 pixels in a
            // room ending at 240 is named around 170.
            const double from = std::max(at.x(), room.left());
            const double to = std::min(rect->axis(QCPAxis::atBottom)->coordToPixel(label.anchor.to),
                                       room.right());
            if (to <= from)
                continue;
            at.setX(from);
            anchor.to = to;
        }
        // a label whose point is out of view goes with it
        const QRectF area = QRectF(rect->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        if ((anchor.kind == LabelAnchor::Point && !area.contains(at)) ||
            (anchor.kind == LabelAnchor::Top && (at.x() < area.left() || at.x() > area.right())))
            continue;
        const QFontMetrics metrics(label.item->font());
        const QMargins padding = label.item->padding();
        // Measured with the flags and padding the text item draws with, so the box tested matches
        // the background painted.
        const QSizeF size =
            QRectF(metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip | label.item->textAlignment(),
                                        label.item->text()))
                .adjusted(-padding.left(), -padding.top(), padding.right(), padding.bottom())
                .size();
        // A rect kept clear does not repel the labels anchored in it, or an inset could hold none
        // of its own.
        std::vector<QRectF> keepOff;
        for (const QPointer<QCPAxisRect>& clear : clear_)
            if (clear && clear != rect)
                keepOff.push_back(QRectF(clear->outerRect()));
        const std::vector<QPointF> places = Candidates(anchor, at, size, room);
        double bestCost = HUGE_VAL;
        std::optional<QRectF> best;
        for (std::size_t i = 0; i < places.size(); ++i) {
            // whole pixels, as the text item draws them
            const QRectF box(QPointF(std::round(places[i].x()), std::round(places[i].y())), size);
            if (!room.contains(box))
                continue;
            const QRectF spaced = box.adjusted(-kMargin, -kMargin, kMargin, kMargin);
            const auto meets = [&](const QRectF& other) { return spaced.intersects(other); };
            // Meeting a label, a mark or a kept rect rules a place out, while covering a curve
            // merely adds to its cost.
            if (std::any_of(taken.begin(), taken.end(), meets) ||
                std::any_of(keepOff.begin(), keepOff.end(), meets))
                continue;
            const int covered = cover.Count(box);
            // A covered cell weighs as much as four places down the list: place 3 over 2 cells
            // costs 11 and loses to place 9 over none.
            const double cost = static_cast<double>(i) + 4.0 * covered;
            if (cost < bestCost) {
                bestCost = cost;
                best = box;
            }
            // the later places are further away
            if (covered == 0)
                break;
        }
        if (!best)
            continue;
        label.item->position->setCoords(best->topLeft());
        label.item->setVisible(true);
        taken.push_back(*best);
        if (anchor.kind == LabelAnchor::Point) {
            const QPointF end = NearestOnBorder(*best, at);
            // The first ring ends within about 7 pixels of the point and needs no line; with a
            // label 14 pixels high the second, at 23, gets one.
            if (std::hypot(end.x() - at.x(), end.y() - at.y()) > kGap + 3) {
                label.leader->start->setCoords(at);
                label.leader->end->setCoords(end);
                label.leader->setVisible(true);
            }
        }
    }
}

} // namespace korvane
