// The main run loop in manual mode: whole frames at 60 a second, repeating
// timers, the display-synchronised source, and calls delivered from other
// threads with and without waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "vxClock.h"
#include "vxPlatform.h"
#include "vxRunLoop.h"

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order counts: old sources go first, then the clock is fixed, so that manual mode
        // starts from a known time of 1,000 seconds.
        loop().reset();
        vxp::Clock::setManual(1'000'000'000);
        loop().setManualMode(true);
        loop().runOnce();  // anything left from earlier cases
    }
    void TearDown() override {
        // Tests leave sources behind whose lambdas refer to their own locals, so the loop is
        // emptied before it returns to real time.
        loop().reset();
        loop().setManualMode(false);
        vxp::Clock::useSystem();
    }
    static vxp::RunLoop& loop() { return vxp::RunLoop::main(); }
};

TEST_F(RunLoopTest, TheFrameClockHasSixtyBoundariesASecond) {
    auto& l = loop();
    // A boundary belongs to the frame it opens, and the microsecond before it to the previous one.
    // Negative indexes check that the division rounds down and not toward zero.
    for (int64_t k : {-61, -1, 0, 1, 2, 59, 60, 61, 12345}) {
        EXPECT_EQ(l.frameIndexAt(l.frameTime(k)), k) << k;
        EXPECT_EQ(l.frameIndexAt(l.frameTime(k) - 1), k - 1) << k;
    }
    // A frame lasts 16,666 2/3 microseconds, so single boundaries are rounded, but the rounding
    // must not add up: 60 frames are exactly a second and 3 exactly 50,000 microseconds.
    EXPECT_EQ(l.frameTime(60) - l.frameTime(0), 1'000'000);
    EXPECT_EQ(l.frameTime(3) - l.frameTime(0), 50'000);
}

TEST_F(RunLoopTest, AdvancingFramesMovesTheClockToEachBoundary) {
    // Manual mode starts on a boundary.
    const int64_t start = vxp::Clock::nowMicroseconds();
    EXPECT_EQ(loop().frameTime(loop().frameIndexAt(start)), start);
    loop().advanceFrames(60);
    EXPECT_EQ(vxp::Clock::nowMicroseconds() - start, 1'000'000);
    // A clock set off a boundary moves only to the next one.
    vxp::Clock::advance(100);
    // From 100 microseconds past boundary 60, one frame leads to boundary 61, at 1,016,666 2/3
    // after the start; either rounding is accepted.
    loop().advanceFrames(1);
    EXPECT_GE(vxp::Clock::nowMicroseconds() - start, 1'016'666);
    EXPECT_LE(vxp::Clock::nowMicroseconds() - start, 1'016'667);
    const int64_t at = vxp::Clock::nowMicroseconds();
    loop().advanceFrames(6);
    EXPECT_EQ(vxp::Clock::nowMicroseconds() - at, 100'000);
}

TEST_F(RunLoopTest, AFrameSourceRunsEveryNthFrame) {
    // The first call comes on the first frame, then one every interval: 15 over 16 frames runs on
    // frames 1 and 16, hence 2. An interval of 0 behaves as 1.
    struct Case {
        int interval, frames, expected;
    } cases[] = {{1, 60, 60}, {0, 10, 10}, {2, 60, 30}, {15, 60, 4}, {15, 16, 2}, {1, 0, 0}};
    for (const auto& c : cases) {
        int calls = 0;
        auto id = loop().addFrameSource(c.interval, [&] { ++calls; });
        loop().advanceFrames(c.frames);
        EXPECT_EQ(calls, c.expected) << "interval " << c.interval << ", " << c.frames << " frames";
        EXPECT_TRUE(loop().removeSource(id));
        // Removing an id a second time reports false, and the three extra frames show that the
        // callback is really gone.
        EXPECT_FALSE(loop().removeSource(id));
        loop().advanceFrames(3);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(RunLoopTest, RepeatingTimersFireAtTheirPeriod) {
    struct Case {
        double interval;
        int frames, expected;
    } cases[] = {{1.0 / 60.0, 60, 60}, {0.25, 60, 4}, {1.0 / 30.0, 60, 30}, {0.5, 29, 0}, {0.0, 5, 5}};
    for (const auto& c : cases) {
        int calls = 0;
        auto id = loop().addTimer(c.interval, [&] { ++calls; });
        loop().advanceFrames(c.frames);
        EXPECT_EQ(calls, c.expected) << "interval " << c.interval;
        loop().removeSource(id);
    }
}

TEST_F(RunLoopTest, ATimerFiresOnceAPassAndDropsMissedPeriods) {
    int calls = 0;
    loop().addTimer(0.01, [&] { ++calls; });
    vxp::Clock::advance(1'000'000);  // a stall of a hundred periods
    loop().runOnce();
    EXPECT_EQ(calls, 1);
    // The clock has not moved, so a second firing here would mean that missed periods were being
    // caught up one pass at a time.
    loop().runOnce();
    EXPECT_EQ(calls, 1);
    vxp::Clock::advance(10'000);
    loop().runOnce();
    EXPECT_EQ(calls, 2);
}

TEST_F(RunLoopTest, SourcesMayRemoveThemselvesAndOthersWhileRunning) {
    int a = 0, b = 0, c = 0;
    // Both ids are declared ahead of the callbacks, which capture them by reference and read them
    // only once the loop runs, when both have been assigned.
    vxp::RunLoop::SourceId ida = 0, idb = 0;
    ida = loop().addFrameSource(1, [&] {
        ++a;
        loop().removeSource(ida);
        loop().removeSource(idb);
    });
    idb = loop().addFrameSource(1, [&] { ++b; });
    loop().addFrameSource(1, [&] {
        ++c;
        loop().addFrameSource(1, [&] { ++c; });  // joins at the next pass
    });
    loop().advanceFrames(1);
    EXPECT_EQ(a, 1);
    // The second source was due in this same pass, but the first removed it before its turn.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    loop().advanceFrames(1);
    EXPECT_EQ(a, 1);
    // The second pass adds two: one from the original source and one from the source it added in
    // the first pass. The one added now waits for a third.
    EXPECT_EQ(c, 3);
}

TEST_F(RunLoopTest, EveryUnitOfWorkGoesThroughTheWrapper) {
    int depth = 0, wrapped = 0, unwrapped = 0;
    loop().setCallWrapper([&](const vxp::RunLoop::Callback& work) {
        ++depth;
        ++wrapped;
        work();
        --depth;
    });
    auto check = [&] {
        // A depth of 0 would mean the work bypassed the wrapper, and 2 that one unit was wrapped
        // inside another.
        if (depth != 1) ++unwrapped;
    };
    loop().addFrameSource(1, check);
    loop().addTimer(1.0 / 60.0, check);
    loop().performOnMainThread(check, false);
    loop().advanceFrames(2);
    // Two frames give two source calls and two timer calls, and the queued call makes five.
    EXPECT_EQ(wrapped, 5);
    EXPECT_EQ(unwrapped, 0);
}

TEST_F(RunLoopTest, CallsFromTheMainThreadRunAtOnceOrAtTheNextPass) {
    std::vector<int> order;
    loop().performOnMainThread([&] { order.push_back(1); }, false);
    // The second argument asks to wait. The main thread is the one that drains the queue, so
    // queueing here and waiting would never end; the call runs in place and overtakes the one
    // queued before it.
    loop().performOnMainThread([&] { order.push_back(2); }, true);  // at once
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_EQ(loop().pendingCallCount(), 1u);
    EXPECT_TRUE(loop().runOnce());
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_FALSE(loop().runOnce());  // nothing left
}

TEST_F(RunLoopTest, CallsFromAnotherThreadRunOnTheMainThread) {
    const std::thread::id mainId = std::this_thread::get_id();
    std::atomic<bool> workerDone{false};
    std::vector<int> order;  // main thread only
    bool ranOnMain = true;
    std::thread worker([&] {
        EXPECT_FALSE(vxp::isMainThread());
        loop().performOnMainThread([&] { order.push_back(1); }, false);
        loop().performOnMainThread(
            [&] {
                ranOnMain = ranOnMain && std::this_thread::get_id() == mainId;
                order.push_back(2);
            },
            true);
        // Waited for: the call has run by now.
        workerDone = true;
    });
    // Nothing runs until the main thread's loop drains the queue.
    while (loop().pendingCallCount() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(workerDone.load());
    EXPECT_TRUE(order.empty());
    // The loop has to be pumped before the join, since the worker cannot finish while its second
    // call is still queued.
    while (!workerDone.load()) {
        loop().runOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(RunLoopTest, CallsFromManyThreadsKeepEachThreadsOrder) {
    constexpr int kThreads = 4, kCalls = 50;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i)
                loop().performOnMainThread([&, t, i] { seen[t].push_back(i); }, i % 10 == 9);
            ++finished;
        });
    while (finished.load() < kThreads || loop().pendingCallCount() > 0) loop().runOnce();
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kCalls));
        for (int i = 0; i < kCalls; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(RunLoopTest, RunReturnsWhenStopped) {
    int frames = 0;
    loop().addFrameSource(1, [&] { ++frames; });
    // It does not matter whether the call is queued before or after run() begins: it stays in the
    // queue until the loop takes it.
    std::thread stopper([&] { loop().performOnMainThread([&] { loop().stop(); }, false); });
    loop().run();  // time stands still in manual mode: only the call runs
    stopper.join();
    EXPECT_FALSE(loop().isRunning());
    EXPECT_EQ(frames, 0);
}

// Outside manual mode the frame source is paced by the clock: a quarter of a
// second gives about 15 frames, whatever the monitor does.
TEST(RunLoopRealTime, FramesArePacedAtSixtyASecond) {
    auto& loop = vxp::RunLoop::main();
    // This test does not use the fixture, so it clears the loop itself, and again after the run
    // because the callbacks refer to its locals.
    loop.reset();
    loop.setManualMode(false);
    int frames = 0;
    loop.addFrameSource(1, [&] { ++frames; });
    loop.addTimer(0.25, [&] { loop.stop(); });
    loop.run();
    loop.reset();
    EXPECT_GE(frames, 5);  // a loaded machine drops frames; it never adds any
    // A quarter of a second spans 15 frame periods; one more call is allowed for where the start
    // falls between boundaries.
    EXPECT_LE(frames, 16);
}

}  // namespace
