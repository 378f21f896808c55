// The transition base and the fade, through the real director and view: the
// order of events the two scenes see, the swap at half time with the pixels
// of every stage, touches off from creation until the hand-over, push
// against replace clean-up, a transition without a running scene, the
// fade's colour, and the creation assertions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "transitionFixture.h"
#include "testCasesFixture.h"

using namespace transitiontest;

namespace {

class TransitionTest : public TransitionFixture {
protected:

    // A running with a timer, its layer red.
    DirScene* startWithA() {
        DirScene* a = colourScene("A", &log, vxc3(255, 0, 0));
        a->schedule(vxSEL(DirScene, tick), 0);
        director->runWithScene(a);
        frame();
        log.clear();
        return a;
    }
};

TEST_F(TransitionTest, FadeEventOrderAndTheSwapAtHalfTime) {
    DirScene* a = startWithA();
    DirScene* b = colourScene("B", &log, vxc3(0, 0, 255));

    VXTransitionFade* fade = VXTransitionFade::transitionWithDuration(0.5f, b);
    EXPECT_EQ(fade->outScene(), a);
    EXPECT_EQ(fade->inScene(), b);
    EXPECT_TRUE(fade->inSceneOnTop());
    // The scenes are not the transition's children.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(fade->children(), nullptr);

    director->replaceScene(fade);
    EXPECT_EQ(vxJoinLog(log), "");
    int ticksBefore = a->ticks;

    // The switch to the transition: only the incoming scene enters; the
    // outgoing one keeps running.
    frame();
    EXPECT_EQ(vxJoinLog(log), "B:onEnter");
    EXPECT_EQ(director->runningScene(), fade);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(fade->isRunning());
    auto* layer = dynamic_cast<VXLayerColor*>(fade->getChildByTag(kSceneFade));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->zOrder(), 2);
    EXPECT_EQ(layer->opacity(), 0);
    EXPECT_FALSE(b->visible());
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kRed, 1));

    // The sequence's first step counts no time; then 1/16 s a frame. Three
    // sixteenths in, the layer is at 3/4 of the way to opaque over A.
    frames(4);
    EXPECT_EQ(layer->opacity(), 191);
    EXPECT_TRUE(a->visible());
    EXPECT_FALSE(b->visible());
    readBack();
    EXPECT_TRUE(vxRGBNear(240, 160, VXRGBA{64, 0, 0, 255}, 2));

    // At 0.25 s: opaque, and the scenes swap under it.
    frame();
    EXPECT_EQ(layer->opacity(), 255);
    EXPECT_FALSE(a->visible());
    EXPECT_TRUE(b->visible());
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlack, 1));

    // B comes out of the black.
    frames(2);
    EXPECT_EQ(layer->opacity(), 127);
    readBack();
    EXPECT_TRUE(vxRGBNear(240, 160, VXRGBA{0, 0, 128, 255}, 2));
    frame();
    EXPECT_EQ(vxJoinLog(log), "B:onEnter");
    EXPECT_EQ(director->runningScene(), fade);
    // The outgoing scene's timer ran in every frame of the transition.
    EXPECT_EQ(a->ticks, ticksBefore + 9);

    // At 0.5 s finish runs, and in the same frame, before drawing, the
    // director switches to B.
    frame();
    EXPECT_EQ(director->runningScene(), b);
    EXPECT_EQ(vxJoinLog(log), "B:onEnter A:onExit B:onEnterTransitionDidFinish A:cleanup");
    EXPECT_EQ(a->ticks, ticksBefore + 10);
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlue, 1));
    // The colour layer left the transition when it exited.
    EXPECT_EQ(fade->getChildByTag(kSceneFade), nullptr);
    EXPECT_FALSE(fade->isRunning());
    EXPECT_TRUE(fade->sendCleanupToScene());

    // Both scenes end in the plain state, cameras restored.
    for (VXScene* s : {static_cast<VXScene*>(a), static_cast<VXScene*>(b)}) {
        ASSERT_NO_FATAL_FAILURE(expectPlain(s, s == a ? "outgoing" : "incoming"));
        float ex, ey, ez;
        s->camera()->eyeX(&ex, &ey, &ez);
        EXPECT_EQ(ez, VXCamera::getZEye());
    }

    // The outgoing scene is stopped for good; it goes with the transition.
    frames(3);
    EXPECT_EQ(a->ticks, ticksBefore + 10);
    log.clear();
    drain();
    EXPECT_EQ(vxJoinLog(log), "A:dealloc");
}

TEST_F(TransitionTest, TouchesAreOffFromCreationUntilTheHandOver) {
    DirScene* a = DirScene::scene("A", &log);
    RecLayer* la = RecLayer::make("a", &touches);
    la->setIsTouchEnabled(true);
    a->addChild(la);
    director->runWithScene(a);
    frame();

    DirScene* b = DirScene::scene("B", &log);
    RecLayer* lb = RecLayer::make("b", &touches);
    lb->setIsTouchEnabled(true);
    b->addChild(lb);

    // A touch that begins before the transition never delivers its end.
    mouse(vxp::MouseAction::Press, 40, 40);
    EXPECT_EQ(vxTouchEntries(touches), "a:began1");

    VXTransitionFade* fade = VXTransitionFade::transitionWithDuration(0.5f, b);
    EXPECT_FALSE(dispatcher()->dispatchEvents());
    mouse(vxp::MouseAction::Release, 40, 40);
    director->replaceScene(fade);
    frame();
    // B's layer registered when B entered, but nothing is dispatched.
    EXPECT_NE(dispatcher()->findHandler(lb), nullptr);
    for (int i = 0; i < 8; ++i) {
        tap(100, 100);
        frame();
        EXPECT_FALSE(dispatcher()->dispatchEvents()) << i;
    }
    EXPECT_EQ(director->runningScene(), fade);
    EXPECT_EQ(vxTouchEntries(touches), "a:began1");

    frame();  // the hand-over
    EXPECT_EQ(director->runningScene(), b);
    EXPECT_TRUE(dispatcher()->dispatchEvents());
    EXPECT_EQ(dispatcher()->findHandler(la), nullptr);
    tap(100, 100);
    EXPECT_EQ(vxTouchEntries(touches), "a:began1 b:began1 b:ended1");
}

TEST_F(TransitionTest, ATransitionNeverRunLeavesTouchesOff) {
    startWithA();
    {
        VXAutoreleasePool pool;
        VXTransitionScene::transitionWithDuration(1.0f, DirScene::scene("B", &log));
    }
    EXPECT_EQ(vxJoinLog(log), "B:dealloc");
    EXPECT_FALSE(dispatcher()->dispatchEvents());
}

TEST_F(TransitionTest, PushedTransitionLeavesTheOutgoingSceneOnTheStack) {
    DirScene* a = startWithA();
    DirScene* b = colourScene("B", &log, vxc3(0, 0, 255));
    FinishRecord record;
    auto* t = Recording<VXTransitionMoveInR>::make(0.5f, b, &record);
    director->pushScene(t);
    EXPECT_EQ(framesUntilRunning(b, 30), 10);
    EXPECT_TRUE(record.called);
    EXPECT_FALSE(t->sendCleanupToScene());

    // Exited, not cleaned up: still on the stack below, visible again, in
    // the plain state; its timer is kept, paused.
    EXPECT_EQ(vxJoinLog(log), "B:onEnter A:onExit B:onEnterTransitionDidFinish");
    EXPECT_EQ(director->stackCount(), 2u);
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(a->position().x, 0.0f);
    EXPECT_EQ(a->scaleX(), 1.0f);
    EXPECT_EQ(a->rotation(), 0.0f);
    int ticks = a->ticks;
    frames(2);
    EXPECT_EQ(a->ticks, ticks);

    // Popping back: A runs again with its timer.
    log.clear();
    director->popScene();
    frame();
    EXPECT_EQ(vxJoinLog(log), "B:onExit B:cleanup A:onEnter A:onEnterTransitionDidFinish");
    EXPECT_EQ(director->runningScene(), a);
    frame();
    EXPECT_EQ(a->ticks, ticks + 1);
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kRed, 1));
}

TEST_F(TransitionTest, ReplacedTransitionCleansTheOutgoingSceneUp) {
    DirScene* a = startWithA();
    DirScene* b = DirScene::scene("B", &log);
    director->replaceScene(VXTransitionFade::transitionWithDuration(0.5f, b));
    EXPECT_EQ(framesUntilRunning(b, 30), 10);
    EXPECT_EQ(director->stackCount(), 1u);
    EXPECT_EQ(vxJoinLog(log), "B:onEnter A:onExit B:onEnterTransitionDidFinish A:cleanup");
    int ticks = a->ticks;
    // Cleaned up: even entering again would not bring its timer back.
    a->onEnter();
    frame();
    EXPECT_EQ(a->ticks, ticks);
    a->onExit();
}

// A transition made while nothing runs has no outgoing scene; it still
// runs and switches.
struct NoOutCase {
    const char* name;
    VXTransitionScene* (*make)(VXScene*);
};

VX_PRINT_CASE(NoOutCase)

class TransitionWithoutRunningScene : public TransitionFixture, public ::testing::WithParamInterface<NoOutCase> {};

TEST_P(TransitionWithoutRunningScene, RunsAndSwitches) {
    DirScene* b = colourScene("B", &log, vxc3(0, 0, 255));
    VXTransitionScene* t = GetParam().make(b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->outScene(), nullptr);
    director->runWithScene(t);
    EXPECT_EQ(framesUntilRunning(b, 30), 10);
    EXPECT_EQ(vxJoinLog(log), "B:onEnter B:onEnterTransitionDidFinish");
    EXPECT_TRUE(dispatcher()->dispatchEvents());
    EXPECT_EQ(director->stackCount(), 1u);
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlue, 1));
}

const NoOutCase kNoOutCases[] = {
    {"Fade", [](VXScene* s) -> VXTransitionScene* { return VXTransitionFade::transitionWithDuration(0.5f, s); }},
    {"SlideIn", [](VXScene* s) -> VXTransitionScene* { return VXTransitionSlideInL::transitionWithDuration(0.5f, s); }},
    {"ShrinkGrow",
     [](VXScene* s) -> VXTransitionScene* { return VXTransitionShrinkGrow::transitionWithDuration(0.5f, s); }},
    {"Flip", [](VXScene* s) -> VXTransitionScene* { return VXTransitionFlipX::transitionWithDuration(0.5f, s); }},
    {"JumpZoom",
     [](VXScene* s) -> VXTransitionScene* { return VXTransitionJumpZoom::transitionWithDuration(0.5f, s); }},
    {"RotoZoom",
     [](VXScene* s) -> VXTransitionScene* { return VXTransitionRotoZoom::transitionWithDuration(0.5f, s); }},
};

INSTANTIATE_TEST_SUITE_P(Transitions, TransitionWithoutRunningScene, ::testing::ValuesIn(kNoOutCases),
                         VXCaseName());

TEST_F(TransitionTest, FadeColour) {
    startWithA();
    VXTransitionFade* black = VXTransitionFade::transitionWithDuration(1.0f, DirScene::scene("B", &log));
    vxColor4B c = black->color();
    EXPECT_EQ((c.r | c.g | c.b | c.a), 0);

    auto* plain = new VXTransitionFade;
    ASSERT_TRUE(plain->initWithDuration(1.0f, DirScene::scene("C", &log)));
    c = plain->color();
    EXPECT_EQ((c.r | c.g | c.b | c.a), 0);
    plain->release();

    DirScene* b = colourScene("D", &log, vxc3(0, 0, 255));
    VXTransitionFade* tinted = VXTransitionFade::transitionWithDuration(0.5f, b, vxc3(10, 200, 30));
    c = tinted->color();
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.g, 200);
    EXPECT_EQ(c.b, 30);
    EXPECT_EQ(c.a, 0);
    director->replaceScene(tinted);
    frame();
    auto* layer = dynamic_cast<VXLayerColor*>(tinted->getChildByTag(kSceneFade));
    ASSERT_NE(layer, nullptr);
    // Starts transparent, whatever the colour.
    EXPECT_EQ(layer->opacity(), 0);
    EXPECT_EQ(layer->color().g, 200);
    frames(5);
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, VXRGBA{10, 200, 30, 255}, 1));
    framesUntilRunning(b, 30);
}

TEST_F(TransitionTest, CreationAssertions) {
    DirScene* a = startWithA();
    uint32_t refs = a->retainCount();
    EXPECT_VXASSERT(VXTransitionFade::transitionWithDuration(0.5f, nullptr), "Argument scene must be non-nil");
    EXPECT_VXASSERT(VXTransitionFade::transitionWithDuration(0.5f, a),
                    "Incoming scene must be different from the outgoing scene");
    // Refused before touches are switched off; the half-made transition let
    // go of the scene.
    EXPECT_TRUE(dispatcher()->dispatchEvents());
    EXPECT_EQ(a->retainCount(), refs);
}

// The order is chosen before the orientation is stored.
class OrderWatcher : public VXTransitionSceneOriented {
public:
    void sceneOrder() override {
        seenOrientation = orientation_;
        inSceneOnTop_ = false;
    }
    int32_t seenOrientation = -1;
};

TEST_F(TransitionTest, SceneOrderRunsBeforeTheOrientationIsStored) {
    startWithA();
    auto* t = new OrderWatcher;
    ASSERT_TRUE(t->initWithDuration(1.0f, DirScene::scene("B", &log), VXTransitionOrientationRightNear));
    EXPECT_EQ(t->seenOrientation, 0);
    EXPECT_EQ(t->orientation(), 1);
    EXPECT_FALSE(t->inSceneOnTop());
    t->release();

    VXTransitionSceneOriented* plain =
        VXTransitionSceneOriented::transitionWithDuration(1.0f, DirScene::scene("C", &log));
    EXPECT_EQ(plain->orientation(), 0);
    EXPECT_TRUE(plain->inSceneOnTop());
}

// The director's switch: transitions are recognised by their class.
TEST_F(TransitionTest, TransitionsAreRecognisedByClass) {
    startWithA();
    EXPECT_TRUE(vxIsTransitionScene(VXTransitionFade::transitionWithDuration(1, DirScene::scene("B", &log))));
    EXPECT_TRUE(vxIsTransitionScene(VXTransitionFlipAngular::transitionWithDuration(1, DirScene::scene("C", &log), 1)));
    EXPECT_FALSE(vxIsTransitionScene(DirScene::scene("D", &log)));
    EXPECT_FALSE(vxIsTransitionScene(nullptr));
}

}  // namespace
