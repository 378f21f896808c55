// The clock: the time of day in microseconds, and seconds since the
// reference date (1 January 2001, 00:00:00 UTC). Tests set it by hand and can
// make it fail.
#pragma once

#include <cstdint>

namespace vxp {

// A time of day as the system gives it: whole seconds and microseconds.
struct TimeOfDay {
    int64_t seconds = 0;
    int32_t microseconds = 0;
};

class Clock {
public:
    // Microseconds since the Unix epoch: the system clock, or the set value.
    static int64_t nowMicroseconds();
    // The time of day; false (and `out` untouched) while the clock is made
    // to fail.
    static bool timeOfDay(TimeOfDay* out);
    // Seconds since the reference date, from the same clock.
    static double secondsSinceReferenceDate();

    // Tests: a manual clock stands still until set or advanced.
    static void setManual(int64_t microseconds);
    static void advance(int64_t microseconds);  // the manual clock only
    static bool isManual();
    static void useSystem();
    static void setFailing(bool failing);

    // Microseconds from the Unix epoch to the reference date.
    static constexpr int64_t kReferenceDateMicroseconds = 978307200LL * 1000000LL;
};

// The frame clock's rate: the run loop paces frames at 60 a second, and an
// ordinary frame's time step is one period of it, 1/60 s (the double and the
// float nearest it).
inline constexpr int kFramesPerSecond = 60;
inline constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;
inline constexpr float kFrameSecondsFloat = 1.0f / kFramesPerSecond;

// Sleeps for the given microseconds of real time (the manual clock does not
// move).
void sleepMicroseconds(int64_t microseconds);

}  // namespace vxp
