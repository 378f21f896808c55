// The four frame drivers: what calls drawScene and when, their intervals
// while paused, starting twice, and how the fast drivers end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "directorFixture.h"

namespace {

class FrameDriverTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        vxp::RunLoop::main().setManualMode(true);
    }
    static void frames(int n) { vxp::RunLoop::main().advanceFrames(n); }

    // Pumps the run loop in real time until `done` or the time is up (a
    // safety net only: a loaded machine can take seconds between frames).
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 60.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            vxp::RunLoop::main().runOnce();
            vxp::sleepMicroseconds(200);
        }
        return true;
    }
    VXDirectorLog log;
};

// ---------------------------------------------------------------------------
// Timer

TEST_F(FrameDriverTest, TheTimerDriverDrawsAtItsIntervalAndRestartsWhenItChanges) {
    VXLogCapture quiet;
    auto* d = dynamic_cast<VXDirectorTimer*>(VXDirectorTimer::sharedDirector());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isAnimating());
    d->runWithScene(DirScene::scene("A", &log));
    EXPECT_TRUE(d->isAnimating());
    EXPECT_VXASSERT(d->startAnimation(), "animationTimer must be nil. Calling startAnimation twice?");
    frames(10);
    EXPECT_EQ(d->totalFrames(), 10u);
    EXPECT_EQ(vxJoinLog(log), "A:onEnter A:onEnterTransitionDidFinish");

    d->setAnimationInterval(1.0 / 30);
    EXPECT_EQ(d->animationInterval(), 1.0 / 30);
    frames(10);
    EXPECT_EQ(d->totalFrames(), 15u);

    d->stopAnimation();
    EXPECT_FALSE(d->isAnimating());
    frames(10);
    EXPECT_EQ(d->totalFrames(), 15u);
    // Stopped, a new interval is only stored.
    d->setAnimationInterval(1.0 / 60);
    EXPECT_FALSE(d->isAnimating());
    d->startAnimation();
    frames(4);
    EXPECT_EQ(d->totalFrames(), 19u);
}

TEST_F(FrameDriverTest, StartingMeasuresTheFirstStepFromTheStart) {
    VXLogCapture logs;
    auto* d = VXDirectorTimer::sharedDirector();
    d->calculateDeltaTime();
    advance(5000000);  // five seconds before the start
    d->startAnimation();
    advance(7000);
    d->calculateDeltaTime();
    EXPECT_NEAR(d->deltaTime(), 0.007f, 1e-6f);
    d->stopAnimation();

    vxp::Clock::setFailing(true);
    d->startAnimation();
    EXPECT_EQ(logs.count("vexel: Director: Error in gettimeofday"), 1u);
    d->stopAnimation();
    resetShared();  // (its quiet log capture ends the one above)
    VXLogCapture later;
    vxp::Clock::setFailing(false);
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverDisplayLink));
    vxp::Clock::setFailing(true);
    VXDirector::sharedDirector()->startAnimation();
    EXPECT_EQ(later.count("vexel: DisplayLinkDirector: Error on gettimeofday"), 1u);
}

// ---------------------------------------------------------------------------
// Display link

TEST_F(FrameDriverTest, TheDisplayLinksFrameIntervalFollowsTheAnimationIntervalAndIsNeverZero) {
    struct Case {
        double interval;
        int frames;
    } cases[] = {
        {1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {1.0, 60}, {0.02, 1},
        // Shorter than a frame, none, negative, not a number, absurdly long.
        {0.001, 1}, {0.0, 1}, {-1.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}, {1e300, 3600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VXDirectorDisplayLink::frameIntervalForAnimationInterval(c.interval), c.frames) << c.interval;
}

TEST_F(FrameDriverTest, TheDisplayLinkDrawsEveryFrameAndFourTimesASecondWhilePaused) {
    VXLogCapture logs;
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverDisplayLink));
    auto* d = dynamic_cast<VXDirectorDisplayLink*>(VXDirector::sharedDirector());
    ASSERT_NE(d, nullptr);
    d->runWithScene(DirScene::scene("A", &log));
    EXPECT_EQ(d->frameInterval(), 1);
    EXPECT_EQ(logs.count("vexel: Frame interval: 1"), 1u);
    EXPECT_VXASSERT(d->startAnimation(), "displayLink must be nil. Calling startAnimation twice?");
    frames(60);
    EXPECT_EQ(d->totalFrames(), 60u);

    d->pause();
    EXPECT_EQ(d->animationInterval(), 0.25);
    EXPECT_EQ(d->frameInterval(), 15);
    EXPECT_EQ(logs.count("vexel: Frame interval: 15"), 1u);
    frames(60);
    EXPECT_EQ(d->totalFrames(), 64u);

    d->resume();
    EXPECT_EQ(d->frameInterval(), 1);
    frames(6);
    EXPECT_EQ(d->totalFrames(), 70u);

    d->setAnimationInterval(1.0 / 30);
    EXPECT_EQ(d->frameInterval(), 2);
    frames(6);
    EXPECT_EQ(d->totalFrames(), 73u);

    // Faster than the display: every frame, not an interval of 0.
    d->setAnimationInterval(1.0 / 240);
    EXPECT_EQ(d->frameInterval(), 1);
    frames(6);
    EXPECT_EQ(d->totalFrames(), 79u);

    d->stopAnimation();
    EXPECT_EQ(d->frameInterval(), 0);
    frames(6);
    EXPECT_EQ(d->totalFrames(), 79u);
}

TEST_F(FrameDriverTest, EveryFrameRunsInsideADeferredReleasePool) {
    VXLogCapture quiet;
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverDisplayLink));
    VXDirector* d = VXDirector::sharedDirector();
    DirScene* a = DirScene::scene("A", &log);
    int seen = 0;
    bool ownPool = true;
    VXAutoreleasePool* outer = VXAutoreleasePool::currentPool();
    a->onTick = [&](DirScene*) {
        ++seen;
        ownPool = ownPool && VXAutoreleasePool::currentPool() != outer;
        // Autoreleased in a frame: gone when the frame is over.
        DirScene::scene("T", &log);
    };
    a->schedule(vxSEL(DirScene, tick));
    d->runWithScene(a);
    frames(3);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(ownPool);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("T:dealloc")), 2);
}

// ---------------------------------------------------------------------------
// Fast driver

TEST_F(FrameDriverTest, TheFastDriverRunsItsOwnLoopUntilStopped) {
    VXLogCapture logs;
    VXAutoreleasePool* outer = VXAutoreleasePool::currentPool();
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverFast));
    auto* d = dynamic_cast<VXDirectorFast*>(VXDirector::sharedDirector());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(logs.count("vexel: Fast Events disabled"), 1u);
    // Its own pool collects until the loop starts.
    EXPECT_NE(VXAutoreleasePool::currentPool(), outer);
    d->setAnimationInterval(0.5);
    EXPECT_EQ(logs.count("FastDirectory doesn't support setAnimationInterval, yet"), 1u);
    EXPECT_EQ(d->animationInterval(), 1.0 / 60);

    DirScene* a = DirScene::scene("A", &log);
    a->schedule(vxSEL(DirScene, tick));
    a->onTick = [](DirScene* s) {
        if (s->ticks == 5) VXDirector::sharedDirector()->stopAnimation();
    };
    d->runWithScene(a);
    EXPECT_EQ(VXAutoreleasePool::currentPool(), outer);  // released by the start
    EXPECT_TRUE(d->isRunning());
    EXPECT_VXASSERT(d->startAnimation(), "isRunning must be NO. Calling startAnimation twice?");
    // startAnimation returned first; the loop starts at the next pass.
    EXPECT_EQ(d->totalFrames(), 0u);
    vxp::RunLoop::main().runOnce();
    // Frame 1 entered the scene; its timer ran in frames 2 to 6.
    EXPECT_FALSE(d->isRunning());
    EXPECT_EQ(d->totalFrames(), 6u);
    EXPECT_EQ(a->ticks, 5);
}

TEST_F(FrameDriverTest, TheFastDriverServicesTheRunLoopBetweenFramesAndSleepsWhilePaused) {
    VXLogCapture quiet;
    vxp::RunLoop::main().setManualMode(false);
    vxp::Clock::useSystem();
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverFast));
    VXDirector* d = VXDirector::sharedDirector();
    DirScene* a = DirScene::scene("A", &log);
    d->runWithScene(a);
    int calls = 0;
    // A call from another part of the program, delivered while the loop runs.
    vxp::RunLoop::main().performOnMainThread([&] { ++calls; }, false);
    uint32_t pausedAt = 0;
    vxp::RunLoop::SourceId watch = vxp::RunLoop::main().addTimer(1.0 / 60, [&] {
        if (!d->isPaused()) {
            d->pause();
            pausedAt = d->totalFrames();
        } else if (d->totalFrames() >= pausedAt + 2) {
            d->stopAnimation();
        }
    });
    auto start = std::chrono::steady_clock::now();
    vxp::RunLoop::main().runOnce();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    vxp::RunLoop::main().removeSource(watch);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(d->totalFrames(), pausedAt + 2);
    // At least two frames drawn while paused, a quarter of a second each.
    EXPECT_GE(seconds, 0.45);
}

// ---------------------------------------------------------------------------
// Fast-threaded driver

TEST_F(FrameDriverTest, TheThreadedDriverAsksTheMainThreadForFramesAndIsJoinedWhenItStops) {
    VXLogCapture logs;
    vxp::RunLoop::main().setManualMode(false);
    vxp::Clock::useSystem();
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverFastThreaded));
    auto* d = dynamic_cast<VXDirectorFastThreaded*>(VXDirector::sharedDirector());
    ASSERT_NE(d, nullptr);
    d->setAnimationInterval(0.5);
    EXPECT_EQ(logs.count("FastDirector doesn't support setAnimationInterval, yet"), 1u);

    d->runWithScene(DirScene::scene("A", &log));
    EXPECT_TRUE(d->isRunning());
    EXPECT_TRUE(d->hasThread());
    EXPECT_VXASSERT(d->startAnimation(), "isRunning must be NO. Calling startAnimation twice?");
    // Frames are drawn only when the main thread serves the requests.
    ASSERT_TRUE(pumpUntil([&] { return d->totalFrames() >= 5; }));
    EXPECT_EQ(vxJoinLog(log), "A:onEnter A:onEnterTransitionDidFinish");

    d->stopAnimation();
    EXPECT_FALSE(d->isRunning());
    EXPECT_FALSE(d->hasThread());  // ended and joined
    uint32_t stoppedAt = d->totalFrames();
    for (int i = 0; i < 50; ++i) {
        vxp::RunLoop::main().runOnce();
        vxp::sleepMicroseconds(200);
    }
    EXPECT_EQ(d->totalFrames(), stoppedAt);

    // A new start runs one thread again.
    d->startAnimation();
    EXPECT_TRUE(d->hasThread());
    ASSERT_TRUE(pumpUntil([&] { return d->totalFrames() >= stoppedAt + 5; }));
    d->stopAnimation();
    EXPECT_FALSE(d->hasThread());
}

TEST_F(FrameDriverTest, TheThreadedDriverStopsFromInsideAFrameWithoutWaitingForItself) {
    VXLogCapture quiet;
    vxp::RunLoop::main().setManualMode(false);
    vxp::Clock::useSystem();
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverFastThreaded));
    auto* d = dynamic_cast<VXDirectorFastThreaded*>(VXDirector::sharedDirector());
    DirScene* a = DirScene::scene("A", &log);
    a->schedule(vxSEL(DirScene, tick));
    a->onTick = [](DirScene* s) {
        if (s->ticks == 3) VXDirector::sharedDirector()->end();
    };
    d->runWithScene(a);
    ASSERT_TRUE(pumpUntil([&] { return !d->isRunning(); }));
    EXPECT_FALSE(d->hasThread());
    EXPECT_EQ(d->runningScene(), nullptr);
    EXPECT_EQ(a->ticks, 3);
}

TEST_F(FrameDriverTest, WhilePausedTheThreadedDriverDrawsAboutFourTimesASecond) {
    VXLogCapture quiet;
    vxp::RunLoop::main().setManualMode(false);
    vxp::Clock::useSystem();
    ASSERT_TRUE(VXDirector::setDirectorType(VXFrameDriverFastThreaded));
    auto* d = dynamic_cast<VXDirectorFastThreaded*>(VXDirector::sharedDirector());
    d->runWithScene(DirScene::scene("A", &log));
    ASSERT_TRUE(pumpUntil([&] { return d->totalFrames() >= 2; }));
    d->pause();
    ASSERT_TRUE(pumpUntil([&] { return d->totalFrames() >= 4; }));  // the pause has reached the thread
    uint32_t at = d->totalFrames();
    pumpUntil([] { return false; }, 1.0);
    uint32_t drawn = d->totalFrames() - at;
    EXPECT_GE(drawn, 2u);
    EXPECT_LE(drawn, 6u);
    d->stopAnimation();
}

}  // namespace
