// The motion streak through the real director, scheduler and view: the
// trail follows a moving node through the world and fades, a streak at rest
// adds nothing, and the travel threshold is strict.
#include <gtest/gtest.h>

#include "VXMotionStreak.h"
#include "effectsFixture.h"

using namespace effectstest;

namespace {

class MotionStreakTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        if (HasFatalFailure()) return;
        writePNG("streak.png", 16, 16, vxFilled(16, 16, kWhite));
    }

    VXMotionStreak* streak(float fade, float minSeg) {
        VXMotionStreak* s =
            VXMotionStreak::streakWithFade(fade, minSeg, "streak.png", 20, 32, vxc4(255, 255, 255, 255));
        EXPECT_NE(s, nullptr);
        return s;
    }
    static uint32_t edges(VXMotionStreak* s) {
        uint32_t n = 0;
        for (VXObject* o : *s->ribbon()->segments()) n += static_cast<VXRibbonSegment*>(o)->end;
        return n;
    }
    // Brightness of the frame at a point (red channel; the trail is white).
    static int shade(int x, int y) { return vxPixelAt(x, y).r; }
};

TEST_F(MotionStreakTest, TheTrailFollowsAMovingNodeThroughTheWorld) {
    // Inside a parent that stands 100 points to the right: the trail is
    // recorded and drawn in world coordinates.
    VXNode* parent = VXNode::node();
    parent->setPosition(CGPointMake(100, 0));
    scene_->addChild(parent);
    VXMotionStreak* s = streak(2.0f, 5.0f);
    s->setPosition(CGPointMake(0, 160));
    parent->addChild(s);
    EXPECT_EQ(s->ribbon()->parent(), s);

    for (int i = 1; i <= 10; ++i) {
        s->setPosition(CGPointMake(float(i * 20), 160));
        frame();
    }
    // The node stands at world (300, 160); the ribbon cancels its
    // translation.
    EXPECT_EQ(s->ribbon()->position().x, -300.0f);
    EXPECT_EQ(s->ribbon()->position().y, -160.0f);
    EXPECT_EQ(s->lastLocation().x, 300.0f);
    // The first point (world (120, 160)) only starts the strip; nine more
    // make ten edges.
    EXPECT_EQ(edges(s), 10u);

    // Lit along the path behind the node, fading toward its start; dark
    // across it and ahead of the node.
    EXPECT_GT(shade(290, 160), 200);
    EXPECT_GT(shade(200, 160), 150);
    EXPECT_GT(shade(130, 160), 100);
    EXPECT_LT(shade(130, 160), shade(290, 160));
    EXPECT_TRUE(vxRGBNear(200, 175, kBlack));
    EXPECT_TRUE(vxRGBNear(200, 145, kBlack));
    EXPECT_TRUE(vxRGBNear(320, 160, kBlack));
    EXPECT_TRUE(vxRGBNear(110, 160, kBlack));
}

TEST_F(MotionStreakTest, AStreakAtRestAddsNothingAndItsTrailFadesAway) {
    VXMotionStreak* s = streak(0.5f, 5.0f);
    s->setPosition(CGPointMake(100, 100));
    scene_->addChild(s);
    frame();  // the first point
    for (int x = 110; x <= 200; x += 10) {
        s->setPosition(CGPointMake(float(x), 100));
        frame();
    }
    const uint32_t made = edges(s);
    EXPECT_EQ(made, 11u);
    EXPECT_GT(shade(195, 100), 100);

    // Standing still: no more points, and after the fade time nothing shows.
    frames(9);
    EXPECT_EQ(edges(s), made);
    EXPECT_EQ(vxCountPixels(90, 80, 120, 40, kBlack, 2), 120 * 40);
}

TEST_F(MotionStreakTest, OnlyTravelBeyondTheThresholdAddsAPoint) {
    VXMotionStreak* s = streak(1.0f, 5.0f);
    // Nearer the world's origin than the threshold: the first point waits.
    s->setPosition(CGPointMake(3, 4));
    scene_->addChild(s);
    frame();
    EXPECT_EQ(s->lastLocation().x, 0.0f);
    EXPECT_EQ(s->ribbon()->lastLocation().x, 0.0f);

    s->setPosition(CGPointMake(100, 100));
    frame();
    EXPECT_EQ(s->lastLocation().x, 100.0f);
    // Exactly the threshold adds nothing; a little more adds an edge pair.
    s->setPosition(CGPointMake(105, 100));
    frame();
    EXPECT_EQ(s->lastLocation().x, 100.0f);
    EXPECT_EQ(edges(s), 0u);
    s->setPosition(CGPointMake(105.5f, 100));
    frame();
    EXPECT_EQ(s->lastLocation().x, 105.5f);
    EXPECT_EQ(edges(s), 2u);
    // The ribbon's clock runs with the frames.
    const float before = s->ribbon()->curTime();
    frame();
    EXPECT_FLOAT_EQ(s->ribbon()->curTime() - before, kFrame);

    // Texture and blending are the ribbon's.
    EXPECT_EQ(s->texture(), s->ribbon()->texture());
    s->setBlendFunc(vxBlendFunc{GL_ONE, GL_ONE});
    EXPECT_EQ(s->ribbon()->blendFunc().dst, uint32_t(GL_ONE));
    EXPECT_EQ(s->blendFunc().src, uint32_t(GL_ONE));
}

TEST_F(MotionStreakTest, AStreakWithoutItsImageIsRefused) {
    VXLogCapture log;
    EXPECT_EQ(VXMotionStreak::streakWithFade(1, 5, "missing.png", 20, 32, vxc4(255, 255, 255, 255)), nullptr);
    EXPECT_TRUE(log.contains("vexel: VXRibbon: can't load the image missing.png"));
}

}  // namespace
