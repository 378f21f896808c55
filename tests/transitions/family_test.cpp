// The transition family, each run to its end through the real director and
// view: the frame of the switch, the scenes as finish finds them (end
// positions, scales and turns of each motion), the draw order, the pixels of
// the moving scenes half-way, the flips' visibility around half time and the
// direction of their orbits, and at the end the incoming scene running at
// scale 1, rotation 0 and full opacity over the whole window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "VXCamera.h"
#include "transitionFixture.h"
#include "testCasesFixture.h"

using namespace transitiontest;

namespace {

// The sign of an eye coordinate, relative to the standard eye distance:
// +1, -1, or 0 for (almost) nothing.
int signOf(float v) {
    float limit = VXCamera::getZEye() * 1e-3f;
    return v > limit ? 1 : (v < -limit ? -1 : 0);
}

struct FamilyCase {
    const char* name;
    Maker make;
    vxTime duration;
    bool inOnTop;
    // Where finish finds the scenes.
    CGPoint inAtFinish, outAtFinish;
    float inScaleAtFinish, outScaleAtFinish;
    float inRotationAtFinish, outRotationAtFinish;
    bool outVisibleAtFinish;
    // The anchors the scenes keep.
    CGPoint inAnchor, outAnchor;
    // Two points of the frame half-way (elapsed d/2); none when the colour
    // is transparent.
    Probe half[2];
    // Flips: the signs of the outgoing eye (x, y) a quarter in and of the
    // incoming eye three quarters in; `flip` 0 for no flip, 2 for a
    // zoom-flip.
    int flip;
    int outEye[2], inEye[2];
    // The height of the jumps (jump-zoom), 0 for none.
    float jumpHeight;
};

const CGPoint kOrigin = CGPointMake(0, 0);
const CGPoint kCentre = CGPointMake(0.5f, 0.5f);

const FamilyCase kCases[] = {
    {"RotoZoom", plain<VXTransitionRotoZoom>, 0.5f, true, kOrigin, kOrigin, 1.0f, 0.001f, -720, 720, true, kCentre,
     kCentre, {{240, 160, kBlack}, {0, 0, kNone}}, 0, {0, 0}, {0, 0}, 0},
    {"JumpZoom", plain<VXTransitionJumpZoom>, 2.0f, true, kOrigin, CGPointMake(-480, 0), 1.0f, 0.5f, 0, 0, true,
     kCentre, kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 0, {0, 0}, {0, 0}, 120},
    {"MoveInL", plain<VXTransitionMoveInL>, 0.5f, true, kOrigin, kOrigin, 1, 1, 0, 0, true, kCentre, kCentre,
     {{100, 160, kBlue}, {400, 160, kRed}}, 0, {0, 0}, {0, 0}, 0},
    {"MoveInR", plain<VXTransitionMoveInR>, 0.5f, true, kOrigin, kOrigin, 1, 1, 0, 0, true, kCentre, kCentre,
     {{100, 160, kRed}, {400, 160, kBlue}}, 0, {0, 0}, {0, 0}, 0},
    {"MoveInT", plain<VXTransitionMoveInT>, 0.5f, true, kOrigin, kOrigin, 1, 1, 0, 0, true, kCentre, kCentre,
     {{240, 40, kRed}, {240, 280, kBlue}}, 0, {0, 0}, {0, 0}, 0},
    {"MoveInB", plain<VXTransitionMoveInB>, 0.5f, true, kOrigin, kOrigin, 1, 1, 0, 0, true, kCentre, kCentre,
     {{240, 40, kBlue}, {240, 280, kRed}}, 0, {0, 0}, {0, 0}, 0},
    {"SlideInL", plain<VXTransitionSlideInL>, 0.5f, false, kOrigin, CGPointMake(479.5f, 0), 1, 1, 0, 0, true, kCentre,
     kCentre, {{100, 160, kBlue}, {400, 160, kRed}}, 0, {0, 0}, {0, 0}, 0},
    {"SlideInR", plain<VXTransitionSlideInR>, 0.5f, true, kOrigin, CGPointMake(-479.5f, 0), 1, 1, 0, 0, true, kCentre,
     kCentre, {{100, 160, kRed}, {400, 160, kBlue}}, 0, {0, 0}, {0, 0}, 0},
    {"SlideInT", plain<VXTransitionSlideInT>, 0.5f, false, kOrigin, CGPointMake(0, -319.5f), 1, 1, 0, 0, true, kCentre,
     kCentre, {{240, 40, kRed}, {240, 280, kBlue}}, 0, {0, 0}, {0, 0}, 0},
    {"SlideInB", plain<VXTransitionSlideInB>, 0.5f, true, kOrigin, CGPointMake(0, 319.5f), 1, 1, 0, 0, true, kCentre,
     kCentre, {{240, 40, kBlue}, {240, 280, kRed}}, 0, {0, 0}, {0, 0}, 0},
    {"ShrinkGrow", plain<VXTransitionShrinkGrow>, 0.5f, true, kOrigin, kOrigin, 1.0f, 0.01f, 0, 0, true,
     CGPointMake(2 / 3.0f, 0.5f), CGPointMake(1 / 3.0f, 0.5f), {{0, 0, kNone}, {0, 0, kNone}}, 0, {0, 0}, {0, 0}, 0},
    // Made without an orientation (0): the horizontal flips take the -90
    // branch, the vertical ones the +90 branch.
    {"FlipX", plain<VXTransitionFlipX>, 0.5f, true, kOrigin, kOrigin, 1, 1, 0, 0, false, kCentre, kCentre,
     {{0, 0, kNone}, {0, 0, kNone}}, 1, {-1, 0}, {1, 0}, 0},
    {"FlipXRightNear", oriented<VXTransitionFlipX, VXTransitionOrientationRightNear>, 0.5f, true, kOrigin, kOrigin, 1,
     1, 0, 0, false, kCentre, kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 1, {1, 0}, {-1, 0}, 0},
    {"FlipY", plain<VXTransitionFlipY>, 0.5f, true, kOrigin, kOrigin, 1, 1, 0, 0, false, kCentre, kCentre,
     {{0, 0, kNone}, {0, 0, kNone}}, 1, {0, 1}, {0, -1}, 0},
    {"FlipYDownNear", oriented<VXTransitionFlipY, VXTransitionOrientationDownNear>, 0.5f, true, kOrigin, kOrigin, 1, 1,
     0, 0, false, kCentre, kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 1, {0, -1}, {0, 1}, 0},
    {"FlipAngular", plain<VXTransitionFlipAngular>, 0.5f, true, kOrigin, kOrigin, 1, 1, 0, 0, false, kCentre, kCentre,
     {{0, 0, kNone}, {0, 0, kNone}}, 1, {-1, -1}, {1, -1}, 0},
    {"FlipAngularRightNear", oriented<VXTransitionFlipAngular, VXTransitionOrientationRightNear>, 0.5f, true, kOrigin,
     kOrigin, 1, 1, 0, 0, false, kCentre, kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 1, {1, 1}, {-1, 1}, 0},
    {"ZoomFlipX", plain<VXTransitionZoomFlipX>, 0.5f, true, kOrigin, kOrigin, 1, 0.5f, 0, 0, false, kCentre, kCentre,
     {{0, 0, kNone}, {0, 0, kNone}}, 2, {-1, 0}, {1, 0}, 0},
    {"ZoomFlipXRightNear", oriented<VXTransitionZoomFlipX, VXTransitionOrientationRightNear>, 0.5f, true, kOrigin,
     kOrigin, 1, 0.5f, 0, 0, false, kCentre, kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 2, {1, 0}, {-1, 0}, 0},
    {"ZoomFlipY", plain<VXTransitionZoomFlipY>, 0.5f, true, kOrigin, kOrigin, 1, 0.5f, 0, 0, false, kCentre, kCentre,
     {{0, 0, kNone}, {0, 0, kNone}}, 2, {0, 1}, {0, -1}, 0},
    {"ZoomFlipYDownNear", oriented<VXTransitionZoomFlipY, VXTransitionOrientationDownNear>, 0.5f, true, kOrigin,
     kOrigin, 1, 0.5f, 0, 0, false, kCentre, kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 2, {0, -1}, {0, 1}, 0},
    {"ZoomFlipAngular", plain<VXTransitionZoomFlipAngular>, 0.5f, true, kOrigin, kOrigin, 1, 0.5f, 0, 0, false, kCentre,
     kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 2, {-1, -1}, {1, -1}, 0},
    {"ZoomFlipAngularRightNear", oriented<VXTransitionZoomFlipAngular, VXTransitionOrientationRightNear>, 0.5f, true,
     kOrigin, kOrigin, 1, 0.5f, 0, 0, false, kCentre, kCentre, {{0, 0, kNone}, {0, 0, kNone}}, 2, {1, 1}, {-1, 1}, 0},
};

VX_PRINT_CASE(FamilyCase)

class TransitionFamily : public TransitionFixture, public ::testing::WithParamInterface<FamilyCase> {};

void expectNear(CGPoint actual, CGPoint expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_P(TransitionFamily, RunsToItsEnd) {
    const FamilyCase& c = GetParam();

    DirScene* a = colourScene("A", &log, vxc3(255, 0, 0));
    director->runWithScene(a);
    frame();
    log.clear();

    DirScene* b = colourScene("B", &log, vxc3(0, 0, 255));
    FinishRecord record;
    VXTransitionScene* t = c.make(c.duration, b, &record);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->inSceneOnTop(), c.inOnTop);
    EXPECT_FALSE(dispatcher()->dispatchEvents());
    director->replaceScene(t);

    // The switch to the transition, the first step (no time), then whole
    // frames until the last action ends; the director switches to B in that
    // same frame.
    const int expectedFrames = 2 + static_cast<int>(c.duration / kFrame);
    const int halfFrame = 2 + static_cast<int>(c.duration / 2 / kFrame);
    float maxOutY = 0, maxInY = 0;
    int n = 0;
    while (director->runningScene() != b && n < expectedFrames + 5) {
        frame();
        ++n;
        if (director->runningScene() == b) break;
        maxOutY = std::fmax(maxOutY, a->position().y);
        maxInY = std::fmax(maxInY, b->position().y);

        if (n == halfFrame) {
            readBack();
            for (const Probe& p : c.half) {
                if (p.colour == kNone) continue;
                EXPECT_TRUE(vxRGBNear(p.x, p.y, p.colour, 2)) << "half-way at " << p.x << "," << p.y;
            }
        }
        if (c.flip) {
            float ex, ey, ez;
            if (n == halfFrame - 2) {
                // A quarter in: the outgoing scene turns away, the incoming
                // one waits, hidden.
                a->camera()->eyeX(&ex, &ey, &ez);
                EXPECT_EQ(signOf(ex), c.outEye[0]) << "outgoing eye x";
                EXPECT_EQ(signOf(ey), c.outEye[1]) << "outgoing eye y";
                if (c.flip == 2) {
                    EXPECT_NEAR(a->scaleX(), 0.75f, 1e-6f);
                    EXPECT_EQ(b->scaleX(), 0.5f);
                }
            }
            if (n == halfFrame - 1) {
                EXPECT_TRUE(a->visible());
                EXPECT_FALSE(b->visible());
            }
            if (n == halfFrame + 1) {
                EXPECT_FALSE(a->visible());
                EXPECT_TRUE(b->visible());
            }
            if (n == halfFrame + 2) {
                b->camera()->eyeX(&ex, &ey, &ez);
                EXPECT_EQ(signOf(ex), c.inEye[0]) << "incoming eye x";
                EXPECT_EQ(signOf(ey), c.inEye[1]) << "incoming eye y";
                if (c.flip == 2) {
                    EXPECT_NEAR(b->scaleX(), 0.75f, 1e-6f);
                }
            }
        }
    }
    EXPECT_EQ(n, expectedFrames);
    ASSERT_EQ(director->runningScene(), b);

    // The scenes as finish found them.
    ASSERT_TRUE(record.called);
    expectNear(record.inPosition, c.inAtFinish, "incoming position at finish");
    expectNear(record.outPosition, c.outAtFinish, "outgoing position at finish");
    EXPECT_NEAR(record.inScale, c.inScaleAtFinish, 1e-5f);
    EXPECT_NEAR(record.outScale, c.outScaleAtFinish, 1e-5f);
    EXPECT_NEAR(record.inRotation, c.inRotationAtFinish, 1e-3f);
    EXPECT_NEAR(record.outRotation, c.outRotationAtFinish, 1e-3f);
    EXPECT_TRUE(record.inVisible);
    EXPECT_EQ(record.outVisible, c.outVisibleAtFinish);
    if (c.jumpHeight > 0) {
        EXPECT_NEAR(maxOutY, c.jumpHeight, 1e-3f);
        EXPECT_NEAR(maxInY, c.jumpHeight, 1e-3f);
    }

    // The end: B runs at scale 1, rotation 0, full opacity over the window;
    // A was exited and cleaned up, and put back in the plain state.
    EXPECT_EQ(vxJoinLog(log), "B:onEnter A:onExit B:onEnterTransitionDidFinish A:cleanup");
    EXPECT_TRUE(b->isRunning());
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(dispatcher()->dispatchEvents());
    expectPlain(b, "incoming");
    expectPlain(a, "outgoing");
    expectNear(b->anchorPoint(), c.inAnchor, "incoming anchor");
    expectNear(a->anchorPoint(), c.outAnchor, "outgoing anchor");
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlue, 1));
    frame();
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlue, 1));

    log.clear();
    drain();
    EXPECT_EQ(vxJoinLog(log), "A:dealloc");
}

INSTANTIATE_TEST_SUITE_P(Transitions, TransitionFamily, ::testing::ValuesIn(kCases),
                         VXCaseName());

// In the move-ins the outgoing scene never moves.
TEST_F(TransitionFixture, MoveInLeavesTheOutgoingSceneStill) {
    DirScene* a = colourScene("A", &log, vxc3(255, 0, 0));
    director->runWithScene(a);
    frame();
    DirScene* b = colourScene("B", &log, vxc3(0, 0, 255));
    director->replaceScene(VXTransitionMoveInB::transitionWithDuration(0.5f, b));
    frame();
    EXPECT_EQ(b->position().y, -320.0f);
    for (int n = 0; director->runningScene() != b && n < 20; ++n) {
        frame();
        EXPECT_EQ(a->position().x, 0.0f);
        EXPECT_EQ(a->position().y, 0.0f);
        EXPECT_EQ(a->numberOfRunningActions(), 0u);
    }
}

}  // namespace
