// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// The methods as every output shows them: the window's table, the companion's table, traces,
// CSV, plots, the study window and the report all read each method's one card, and ask which
// method it is by its id alone. The four of the window's columns, and the methods beside them
// that a run computes only when asked.

enum class MethodId : std::uint8_t { Halving, Golden, Parabola, Newton, Fibonacci, Brent };

// one card per id, in the order of the ids
inline constexpr std::size_t kMethodCount = 6;

// Which methods a run computes; it calls them in the order of their cards.
class MethodSet {
public:
    constexpr MethodSet() = default;
    constexpr MethodSet(std::initializer_list<MethodId> ids) {
        for (const MethodId id : ids)
            bits_ |= Bit(id);
    }

    constexpr bool Has(MethodId id) const { return (bits_ & Bit(id)) != 0; }
    constexpr MethodSet With(MethodId id) const {
        MethodSet more = *this;
        more.bits_ |= Bit(id);
        return more;
    }
    constexpr bool operator==(const MethodSet&) const = default;

private:
    static constexpr std::uint32_t Bit(MethodId id) { return 1u << static_cast<unsigned>(id); }
    std::uint32_t bits_ = 0;
    static_assert(kMethodCount <= 32, "a bit per method");
};

// The methods of the main window, and of a run that is asked for no other.
inline constexpr MethodSet kWindowMethods{MethodId::Halving, MethodId::Golden, MethodId::Parabola,
                                          MethodId::Newton};
// The methods of the study window: every one.
inline constexpr MethodSet kStudyWindowMethods{MethodId::Halving,   MethodId::Golden,
                                               MethodId::Parabola,  MethodId::Newton,
                                               MethodId::Fibonacci, MethodId::Brent};

// One method routine: step counter, a, b -> the point taken for the minimiser. The run calls it
// with the floating-point flags just cleared.
using MethodRoutine = double (*)(std::int32_t& steps, double a, double b, platform::FlagsCleared);

// The same routine, counting its evaluations and keeping its end as its observed form tells them.
using CountedMethodRoutine = double (*)(std::int32_t& steps, double a, double b,
                                        platform::FlagsCleared, MethodTally& tally);

// The same routine in its form that tells an observer what it does.
using ObservedMethodRoutine = double (*)(std::int32_t& steps, double a, double b,
                                         MethodObserver& observer);

// The same search on a student's function with its Eps and delta; the observer may be null.
using VariantMethodRoutine = double (*)(std::int32_t& steps, double a, double b, Objective& f,
                                        const MethodParams& params, MethodObserver* observer);

// The words for one way in which a method ends.
struct EndWords {
    MethodEnd end;
    const char* text;
};

struct PlotColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A tip for one of the values a method holds, in J's words, where the method means by it
// something of its own.
struct RoleWords {
    ValueRole role;
    const char* text;
};

// How the study window judges a method's rate on a run, and the words it says it in.
enum class RateMeasure {
    LengthPerEvaluation,   // L per evaluation over the start and the steps
    LengthPerStepAtX2EqX3, // L = x3 − x1 per step, over the steps with x2 = x3
    ErrorOrder,            // the order of the errors, from the start point on
    ErrorOrderOverRun,     // that order fitted over all the falling errors, for a method whose
                           // single steps gain unevenly
    LengthOverRun,         // L over the whole run, each step shrinking it by a factor of its own
};

// How the study window draws a method's step.
enum class StepDrawing {
    OwnTrialPoints,     // a segment and the two trial points the step placed
    KeptOrPlacedPoints, // a segment, the trial points kept from the step before or placed anew
    ComparedPoints,     // a segment, the inner points compared and those placed anew
    Parabola,           // the three points and the parabola through them
    Newton,             // the reduced segment, then the iterates and the quadratic model
    Brent,              // the segment, x, w, v, and the new point: the parabola's or the golden
};

// The evaluations (f, f′ and f″ together) that a method needs in theory to bring a segment of
// the length below eps, with halving's trial points delta apart: continuous in eps, where the
// method's own count is the next whole number of steps. Null where the theory fixes none.
struct EvaluationTheory {
    const char* formula; // "2·log₂((L − δ)/(Eps − δ))"
    double (*evaluations)(double length, double eps, double delta);
};

// A method's card: everything the program says of it or chooses by it.
struct MethodDescription {
    MethodId id;
    int column;         // the result column that the method fills: the window's grid, or beside it
    const char* header; // that column's header, the method's name
    const char* shortName; // in a file's name: "золотое-сечение"
    MethodRoutine plain;
    CountedMethodRoutine counted;
    ObservedMethodRoutine observed;
    VariantMethodRoutine variant;
    std::span<const EndWords> ends; // every end the method can reach
    PlotColour colour;

    // the study window's columns of its steps, in their order, and its own tips for them
    std::span<const ValueRole> stepRoles;
    std::span<const RoleWords> roleTips;
    // the tips that differ where its steps on a variant hold values of their own, before those
    std::span<const RoleWords> variantRoleTips;
    const char* lengthHeader; // "L = b − a": what it holds
    const char* lengthTip;
    RateMeasure rate;
    // its theory in the unit of its rate: the words, then the factor where it has one
    const char* theory;
    double theoryFactor; // 0 where none
    // the theory follows from the level N of its start: "1/F₁₃ = 1/377 ≈ 0,00265; с δ: 0,00304"
    bool theoryOfLevel;
    EvaluationTheory evaluations;
    StepDrawing drawing;
    // the quadratic model of a step as its picture names it, where it has one
    const char* modelName;
    // the segment it keeps only bounds its iterates, while it draws its model
    bool segmentBounds;
    // where its form on a variant is a method of its own: the rate the study window measures
    // there, its theory in that rate's unit, and the model's name where its steps take a model
    // of their own; none where they are those above
    std::optional<RateMeasure> variantRate{};
    const char* variantTheory = nullptr;
    const char* variantModelName = nullptr;
    // what it holds on a variant, where that is not what lengthHeader names, and its tip
    const char* variantLengthHeader = nullptr;
    const char* variantLengthTip = nullptr;

    // Its theory as the study window writes it.
    std::string TheoryText(char separator) const;
};

// Every card, in the order of the ids.
std::span<const MethodDescription, kMethodCount> AllMethods();

// The card of the method.
const MethodDescription& MethodCard(MethodId id);

// The cards of a set, in the order in which a run calls them.
class MethodRange {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MethodDescription;
        using difference_type = std::ptrdiff_t;
        using pointer = const MethodDescription*;
        using reference = const MethodDescription&;

        Iterator() = default;
        Iterator(const MethodDescription* at, const MethodDescription* end, MethodSet set)
            : at_(at), end_(end), set_(set) {
            Skip();
        }
        reference operator*() const { return *at_; }
        pointer operator->() const { return at_; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        void Skip() {
            while (at_ != end_ && !set_.Has(at_->id))
                ++at_;
        }
        const MethodDescription* at_ = nullptr;
        const MethodDescription* end_ = nullptr;
        MethodSet set_;
    };

    explicit MethodRange(MethodSet set) : set_(set) {}
    Iterator begin() const;
    Iterator end() const;
    std::size_t size() const;
    // the last card of the set, the rightmost column it writes
    const MethodDescription& back() const;

private:
    MethodSet set_;
};

// The methods of a run that computes the set, in the order it calls them.
MethodRange RunMethods(MethodSet methods);

// The words of an end of the method, as J's run says them; empty for an end it does not reach.
const char* EndText(const MethodDescription& method, MethodEnd end);

// The same words for a run on the function named by symbol.
std::string EndText(const MethodDescription& method, MethodEnd end, FunctionSymbol symbol);

// Words written for J, said of the function named by symbol: a student's function is f.
std::string WithFunctionSymbol(std::string_view text, FunctionSymbol symbol);

} // namespace korvane
