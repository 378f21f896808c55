/*
 * Readings come from the system clock or from a hand-set value, picked by an atomic flag at each
 * call, so the time of day and the reference-date seconds follow the same source. The failure flag
 * is separate and affects timeOfDay alone.
 */
#include "vxClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vxp {

namespace {
std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_manualNow{0};
std::atomic<bool> g_failing{false};

int64_t systemNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Clock::nowMicroseconds() { return g_manual.load() ? g_manualNow.load() : systemNow(); }

bool Clock::timeOfDay(TimeOfDay* out) {
    if (g_failing.load() || !out) return false;
    int64_t now = nowMicroseconds();
    // Division truncates toward zero: -1 gives 0 s and -1 us, which the borrow below turns into -1
    // s and 999999 us.
    int64_t s = now / 1000000;
    int64_t us = now % 1000000;
    if (us < 0) {  // times before the epoch keep microseconds in 0..999999
        us += 1000000;
        s -= 1;
    }
    out->seconds = s;
    out->microseconds = static_cast<int32_t>(us);
    return true;
}

double Clock::secondsSinceReferenceDate() {
    return static_cast<double>(nowMicroseconds() - kReferenceDateMicroseconds) / 1e6;
}

void Clock::setManual(int64_t microseconds) {
    // The value goes in before the flag, so a reader that sees the flag newly set doesn't pick up
    // a stale time.
    g_manualNow.store(microseconds);
    g_manual.store(true);
}

void Clock::advance(int64_t microseconds) {
    if (g_manual.load()) g_manualNow.fetch_add(microseconds);
}

bool Clock::isManual() { return g_manual.load(); }
void Clock::useSystem() { g_manual.store(false); }
void Clock::setFailing(bool failing) { g_failing.store(failing); }

void sleepMicroseconds(int64_t microseconds) {
    if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

}  // namespace vxp
