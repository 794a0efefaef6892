// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace korvane {

using platform::CheckFloatingPoint;
using platform::FloatingPointFault;
using platform::FloatingPointFaultPending;
using platform::ResetFloatingPoint;
using platform::RoundToDouble;
using platform::StoreDouble;

namespace {

// Fault flags are sticky and outlive a test, so they are cleared on both sides: before, to start
// from a known state, and after, because many of these tests end with a fault pending.
class FloatingPointTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFloatingPoint(); }
    void TearDown() override { ResetFloatingPoint(); }
};

// Keeps the compiler from evaluating the operations at compile time.
long double Opaque(long double value) {
    volatile long double held = value;
    return held;
}

TEST_F(FloatingPointTest, StoringAValueTooLargeForADoubleIsAnOverflow) {
    // 1e400 is finite in extended precision and exceeds only the range of a double, so the fault
    // comes from the store itself.
    EXPECT_THROW(RoundToDouble(Opaque(1e400L)), FloatingPointFault);
    ResetFloatingPoint();
    EXPECT_THROW(RoundToDouble(-Opaque(LDBL_MAX)), FloatingPointFault);
}

// The spacing at DBL_MAX is 2^971. The value below adds 2^969, a quarter of it; half a spacing
// would be a tie that rounds up and overflows.
TEST_F(FloatingPointTest, TheLargestDoubleAndValuesRoundingToItAreStored) {
    EXPECT_EQ(RoundToDouble(Opaque(DBL_MAX)), DBL_MAX);
    // a quarter of an ulp above the largest double rounds down to it
    const long double above = Opaque(DBL_MAX) + std::ldexp(1.0L, 1023 - 52 - 2);
    EXPECT_EQ(RoundToDouble(above), DBL_MAX);
    EXPECT_FALSE(FloatingPointFaultPending());
}

TEST_F(FloatingPointTest, DivisionByZeroAndInvalidOperationsShowAtTheNextStore) {
    // The division only raises a flag; nothing is thrown until RoundToDouble tests it.
    const long double quotient = Opaque(1.0L) / Opaque(0.0L);
    EXPECT_THROW(RoundToDouble(quotient), FloatingPointFault);
    ResetFloatingPoint();
    const long double invalid = Opaque(0.0L) / Opaque(0.0L);
    EXPECT_THROW(RoundToDouble(invalid), FloatingPointFault);
}

TEST_F(FloatingPointTest, UnderflowSubnormalsAndInexactResultsAreNoFaults) {
    // Still representable in extended precision, so it becomes zero only when stored.
    EXPECT_EQ(RoundToDouble(Opaque(1e-4000L)), 0.0);
    EXPECT_EQ(RoundToDouble(Opaque(4.9406564584124654e-324L)), 4.9406564584124654e-324);
    EXPECT_EQ(RoundToDouble(Opaque(1.0L) / Opaque(3.0L)), 1.0 / 3.0);
    EXPECT_NO_THROW(CheckFloatingPoint());
}

TEST_F(FloatingPointTest, StoringWithoutATestLeavesTheFaultPendingForTheNextTest) {
    EXPECT_EQ(StoreDouble(Opaque(1e400L)), HUGE_VAL);
    EXPECT_EQ(StoreDouble(-Opaque(1e400L)), -HUGE_VAL);
    EXPECT_TRUE(FloatingPointFaultPending());
    // the flags are sticky: a later store that is fine does not clear them
    EXPECT_EQ(StoreDouble(Opaque(2.0L)), 2.0);
    EXPECT_THROW(CheckFloatingPoint(), FloatingPointFault);
    ResetFloatingPoint();
    EXPECT_TRUE(std::isnan(StoreDouble(Opaque(0.0L) / Opaque(0.0L))));
    // The value stored is harmless; the throw comes from the earlier 0/0, so a fault can surface
    // at a store that did not cause it.
    EXPECT_THROW(RoundToDouble(Opaque(1.0L)), FloatingPointFault);
}

TEST_F(FloatingPointTest, StoringWithoutATestRoundsAsTheTestedStore) {
    const long double third = Opaque(1.0L) / Opaque(3.0L);
    EXPECT_EQ(StoreDouble(third), 1.0 / 3.0);
    EXPECT_EQ(StoreDouble(Opaque(DBL_MAX) + std::ldexp(1.0L, 1023 - 52 - 2)), DBL_MAX);
    EXPECT_EQ(StoreDouble(Opaque(1e-4000L)), 0.0);
    EXPECT_FALSE(FloatingPointFaultPending());
}

TEST_F(FloatingPointTest, ResetLeavesNoFaultPending) {
    // Volatile keeps the unused division from being removed, which would leave no flag to reset.
    volatile long double quotient = Opaque(1.0L) / Opaque(0.0L);
    static_cast<void>(quotient);
    EXPECT_TRUE(FloatingPointFaultPending());
    ResetFloatingPoint();
    EXPECT_FALSE(FloatingPointFaultPending());
    EXPECT_EQ(RoundToDouble(Opaque(2.0L)), 2.0);
}

TEST_F(FloatingPointTest, ResetRestoresExtendedPrecisionAndRoundingToNearest) {
    ResetFloatingPoint();
    // 1 + 2^-63 is exact only at the full 64-bit significand
    const long double sum = Opaque(1.0L) + Opaque(std::ldexp(1.0L, -63));
    EXPECT_NE(sum, 1.0L);
    // 1 + 2^-53 is a tie that would round to the even 1, and the extra 2^-60 pushes it up to 1 +
    // 2^-52. If each sum were rounded to 53 bits, both additions would be lost and the result
    // would be 1.
    EXPECT_EQ(
        RoundToDouble(Opaque(1.0L) + Opaque(std::ldexp(1.0L, -53)) + Opaque(std::ldexp(1.0L, -60))),
        1.0 + std::ldexp(1.0, -52));
}

} // namespace

} // namespace korvane
