// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

bool FloatingPointFaultPending();

enum class FaultKind { InvalidOperation, DivisionByZero, Overflow };

// The fault pending, the invalid operation first, since it is the one that leaves no number.
std::optional<FaultKind> PendingFault();

// Throws FloatingPointFault when a fault is pending. Underflow, subnormals and inexact results
// are not faults.
void CheckFloatingPoint();

// Stores an extended value as a double, the point at which the arithmetic is checked: a value
// that a double cannot hold is an overflow, and a fault earlier in the same computation (a
// division by zero that left an infinity, an invalid operation that left a NaN) shows here too.
double RoundToDouble(long double value);

} // namespace platform

} // namespace korvane
