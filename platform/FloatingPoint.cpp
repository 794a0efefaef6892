// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FloatingPoint.h"

#include <cfenv>

namespace korvane {

namespace platform {

namespace {
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

FloatingPointFault::FloatingPointFault() : std::runtime_error("floating-point fault") {}

void ResetFloatingPoint() {
    std::fesetenv(FE_DFL_ENV);
}

void ClearFloatingPointFaults() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

bool FloatingPointFaultPending() {
    return std::fetestexcept(kFaults) != 0;
}

std::optional<FaultKind> PendingFault() {
    if (std::fetestexcept(FE_INVALID))
        return FaultKind::InvalidOperation;
    if (std::fetestexcept(FE_DIVBYZERO))
        return FaultKind::DivisionByZero;
    if (std::fetestexcept(FE_OVERFLOW))
        return FaultKind::Overflow;
    return std::nullopt;
}

void CheckFloatingPoint() {
    if (FloatingPointFaultPending())
        throw FloatingPointFault();
}

double RoundToDouble(long double value) {
    // The volatile store keeps the conversion, which raises the overflow, ahead of the test.
    volatile double stored = static_cast<double>(value);
    CheckFloatingPoint();
    return stored;
}

} // namespace platform

} // namespace korvane
