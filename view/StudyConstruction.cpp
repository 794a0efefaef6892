// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/StudyConstruction.h"

#include "view/StudyFromRun.h"

#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "words/TeachingText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace korvane {

namespace {

// Recorded steps of a search are turned into the geometry of their pictures: the segment before,
// the points, the dropped parts, a parabola and the range to show. AddConstructions walks each
// column's trace entries in order and hands them to one Constructor, which picks the drawing by
// column and phase. The Constructor remembers the previous record and the parabola method's
// points, so a step's picture depends on the steps before it. Missing values travel as empty
// optionals and leave their part of the picture out. SetTypedSegment stands apart and deals with
// the typed ends of the segment.
std::optional<double> ValueOf(const RecordedStep& record, ValueRole role) {
    for (const RecordedValue& value : record.values)
        if (value.role == role)
            return value.value;
    return std::nullopt;
}

// An empty value means a point whose height is not known, such as one a method merely holds.
ConstructionPoint Point(std::string name, double x, std::optional<double> value,
                        ConstructionRole role, bool compared = false) {
    ConstructionPoint point;
    point.name = std::move(name);
    point.x = x;
    point.value = value;
    point.role = role;
    point.compared = compared;
    return point;
}

std::array<double, 2> Ordered(double a, double b) {
    return {std::min(a, b), std::max(a, b)};
}

// The parts of before that after leaves out: one on each side at most.
std::vector<std::array<double, 2>> Dropped(std::array<double, 2> before,
                                           std::array<double, 2> after) {
    // From [0, 4] to [1, 3] the parts are [0, 1] and [3, 4]. The min and max keep a part inside
    // before even if after lies wholly outside it: [0, 4] to [5, 6] gives [0, 4]. Both arguments
    // must be ordered.
    std::vector<std::array<double, 2>> parts;
    if (after[0] > before[0])
        parts.push_back({before[0], std::min(after[0], before[1])});
    if (after[1] < before[1])
        parts.push_back({std::max(after[1], before[0]), before[1]});
    return parts;
}

// Infinities and NaN are passed over, so one bad point cannot spoil the range of the whole
// picture.
void Widen(std::array<double, 2>& range, double x) {
    if (!std::isfinite(x))
        return;
    range[0] = std::min(range[0], x);
    range[1] = std::max(range[1], x);
}

// The focus: the segment before the step, where the picture shows it whole, and every point of
// the construction.
void FocusOnAll(StudyConstruction& construction, std::optional<std::array<double, 2>> also,
                bool wholeBefore = true) {
    std::array<double, 2> focus{HUGE_VAL, -HUGE_VAL};
    const std::optional<std::array<double, 2>> before =
        wholeBefore ? construction.before : std::nullopt;
    for (const std::optional<std::array<double, 2>>& range : {before, also})
        if (range) {
            Widen(focus, (*range)[0]);
            Widen(focus, (*range)[1]);
        }
    for (const ConstructionPoint& point : construction.points)
        Widen(focus, point.x);
    if (focus[0] <= focus[1])
        construction.focus = focus;
}

// What one method's records make of their steps' pictures.
class Constructor {
public:
    Constructor(StepDrawing drawing, const FunctionValues& values, long double eps,
                ConstructionState& state)
        : drawing_(drawing), values_(values), eps_(eps), previous_(state.previous), x1_(state.x1),
          x2_(state.x2), x3_(state.x3), d1_(state.d1), d2_(state.d2) {}

    StudyConstruction Of(const RecordedStep& record,
                         const std::optional<std::array<double, 2>>& kept,
                         const std::optional<std::array<double, 2>>& previousFocus) {
        StudyConstruction construction;
        if (drawing_ == StepDrawing::Newton &&
            (record.phase == Phase::Step || record.phase == Phase::StopTest ||
             record.phase == Phase::StopCheck)) {
            Newton(record, kept, previousFocus, construction);
        } else {
            if (drawing_ == StepDrawing::Parabola)
                Parabola(record, construction);
            else if (drawing_ == StepDrawing::Brent)
                Brent(record, construction);
            else
                Segment(record, construction);
            // a step of Brent's may drop nearly all of a long segment: the view follows what
            // it keeps and the points it used, the dropped part beside them
            FocusOnAll(construction, kept, drawing_ != StepDrawing::Brent);
        }
        previous_ = &record;
        return construction;
    }

private:
    // Halving, the golden section and Newton's start reductions: a segment and two inner points.
    void Segment(const RecordedStep& record, StudyConstruction& construction) {
        const std::optional<double> a = ValueOf(record, ValueRole::A);
        const std::optional<double> b = ValueOf(record, ValueRole::B);
        const std::optional<double> x1 = ValueOf(record, ValueRole::X1);
        const std::optional<double> x2 = ValueOf(record, ValueRole::X2);
        const std::optional<double> f1 = ValueOf(record, ValueRole::FX1);
        const std::optional<double> f2 = ValueOf(record, ValueRole::FX2);
        if (!a || !b)
            return;
        const RecordedStep* before = previous_;
        const std::optional<double> a0 = before ? ValueOf(*before, ValueRole::A) : std::nullopt;
        const std::optional<double> b0 = before ? ValueOf(*before, ValueRole::B) : std::nullopt;
        if (record.phase == Phase::Start || !a0 || !b0) {
            construction.before = Ordered(*a, *b);
            if (x1 && x2) {
                construction.points.push_back(Point("x1", *x1, f1, ConstructionRole::Used));
                construction.points.push_back(Point("x2", *x2, f2, ConstructionRole::Used));
            }
            return;
        }
        construction.before = Ordered(*a0, *b0);
        construction.dropped = Dropped(*construction.before, Ordered(*a, *b));
        const bool own = drawing_ == StepDrawing::OwnTrialPoints;
        if (own || drawing_ == StepDrawing::KeptOrPlacedPoints) {
            // halving's and the Fibonacci method's trial points are the step's own; the
            // Fibonacci method placed anew those it did not keep from the step before
            const auto kept = [&](double x) {
                return ValueOf(*before, ValueRole::X1) == x || ValueOf(*before, ValueRole::X2) == x;
            };
            if (x1 && x2)
                for (const auto& [name, x, f] :
                     {std::tuple{"x1", *x1, f1}, std::tuple{"x2", *x2, f2}})
                    construction.points.push_back(Point(
                        name, x, f,
                        own || kept(x) ? ConstructionRole::Used : ConstructionRole::Placed, true));
            return;
        }
        // the golden section compared the inner points it held, and placed one or two anew
        const std::optional<double> p1 = ValueOf(*before, ValueRole::X1);
        const std::optional<double> p2 = ValueOf(*before, ValueRole::X2);
        if (p1 && p2) {
            construction.points.push_back(
                Point("x1", *p1, ValueOf(*before, ValueRole::FX1), ConstructionRole::Used, true));
            construction.points.push_back(
                Point("x2", *p2, ValueOf(*before, ValueRole::FX2), ConstructionRole::Used, true));
        }
        for (const auto& [name, x, f] : {std::tuple{"x1", x1, f1}, std::tuple{"x2", x2, f2}})
            if (x && x != p1 && x != p2)
                construction.points.push_back(Point(name, *x, f, ConstructionRole::Placed));
    }

    // The parabola method: its points as its records leave them, and the parabola of each step
    // with the d1, d2 of the last start-up test; on a variant, whose steps hold the differences
    // of their own points, the parabola through the current points.
    void Parabola(const RecordedStep& record, StudyConstruction& construction) {
        switch (record.phase) {
        case Phase::Start:
        case Phase::StartUpTest:
        case Phase::StartUpNarrowing: {
            x1_ = ValueOf(record, ValueRole::X1);
            x2_ = ValueOf(record, ValueRole::X2);
            x3_ = ValueOf(record, ValueRole::X3);
            const bool test = record.phase != Phase::Start;
            if (test) {
                d1_ = ValueOf(record, ValueRole::D1);
                d2_ = ValueOf(record, ValueRole::D2);
            }
            const ConstructionRole role = test ? ConstructionRole::Used : ConstructionRole::Held;
            for (const auto& [name, x, f] :
                 {std::tuple{"x1", x1_, ValueRole::FX1}, std::tuple{"x2", x2_, ValueRole::FX2},
                  std::tuple{"x3", x3_, ValueRole::FX3}})
                if (x)
                    construction.points.push_back(
                        Point(name, *x, test ? ValueOf(record, f) : std::nullopt, role, test));
            if (x1_ && x3_)
                construction.before = Ordered(*x1_, *x3_);
            return;
        }
        case Phase::StartUpSkip:
            if (const std::optional<double> to = ValueOf(record, ValueRole::SkipTo))
                x2_ = to;
            for (const auto& [name, x] :
                 {std::pair{"x1", x1_}, std::pair{"x2 после сдвигов", x2_}, std::pair{"x3", x3_}})
                if (x)
                    construction.points.push_back(
                        Point(name, *x, std::nullopt, ConstructionRole::Held));
            if (const std::optional<double> from = ValueOf(record, ValueRole::SkipFrom))
                construction.points.push_back(
                    Point("x2", *from, std::nullopt, ConstructionRole::Held));
            if (x1_ && x3_)
                construction.before = Ordered(*x1_, *x3_);
            return;
        default:
            break;
        }
        const std::optional<double> u = ValueOf(record, ValueRole::Vertex);
        const std::optional<double> golden = ValueOf(record, ValueRole::Golden);
        if (!x1_ || !x2_ || !x3_ || (!u && !golden)) {
            return;
        }
        if (const std::optional<double> d1 = ValueOf(record, ValueRole::D1))
            d1_ = d1;
        if (const std::optional<double> d2 = ValueOf(record, ValueRole::D2))
            d2_ = d2;
        const double x1 = *x1_;
        const double x2 = *x2_;
        const double x3 = *x3_;
        const std::optional<double> f2 = ValueOf(record, ValueRole::FX2);
        construction.before = Ordered(x1, x3);
        construction.points.push_back(
            Point("x1", x1, ValueOf(record, ValueRole::FX1), ConstructionRole::Used));
        construction.points.push_back(Point("x2", x2, f2, ConstructionRole::Used, true));
        construction.points.push_back(
            Point("x3", x3, ValueOf(record, ValueRole::FX3), ConstructionRole::Used));
        const std::optional<double> atVertex = ValueOf(record, ValueRole::FVertex);
        // a vertex set aside for the golden point is held, not next
        if (u)
            construction.points.push_back(Point(
                kVertexName, *u, atVertex, golden ? ConstructionRole::Held : ConstructionRole::Next,
                atVertex.has_value()));
        if (golden)
            construction.points.push_back(Point("w", *golden, ValueOf(record, ValueRole::FGolden),
                                                ConstructionRole::Next, true));
        if (const std::optional<double> left = ValueOf(record, ValueRole::FLeftNeighbour))
            construction.points.push_back(
                Point("x2 − Eps", Moved(x2, -eps_), left, ConstructionRole::Used, true));
        if (const std::optional<double> right = ValueOf(record, ValueRole::FRightNeighbour))
            construction.points.push_back(
                Point("x2 + Eps", Moved(x2, eps_), right, ConstructionRole::Used, true));
        if (const std::optional<double> left = ValueOf(record, ValueRole::FHalfEpsLeft))
            construction.points.push_back(
                Point("x2 − Eps/2", Moved(x2, -eps_ / 2), left, ConstructionRole::Used, true));
        if (const std::optional<double> right = ValueOf(record, ValueRole::FHalfEpsRight))
            construction.points.push_back(
                Point("x2 + Eps/2", Moved(x2, eps_ / 2), right, ConstructionRole::Used, true));
        if (x2 == x3)
            construction.note = "x2 = x3: вершина v — середина [x1; x2]";
        else if (f2 && d1_ && d2_ && u)
            construction.model = ParabolaOf(x1, x2, x3, *f2, *d1_, *d2_, *u);

        x1_ = ValueOf(record, ValueRole::X1);
        x2_ = ValueOf(record, ValueRole::X2);
        x3_ = ValueOf(record, ValueRole::X3);
        if (x1_ && x3_ && *x1_ <= *x3_)
            construction.dropped = Dropped(*construction.before, {*x1_, *x3_});
        for (const auto& [name, x] :
             {std::pair{"x1", x1_}, std::pair{"x2", x2_}, std::pair{"x3", x3_}}) {
            const bool shown = std::any_of(
                construction.points.begin(), construction.points.end(),
                // the binding by a name of its own: clang 14 captures none
                [&at = x](const ConstructionPoint& point) { return at && point.x == *at; });
            if (x && !shown)
                construction.points.push_back(
                    Point(name, *x, std::nullopt, ConstructionRole::Held));
        }
    }

    // Brent's method: the segment and x, w, v that the step started from, and the point u it
    // evaluated, compared with f(x): the vertex of the parabola through x, w, v, or the golden
    // point in the longer part of the segment from x.
    void Brent(const RecordedStep& record, StudyConstruction& construction) {
        const std::optional<double> a = ValueOf(record, ValueRole::A);
        const std::optional<double> b = ValueOf(record, ValueRole::B);
        if (!a || !b)
            return;
        const RecordedStep* before = previous_;
        if (record.phase == Phase::Start || !before) {
            construction.before = Ordered(*a, *b);
            if (const std::optional<double> x = ValueOf(record, ValueRole::BrentX))
                construction.points.push_back(
                    Point("x", *x, ValueOf(record, ValueRole::FBrentX), ConstructionRole::Placed));
            return;
        }
        const std::optional<double> a0 = ValueOf(*before, ValueRole::A);
        const std::optional<double> b0 = ValueOf(*before, ValueRole::B);
        const std::optional<double> x = ValueOf(*before, ValueRole::BrentX);
        const std::optional<double> fx = ValueOf(*before, ValueRole::FBrentX);
        const std::optional<double> u = ValueOf(record, ValueRole::BrentU);
        if (!a0 || !b0 || !x || !fx || !u)
            return;
        construction.before = Ordered(*a0, *b0);
        construction.dropped = Dropped(*construction.before, Ordered(*a, *b));
        construction.points.push_back(Point("x", *x, fx, ConstructionRole::Used, true));
        // w and v stand at x until the steps have evaluated other points
        const std::optional<double> w = ValueOf(*before, ValueRole::BrentW);
        const std::optional<double> fw = ValueOf(*before, ValueRole::FBrentW);
        const std::optional<double> v = ValueOf(*before, ValueRole::BrentV);
        const std::optional<double> fv = ValueOf(*before, ValueRole::FBrentV);
        if (w && *w != *x)
            construction.points.push_back(Point("w", *w, fw, ConstructionRole::Used));
        if (v && *v != *x && *v != w)
            construction.points.push_back(Point("v", *v, fv, ConstructionRole::Used));
        const bool parabola = record.rule == Rule::BrentParabola;
        construction.points.push_back(
            Point("u", *u, ValueOf(record, ValueRole::FBrentU),
                  parabola ? ConstructionRole::Next : ConstructionRole::Placed, true));
        if (parabola && w && fw && v && fv)
            construction.model = ParabolaThrough(*x, *fx, *w, *fw, *v, *fv);
        if (!parabola)
            construction.note = "золотое сечение: u — в большей части отрезка от x";
    }

    // The parabola through three points with distinct abscissae, or none where they are not.
    static std::optional<StudyQuadratic> ParabolaThrough(long double x0, long double f0,
                                                         long double x1, long double f1,
                                                         long double x2, long double f2) {
        if (x0 == x1 || x0 == x2 || x1 == x2)
            return std::nullopt;
        // Newton's divided differences: p(t) = f0 + s·(t − x0) + c·(t − x0)(t − x1)
        const long double s = (f1 - f0) / (x1 - x0);
        const long double c = ((f2 - f1) / (x2 - x1) - s) / (x2 - x0);
        if (c == 0)
            return std::nullopt;
        const long double vertex = (x0 + x1) / 2 - s / (2 * c);
        StudyQuadratic parabola;
        parabola.vertex = static_cast<double>(vertex);
        parabola.halfCurvature = static_cast<double>(c);
        parabola.atVertex =
            static_cast<double>(f0 + s * (vertex - x0) + c * (vertex - x0) * (vertex - x1));
        if (!std::isfinite(parabola.vertex) || !std::isfinite(parabola.halfCurvature) ||
            !std::isfinite(parabola.atVertex))
            return std::nullopt;
        return parabola;
    }

    // Adds in long double and lets StoreDouble bring the sum to double.
    double Moved(double x, long double by) const {
        return platform::StoreDouble(static_cast<long double>(x) + by);
    }

    // The parabola whose differences from its value at x2 are d1 at x1 and d2 at x3, through
    // (x2, f(x2)) and with the method's vertex u. With d1, d2 of the points themselves it is
    // the one through all three; the method keeps those of its start-up, and then it passes
    // through (x2, f(x2)) only.
    static std::optional<StudyQuadratic> ParabolaOf(double x1, double x2, double x3, double f2,
                                                    double d1, double d2, double u) {
        const auto square = [](long double h) { return h * h; };
        const long double at2 = square(static_cast<long double>(x2) - u);
        // With p(x) = h(x - u)² + c, the difference p(x1) - p(x2) is h times by1, so h = d1 / by1;
        // likewise h = d2 / by3 from the other side. For x1 = 0, x2 = 1, x3 = 3, u = 1.5, at2 is
        // 0.25 and both by1 and by3 are 2; d1 = 2 gives h = 1, and f2 = 0.25 puts the vertex at
        // height 0.
        const long double by1 = square(static_cast<long double>(x1) - u) - at2;
        const long double by3 = square(static_cast<long double>(x3) - u) - at2;
        // The side with the larger divisor is taken, as a small one would magnify the rounding in
        // d1 or d2.
        const bool fromLeft = std::fabs(by1) >= std::fabs(by3);
        const long double across = fromLeft ? by1 : by3;
        // The larger of the two is zero only if both are: x1 and x3 are then as far from u as x2,
        // and no curvature can be found.
        if (across == 0)
            return std::nullopt;
        const long double half = (fromLeft ? d1 : d2) / across;
        StudyQuadratic parabola;
        parabola.vertex = u;
        parabola.halfCurvature = static_cast<double>(half);
        parabola.atVertex = static_cast<double>(f2 - half * at2);
        // Overflow or NaN in the division ends here as no parabola, not as a curve that cannot be
        // drawn.
        if (!std::isfinite(parabola.halfCurvature) || !std::isfinite(parabola.atVertex))
            return std::nullopt;
        return parabola;
    }

    // What Newton's method held before a record: its bracket on a student's function, or the
    // reduced segment that the last reduction left.
    static std::optional<std::array<double, 2>> HeldBefore(const RecordedStep& before) {
        for (const auto& [left, right] : {std::pair{ValueRole::BracketLow, ValueRole::BracketHigh},
                                          std::pair{ValueRole::A, ValueRole::B}}) {
            const std::optional<double> lo = ValueOf(before, left);
            const std::optional<double> hi = ValueOf(before, right);
            if (lo && hi)
                return Ordered(*lo, *hi);
        }
        return std::nullopt;
    }

    // Newton's iteration: the quadratic model at the iterate, whose vertex is the new iterate;
    // the stop test's slope. On a student's function, the bracket before the step and the parts
    // of it that the step dropped.
    void Newton(const RecordedStep& record, const std::optional<std::array<double, 2>>& kept,
                const std::optional<std::array<double, 2>>& previous,
                StudyConstruction& construction) {
        const std::optional<double> u = ValueOf(record, ValueRole::Iterate);
        if (!u)
            return;
        const std::optional<double> atU = values_(*u);
        construction.before = kept;
        const std::optional<double> lo = ValueOf(record, ValueRole::BracketLow);
        const std::optional<double> hi = ValueOf(record, ValueRole::BracketHigh);
        if (lo && hi && previous_) {
            construction.bracketed = true;
            construction.before = HeldBefore(*previous_);
            if (construction.before)
                construction.dropped = Dropped(*construction.before, Ordered(*lo, *hi));
        }
        construction.points.push_back(Point(kNewtonIterateName, *u, atU, ConstructionRole::Used));
        if (record.phase != Phase::Step) {
            construction.slope = ValueOf(record, ValueRole::Slope);
            std::array<double, 2> focus =
                previous && (*previous)[0] < (*previous)[1] ? *previous : std::array{*u, *u};
            Widen(focus, *u);
            // the end that a closed bracket returns
            Widen(focus, record.estimate);
            if (kept && record.rule == Rule::NearLeftEnd)
                Widen(focus, (*kept)[0]);
            if (kept && record.rule == Rule::NearRightEnd)
                Widen(focus, (*kept)[1]);
            construction.focus = focus;
            return;
        }
        const std::optional<double> next = ValueOf(record, ValueRole::NextIterate);
        const std::optional<double> slope = ValueOf(record, ValueRole::Slope);
        const std::optional<double> curvature = ValueOf(record, ValueRole::Curvature);
        if (next)
            construction.points.push_back(
                Point(kNewtonNextName, *next, std::nullopt, ConstructionRole::Next));
        if (atU && slope && curvature && *curvature != 0) {
            StudyQuadratic model;
            // the model's own vertex, which Newton's step takes; on a student's function the
            // bracket's midpoint replaces it where f'' <= 0 or it lies outside [lo; hi]
            model.vertex =
                record.rule == Rule::NewtonStep && next
                    ? *next
                    : static_cast<double>(*u - static_cast<long double>(*slope) / *curvature);
            model.halfCurvature = *curvature / 2;
            model.atVertex = static_cast<double>(*atU - static_cast<long double>(*slope) * *slope /
                                                            (2.0L * *curvature));
            if (std::isfinite(model.atVertex) && std::isfinite(model.vertex))
                construction.model = model;
        }
        std::array<double, 2> focus{*u, *u};
        if (next)
            Widen(focus, *next);
        construction.focus = focus;
    }

public:
    ConstructionState State() const { return {previous_, x1_, x2_, x3_, d1_, d2_}; }

private:
    StepDrawing drawing_;
    const FunctionValues& values_;
    long double eps_;
    const RecordedStep* previous_;
    // the parabola method's points as the records so far left them, and its d1, d2
    std::optional<double> x1_;
    std::optional<double> x2_;
    std::optional<double> x3_;
    // Set by a start-up test and used for the parabola of each later step; empty if no test was
    // recorded, and then no parabola is made.
    std::optional<double> d1_;
    std::optional<double> d2_;
};

} // namespace

StudyConstruction ConstructionOf(StepDrawing drawing, const FunctionValues& values, long double eps,
                                 ConstructionState& state, const RecordedStep& record,
                                 const std::optional<std::array<double, 2>>& kept,
                                 const std::optional<std::array<double, 2>>& previousFocus) {
    Constructor constructor(drawing, values, eps, state);
    StudyConstruction construction = constructor.Of(record, kept, previousFocus);
    state = constructor.State();
    return construction;
}

void SetTypedSegment(StudyModel& model, const std::string& a, const std::string& b) {
    // Cleared before reading, so that an early return leaves no segment from an earlier text.
    model.typed.reset();
    model.cutOff.reset();
    double typedA = 0;
    double typedB = 0;
    try {
        typedA = platform::TextToNumber(a, model.separator);
        typedB = platform::TextToNumber(b, model.separator);
    } catch (const std::runtime_error&) {
        // A text that does not read is an ordinary case here: the floating-point state is reset
        // and both parts stay empty.
        platform::ResetFloatingPoint();
        return;
    }
    // Written as a negation so that NaN is turned away together with equal or reversed ends.
    if (!(typedA < typedB))
        return;
    // Stored whether or not the check moved the left end. Typed 0.2 to 3 with model.a = 0.44 for J
    // gives a cut-off part of [0.2, 0.44].
    model.typed = std::array{typedA, typedB};
    // J's check moves a left end below √(1/5) to 0.44; a formula's keeps the segment
    if (model.searched && !model.formula && typedA < model.a)
        model.cutOff = std::array{typedA, model.a};
}

} // namespace korvane
