// The director: its shared instance and frame-driver choice, the time step,
// the scene stack with the lifecycle calls each scene receives, pause and
// resume, the frame-rate measurement, the base operations left to the phone
// director, and ending from inside a timer or an action.
#include <gtest/gtest.h>

#include <cmath>

#include "VXAction.h"
#include "VXAnimation.h"
#include "VXSpriteFrame.h"
#include "VXSpriteFrameCache.h"
#include "directorFixture.h"

namespace {

class DirectorCoreTest : public DirectorFixture {
protected:
    VXDirectorLog log;
};

// An action that runs a hook at every step and is never done.
class HookAction : public VXAction {
public:
    static HookAction* withHook(std::function<void()> hook) {
        auto* a = new HookAction();
        a->init();
        a->hook = std::move(hook);
        a->autorelease();
        return a;
    }
    void step(vxTime dt) override {
        (void)dt;
        if (hook) hook();
    }
    bool isDone() override { return false; }
    std::function<void()> hook;
};

// ---------------------------------------------------------------------------
// Shared instance and driver choice

TEST_F(DirectorCoreTest, TheSharedDirectorIsATimerDirectorAndASecondInstanceIsRefused) {
    VXLogCapture logs;
    VXDirector* d = VXDirector::sharedDirector();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->className(), "VXDirectorTimer");
    EXPECT_TRUE(logs.contains("vexel: vexel v1.0.1"));
    EXPECT_TRUE(logs.contains("vexel: Using Director Type:VXDirectorTimer"));
    // Every accessor gives the same director whatever its class.
    EXPECT_EQ(VXDirectorDisplayLink::sharedDirector(), d);
    EXPECT_EQ(VXDirector::defaultDirector()(), d);
    EXPECT_VXASSERT(new VXDirectorFast(), "Attempted to allocate a second instance of a singleton.");

    // Fresh state after init.
    EXPECT_EQ(d->animationInterval(), 1.0 / 60);
    EXPECT_EQ(d->projection(), VXProjection3D);
    EXPECT_EQ(d->runningScene(), nullptr);
    EXPECT_FALSE(d->isPaused());
    EXPECT_FALSE(d->displayFPS());
    EXPECT_EQ(d->totalFrames(), 0u);
    EXPECT_EQ(d->openGLView(), nullptr);
    EXPECT_TRUE(CGSizeEqualToSize(d->winSize(), CGSizeZero));
    EXPECT_EQ(d->runningThread(), std::this_thread::get_id());
    auto* phone = VXDirectorIOS::sharedDirector();
    EXPECT_EQ(phone->deviceOrientation(), VXDeviceOrientationPortrait);
    EXPECT_EQ(phone->contentScaleFactor(), 1.0f);
}

TEST_F(DirectorCoreTest, SetDirectorTypeComparesTheSystemVersionNumericallyForTheDisplayLink) {
    VXLogCapture quiet;
    vxp::setSystemVersion("3.0");
    EXPECT_FALSE(VXDirector::setDirectorType(VXFrameDriverDisplayLink));
    // Nothing was made: the next choice decides the kind.
    vxp::setSystemVersion("10.0");  // later than 3.1 as numbers, earlier as text
    EXPECT_TRUE(VXDirector::setDirectorType(VXFrameDriverDisplayLink));
    EXPECT_EQ(VXDirector::sharedDirector()->className(), "VXDirectorDisplayLink");
    // Once made, the kind stays.
    EXPECT_TRUE(VXDirector::setDirectorType(VXFrameDriverTimer));
    EXPECT_EQ(VXDirector::sharedDirector()->className(), "VXDirectorDisplayLink");
    EXPECT_VXASSERT(VXDirector::setDirectorType(static_cast<VXFrameDriver>(7)), "Unknown director type");

    resetShared();
    vxp::setSystemVersion("3.1");
    EXPECT_TRUE(VXDirector::setDirectorType(VXFrameDriverDisplayLink));
    EXPECT_EQ(VXDirector::sharedDirector()->className(), "VXDirectorDisplayLink");

    struct Case {
        VXFrameDriver type;
        const char* cls;
    } cases[] = {{VXFrameDriverTimer, "VXDirectorTimer"},
                 {VXFrameDriverFast, "VXDirectorFast"},
                 {VXFrameDriverFastThreaded, "VXDirectorFastThreaded"}};
    for (const auto& c : cases) {
        resetShared();
        EXPECT_TRUE(VXDirector::setDirectorType(c.type));
        EXPECT_EQ(VXDirector::sharedDirector()->className(), c.cls);
    }
}

TEST_F(DirectorCoreTest, TheBaseLeavesDrawingProjectionAndDriversToThePhoneDirector) {
    VXLogCapture logs;
    auto* base = new VXDirector();  // not the shared one
    ASSERT_TRUE(base->init());
    EXPECT_TRUE(logs.contains("vexel: Using Director Type:VXDirector"));
    base->startAnimation();
    base->stopAnimation();
    base->setAnimationInterval(0.5);
    EXPECT_EQ(base->animationInterval(), 1.0 / 60);  // the base stores nothing
    base->setProjection(VXProjection2D);
    EXPECT_EQ(base->projection(), VXProjection3D);
    CGPoint gl = base->convertToGL(CGPointMake(3, 4));
    CGPoint ui = base->convertToUI(CGPointMake(3, 4));
    EXPECT_TRUE(CGPointEqualToPoint(gl, CGPointZero));
    EXPECT_TRUE(CGPointEqualToPoint(ui, CGPointZero));
    base->drawScene();
    EXPECT_EQ(base->totalFrames(), 0u);
    for (const char* line :
         {"vexel: Director#startAnimation. Override me", "vexel: Director#stopAnimation. Override me",
          "vexel: Director#setAnimationInterval. Override me", "vexel: override me",
          "VXDirector#convertToGL: OVERRIDE ME.", "VXDirector#convertToUI: OVERRIDE ME."})
        EXPECT_EQ(logs.count(line), 1u) << line;
    // The base reshape sets both sizes to the argument.
    base->reshapeProjection(CGSizeMake(40, 30));
    EXPECT_TRUE(CGSizeEqualToSize(base->winSize(), CGSizeMake(40, 30)));
    EXPECT_TRUE(CGSizeEqualToSize(base->winSizeInPixels(), CGSizeMake(40, 30)));
    EXPECT_TRUE(CGSizeEqualToSize(base->displaySizeInPixels(), CGSizeMake(40, 30)));
    EXPECT_FLOAT_EQ(base->getZEye(), 30 / 1.1566f);
    base->release();
    // It never was the shared director.
    EXPECT_EQ(VXDirector::sharedDirector()->className(), "VXDirectorTimer");
}

TEST_F(DirectorCoreTest, ProgrammingErrorsAreAssertions) {
    VXLogCapture quiet;
    VXDirector* d = VXDirectorIOS::sharedDirector();
    EXPECT_VXASSERT(d->runWithScene(nullptr), "Argument must be non-nil");
    EXPECT_VXASSERT(d->pushScene(nullptr), "Argument must be non-nil");
    EXPECT_VXASSERT(d->replaceScene(nullptr), "Argument must be non-nil");
    EXPECT_VXASSERT(d->popScene(), "A running Scene is needed");
    // Nothing to replace on an empty stack.
    EXPECT_VXASSERT(d->replaceScene(DirScene::scene("A", &log)), "A running Scene is needed");
    // The phone director takes no view when it has none: nothing happens.
    d->setOpenGLView(nullptr);
    EXPECT_EQ(d->openGLView(), nullptr);
    EXPECT_VXASSERT(d->setGLDefaultValues(), "openGLView_ must be initialized");
    d->runWithScene(DirScene::scene("B", &log));
    d->drawScene();
    EXPECT_VXASSERT(d->runWithScene(DirScene::scene("C", &log)),
                    "You can't run an scene if another Scene is running. Use replaceScene or pushScene instead");
}

// ---------------------------------------------------------------------------
// Time step

TEST_F(DirectorCoreTest, TheTimeStepTable) {
    auto* d = DirOpenDirector::shared();
    d->calculateDeltaTime();  // the first reading
    struct Case {
        const char* what;
        int64_t advance;  // microseconds since the previous reading
        bool zeroNext;
        float expected;
    } cases[] = {
        {"normal", 16667, false, 0.016667f},
        {"backwards", -5000, false, 0.0f},
        {"after going back, measured from the earlier reading", 21000, false, 0.021f},
        {"over 0.2 s counts as a frame", 250000, false, 1 / 60.0f},
        {"exactly 0.2 s is kept", 200000, false, 0.2f},
        {"just over 0.2 s", 200001, false, 1 / 60.0f},
        {"next step zero, whatever the time", 100000, true, 0.0f},
        {"then measured from that frame", 16000, false, 0.016f},
        {"a whole second and a half", 1500000, false, 1 / 60.0f},
        {"no time at all", 0, false, 0.0f},
    };
    for (const auto& c : cases) {
        advance(c.advance);
        if (c.zeroNext) d->setNextDeltaTimeZero(true);
        d->calculateDeltaTime();
        EXPECT_EQ(d->deltaTime(), c.expected) << c.what;
        EXPECT_FALSE(d->nextDeltaTimeZero()) << c.what;
    }
}

TEST_F(DirectorCoreTest, AFailingClockGivesAZeroStepAndKeepsTheLastReading) {
    auto* d = DirOpenDirector::shared();
    d->calculateDeltaTime();
    advance(10000);
    VXLogCapture logs;
    vxp::Clock::setFailing(true);
    d->calculateDeltaTime();
    EXPECT_EQ(d->deltaTime(), 0.0f);
    EXPECT_EQ(logs.count("vexel: error in gettimeofday"), 1u);
    vxp::Clock::setFailing(false);
    advance(5000);
    d->calculateDeltaTime();
    EXPECT_EQ(d->deltaTime(), 0.015f);  // from the reading before the failure
}

// ---------------------------------------------------------------------------
// Scene stack

TEST_F(DirectorCoreTest, PushPopAndReplaceGiveEachSceneItsLifecycleCalls) {
    VXLogCapture quiet;
    auto* d = DirOpenDirector::shared();
    DirScene* a = DirScene::scene("A", &log);
    DirScene* b = DirScene::scene("B", &log);
    a->schedule(vxSEL(DirScene, tick));

    d->runWithScene(a);
    EXPECT_EQ(d->runningScene(), nullptr);  // takes effect at the next drawing
    EXPECT_EQ(d->nextScene(), a);
    EXPECT_TRUE(log.empty());
    d->drawScene();
    EXPECT_EQ(vxJoinLog(log), "A:onEnter A:onEnterTransitionDidFinish");
    EXPECT_EQ(d->runningScene(), a);
    EXPECT_TRUE(a->isRunning());
    log.clear();

    // Push: the scene below exits but is not cleaned up; its timer survives,
    // paused.
    d->pushScene(b);
    EXPECT_FALSE(d->sendCleanupToScene());
    d->drawScene();
    EXPECT_EQ(vxJoinLog(log), "A:onExit B:onEnter B:onEnterTransitionDidFinish");
    EXPECT_EQ(d->stackCount(), 2u);
    EXPECT_TRUE(VXScheduler::sharedScheduler()->isTargetPaused(a));
    log.clear();

    // Pop: the popped scene exits and is cleaned up; the one below enters
    // again and its timer runs again.
    d->popScene();
    EXPECT_TRUE(d->sendCleanupToScene());
    drain();  // the factory's reference to B
    d->drawScene();
    EXPECT_EQ(vxJoinLog(log), "B:onExit B:cleanup B:dealloc A:onEnter A:onEnterTransitionDidFinish");
    EXPECT_FALSE(VXScheduler::sharedScheduler()->isTargetPaused(a));
    int ticks = a->ticks;
    advance(16000);
    d->drawScene();
    EXPECT_EQ(a->ticks, ticks + 1);
    log.clear();

    // Replace: the outgoing scene exits and is cleaned up (its timer goes).
    DirScene* c = DirScene::scene("C", &log);
    d->replaceScene(c);
    EXPECT_TRUE(d->sendCleanupToScene());
    drain();
    d->drawScene();
    EXPECT_EQ(vxJoinLog(log), "A:onExit A:cleanup A:dealloc C:onEnter C:onEnterTransitionDidFinish");
    EXPECT_EQ(d->stackCount(), 1u);
    EXPECT_EQ(d->runningScene(), c);
}

TEST_F(DirectorCoreTest, TheOutgoingScenesTimersRunOneLastTimeInTheFrameOfTheSwitch) {
    VXLogCapture quiet;
    auto* d = DirOpenDirector::shared();
    DirScene* a = DirScene::scene("A", &log);
    a->schedule(vxSEL(DirScene, tick));
    d->runWithScene(a);
    d->drawScene();  // A enters; its timer starts at the next tick
    advance(16000);
    d->drawScene();
    int ticks = a->ticks;
    d->replaceScene(DirScene::scene("B", &log));
    advance(16000);
    d->drawScene();
    EXPECT_EQ(a->ticks, ticks + 1);
    EXPECT_EQ(d->runningScene()->className(), "DirScene");
    EXPECT_NE(d->runningScene(), a);
}

TEST_F(DirectorCoreTest, TwoReplacesInOneFrameSwitchOnlyToTheSecond) {
    VXLogCapture quiet;
    auto* d = DirOpenDirector::shared();
    d->runWithScene(DirScene::scene("A", &log));
    d->drawScene();
    log.clear();

    d->replaceScene(DirScene::scene("B", &log));
    d->replaceScene(DirScene::scene("C", &log));
    EXPECT_EQ(d->stackCount(), 1u);
    drain();  // B was only held by the stack, which let it go
    EXPECT_EQ(vxJoinLog(log), "B:dealloc");
    d->drawScene();
    EXPECT_EQ(vxJoinLog(log), "B:dealloc A:onExit A:cleanup A:dealloc C:onEnter C:onEnterTransitionDidFinish");
}

TEST_F(DirectorCoreTest, PoppingTheLastSceneEndsTheDirector) {
    VXLogCapture quiet;
    auto* d = DirOpenDirector::shared();
    d->runWithScene(DirScene::scene("A", &log));
    d->drawScene();
    log.clear();
    drain();
    d->popScene();
    EXPECT_EQ(vxJoinLog(log), "A:onExit A:cleanup A:dealloc");
    EXPECT_EQ(d->runningScene(), nullptr);
    EXPECT_EQ(d->nextScene(), nullptr);
    EXPECT_EQ(d->stackCount(), 0u);
    // The director stays the shared one; a new scene starts it again.
    EXPECT_EQ(VXDirector::sharedDirector(), d);
    d->runWithScene(DirScene::scene("B", &log));
    d->drawScene();
    EXPECT_EQ(d->runningScene()->className(), "DirScene");
}

TEST_F(DirectorCoreTest, TheNotificationNodeIsVisitedButNeverEntered) {
    VXLogCapture quiet;
    auto* d = DirOpenDirector::shared();
    DirScene* note = DirScene::scene("N", &log);
    d->setNotificationNode(note);
    EXPECT_EQ(d->notificationNode(), note);
    d->runWithScene(DirScene::scene("A", &log));
    d->drawScene();
    d->drawScene();
    EXPECT_EQ(vxJoinLog(log), "A:onEnter A:onEnterTransitionDidFinish");
    EXPECT_FALSE(note->isRunning());
    // Replaced: the old node is let go.
    drain();
    d->setNotificationNode(nullptr);
    EXPECT_EQ(vxJoinLog(log), "A:onEnter A:onEnterTransitionDidFinish N:dealloc");
}

TEST_F(DirectorCoreTest, EndingPurgesTheSharedCachesAndTheSchedulerButKeepsTheDirector) {
    VXLogCapture logs;
    auto* d = DirOpenDirector::shared();
    VXAnimationCache::sharedAnimationCache()->addAnimation(VXAnimation::animation(), "run");
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        VXSpriteFrame::frameWithTexture(nullptr, CGRectMake(0, 0, 4, 4)), "frame.png");
    VXScheduler* scheduler = VXScheduler::sharedScheduler();
    ASSERT_EQ(VXAnimationCache::sharedAnimationCache()->count(), 1u);
    ASSERT_EQ(VXSpriteFrameCache::sharedSpriteFrameCache()->count(), 1u);
    d->runWithScene(DirScene::scene("A", &log));
    d->drawScene();
    d->end();
    EXPECT_EQ(VXAnimationCache::sharedAnimationCache()->count(), 0u);
    EXPECT_EQ(VXSpriteFrameCache::sharedSpriteFrameCache()->count(), 0u);
    EXPECT_TRUE(logs.contains(vxFormat("vexel: deallocing <VXScheduler = %08X", vxAddr(scheduler))));
    EXPECT_EQ(VXDirector::sharedDirector(), d);
    EXPECT_EQ(d->runningScene(), nullptr);
}

// ---------------------------------------------------------------------------
// Ending from inside the tick

TEST_F(DirectorCoreTest, EndingFromATimerKeepsTheSchedulerAliveUntilTheFrameIsOver) {
    VXLogCapture logs;
    auto* d = DirOpenDirector::shared();
    DirScene* a = DirScene::scene("A", &log);
    a->schedule(vxSEL(DirScene, tick));
    a->onTick = [](DirScene*) { VXDirector::sharedDirector()->end(); };
    // A target whose timer runs after the end, in the same tick.
    DirScene* b = DirScene::scene("B", &log);
    VXScheduler::sharedScheduler()->scheduleSelector(vxSEL(DirScene, tick), b, 0.0f, false);
    d->runWithScene(a);
    d->drawScene();
    advance(16000);
    {
        VXAutoreleasePool frame;
        d->drawScene();  // the timer ends the director in the middle of the tick
        EXPECT_EQ(d->runningScene(), nullptr);
        EXPECT_FALSE(logs.contains("vexel: deallocing <VXScheduler"));
    }
    // Gone with the frame's pool, once the tick was over.
    EXPECT_TRUE(logs.contains("vexel: deallocing <VXScheduler"));
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->ticks, 2);
    drain();
    EXPECT_EQ(vxJoinLog(log), "A:onEnter A:onEnterTransitionDidFinish A:onExit A:cleanup A:dealloc B:dealloc");
    // The engine goes on: a new scene runs on new shared instances.
    DirScene* c = DirScene::scene("C", &log);
    c->schedule(vxSEL(DirScene, tick));
    d->runWithScene(c);
    d->drawScene();
    advance(16000);
    d->drawScene();
    EXPECT_EQ(c->ticks, 1);
}

TEST_F(DirectorCoreTest, PoppingTheLastSceneFromAnActionKeepsTheActionManagerAlive) {
    VXLogCapture quiet;
    auto* d = DirOpenDirector::shared();
    DirScene* a = DirScene::scene("A", &log);
    int steps = 0;
    a->runAction(HookAction::withHook([&steps] {
        ++steps;
        VXDirector::sharedDirector()->popScene();
    }));
    // A second target whose action runs after the one that ends everything.
    VXNode* other = VXNode::node();
    a->addChild(other);
    int otherSteps = 0;
    other->runAction(HookAction::withHook([&otherSteps] { ++otherSteps; }));
    d->runWithScene(a);
    d->drawScene();
    advance(16000);
    {
        VXAutoreleasePool frame;
        d->drawScene();
    }
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(otherSteps, 0);  // cleaned up with its scene before its turn
    EXPECT_EQ(d->runningScene(), nullptr);
    drain();
    EXPECT_EQ(vxJoinLog(log), "A:onEnter A:onEnterTransitionDidFinish A:onExit A:cleanup A:dealloc");
    // Actions after the end run on the new manager only when given to it.
    EXPECT_EQ(VXActionManager::sharedManager()->numberOfRunningActionsInTarget(other), 0u);
}

// ---------------------------------------------------------------------------
// Pause and resume

TEST_F(DirectorCoreTest, PauseStopsTheSchedulerButNotTheDrawingAndResumeMeasuresFromNow) {
    VXLogCapture quiet;
    vxp::RunLoop::main().setManualMode(true);
    VXDirector* d = VXDirectorTimer::sharedDirector();
    DirScene* a = DirScene::scene("A", &log);
    a->schedule(vxSEL(DirScene, tick));
    d->runWithScene(a);
    vxp::RunLoop::main().advanceFrames(3);
    EXPECT_EQ(d->totalFrames(), 3u);
    EXPECT_EQ(a->ticks, 2);  // not in the first frame: A entered after its tick

    d->pause();
    EXPECT_TRUE(d->isPaused());
    EXPECT_EQ(d->animationInterval(), 0.25);
    d->pause();  // twice: nothing changes
    EXPECT_EQ(d->animationInterval(), 0.25);

    // Four frames a second while paused, and no timer runs.
    vxp::RunLoop::main().advanceFrames(60);
    EXPECT_EQ(d->totalFrames(), 3u + 4u);
    EXPECT_EQ(a->ticks, 2);

    // A scene switch still happens while paused.
    d->replaceScene(DirScene::scene("B", &log));
    vxp::RunLoop::main().advanceFrames(15);
    EXPECT_NE(d->runningScene(), a);

    d->resume();
    EXPECT_FALSE(d->isPaused());
    EXPECT_EQ(d->animationInterval(), 1.0 / 60);  // the interval before the first pause
    EXPECT_EQ(d->deltaTime(), 0.0f);
    d->resume();  // without a pause: nothing
    EXPECT_EQ(d->animationInterval(), 1.0 / 60);

    // The first step after resuming is measured from the resume.
    advance(3000);
    d->drawScene();
    EXPECT_NEAR(d->deltaTime(), 0.003f, 1e-6f);
}

TEST_F(DirectorCoreTest, AFailingClockAtResumeIsLogged) {
    VXLogCapture logs;
    VXDirector* d = VXDirectorIOS::sharedDirector();
    d->pause();
    vxp::Clock::setFailing(true);
    d->resume();
    EXPECT_EQ(logs.count("vexel: Director: Error in gettimeofday"), 1u);
    EXPECT_FALSE(d->isPaused());
}

// ---------------------------------------------------------------------------
// Frame rate

TEST_F(DirectorCoreTest, TheFrameRateFirstChangesAtTheSeventhSteadyFrame) {
    VXLogCapture quiet;
    auto* d = DirOpenDirector::shared();
    d->setDisplayFPS(true);
    EXPECT_TRUE(d->displayFPS());
    d->setDt(1 / 60.0f);
    // Six steps of 1/60 add up to exactly 0.1 in single precision, which is
    // not more than 0.1.
    for (int i = 0; i < 6; ++i) d->showFPS();
    EXPECT_EQ(d->frameRate(), 0.0f);
    EXPECT_EQ(d->framesCounted(), 6u);
    d->showFPS();
    EXPECT_EQ(vxFormat("%.1f", d->frameRate()), "60.0");
    EXPECT_EQ(d->framesCounted(), 0u);
    EXPECT_EQ(d->accumulated(), 0.0f);
}

}  // namespace
