// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FloatingPoint.h"

#include <cfenv>

namespace korvane {

namespace platform {

FloatingPointFault::FloatingPointFault() : std::runtime_error("floating-point fault") {}

void ResetFloatingPoint() {
    std::fesetenv(FE_DFL_ENV);
}

void ClearFloatingPointFaults() {
    std::feclearexcept(FE_ALL_EXCEPT);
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

void ThrowFloatingPointFault() {
    throw FloatingPointFault();
}

} // namespace platform

} // namespace korvane
