// The four frame drivers of the phone director: what calls drawScene, and
// when. Each frame they draw runs inside a deferred-release pool.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "VXDirectorIOS.h"
#include "vxClock.h"
#include "vxPlatformBase.h"
#include "Support/vxLimits.h"

// ---------------------------------------------------------------------------
// Timer driver

VXDirectorIOS* VXDirectorTimer::sharedDirector() {
    return dynamic_cast<VXDirectorIOS*>(sharedDirectorOfClass<VXDirectorTimer>());
}

VXDirectorTimer::~VXDirectorTimer() {
    if (animationTimer) vxp::RunLoop::main().removeSource(animationTimer);
    animationTimer = 0;
}

void VXDirectorTimer::startAnimation() {
    VXAssert(animationTimer == 0, "animationTimer must be nil. Calling startAnimation twice?");
    if (animationTimer) return;

    if (!vxp::Clock::timeOfDay(&lastUpdate_)) vxLog("vexel: Director: Error in gettimeofday");

    animationTimer = vxp::RunLoop::main().addTimer(animationInterval_, [this] { mainLoop(); });
}

void VXDirectorTimer::mainLoop() {
    VXAutoreleasePool pool;
    drawScene();
}

void VXDirectorTimer::stopAnimation() {
    if (animationTimer) vxp::RunLoop::main().removeSource(animationTimer);
    animationTimer = 0;
}

void VXDirectorTimer::setAnimationInterval(double interval) {
    animationInterval_ = interval;
    if (animationTimer) {
        stopAnimation();
        startAnimation();
    }
}

// ---------------------------------------------------------------------------
// Display-link driver

VXDirectorIOS* VXDirectorDisplayLink::sharedDirector() {
    return dynamic_cast<VXDirectorIOS*>(sharedDirectorOfClass<VXDirectorDisplayLink>());
}

VXDirectorDisplayLink::~VXDirectorDisplayLink() {
    if (displayLink) vxp::RunLoop::main().removeSource(displayLink);
    displayLink = 0;
}

int VXDirectorDisplayLink::frameIntervalForAnimationInterval(double interval) {
    // floor(interval x 60): 1 at 1/60 s, 2 at 1/30 s, 15 at 0.25 s. The frame
    // source takes no interval of 0, so anything shorter than a frame (and
    // anything that is not a number) asks for every frame.
    double frames = std::floor(interval * vxp::kFramesPerSecond);
    if (!(frames >= 1.0)) return 1;
    constexpr int most = kMaxFrameIntervalSeconds * vxp::kFramesPerSecond;
    if (frames > most) return most;
    return static_cast<int>(frames);
}

void VXDirectorDisplayLink::startAnimation() {
    VXAssert(displayLink == 0, "displayLink must be nil. Calling startAnimation twice?");
    if (displayLink) return;

    if (!vxp::Clock::timeOfDay(&lastUpdate_)) vxLog("vexel: DisplayLinkDirector: Error on gettimeofday");

    frameInterval_ = frameIntervalForAnimationInterval(animationInterval_);
    vxLog("vexel: Frame interval: %d", frameInterval_);

    // The run loop's display-synchronised source: every n-th frame of its
    // 60 Hz frame clock.
    displayLink = vxp::RunLoop::main().addFrameSource(frameInterval_, [this] { mainLoop(displayLink); });
}

void VXDirectorDisplayLink::mainLoop(vxp::RunLoop::SourceId link) {
    (void)link;
    VXAutoreleasePool pool;
    drawScene();
}

void VXDirectorDisplayLink::stopAnimation() {
    if (displayLink) vxp::RunLoop::main().removeSource(displayLink);
    displayLink = 0;
}

void VXDirectorDisplayLink::setAnimationInterval(double interval) {
    animationInterval_ = interval;
    if (displayLink) {
        stopAnimation();
        startAnimation();
    }
}

// ---------------------------------------------------------------------------
// Fast driver

VXDirectorIOS* VXDirectorFast::sharedDirector() {
    return dynamic_cast<VXDirectorIOS*>(sharedDirectorOfClass<VXDirectorFast>());
}

bool VXDirectorFast::init() {
    if (!VXDirectorIOS::init()) return false;
    vxLog("vexel: Fast Events disabled");
    isRunning_ = false;
    // Collects what is autoreleased until the loop runs; the first
    // startAnimation releases it.
    autoreleasePool = std::make_unique<VXAutoreleasePool>();
    return true;
}

VXDirectorFast::~VXDirectorFast() {
    isRunning_ = false;
    releaseInitialPool();
}

void VXDirectorFast::releaseInitialPool() {
    // Pools end in the reverse order of their creation: the pool goes when it
    // is the innermost one (pools opened after it must have ended first).
    if (autoreleasePool && VXAutoreleasePool::currentPool() == autoreleasePool.get()) autoreleasePool.reset();
}

void VXDirectorFast::startAnimation() {
    VXAssert(!isRunning_, "isRunning must be NO. Calling startAnimation twice?");
    if (isRunning_) return;

    releaseInitialPool();

    if (!vxp::Clock::timeOfDay(&lastUpdate_)) vxLog("vexel: Director: Error in gettimeofday");

    isRunning_ = true;

    // The loop starts at the run loop's next pass, so this returns first.
    vxp::RunLoop::main().performOnMainThread(
        [] {
            if (auto* fast = dynamic_cast<VXDirectorFast*>(VXDirector::sharedDirector())) fast->mainLoop();
        },
        false);
}

void VXDirectorFast::mainLoop() {
    // Held while the loop runs.
    VXRef<VXDirectorFast> keep(this);
    vxp::RunLoop& loop = vxp::RunLoop::main();
    while (isRunning_) {
        VXAutoreleasePool pool;
        // Pending sources, for as long as there are any.
        while (loop.runOnce()) {
        }
        if (isPaused_) vxp::sleepMicroseconds(250000);
        drawScene();
        while (loop.runOnce()) {
        }
    }
}

void VXDirectorFast::stopAnimation() { isRunning_ = false; }

void VXDirectorFast::setAnimationInterval(double interval) {
    (void)interval;
    vxLog("FastDirectory doesn't support setAnimationInterval, yet");
}

// ---------------------------------------------------------------------------
// Fast-threaded driver

// What the pacing thread and the main thread share. The thread never reads
// the director's fields other than isRunning_ (atomic); the paused flag
// reaches it through here.
struct VXDirectorFastThreaded::LoopState {
    std::mutex lock;
    std::condition_variable changed;
    bool cancelled = false;
    bool paused = false;
    uint64_t requested = 0;  // the last frame asked for
    uint64_t drawn = 0;      // the last frame drawn
};

VXDirectorIOS* VXDirectorFastThreaded::sharedDirector() {
    return dynamic_cast<VXDirectorIOS*>(sharedDirectorOfClass<VXDirectorFastThreaded>());
}

VXDirectorFastThreaded::~VXDirectorFastThreaded() {
    // The thread calls back into the director: it ends first.
    isRunning_ = false;
    if (state_) {
        {
            std::lock_guard<std::mutex> g(state_->lock);
            state_->cancelled = true;
        }
        state_->changed.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void VXDirectorFastThreaded::startAnimation() {
    VXAssert(!isRunning_, "isRunning must be NO. Calling startAnimation twice?");
    if (isRunning_) return;

    if (!vxp::Clock::timeOfDay(&lastUpdate_)) vxLog("vexel: ThreadedFastDirector: Error on gettimeofday");

    // A thread of an earlier start has been joined by its stop.
    if (thread_.joinable()) thread_.join();

    isRunning_ = true;
    state_ = std::make_shared<LoopState>();
    state_->paused = isPaused_;
    thread_ = std::thread([this, state = state_] { mainLoop(state); });
}

void VXDirectorFastThreaded::mainLoop(std::shared_ptr<LoopState> state) {
    // A thread of its own opens a pool of its own.
    VXAutoreleasePool pool;
    std::unique_lock<std::mutex> lock(state->lock);
    while (!state->cancelled) {
        if (isRunning_) {
            uint64_t ticket = ++state->requested;
            lock.unlock();
            // Ask the main thread for a frame, then wait until it is drawn
            // (or the driver stops: a stop never waits for a frame).
            vxp::RunLoop::main().performOnMainThread(
                [this, state, ticket] {
                    {
                        std::lock_guard<std::mutex> g(state->lock);
                        if (state->cancelled) return;  // stopped: the director may be gone
                    }
                    {
                        VXAutoreleasePool framePool;
                        drawScene();
                    }
                    std::lock_guard<std::mutex> g(state->lock);
                    state->paused = isPaused_;
                    state->drawn = ticket;
                    state->changed.notify_all();
                },
                false);
            lock.lock();
            state->changed.wait(lock, [&] { return state->cancelled || state->drawn >= ticket; });
        }
        if (state->paused && !state->cancelled) {
            // Four frames a second while paused.
            state->changed.wait_for(lock, std::chrono::microseconds(250000), [&] { return state->cancelled; });
        } else if (!isRunning_ && !state->cancelled) {
            // Not asking for frames: wait for the stop instead of spinning.
            state->changed.wait_for(lock, std::chrono::microseconds(250000), [&] { return state->cancelled; });
        }
    }
}

void VXDirectorFastThreaded::stopAnimation() {
    isRunning_ = false;
    if (state_) {
        {
            std::lock_guard<std::mutex> g(state_->lock);
            state_->cancelled = true;
        }
        state_->changed.notify_all();
    }
    // Also from inside a frame the thread asked for (a timer calling stop):
    // the thread waits on the shared state, not on the main thread, so it
    // sees the cancellation, ends and is joined here.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    state_ = nullptr;
}

void VXDirectorFastThreaded::setAnimationInterval(double interval) {
    (void)interval;
    vxLog("FastDirector doesn't support setAnimationInterval, yet");
}
