// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cfenv>
#include <cfloat>
#include <optional>
#include <stdexcept>

static_assert(LDBL_MANT_DIG == 64, "the numbers need the x87 80-bit extended format");

namespace korvane {

namespace platform {

// An invalid operation, a division by zero or an overflow in the program's arithmetic.
class FloatingPointFault : public std::runtime_error {
public:
    FloatingPointFault();
};

// Back to the normal arithmetic mode: round to nearest, extended precision on the x87 unit,
// every exception masked, no fault pending.
void ResetFloatingPoint();

// Forgets faults raised by code other than ours (the window toolkit, say) before our own
// arithmetic starts.
void ClearFloatingPointFaults();

// The faults that the flags hold since they were last cleared: the flags are sticky, so one test
// covers every operation since then.
inline bool FloatingPointFaultPending() {
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}

// Said by a caller that has just cleared the flags, so that no fault can be pending: the methods'
// plain forms then skip their test of the flags before the run.
struct FlagsCleared {};

[[noreturn]] void ThrowFloatingPointFault();

enum class FaultKind { InvalidOperation, DivisionByZero, Overflow };

// The fault pending, the invalid operation first, since it is the one that leaves no number.
std::optional<FaultKind> PendingFault();

// Throws FloatingPointFault when a fault is pending. Underflow, subnormals and inexact results
// are not faults.
inline void CheckFloatingPoint() {
    if (FloatingPointFaultPending())
        ThrowFloatingPointFault();
}

// Stores an extended value as a double, without a test: a value that a double cannot hold
// becomes an infinity and leaves the overflow pending for the next test of the flags.
inline double StoreDouble(long double value) {
    double stored = static_cast<double>(value);
    // The conversion, and the arithmetic that it rounds, is made here, even where the value is
    // not used, and not moved past a later test of the flags.
    asm volatile("" : "+m"(stored));
    return stored;
}

// Stores an extended value as a double, the point at which the arithmetic is checked: a value
// that a double cannot hold is an overflow, and a fault earlier in the same computation (a
// division by zero that left an infinity, an invalid operation that left a NaN) shows here too.
inline double RoundToDouble(long double value) {
    const double stored = StoreDouble(value);
    CheckFloatingPoint();
    return stored;
}

} // namespace platform

} // namespace korvane
