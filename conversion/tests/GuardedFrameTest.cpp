// The guard-page frame really traps accesses outside its rows.
#include "support/GuardedFrame.h"

#include <gtest/gtest.h>

namespace {
// Volatile, so each faulting read or write is really performed and not dropped.
volatile uint8_t sink;
}

TEST(GuardedFrameDeathTest, AccessOutsideARowFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool bottomUp : {false, true}) {
        // 13 bytes by 3 rows with the row end against the guard: byte 12 of row 2 reads and byte
        // 13 faults.
        GuardedFrame end(13, 3, bottomUp, GuardPlacement::RowEndsAtGuard);
        end.fill(1);
        EXPECT_EQ(end.row(1) - end.row(0), end.rowBytes());
        sink = end.row(2)[12];
        EXPECT_DEATH(sink = end.row(2)[13], "");
        GuardedFrame start(13, 3, bottomUp, GuardPlacement::RowStartsAfterGuard);
        sink = start.row(0)[0];
        // With rows after the guard, the byte before row 0 and before row 1 both fault.
        EXPECT_DEATH(sink = start.row(0)[-1], "");
        EXPECT_DEATH(start.row(1)[-1] = 0, "");
    }
}

TEST(GuardedFrame, CanaryAndReadOnly)
{
    GuardedFrame f(10, 2, true, GuardPlacement::RowStartsAfterGuard);
    // A bottom-up frame steps between rows with a negative rowBytes.
    EXPECT_LT(f.rowBytes(), 0);
    f.fill(3);
    EXPECT_TRUE(f.slackIntact());
    // Byte 10 lies past the 10 used bytes, in the slack whose canary slackIntact checks.
    f.row(1)[10] = 0;
    EXPECT_FALSE(f.slackIntact());
    GuardedFrame ro(10, 1, false);
    ro.makeReadOnly();
    EXPECT_DEATH(ro.row(0)[0] = 1, "");
}
