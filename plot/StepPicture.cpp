// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of one method at one step: what it holds, what the step used and made, and the
// values that decided it, magnified where they lie too close to be told apart.

#include "plot/AxisTicks.h"
#include "plot/LabelPlacer.h"
#include "plot/PlotParts.h"
#include "plot/PlotText.h"
#include "plot/StudyPlot.h"

#include <QPointer>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// samples of the function across the view; as many again beyond each side, for a pan
constexpr int kSamples = 600;
// below this many pixels apart two compared values cannot be told apart
constexpr double kDistinctPixels = 12;
// the magnified view's share of the axes
constexpr double kInsetWidth = 0.42;
constexpr double kInsetHeight = 0.42;

// The labels' order of placing: the first placed get the places nearest their points.
enum Rank {
    kMarkRank,
    kNoteRank,
    kComparedRank,
    kNextRank,
    kUsedRank,
    kPlacedRank,
    kTypedRank,
    kHeldRank,
    kModelRank,
    kSpanRank
};

const char* const kResamplerName = "korvane-resampler";

double Quadratic(const StudyQuadratic& q, double x) {
    const double h = x - q.vertex;
    return q.atVertex + q.halfCurvature * h * h;
}

// Draws the function and the step's model again over the view whenever it moves, so that a pan
// or a zoom finds them there.
class Resampler : public QObject {
public:
    static Resampler& Of(QCustomPlot& plot) {
        if (QObject* found = plot.findChild<QObject*>(QString::fromLatin1(kResamplerName),
                                                      Qt::FindDirectChildrenOnly))
            return *static_cast<Resampler*>(found);
        return *new Resampler(plot);
    }
    void Track(const FunctionValues& values, QCPGraph* curve, QCPGraph* model,
               std::optional<StudyQuadratic> quadratic) {
        values_ = values;
        curve_ = curve;
        model_ = model;
        quadratic_ = quadratic;
    }
    void Sample(const QCPRange& view) {
        if (!curve_ || !values_)
            return;
        const double from = view.lower - view.size() / 2;
        const double to = view.upper + view.size() / 2;
        QVector<double> xs;
        QVector<double> ys;
        QVector<double> qs;
        xs.reserve(3 * kSamples + 1);
        ys.reserve(3 * kSamples + 1);
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        for (int i = 0; i <= 3 * kSamples; ++i) {
            const double x = from + (to - from) * i / (3 * kSamples);
            const std::optional<double> y = values_(x);
            xs.push_back(x);
            ys.push_back(y ? *y : nan);
            if (model_ && quadratic_)
                qs.push_back(Quadratic(*quadratic_, x));
        }
        curve_->setData(xs, ys, true);
        if (model_ && quadratic_)
            model_->setData(xs, qs, true);
    }

private:
    explicit Resampler(QCustomPlot& plot) : QObject(&plot) {
        setObjectName(QString::fromLatin1(kResamplerName));
        connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this](const QCPRange& view) { Sample(view); });
    }

    FunctionValues values_;
    QPointer<QCPGraph> curve_;
    QPointer<QCPGraph> model_;
    std::optional<StudyQuadratic> quadratic_;
};

Span SpanOf(std::array<double, 2> range) {
    Span span;
    span.Take(range[0]);
    span.Take(range[1]);
    return span;
}

// Every point of the method, the segment as searched and as typed: the whole view.
Span WholeSpan(const StudyModel& model, const StudyMethod& method) {
    Span span;
    span.Take(model.a);
    span.Take(model.b);
    if (model.typed) {
        span.Take((*model.typed)[0]);
        span.Take((*model.typed)[1]);
    }
    for (const UReach& reach : {method.pointsReach, method.constructionReach}) {
        span.Take(reach.low);
        span.Take(reach.high);
    }
    return span;
}

// The view of a span: a little room on each side, and some where the span is a point.
QCPRange ViewOf(const Span& span, double share) {
    if (span.Empty())
        return {0, 1};
    if (span.high > span.low)
        return span.Padded(share);
    const double room = std::max(std::fabs(span.low) * 1e-6, 1e-9);
    return {span.low - room, span.high + room};
}

// Where a point is drawn: at its value, or on the curve where the method computed none there.
std::optional<double> Height(const ConstructionPoint& point, const FunctionValues& values) {
    return point.value ? point.value : values(point.x);
}

// The value axis of a view: the function over the span, the points shown and the model's
// vertex, with room above for the labels.
QCPRange ValueRange(const FunctionValues& values, const Span& over, const QCPRange& view,
                    const StudyConstruction* made, const std::vector<double>& more) {
    Span seen;
    if (!over.Empty())
        for (int i = 0; i <= kSamples / 2; ++i) {
            const double x = over.low + (over.high - over.low) * i / (kSamples / 2);
            if (const std::optional<double> y = values(x))
                seen.Take(*y);
        }
    for (const double value : more)
        seen.Take(value);
    if (made) {
        for (const ConstructionPoint& point : made->points)
            if (view.contains(point.x))
                if (const std::optional<double> y = Height(point, values))
                    seen.Take(*y);
        if (made->model && view.contains(made->model->vertex))
            seen.Take(made->model->atVertex);
    }
    if (seen.Empty())
        return {0, 1};
    if (!(seen.high > seen.low)) {
        const QCPRange padded = seen.Padded();
        return padded.size() > 0 ? padded : QCPRange(seen.low - 1, seen.high + 1);
    }
    const double height = seen.high - seen.low;
    return {seen.low - 0.08 * height, seen.high + 0.24 * height};
}

QString PointText(const ConstructionPoint& point, const QString& f, int digits, QChar separator) {
    QString text = Utf8(point.name);
    if (point.value)
        text = f + QLatin1Char('(') + text + QStringLiteral(") = ") +
               ValueText(*point.value, digits, separator);
    if (point.role == ConstructionRole::Placed)
        text = QStringLiteral("новая: ") + text;
    return text;
}

QColor Darker(QColor colour) {
    return colour.darker(150);
}

// A rect of the plot, across the whole height, between two values of u.
QCPItemRect* Band(QCustomPlot& plot, double from, double to, const QBrush& brush, const QPen& pen) {
    auto* band = new QCPItemRect(&plot);
    band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->topLeft->setCoords(from, 0);
    band->bottomRight->setCoords(to, 1);
    band->setBrush(brush);
    band->setPen(pen);
    band->setLayer(QStringLiteral("background"));
    return band;
}

// The segment as typed where the check cut a part of it off: that part hatched, and the
// function at the ends typed, as the results table writes numbers.
void DrawTypedSegment(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values) {
    if (!model.typed || !model.cutOff)
        return;
    LabelPlacer& labels = LabelPlacer::Of(plot);
    const QChar separator = QChar::fromLatin1(model.separator);
    const QString f = Utf8(model.functionName);
    Band(plot, (*model.cutOff)[0], (*model.cutOff)[1],
         QBrush(QColor(90, 90, 90, 110), Qt::FDiagPattern), QPen(kMarkColour, 1, Qt::DotLine));
    labels.Add(QStringLiteral("отсечено проверкой:\n") + f +
                   QStringLiteral(" унимодальна при u > √(1/5)"),
               kMarkColour,
               {LabelAnchor::Span, plot.axisRect(), (*model.cutOff)[0], 0, (*model.cutOff)[1]},
               kTypedRank);
    QCPGraph* ends = PointGraph(plot, plot.axisRect(), kMarkColour, QCPScatterStyle::ssSquare, 9,
                                QBrush(Qt::white));
    // the ends the check moved; the others are the method's own
    for (const double end : *model.typed)
        if (const std::optional<double> value = values(end);
            value && end != model.a && end != model.b) {
            ends->addData(end, *value);
            labels.MarkPoint(plot.axisRect(), end, *value, 11);
            labels.Add(f + QLatin1Char('(') + ValueText(end, 6, separator) +
                           QStringLiteral(") = ") + TableText(*value, separator),
                       kMarkColour, {LabelAnchor::Point, plot.axisRect(), end, *value, 0},
                       kTypedRank);
        }
}

// The earlier iterates, faded: one disc per cell of a fine grid over the view, since thousands
// of steps on a segment a few doubles long fall on one place, and drawing each would make a
// step slow.
void DrawEarlier(QCustomPlot& plot, const StudyMethod& method, std::size_t stepIndex,
                 const QColor& colour) {
    QColor faded = colour;
    faded.setAlpha(70);
    QCPGraph* earlier =
        PointGraph(plot, plot.axisRect(), faded, QCPScatterStyle::ssDisc, 6, QBrush(faded));
    const QCPRange xRange = plot.xAxis->range();
    const QCPRange yRange = plot.yAxis->range();
    const auto cell = [](double value, const QCPRange& range) {
        constexpr double kCells = 2000;
        const double at = std::floor((value - range.lower) / range.size() * kCells);
        return static_cast<long long>(std::clamp(at, -kCells, 2 * kCells));
    };
    std::set<std::pair<long long, long long>> taken;
    for (std::size_t i = 0; i < stepIndex; ++i) {
        const std::optional<double> j = method.steps.EstimateJ(i);
        if (!method.steps.Iterate(i) || !j)
            continue;
        const double u = method.steps.Estimate(i);
        if (taken.insert({cell(u, xRange), cell(*j, yRange)}).second)
            earlier->addData(u, *j);
    }
}

// Where the magnified view goes: the corner of the axes that covers least of the curve and of
// the points, and not the compared points themselves.
QRectF InsetCorner(const QCustomPlot& plot, QCPGraph* curve,
                   const std::vector<std::pair<double, double>>& points) {
    const QCPRange x = plot.xAxis->range();
    const QCPRange y = plot.yAxis->range();
    const auto ratio = [&](double u, double v) {
        return QPointF((u - x.lower) / x.size(), 1 - (v - y.lower) / y.size());
    };
    const QRectF corners[] = {
        {1 - kInsetWidth - 0.02, 0.03, kInsetWidth, kInsetHeight},
        {0.02, 0.03, kInsetWidth, kInsetHeight},
        {1 - kInsetWidth - 0.02, 1 - kInsetHeight - 0.03, kInsetWidth, kInsetHeight},
        {0.02, 1 - kInsetHeight - 0.03, kInsetWidth, kInsetHeight},
    };
    double best = HUGE_VAL;
    QRectF chosen = corners[0];
    for (const QRectF& corner : corners) {
        double cost = 0;
        for (const QCPGraphData& sample : *curve->data())
            if (x.contains(sample.key) && corner.contains(ratio(sample.key, sample.value)))
                cost += 1;
        for (const auto& [u, v] : points)
            if (corner.adjusted(-0.03, -0.05, 0.03, 0.05).contains(ratio(u, v)))
                cost += 200;
        if (cost < best) {
            best = cost;
            chosen = corner;
        }
    }
    return chosen;
}

// The compared values magnified in a corner: their points on the function, their labels at
// the digits that tell them apart, and their differences.
QCPAxisRect* DrawInset(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values,
                       const std::vector<const ConstructionPoint*>& compared, const QColor& colour,
                       QCPGraph* curve, const std::vector<std::pair<double, double>>& shown) {
    LabelPlacer& labels = LabelPlacer::Of(plot);
    const QChar separator = QChar::fromLatin1(model.separator);
    const QString f = Utf8(model.functionName);
    auto* inset = new QCPAxisRect(&plot, true);
    inset->setRangeDrag({});
    inset->setRangeZoom({});
    inset->setBackground(QBrush(QColor(255, 255, 255, 235)));
    inset->setMinimumMargins(QMargins(4, 4, 8, 4));
    plot.axisRect()->insetLayout()->addElement(inset, InsetCorner(plot, curve, shown));
    QCPAxis* x = inset->axis(QCPAxis::atBottom);
    QCPAxis* y = inset->axis(QCPAxis::atLeft);
    for (QCPAxis* axis : {x, y}) {
        axis->setTickLabelFont(PlotFont(10));
        axis->setLabelFont(PlotFont(10));
        UseReadableTicks(*axis, QString());
        axis->ticker()->setTickCount(3);
        axis->setSubTicks(false);
    }
    NameAxis(*x, QStringLiteral("u"));
    // the values are written at the points, and their difference above them
    y->setTickLabels(false);
    for (QCPAxis* frame : {inset->axis(QCPAxis::atTop), inset->axis(QCPAxis::atRight)}) {
        frame->setVisible(true);
        frame->setTicks(false);
        frame->setTickLabels(false);
    }
    Span us;
    Span vs;
    std::vector<double> compareValues;
    for (const ConstructionPoint* point : compared) {
        us.Take(point->x);
        vs.Take(*point->value);
        compareValues.push_back(*point->value);
    }
    x->setRange(us.Padded(0.3));
    const QCPRange padded = vs.Padded();
    const double height = vs.high > vs.low ? vs.high - vs.low : padded.size();
    y->setRange(vs.high > vs.low ? vs.low - 0.3 * height : padded.lower,
                vs.high > vs.low ? vs.high + 0.6 * height : padded.upper);

    QCPGraph* local = plot.addGraph(x, y);
    local->setPen(QPen(kCurveColour, 1.5));
    const QCPRange range = x->range();
    for (int i = 0; i <= kSamples / 3; ++i) {
        const double u = range.lower + range.size() * i / (kSamples / 3);
        if (const std::optional<double> v = values(u))
            local->addData(u, *v);
    }
    labels.Avoid(local);
    QCPGraph* points =
        PointGraph(plot, inset, Darker(colour), QCPScatterStyle::ssDisc, 9, QBrush(colour));
    const int digits = DistinctDigits(compareValues);
    for (const ConstructionPoint* point : compared) {
        points->addData(point->x, *point->value);
        labels.MarkPoint(inset, point->x, *point->value, 11);
        labels
            .Add(PointText(*point, f, digits, separator), Darker(colour),
                 {LabelAnchor::Point, inset, point->x, *point->value, 0}, kComparedRank)
            ->setFont(PlotFont(11, true));
    }
    // how much the values differ, each from the first compared
    QStringList differences;
    for (std::size_t i = 1; i < compared.size(); ++i)
        differences << f + QLatin1Char('(') + Utf8(compared[i]->name) + QStringLiteral(") − ") + f +
                           QLatin1Char('(') + Utf8(compared[0]->name) + QStringLiteral(") = ") +
                           ValueText(*compared[i]->value - *compared[0]->value, 3, separator);
    labels
        .Add(differences.join(QLatin1Char('\n')), kCurveColour,
             {LabelAnchor::Corner, inset, 0, 0, 0}, kNoteRank)
        ->setFont(PlotFont(11));
    labels.KeepClear(inset);
    return inset;
}

// The range of u that the view of the step follows: every point the step uses, and at the
// start the segment as typed where it is not ten times wider.
std::array<double, 2> FollowedSpan(const StudyModel& model, int methodIndex, std::size_t step) {
    const StudyMethod& method = model.methods[static_cast<std::size_t>(methodIndex)];
    if (step >= method.steps.size())
        return {model.a, model.b};
    const StudyStep& at = method.steps[step];
    std::array<double, 2> focus = at.construction.focus;
    if (!(focus[0] < focus[1]) && at.construction.points.empty())
        focus = at.kept.value_or(std::array{at.estimate, at.estimate});
    // at the start, the segment as typed, with the part the check cut off
    if (step == 0 && model.typed) {
        const std::array<double, 2> typed = *model.typed;
        const double wider = std::max(focus[1], typed[1]) - std::min(focus[0], typed[0]);
        if (wider <= 10 * (focus[1] - focus[0]))
            focus = {std::min(focus[0], typed[0]), std::max(focus[1], typed[1])};
    }
    return focus;
}

} // namespace

void DrawMethodAtStep(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values,
                      int methodIndex, std::size_t stepIndex, StepView view) {
    const QCPRange xKept = plot.xAxis->range();
    const QCPRange yKept = plot.yAxis->range();
    ResetPlot(plot, model);
    LabelPlacer& labels = LabelPlacer::Of(plot);
    Resampler& sampler = Resampler::Of(plot);
    sampler.Track(values, nullptr, nullptr, std::nullopt);
    const QString f = Utf8(model.functionName);
    NameAxis(*plot.xAxis, QStringLiteral("u"));
    NameAxis(*plot.yAxis, f + QStringLiteral("(u)"));
    if (!model.searched)
        return;
    const StudyMethod& method = model.methods[static_cast<std::size_t>(methodIndex)];
    const QColor colour = MethodColour(method);
    const QChar separator = QChar::fromLatin1(model.separator);
    const std::optional<StudyStep> atStep =
        stepIndex < method.steps.size() ? std::optional(method.steps[stepIndex]) : std::nullopt;
    const StudyStep* step = atStep ? &*atStep : nullptr;
    const StudyConstruction* made = step ? &step->construction : nullptr;

    QCPGraph* curve = plot.addGraph();
    curve->setPen(QPen(kCurveColour, 2));
    curve->setName(model.formula ? f + QStringLiteral("(u) = ") + Utf8(model.formulaText)
                                 : f + QStringLiteral("(u)"));
    QCPGraph* parabola = nullptr;
    if (made && made->model) {
        parabola = plot.addGraph();
        parabola->setPen(QPen(Darker(colour), 1.5, Qt::DashLine));
    }
    sampler.Track(values, curve, parabola, made ? made->model : std::nullopt);
    labels.Avoid(curve);
    labels.Avoid(parabola);

    // the view: the step, everything, or as it was
    const bool follow = view == StepView::Follow && step;
    Span over =
        follow ? SpanOf(FollowedSpan(model, methodIndex, stepIndex)) : WholeSpan(model, method);
    const QCPRange xRange = view == StepView::Keep ? xKept : ViewOf(over, follow ? 0.07 : 0.04);
    plot.xAxis->setRange(xRange);
    sampler.Sample(xRange);
    if (!follow) {
        over = Span();
        over.Take(xRange.lower);
        over.Take(xRange.upper);
    }
    std::vector<double> more;
    if (model.cutOff && model.typed)
        for (const double end : *model.typed)
            if (xRange.contains(end))
                if (const std::optional<double> value = values(end))
                    more.push_back(*value);
    plot.yAxis->setRange(view == StepView::Keep ? yKept
                                                : ValueRange(values, over, xRange, made, more));

    MarkExactAndBound(plot, model);
    DrawTypedSegment(plot, model, values);
    if (!step)
        return;

    if (step->kept) {
        // a segment that only bounds the iterates is drawn faint while the step draws its model;
        // Newton's bracket on a variant is a segment of its own
        const bool bounds =
            method.segmentBounds && !made->bracketed && (made->model || made->slope);
        QColor shade = colour;
        shade.setAlpha(bounds ? 12 : 45);
        Band(plot, (*step->kept)[0], (*step->kept)[1], QBrush(shade),
             QPen(colour, 1, bounds ? Qt::DashDotLine : Qt::SolidLine));
    }
    for (const std::array<double, 2>& part : made->dropped) {
        Band(plot, part[0], part[1], QBrush(QColor(120, 120, 120, 120), Qt::BDiagPattern),
             Qt::NoPen);
        labels.Add(QStringLiteral("отброшено"), kMarkColour,
                   {LabelAnchor::Span, plot.axisRect(), part[0], 0, part[1]}, kSpanRank);
    }
    DrawEarlier(plot, method, stepIndex, colour);

    // the step's construction: the model, then its points by what they are
    if (made->model && parabola) {
        const StudyQuadratic& q = *made->model;
        const double side = q.vertex + 0.3 * xRange.size() * (q.vertex < xRange.center() ? 1 : -1);
        labels.Add(Utf8(method.modelName), Darker(colour),
                   {LabelAnchor::Point, plot.axisRect(), side, Quadratic(q, side), 0}, kModelRank);
    }
    std::vector<const ConstructionPoint*> compared;
    std::vector<double> compareValues;
    for (const ConstructionPoint& point : made->points)
        if (point.compared && point.value) {
            compared.push_back(&point);
            compareValues.push_back(*point.value);
        }
    const int digits = compareValues.empty() ? 6 : DistinctDigits(compareValues);
    const double height =
        plot.axisRect()->rect().height() > 50 ? plot.axisRect()->rect().height() : 400;
    // the compared values that cannot be told apart here: the closest pair, and every value
    // too close to one of those
    std::vector<const ConstructionPoint*> close;
    const auto apart = [&](const ConstructionPoint* one, const ConstructionPoint* other) {
        return std::fabs(*one->value - *other->value) / plot.yAxis->range().size() * height;
    };
    double closest = kDistinctPixels;
    for (std::size_t i = 0; i < compared.size(); ++i)
        for (std::size_t j = i + 1; j < compared.size(); ++j)
            if (apart(compared[i], compared[j]) < closest) {
                closest = apart(compared[i], compared[j]);
                close = {compared[i], compared[j]};
            }
    for (const ConstructionPoint* point : compared)
        if (!close.empty() && std::find(close.begin(), close.end(), point) == close.end() &&
            std::any_of(close.begin(), close.end(), [&](const ConstructionPoint* member) {
                return apart(point, member) < kDistinctPixels;
            }))
            close.push_back(point);
    std::stable_sort(close.begin(), close.end(),
                     [&](const ConstructionPoint* one, const ConstructionPoint* other) {
                         return std::find(compared.begin(), compared.end(), one) <
                                std::find(compared.begin(), compared.end(), other);
                     });
    const bool magnify = !close.empty();

    QCPGraph* used =
        PointGraph(plot, plot.axisRect(), colour, QCPScatterStyle::ssDisc, 7, QBrush(colour));
    QCPGraph* decisive = PointGraph(plot, plot.axisRect(), Darker(colour), QCPScatterStyle::ssDisc,
                                    9, QBrush(colour));
    QCPGraph* next = PointGraph(plot, plot.axisRect(), Darker(colour), QCPScatterStyle::ssDiamond,
                                11, QBrush(Qt::white));
    QCPGraph* placed = PointGraph(plot, plot.axisRect(), colour, QCPScatterStyle::ssDiamond, 10,
                                  QBrush(Qt::white));
    QCPGraph* held =
        PointGraph(plot, plot.axisRect(), colour, QCPScatterStyle::ssCircle, 10, Qt::NoBrush);
    std::vector<std::pair<double, double>> shown;
    // the held points at one place share a label: "x2 = x3"
    std::map<double, QString> heldNames;
    for (const ConstructionPoint& point : made->points)
        if (point.role == ConstructionRole::Held) {
            QString& name = heldNames[point.x];
            name += (name.isEmpty() ? QString() : QStringLiteral(" = ")) + Utf8(point.name);
        }
    for (const ConstructionPoint& point : made->points) {
        std::optional<double> at = Height(point, values);
        if (point.role == ConstructionRole::Next && !point.value && made->model)
            at = Quadratic(*made->model, point.x);
        if (!at) {
            // a point where the function is not defined is named at the top
            labels.Add(Utf8(point.name), colour, {LabelAnchor::Top, plot.axisRect(), point.x, 0, 0},
                       kHeldRank);
            continue;
        }
        shown.push_back({point.x, *at});
        QCPGraph* graph = point.role == ConstructionRole::Next     ? next
                          : point.role == ConstructionRole::Placed ? placed
                          : point.role == ConstructionRole::Held   ? held
                          : point.compared                         ? decisive
                                                                   : used;
        graph->addData(point.x, *at);
        labels.MarkPoint(plot.axisRect(), point.x, *at, 12);
        Rank rank = point.role == ConstructionRole::Next     ? kNextRank
                    : point.role == ConstructionRole::Placed ? kPlacedRank
                    : point.role == ConstructionRole::Held   ? kHeldRank
                    : point.compared                         ? kComparedRank
                                                             : kUsedRank;
        QString text = PointText(point, f, point.compared ? digits : 6, separator);
        if (std::find(close.begin(), close.end(), &point) != close.end())
            text = Utf8(point.name);
        if (point.role == ConstructionRole::Held) {
            const auto name = heldNames.find(point.x);
            if (name == heldNames.end())
                continue;
            text = name->second;
            heldNames.erase(name);
        }
        QCPItemText* label =
            labels.Add(text, point.compared ? Darker(colour) : colour,
                       {LabelAnchor::Point, plot.axisRect(), point.x, *at, 0}, rank);
        label->setFont(PlotFont(12, point.compared || point.role == ConstructionRole::Next));
        // the model's vertex and the function there, one above the other
        if (point.role == ConstructionRole::Next && made->model) {
            const double vertex = Quadratic(*made->model, point.x);
            const std::optional<double> onCurve = point.value ? point.value : values(point.x);
            if (onCurve) {
                auto* drop = new QCPItemLine(&plot);
                drop->start->setCoords(point.x, vertex);
                drop->end->setCoords(point.x, *onCurve);
                drop->setPen(QPen(Darker(colour), 1, Qt::DotLine));
                const double other = point.value ? vertex : *onCurve;
                held->addData(point.x, other);
                labels.MarkPoint(plot.axisRect(), point.x, other, 12);
            }
        }
    }
    if (made->slope) {
        // the tangent whose slope the stop test compared with Eps
        for (const ConstructionPoint& point : made->points)
            if (const std::optional<double> at = Height(point, values)) {
                const double half = xRange.size() * 0.15;
                auto* tangent = new QCPItemLine(&plot);
                tangent->start->setCoords(point.x - half, *at - *made->slope * half);
                tangent->end->setCoords(point.x + half, *at + *made->slope * half);
                tangent->setPen(QPen(Darker(colour), 1.5, Qt::DashLine));
                labels.Add(f + QStringLiteral("′(") + Utf8(point.name) + QStringLiteral(") = ") +
                               ValueText(*made->slope, 6, separator),
                           Darker(colour),
                           {LabelAnchor::Point, plot.axisRect(), point.x + half,
                            *at + *made->slope * half, 0},
                           kModelRank);
                break;
            }
    }
    if (!made->note.empty())
        labels.Add(Utf8(made->note), kCurveColour, {LabelAnchor::Corner, plot.axisRect(), 0, 0, 0},
                   kNoteRank);
    if (view == StepView::Whole && method.fault.empty() && !method.resultCells[1].empty()) {
        // the result, as the results table shows it
        const double u = method.steps.Estimate(method.steps.size() - 1);
        if (const std::optional<double> value = values(u)) {
            QCPGraph* result = PointGraph(plot, plot.axisRect(), colour, QCPScatterStyle::ssCircle,
                                          16, Qt::NoBrush);
            result->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour, 2), Qt::NoBrush, 16));
            result->addData(u, *value);
            labels.MarkPoint(plot.axisRect(), u, *value, 16);
            // as the results table writes them, but for its exponent form "1,5E20"
            const auto cell = [&](const std::string& text, double number) {
                return text.find('E') == std::string::npos ? Utf8(text)
                                                           : ValueText(number, 6, separator);
            };
            labels.Add(QStringLiteral("итог: u = ") + cell(method.resultCells[0], u) +
                           QStringLiteral(", ") + f + QStringLiteral("(u) = ") +
                           cell(method.resultCells[1], *value),
                       colour, {LabelAnchor::Point, plot.axisRect(), u, *value, 0}, kTypedRank);
        }
    }
    if (magnify) {
        // the points magnified, marked on the axes
        QCPGraph* lens = PointGraph(plot, plot.axisRect(), kMarkColour, QCPScatterStyle::ssSquare,
                                    20, Qt::NoBrush);
        for (const ConstructionPoint* point : close)
            lens->addData(point->x, *point->value);
        DrawInset(plot, model, values, close, colour, curve, shown);
    }
}

void ZoomAxesApart(QCustomPlot& plot) {
    plot.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    QObject::connect(&plot, &QCustomPlot::mouseWheel, &plot, [&plot](QWheelEvent* event) {
        QCPAxisRect* axes = plot.axisRect();
        const bool inside = axes->rect().contains(event->position().toPoint());
        axes->setRangeZoom(!inside ? Qt::Horizontal | Qt::Vertical
                           : event->modifiers() & Qt::ControlModifier ? Qt::Vertical
                                                                      : Qt::Horizontal);
    });
}

} // namespace korvane
