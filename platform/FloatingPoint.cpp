// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FloatingPoint.h"

#include <cfenv>
#include <cstdint>

namespace korvane {

namespace platform {

FloatingPointFault::FloatingPointFault() : std::runtime_error("floating-point fault") {}

// Both below do what glibc's fesetenv(FE_DFL_ENV) and feclearexcept(FE_ALL_EXCEPT) do to the
// modes and flags, without the store and load of the whole x87 environment that those make,
// which cost more than a short run of a method. fnclex clears the x87 unit's denormal flag and
// stack fault bit too, which no test of the flags reads.

void ResetFloatingPoint() {
    // x87: every exception masked, extended precision, round to nearest; no flag raised
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>((control & 0xf3ff) | 0x033f);
    asm volatile("fldcw %0\n\tfnclex" : : "m"(control));
    // SSE: every exception masked, round to nearest, no flush to zero, no flag raised
    std::uint32_t sse = 0;
    asm volatile("stmxcsr %0" : "=m"(sse));
    sse = (sse & 0xffff0000) | 0x1f80;
    asm volatile("ldmxcsr %0" : : "m"(sse));
}

void ClearFloatingPointFaults() {
    std::uint32_t sse = 0;
    asm volatile("fnclex\n\tstmxcsr %0" : "=m"(sse));
    // the SSE flags are seldom raised: the status is loaded again only where one is
    if (sse & FE_ALL_EXCEPT) {
        sse &= ~static_cast<std::uint32_t>(FE_ALL_EXCEPT);
        asm volatile("ldmxcsr %0" : : "m"(sse));
    }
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
