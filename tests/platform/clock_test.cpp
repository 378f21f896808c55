// The platform clock: system time, the manual clock of tests, failure, and
// the reference date.
#include <gtest/gtest.h>

#include <chrono>

#include "vxClock.h"

namespace {

// Drives the static vxp::Clock by setting a manual time in microseconds and reading it back as a
// count, as seconds plus microseconds, or as seconds from the reference date. The clock's mode and
// its failing flag outlive a test, so the fixture resets both afterwards, even when an ASSERT ends
// the test early. Checks against the running system clock use a tolerance or a lower bound, while
// manual times are compared exactly.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        vxp::Clock::setFailing(false);
        vxp::Clock::useSystem();
    }
};

TEST_F(ClockTest, FollowsTheSystemClockByDefault) {
    using namespace std::chrono;
    const int64_t sys = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_FALSE(vxp::Clock::isManual());
    // The two readings are taken at different moments, so they may lie up to 2e6 microseconds, two
    // seconds, apart.
    EXPECT_NEAR(static_cast<double>(vxp::Clock::nowMicroseconds()), static_cast<double>(sys), 2e6);
    const int64_t a = vxp::Clock::nowMicroseconds();
    vxp::sleepMicroseconds(2000);
    EXPECT_GE(vxp::Clock::nowMicroseconds() - a, 2000);
}

TEST_F(ClockTest, TheManualClockStandsStillUntilSetOrAdvanced) {
    vxp::Clock::setManual(5'000'000);
    EXPECT_TRUE(vxp::Clock::isManual());
    vxp::sleepMicroseconds(1000);
    EXPECT_EQ(vxp::Clock::nowMicroseconds(), 5'000'000);
    vxp::Clock::advance(16'667);
    EXPECT_EQ(vxp::Clock::nowMicroseconds(), 5'016'667);
    vxp::Clock::advance(-20'000);  // a clock that goes backwards
    EXPECT_EQ(vxp::Clock::nowMicroseconds(), 4'996'667);
    vxp::Clock::useSystem();
    vxp::Clock::advance(1'000'000'000'000);  // no effect on the system clock
    // Had the manual time of 4'996'667 stayed in force and been advanced, it would be near 1e12,
    // far below this bound of 1e15.
    EXPECT_GT(vxp::Clock::nowMicroseconds(), 1'000'000'000'000'000);
}

TEST_F(ClockTest, TimeOfDaySplitsSecondsAndMicroseconds) {
    struct Case {
        // Seconds round down, not towards zero, which keeps the microseconds within 0 to 999'999:
        // -1 is second -1 plus 999'999.
        int64_t us, seconds;
        int32_t micro;
    } cases[] = {{0, 0, 0}, {1'234'567, 1, 234'567}, {999'999, 0, 999'999}, {-1, -1, 999'999}, {-1'000'000, -1, 0}};
    for (const auto& c : cases) {
        vxp::Clock::setManual(c.us);
        vxp::TimeOfDay t;
        ASSERT_TRUE(vxp::Clock::timeOfDay(&t));
        EXPECT_EQ(t.seconds, c.seconds) << c.us;
        EXPECT_EQ(t.microseconds, c.micro) << c.us;
    }
    EXPECT_FALSE(vxp::Clock::timeOfDay(nullptr));
}

TEST_F(ClockTest, AFailingClockLeavesTheReadingUntouched) {
    vxp::Clock::setManual(3'000'001);
    vxp::Clock::setFailing(true);
    // 7 and 8 differ from the 3 and 1 the manual time would give, so even a half-written reading
    // would show.
    vxp::TimeOfDay t{7, 8};
    EXPECT_FALSE(vxp::Clock::timeOfDay(&t));
    EXPECT_EQ(t.seconds, 7);
    EXPECT_EQ(t.microseconds, 8);
    vxp::Clock::setFailing(false);
    EXPECT_TRUE(vxp::Clock::timeOfDay(&t));
    EXPECT_EQ(t.seconds, 3);
    EXPECT_EQ(t.microseconds, 1);
}

TEST_F(ClockTest, SecondsSinceTheReferenceDate) {
    vxp::Clock::setManual(vxp::Clock::kReferenceDateMicroseconds);
    EXPECT_DOUBLE_EQ(vxp::Clock::secondsSinceReferenceDate(), 0.0);
    vxp::Clock::advance(2'500'000);
    EXPECT_DOUBLE_EQ(vxp::Clock::secondsSinceReferenceDate(), 2.5);
    // 1 January 2001 is 978307200 s after the Unix epoch.
    EXPECT_EQ(vxp::Clock::kReferenceDateMicroseconds, 978'307'200'000'000);
}

}  // namespace
