// The progress timer through the real director and view: the wedge and the
// bars read back from the frame (also with a mirrored sprite), the vertex
// fan and strip as built, the percentage rules, the colour, and the two
// actions.
#include <gtest/gtest.h>

#include <cmath>

#include "VXActionManager.h"
#include "VXActionProgressTimer.h"
#include "VXProgressTimer.h"
#include "effectsFixture.h"

using namespace effectstest;

namespace {

// A 48 x 48 image of quadrants on a 64 x 64 texture (maxS = maxT = 0.75),
// shown at the view's centre: the image covers x 216..264, y 136..184.
constexpr int kLeft = 216, kBottom = 136, kSide = 48;

class ProgressTimerTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        if (HasFatalFailure()) return;
        image_ = texture(kSide, kSide, vxQuadrants(kSide));
    }

    VXProgressTimer* addTimer(int32_t type) {
        VXProgressTimer* timer = VXProgressTimer::progressWithTexture(image_);
        timer->setType(type);
        timer->setPosition(CGPointMake(240, 160));
        scene_->addChild(timer);
        return timer;
    }

    // What a quadrant's centre shows: the colour, or the view's black.
    VXRGBA quadrant(int column, int row) {
        return vxPixelAt(kLeft + 12 + 24 * column, kBottom + 12 + 24 * row);
    }

    VXRef<VXTexture2D> image_;
};

// What each quadrant shows: top-left, top-right, bottom-left, bottom-right.
struct ShapeCase {
    int32_t type;
    float percentage;
    bool flipX, flipY;
    VXRGBA tl, tr, bl, br;
};

TEST_F(ProgressTimerTest, WedgesAndBarsShowTheirShareOfTheImage) {
    const VXRGBA o = kBlack;
    const ShapeCase cases[] = {
        // Counter-clockwise on screen from 12 o'clock: top-left first.
        {VXProgressRadialCCW, 25, false, false, kRed, o, o, o},
        {VXProgressRadialCCW, 50, false, false, kRed, o, kBlue, o},
        {VXProgressRadialCCW, 75, false, false, kRed, o, kBlue, kYellow},
        {VXProgressRadialCCW, 100, false, false, kRed, kGreen, kBlue, kYellow},
        // Clockwise: top-right first.
        {VXProgressRadialCW, 25, false, false, o, kGreen, o, o},
        {VXProgressRadialCW, 50, false, false, o, kGreen, o, kYellow},
        {VXProgressRadialCW, 75, false, false, o, kGreen, kBlue, kYellow},
        {VXProgressRadialCW, 100, false, false, kRed, kGreen, kBlue, kYellow},
        // Bars at half, from each side.
        {VXProgressBarLR, 50, false, false, kRed, o, kBlue, o},
        {VXProgressBarRL, 50, false, false, o, kGreen, o, kYellow},
        {VXProgressBarBT, 50, false, false, o, o, kBlue, kYellow},
        {VXProgressBarTB, 50, false, false, kRed, kGreen, o, o},
        // A mirrored sprite mirrors the image inside the same shape.
        {VXProgressRadialCCW, 25, false, true, kBlue, o, o, o},
        {VXProgressRadialCCW, 25, true, false, kGreen, o, o, o},
        {VXProgressRadialCW, 50, false, true, o, kYellow, o, kGreen},
        {VXProgressBarLR, 50, true, false, kGreen, o, kYellow, o},
        {VXProgressBarBT, 50, false, true, o, o, kRed, kGreen},
        {VXProgressBarTB, 50, true, true, kYellow, kBlue, o, o},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.percentage << "%, flip " << c.flipX
                                        << c.flipY);
        VXProgressTimer* timer = addTimer(c.type);
        timer->sprite()->setFlipX(c.flipX);
        timer->sprite()->setFlipY(c.flipY);
        timer->setPercentage(c.percentage);
        frame();
        EXPECT_TRUE(vxColorNear(quadrant(0, 1), c.tl));
        EXPECT_TRUE(vxColorNear(quadrant(1, 1), c.tr));
        EXPECT_TRUE(vxColorNear(quadrant(0, 0), c.bl));
        EXPECT_TRUE(vxColorNear(quadrant(1, 0), c.br));
        // Nothing outside the image.
        EXPECT_EQ(vxCountPixels(kLeft - 8, kBottom - 8, 8, kSide + 16, kBlack, 0), 8 * (kSide + 16));
        EXPECT_EQ(vxCountPixels(kLeft + kSide, kBottom - 8, 8, kSide + 16, kBlack, 0), 8 * (kSide + 16));
        scene_->removeChild(timer, true);
    }
}

TEST_F(ProgressTimerTest, ABarCoversItsShareOfTheImageFromItsEdge) {
    struct BarCase {
        int32_t type;
        float percentage;
        int x, y, w, h;  // the part of the image shown
    };
    const BarCase cases[] = {
        {VXProgressBarLR, 25, kLeft, kBottom, 12, kSide},
        {VXProgressBarRL, 75, kLeft + 12, kBottom, 36, kSide},
        {VXProgressBarBT, 25, kLeft, kBottom, kSide, 12},
        {VXProgressBarTB, 75, kLeft, kBottom + 12, kSide, 36},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.percentage << "%");
        VXProgressTimer* timer = addTimer(c.type);
        timer->setPercentage(c.percentage);
        frame();
        const int shown = kSide * kSide - vxCountPixels(kLeft, kBottom, kSide, kSide, kBlack, 0);
        EXPECT_EQ(shown, c.w * c.h);
        EXPECT_EQ(vxCountPixels(c.x, c.y, c.w, c.h, kBlack, 0), 0);
        scene_->removeChild(timer, true);
    }
}

TEST_F(ProgressTimerTest, TheRadialFanPassesTheCornersInSweepOrder) {
    VXProgressTimer* timer = addTimer(VXProgressRadialCW);
    EXPECT_EQ(timer->vertexDataCount(), 0);
    // The current value, 0 on a new timer, builds nothing.
    timer->setPercentage(0);
    EXPECT_EQ(timer->vertexData(), nullptr);

    // Clockwise at half: centre, top middle, top-right and bottom-right
    // corners, bottom middle (texture space, in units of maxS and maxT).
    timer->setPercentage(50);
    ASSERT_EQ(timer->vertexDataCount(), 5);
    const float m = 0.75f;
    const float expected[5][2] = {{m / 2, m / 2}, {m / 2, 0}, {m, 0}, {m, m}, {m / 2, m}};
    for (int i = 0; i < 5; ++i) {
        const vxV2F_C4B_T2F& v = timer->vertexData()[i];
        EXPECT_NEAR(v.texCoords.u, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(v.texCoords.v, expected[i][1], 1e-5f) << i;
        // Positions in pixels, y up, the image's bottom-left at (0, 0).
        EXPECT_NEAR(v.vertices.x, expected[i][0] / m * kSide, 1e-3f) << i;
        EXPECT_NEAR(v.vertices.y, (1 - expected[i][1] / m) * kSide, 1e-3f) << i;
    }

    // While the sweep passes no new corner only the last vertex moves, in
    // the same block.
    const vxV2F_C4B_T2F* block = timer->vertexData();
    timer->setPercentage(60);
    EXPECT_EQ(timer->vertexData(), block);
    EXPECT_EQ(timer->vertexDataCount(), 5);
    EXPECT_NEAR(timer->vertexData()[4].texCoords.u, m / 2 - m / 2 * std::tan(0.2f * 3.14159265f), 1e-4f);
    EXPECT_NEAR(timer->vertexData()[4].texCoords.v, m, 1e-5f);

    // 0 percent: centre and 12 o'clock twice. 100 percent: all four corners
    // and 12 o'clock again.
    timer->setPercentage(0);
    EXPECT_EQ(timer->vertexDataCount(), 3);
    EXPECT_NEAR(timer->vertexData()[2].texCoords.u, m / 2, 1e-6f);
    EXPECT_NEAR(timer->vertexData()[2].texCoords.v, 0.0f, 1e-6f);
    timer->setPercentage(100);
    EXPECT_EQ(timer->vertexDataCount(), 7);
    EXPECT_NEAR(timer->vertexData()[6].texCoords.u, m / 2, 1e-6f);
    EXPECT_NEAR(timer->vertexData()[6].texCoords.v, 0.0f, 1e-6f);

    // A sweep exactly through a corner: the earlier edge wins.
    timer->setPercentage(12.5f);
    EXPECT_EQ(timer->vertexDataCount(), 3);
    EXPECT_NEAR(timer->vertexData()[2].texCoords.u, m, 1e-4f);
    EXPECT_NEAR(timer->vertexData()[2].texCoords.v, 0.0f, 1e-4f);
}

TEST_F(ProgressTimerTest, CornerTableOfTheSweeps) {
    VXProgressTimer* timer = addTimer(VXProgressRadialCCW);
    const CGPoint ccw[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const CGPoint cw[4] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int8_t i = 0; i < 4; ++i) {
        EXPECT_EQ(timer->boundaryTexCoord(i).x, ccw[i].x) << int(i);
        EXPECT_EQ(timer->boundaryTexCoord(i).y, ccw[i].y) << int(i);
    }
    timer->setType(VXProgressRadialCW);
    for (int8_t i = 0; i < 4; ++i) {
        EXPECT_EQ(timer->boundaryTexCoord(i).x, cw[i].x) << int(i);
        EXPECT_EQ(timer->boundaryTexCoord(i).y, cw[i].y) << int(i);
    }
    EXPECT_EQ(timer->boundaryTexCoord(4).x, 0.0f);
    EXPECT_EQ(timer->boundaryTexCoord(-1).y, 0.0f);
    timer->setType(VXProgressBarLR);
    EXPECT_EQ(timer->boundaryTexCoord(1).y, 0.0f);
}

TEST_F(ProgressTimerTest, PercentageTypeAndSpriteRules) {
    VXProgressTimer* timer = addTimer(VXProgressBarLR);
    EXPECT_EQ(timer->anchorPoint().x, 0.5f);
    EXPECT_EQ(timer->contentSize().width, float(kSide));

    // A value that clamps back to the stored one still builds the bar.
    timer->setPercentage(-5);
    EXPECT_EQ(timer->percentage(), 0.0f);
    EXPECT_EQ(timer->vertexDataCount(), 4);
    timer->setPercentage(150);
    EXPECT_EQ(timer->percentage(), 100.0f);

    // A new type drops the geometry; nothing is drawn until the percentage
    // changes again.
    timer->setPercentage(50);
    timer->setType(VXProgressBarRL);
    EXPECT_EQ(timer->vertexDataCount(), 0);
    frame();
    EXPECT_EQ(vxCountPixels(kLeft, kBottom, kSide, kSide, kBlack, 0), kSide * kSide);
    timer->setPercentage(50);  // the same value: still nothing
    EXPECT_EQ(timer->vertexDataCount(), 0);
    timer->setPercentage(51);
    EXPECT_EQ(timer->vertexDataCount(), 4);

    // A new sprite likewise; a sprite without a texture puts every vertex
    // at (0, 0), which shows nothing.
    VXRef<VXSprite> empty = VXRef<VXSprite>::adopt(new VXSprite());
    ASSERT_TRUE(empty->init());
    timer->setSprite(empty);
    EXPECT_EQ(timer->vertexDataCount(), 0);
    timer->setPercentage(80);
    ASSERT_EQ(timer->vertexDataCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(timer->vertexData()[i].vertices.x, 0.0f);
        EXPECT_EQ(timer->vertexData()[i].vertices.y, 0.0f);
    }
    frame();
    EXPECT_EQ(vxCountPixels(kLeft, kBottom, kSide, kSide, kBlack, 0), kSide * kSide);

    // A type outside the shapes builds and draws nothing.
    timer->setType(9);
    timer->setPercentage(20);
    EXPECT_EQ(timer->vertexDataCount(), 0);
}

TEST_F(ProgressTimerTest, VertexColourIsTheSpritesWithPremultipliedOpacity) {
    VXProgressTimer* timer = addTimer(VXProgressBarLR);
    ASSERT_TRUE(image_->hasPremultipliedAlpha());
    timer->sprite()->setOpacity(128);
    timer->setPercentage(100);
    const vxColor4B c = timer->vertexData()[0].colors;
    EXPECT_EQ(c, vxc4(128, 128, 128, 128));

    // Later changes show at the next rebuild of the block.
    timer->sprite()->setColor(vxc3(255, 0, 0));
    timer->setPercentage(40);
    EXPECT_EQ(timer->vertexData()[0].colors, vxc4(128, 128, 128, 128));
    timer->setType(VXProgressBarBT);
    timer->setPercentage(41);
    EXPECT_EQ(timer->vertexData()[3].colors, vxc4(128, 0, 0, 128));
}

TEST_F(ProgressTimerTest, MissingTexturesAreRefused) {
    EXPECT_VXASSERT(VXProgressTimer::progressWithTexture(nullptr), "Invalid texture for sprite");
    VXLogCapture log;
    EXPECT_VXASSERT(VXProgressTimer::progressWithFile("missing.png"), "Invalid texture for sprite");
    EXPECT_TRUE(log.contains("vexel: Couldn't add image:missing.png in VXTextureCache"));

    // From a file of the resource folder.
    writePNG("bar.png", 16, 16, vxFilled(16, 16, kWhite));
    VXProgressTimer* timer = VXProgressTimer::progressWithFile("bar.png");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->sprite()->texture(), VXTextureCache::sharedTextureCache()->addImage("bar.png"));
}

TEST_F(ProgressTimerTest, ProgressToRunsFromTheTimersValueAndRestartsWhenFull) {
    VXProgressTimer* timer = addTimer(VXProgressRadialCW);
    timer->setPercentage(100);
    // Started on a full timer: from 0.
    timer->runAction(VXProgressTo::actionWithDuration(1.0f, 50.0f));
    frame();  // the first step counts no time
    EXPECT_NEAR(timer->percentage(), 0.0f, 1e-4f);
    frames(8);
    EXPECT_NEAR(timer->percentage(), 25.0f, 1e-3f);
    frames(8);
    EXPECT_NEAR(timer->percentage(), 50.0f, 1e-3f);
    EXPECT_EQ(timer->numberOfRunningActions(), 0u);

    // From where it stands otherwise.
    timer->runAction(VXProgressTo::actionWithDuration(0.5f, 100.0f));
    frames(5);
    EXPECT_NEAR(timer->percentage(), 75.0f, 1e-3f);

    VXRef<VXObject> copy = VXRef<VXObject>::adopt(VXProgressTo::actionWithDuration(2.0f, 30.0f)->copy());
    auto* to = dynamic_cast<VXProgressTo*>(copy.get());
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->duration(), 2.0f);
    EXPECT_EQ(to->to(), 30.0f);
}

TEST_F(ProgressTimerTest, ProgressFromToAndItsReverse) {
    VXProgressTimer* timer = addTimer(VXProgressRadialCCW);
    VXProgressFromTo* wipe = VXProgressFromTo::actionWithDuration(1.0f, 100.0f, 0.0f);
    auto* back = dynamic_cast<VXProgressFromTo*>(wipe->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->duration(), 1.0f);
    EXPECT_EQ(back->from(), 0.0f);
    EXPECT_EQ(back->to(), 100.0f);

    timer->runAction(wipe);
    frame();
    EXPECT_NEAR(timer->percentage(), 100.0f, 1e-4f);
    frames(4);
    EXPECT_NEAR(timer->percentage(), 75.0f, 1e-3f);
    // At 75 percent of the counter-clockwise wipe the top-right quadrant
    // is the one gone.
    EXPECT_TRUE(vxColorNear(quadrant(1, 1), kBlack));
    EXPECT_TRUE(vxColorNear(quadrant(0, 1), kRed));
    frames(12);
    EXPECT_NEAR(timer->percentage(), 0.0f, 1e-3f);

    timer->runAction(back);
    frames(9);
    EXPECT_NEAR(timer->percentage(), 50.0f, 1e-3f);

    VXRef<VXObject> copy = VXRef<VXObject>::adopt(wipe->copy());
    auto* same = dynamic_cast<VXProgressFromTo*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->from(), 100.0f);
    EXPECT_EQ(same->to(), 0.0f);
}

TEST_F(ProgressTimerTest, AProgressActionNeedsATargetWithAPercentage) {
    VXNode* plain = VXNode::node();
    scene_->addChild(plain);
    EXPECT_VXASSERT(VXProgressTo::actionWithDuration(1.0f, 50.0f)->startWithTarget(plain),
                    "VXNode has no numeric property named 'percentage'");
}

}  // namespace
