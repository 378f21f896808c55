// The main thread's run loop: repeating timers, a display-synchronised frame
// source, calls delivered from other threads, and the window system's
// events. Frames are paced at 60 a second by the platform clock (vxClock.h),
// never by the monitor.
//
// Manual mode is for tests: the clock stands still, and advanceFrames moves
// it to the next frame boundary and runs one pass of the loop, whole frames
// at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The window system's event, known here only by name.
union SDL_Event;

#include "vxClock.h"

namespace vxp {

class RunLoop {
public:
    using Callback = std::function<void()>;
    using SourceId = uint64_t;  // 0 is never a source
    // Runs one unit of work (a frame, a timer's firing, an event, a call);
    // the engine wraps a deferred-release pool around each.
    using CallWrapper = std::function<void(const Callback& work)>;
    using EventObserver = std::function<void(const SDL_Event&)>;

    static constexpr int kFramesPerSecond = vxp::kFramesPerSecond;  // vxClock.h

    // The main run loop; the first call records the calling thread as the
    // main thread.
    static RunLoop& main();

    // A repeating timer firing every `intervalSeconds` (at most once a pass;
    // firings missed while the loop was busy are dropped, not queued).
    SourceId addTimer(double intervalSeconds, Callback fn);
    // A display-synchronised source called every `frameInterval`-th frame of
    // the 60 Hz frame clock (1: every frame; values below 1 count as 1),
    // first at the next frame boundary.
    SourceId addFrameSource(int frameInterval, Callback fn);
    // Removes a timer or frame source; safe from inside any callback. False
    // when there was none of that id.
    bool removeSource(SourceId id);

    // Delivers a call to the main thread. From the main thread itself a
    // waiting call runs at once and a non-waiting one at the next pass. From
    // another thread the call is queued; with `waitUntilDone` the caller
    // blocks until the main thread has run it.
    void performOnMainThread(Callback fn, bool waitUntilDone);
    size_t pendingCallCount() const;

    // One pass without waiting: window events, queued calls, pending
    // layouts, due timers, due frame sources. True when anything ran.
    bool runOnce();
    // Passes until stop(), sleeping until the next deadline between them.
    void run();
    void stop();
    bool isRunning() const { return running_; }

    // Manual mode (tests): the clock becomes manual, moved forward to the
    // next frame boundary (unless it stands on one). Leaving it returns the
    // clock to the system.
    void setManualMode(bool manual);
    // Moves the manual clock to the next frame boundary and runs a pass, n
    // times. Does nothing outside manual mode.
    void advanceFrames(int n = 1);

    void setCallWrapper(CallWrapper wrapper) { wrapper_ = std::move(wrapper); }
    // What a quit request (the last window closed) does; stop() by default.
    void setQuitHandler(Callback fn) { quitHandler_ = std::move(fn); }
    // Sees every window-system event before it is routed.
    SourceId addEventObserver(EventObserver fn);
    void removeEventObserver(SourceId id);

    // The 60 Hz frame clock: frame boundary n lies at epoch + n/60 s.
    int64_t frameIndexAt(int64_t microseconds) const;
    int64_t frameTime(int64_t index) const;

    // Drops every source, observer and queued call (tests, shutdown).
    void reset();

private:
    RunLoop();
    struct Source {
        SourceId id = 0;
        bool frame = false;
        double interval = 0.0;  // timers: microseconds
        double start = 0.0;     // timers: when added
        int64_t fired = 0;      // timers: periods elapsed at the last firing
        int frameInterval = 1;  // frame sources
        int64_t nextFrame = 0;  // frame sources: the frame index of the next call
        Callback fn;
        bool removed = false;
    };
    struct Call {
        Callback fn;
        std::shared_ptr<struct CallState> state;
    };
    void invoke(const Callback& fn);
    bool pumpEvents();
    bool drainCalls();
    bool fireDue(int64_t now);
    int64_t nextDeadline(int64_t now) const;

    std::vector<std::shared_ptr<Source>> sources_;
    std::vector<std::pair<SourceId, EventObserver>> observers_;
    SourceId nextId_ = 1;
    mutable std::mutex callLock_;
    std::condition_variable callCv_;
    std::deque<Call> calls_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    bool manual_ = false;
    int64_t epoch_ = 0;
    CallWrapper wrapper_;
    Callback quitHandler_;
};

// Queues a quit request among the window system's events, as closing the
// last window does: the run loop's quit handler runs at the pass that
// reaches it, after the events queued before it.
void deliverQuitRequest();

}  // namespace vxp
