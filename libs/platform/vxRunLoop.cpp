/*
 * Runs the main thread's work in passes: window events, posted calls, window layouts, then due
 * timers and frame callbacks. run repeats passes and sleeps between them until the nearest
 * deadline or a posted call, while advanceFrames steps a manual clock one frame per pass. Sources,
 * observers and handlers are touched without a lock, so they belong to the main thread; other
 * threads hand work over through the call queue, which callLock_ guards.
 */
#include "vxRunLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "vxClock.h"
#include "vxPlatformBase.h"
#include "vxWindow.h"

namespace vxp {

// Shared by a waiting thread and its queued call, so it lives until both let go; done is read and
// written under lock.
struct CallState {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
};

namespace {
// The longest sleep between passes, so window events are seen promptly.
constexpr int64_t kLongestWaitMicroseconds = 4000;
}  // namespace

RunLoop& RunLoop::main() {
    adoptMainThread();
    static RunLoop* loop = new RunLoop();  // lives as long as the process
    return *loop;
}

RunLoop::RunLoop() { epoch_ = Clock::nowMicroseconds(); }

// 16667 microseconds after the epoch give 1000020 / 1000000, so frame 1, while 16666 still give 0.
// Division truncates toward zero, so one microsecond before the epoch needs the step down to reach
// -1.
int64_t RunLoop::frameIndexAt(int64_t us) const {
    int64_t d = us - epoch_;
    // floor((d * 60) / 1e6), also for times before the epoch
    int64_t n = d * kFramesPerSecond;
    int64_t q = n / 1000000;
    if (n % 1000000 != 0 && n < 0) --q;
    return q;
}

// Rounding up makes frameIndexAt map the result back to the same index: frame 1 begins at 16666.7,
// given as 16667; 16666 would map to 0.
int64_t RunLoop::frameTime(int64_t index) const {
    int64_t n = index * 1000000;
    int64_t q = n / kFramesPerSecond;
    if (n % kFramesPerSecond != 0 && n < 0) --q;
    // the first microsecond at or after index/60 s
    if (n % kFramesPerSecond != 0) ++q;
    return epoch_ + q;
}

RunLoop::SourceId RunLoop::addTimer(double intervalSeconds, Callback fn) {
    auto s = std::make_shared<Source>();
    s->id = nextId_++;
    // A timer of no period would fire every pass; a microsecond is the least.
    s->interval = std::max(1.0, intervalSeconds * 1e6);
    s->start = static_cast<double>(Clock::nowMicroseconds());
    s->fn = std::move(fn);
    sources_.push_back(s);
    return s->id;
}

RunLoop::SourceId RunLoop::addFrameSource(int frameInterval, Callback fn) {
    auto s = std::make_shared<Source>();
    s->id = nextId_++;
    s->frame = true;
    s->frameInterval = std::max(1, frameInterval);
    s->nextFrame = frameIndexAt(Clock::nowMicroseconds()) + 1;
    s->fn = std::move(fn);
    sources_.push_back(s);
    return s->id;
}

// fireDue may hold this source in its snapshot, so it is marked here and erased there after the
// callbacks; fn is cleared at once to release what it captured.
bool RunLoop::removeSource(SourceId id) {
    for (auto& s : sources_) {
        if (s->id == id && !s->removed) {
            s->removed = true;
            s->fn = nullptr;
            return true;
        }
    }
    return false;
}

RunLoop::SourceId RunLoop::addEventObserver(EventObserver fn) {
    SourceId id = nextId_++;
    observers_.emplace_back(id, std::move(fn));
    return id;
}

void RunLoop::removeEventObserver(SourceId id) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o.first == id; }),
                     observers_.end());
}

void RunLoop::performOnMainThread(Callback fn, bool waitUntilDone) {
    if (!fn) return;
    if (isMainThread()) {
        // Queueing and then waiting would block the very thread that empties the queue, so the
        // call runs at once, ahead of calls already queued and outside wrapper_.
        if (waitUntilDone) {
            fn();
            return;
        }
        std::lock_guard<std::mutex> lock(callLock_);
        calls_.push_back(Call{std::move(fn), nullptr});
        callCv_.notify_all();
        return;
    }
    std::shared_ptr<CallState> state;
    if (waitUntilDone) state = std::make_shared<CallState>();
    {
        std::lock_guard<std::mutex> lock(callLock_);
        calls_.push_back(Call{std::move(fn), state});
        callCv_.notify_all();
    }
    if (state) {
        std::unique_lock<std::mutex> lock(state->lock);
        // Released by drainCalls after the call returns, or by reset, which drops the call without
        // running it.
        state->cv.wait(lock, [&] { return state->done; });
    }
}

size_t RunLoop::pendingCallCount() const {
    std::lock_guard<std::mutex> lock(callLock_);
    return calls_.size();
}

void RunLoop::invoke(const Callback& fn) {
    if (!fn) return;
    if (wrapper_)
        wrapper_(fn);
    else
        fn();
}

bool RunLoop::pumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    bool handled = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handled = true;
        for (size_t i = 0; i < observers_.size(); ++i) {
            // A copy, since an observer may add or remove observers and so move or destroy the one
            // that is running.
            EventObserver keep = observers_[i].second;
            if (keep) keep(e);
        }
        if (e.type == SDL_QUIT) {
            if (quitHandler_)
                invoke(quitHandler_);
            else
                stop();
            continue;
        }
        const SDL_Event copy = e;
        invoke([&copy] { Window::routeEvent(copy); });
    }
    return handled;
}

void deliverQuitRequest() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool RunLoop::drainCalls() {
    std::deque<Call> batch;
    {
        std::lock_guard<std::mutex> lock(callLock_);
        // Taking the whole queue lets the calls run with the lock free, so a call may post
        // another; that one waits for the next pass.
        batch.swap(calls_);
    }
    for (auto& c : batch) {
        invoke(c.fn);
        if (c.state) {
            std::lock_guard<std::mutex> lock(c.state->lock);
            c.state->done = true;
            c.state->cv.notify_all();
        }
    }
    return !batch.empty();
}

bool RunLoop::fireDue(int64_t now) {
    bool ran = false;
    // A snapshot: sources added by a callback wait for the next pass.
    std::vector<std::shared_ptr<Source>> snapshot = sources_;
    // Timers first, in the order they were added, then frame sources.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& s : snapshot) {
            // removed is checked at each turn, because an earlier callback of this pass may have
            // removed the source.
            if (s->removed || s->frame != (pass == 1)) continue;
            if (!s->frame) {
                // Period k is due once now reaches start + k * interval (with
                // a microsecond of slack for the rounding of the frame clock).
                double elapsed = (static_cast<double>(now) + 1.0 - s->start) / s->interval;
                // With an interval of 100000, fired at 2 and now 550000 past start, k is 5: one
                // call is made and the next is due at period 6.
                int64_t k = static_cast<int64_t>(std::floor(elapsed));
                if (k <= s->fired) continue;
                s->fired = k;  // missed periods are dropped
            } else {
                int64_t frame = frameIndexAt(now);
                if (frame < s->nextFrame) continue;
                int64_t n = s->frameInterval;
                // Steps by whole intervals to the first frame after this one, keeping the phase:
                // interval 2, nextFrame 10 and frame 13 give 10 + (3 / 2 + 1) * 2 = 14.
                s->nextFrame += ((frame - s->nextFrame) / n + 1) * n;
            }
            Callback fn = s->fn;  // the source may remove itself while it runs
            invoke(fn);
            ran = true;
        }
    }
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const auto& s) { return s->removed; }),
                   sources_.end());
    return ran;
}

bool RunLoop::runOnce() {
    bool ran = pumpEvents();
    // drainCalls stands first in the expression so that it runs even when ran is already true.
    ran = drainCalls() || ran;
    for (Window* w : Window::windowsNeedingLayout()) {
        // A layout may destroy other windows; each is checked before its turn.
        invoke([w] {
            if (Window::isLive(w)) w->layoutIfNeeded();
        });
        ran = true;
    }
    ran = fireDue(Clock::nowMicroseconds()) || ran;
    return ran;
}

int64_t RunLoop::nextDeadline(int64_t now) const {
    int64_t best = now + kLongestWaitMicroseconds;
    for (const auto& s : sources_) {
        if (s->removed) continue;
        int64_t t;
        if (s->frame) {
            t = frameTime(s->nextFrame);
        } else {
            // The minus one matches the slack in fireDue: a first period of 100000 is due 99999
            // past the start, where fireDue counts (99999 + 1) / 100000 = 1.
            t = static_cast<int64_t>(std::ceil(s->start + static_cast<double>(s->fired + 1) * s->interval)) - 1;
        }
        best = std::min(best, t);
    }
    return best;
}

void RunLoop::run() {
    running_ = true;
    stopRequested_ = false;
    while (!stopRequested_) {
        runOnce();
        if (stopRequested_) break;
        int64_t now = Clock::nowMicroseconds();
        // A manual clock doesn't advance with the sleep, so a deadline on it can't size a real
        // wait; the fixed limit is used instead.
        int64_t wait = manual_ ? kLongestWaitMicroseconds : nextDeadline(now) - now;
        if (wait <= 0) continue;
        std::unique_lock<std::mutex> lock(callLock_);
        callCv_.wait_for(lock, std::chrono::microseconds(wait), [&] { return !calls_.empty(); });
    }
    running_ = false;
}

void RunLoop::stop() {
    stopRequested_ = true;
    std::lock_guard<std::mutex> lock(callLock_);
    callCv_.notify_all();
}

void RunLoop::setManualMode(bool manual) {
    if (manual == manual_) return;
    manual_ = manual;
    if (manual) {
        // The manual clock starts on a frame boundary, so whole frames are
        // whole periods of the frame clock and of 60 Hz timers alike.
        int64_t now = Clock::nowMicroseconds();
        int64_t index = frameIndexAt(now);
        // The clock is never set back: 20000 past the epoch lies between frames 1 (16667) and 2
        // (33334), so it starts at 33334.
        Clock::setManual(frameTime(index) == now ? now : frameTime(index + 1));
    } else {
        Clock::useSystem();
    }
}

void RunLoop::advanceFrames(int n) {
    if (!manual_) return;
    for (int i = 0; i < n; ++i) {
        int64_t now = Clock::nowMicroseconds();
        Clock::setManual(frameTime(frameIndexAt(now) + 1));
        runOnce();
    }
}

void RunLoop::reset() {
    for (auto& s : sources_) {
        // Marked as well as cleared from the list, because a callback may call reset while fireDue
        // still walks its snapshot.
        s->removed = true;
        s->fn = nullptr;
    }
    sources_.clear();
    observers_.clear();
    std::deque<Call> dropped;
    {
        std::lock_guard<std::mutex> lock(callLock_);
        dropped.swap(calls_);
    }
    // Waiting callers are released; their calls never run.
    for (auto& c : dropped) {
        if (c.state) {
            std::lock_guard<std::mutex> lock(c.state->lock);
            c.state->done = true;
            c.state->cv.notify_all();
        }
    }
    wrapper_ = nullptr;
    quitHandler_ = nullptr;
}

}  // namespace vxp
