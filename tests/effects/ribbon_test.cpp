// The ribbon through the real director and view: the edges points make, the
// segments of 50 edges and their pooling, the fading read back from the
// frame, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "VXRibbon.h"
#include "effectsFixture.h"

using namespace effectstest;

namespace {

class RibbonTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        if (HasFatalFailure()) return;
        writePNG("streak.png", 16, 16, vxFilled(16, 16, kWhite));
    }

    VXRibbon* ribbon(float width = 40, float fade = 1, vxColor4B color = vxc4(255, 255, 255, 255)) {
        VXRibbon* r = VXRibbon::ribbonWithWidth(width, "streak.png", 64, color, fade);
        EXPECT_NE(r, nullptr);
        return r;
    }
    static VXRibbonSegment* segment(VXRibbon* r, uint32_t i) {
        return static_cast<VXRibbonSegment*>(r->segments()->objectAtIndex(i));
    }
    // Edge i of a segment: left x, y, right x, y.
    static std::array<float, 4> edge(VXRibbonSegment* s, uint32_t i) {
        return {s->verts[i * 6], s->verts[i * 6 + 1], s->verts[i * 6 + 3], s->verts[i * 6 + 4]};
    }
};

TEST_F(RibbonTest, PointsBecomeEdgesAcrossTheDirectionOfTravel) {
    VXRibbon* r = ribbon();
    ASSERT_EQ(r->segments()->count(), 1u);
    EXPECT_EQ(r->blendFunc().src, uint32_t(GL_SRC_ALPHA));
    EXPECT_EQ(r->contentSizeInPixels().width, 16.0f);

    // The first point only records where the strip starts.
    r->addPointAt(CGPointMake(100, 100), 40);
    VXRibbonSegment* s = segment(r, 0);
    EXPECT_EQ(s->end, 0u);

    // The second makes the start edge and its own, 20 pixels to either side;
    // left of the direction of travel (rightward) is up.
    r->addPointAt(CGPointMake(164, 100), 40);
    ASSERT_EQ(s->end, 2u);
    const std::array<float, 4> e0 = edge(s, 0), e1 = edge(s, 1);
    EXPECT_NEAR(e0[0], 100, 1e-3f);
    EXPECT_NEAR(e0[1], 120, 1e-3f);
    EXPECT_NEAR(e0[2], 100, 1e-3f);
    EXPECT_NEAR(e0[3], 80, 1e-3f);
    EXPECT_NEAR(e1[0], 164, 1e-3f);
    EXPECT_NEAR(e1[1], 120, 1e-3f);
    EXPECT_NEAR(e1[3], 80, 1e-3f);
    // u across (0 left, 1 right), v along by distance / texture length.
    EXPECT_EQ(s->coords[0], 0.0f);
    EXPECT_EQ(s->coords[1], 0.0f);
    EXPECT_EQ(s->coords[2], 1.0f);
    EXPECT_FLOAT_EQ(s->coords[5], 1.0f);
    EXPECT_FLOAT_EQ(r->texVPos(), 1.0f);

    // A point where the last one was still adds an edge, at the same v.
    r->addPointAt(CGPointMake(164, 100), 40);
    EXPECT_EQ(s->end, 3u);
    EXPECT_FLOAT_EQ(s->coords[9], 1.0f);

    EXPECT_EQ(s->description(), vxFormat("<VXRibbonSegment = %08X | end = 3, begin = 0>", vxAddr(s)));

    // At content scale 2 the location doubles, the width does not.
    VXScaleGuard scale(2.0f);
    VXRibbon* hd = ribbon();
    hd->addPointAt(CGPointMake(0, 0), 40);
    hd->addPointAt(CGPointMake(10, 0), 40);
    const std::array<float, 4> h1 = edge(segment(hd, 0), 1);
    EXPECT_NEAR(h1[0], 20, 1e-3f);
    EXPECT_NEAR(h1[1], 20, 1e-3f);
    EXPECT_NEAR(h1[3], -20, 1e-3f);
}

TEST_F(RibbonTest, FiftyEdgesASegmentAndTheNextStartsWithTheLast) {
    VXRibbon* r = ribbon();
    r->addPointAt(CGPointMake(0, 0), 10);
    for (int i = 1; i <= 49; ++i) r->addPointAt(CGPointMake(float(i * 4), 0), 10);
    ASSERT_EQ(r->segments()->count(), 1u);
    EXPECT_EQ(segment(r, 0)->end, 50u);

    // The 51st edge opens a second segment; its edge 0 repeats edge 49.
    r->addPointAt(CGPointMake(200, 0), 10);
    ASSERT_EQ(r->segments()->count(), 2u);
    VXRibbonSegment* first = segment(r, 0);
    VXRibbonSegment* second = segment(r, 1);
    EXPECT_EQ(second->end, 2u);
    EXPECT_EQ(0, std::memcmp(second->verts, first->verts + 49 * 6, 6 * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(second->coords, first->coords + 49 * 4, 4 * sizeof(float)));
    EXPECT_NEAR(second->verts[6], 200, 1e-3f);
}

TEST_F(RibbonTest, EdgesFadeOverTheFadeTime) {
    struct FadeCase {
        float fade;       // seconds
        float age;        // of both edges when drawn
        uint8_t alpha;    // of the edges
        int shade;        // the strip's grey in the frame
    };
    const FadeCase cases[] = {
        {1.0f, 0.0f, 255, 255},
        {1.0f, 0.5f, 127, 127},
        {2.0f, 0.5f, 191, 191},
        {1.0f, 1.5f, 0, 0},
        // A fade time of 0 or less has faded every edge at once.
        {0.0f, 0.5f, 0, 0},
        {-1.0f, 0.5f, 0, 0},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "fade " << c.fade << " age " << c.age);
        VXRibbon* r = ribbon(40, c.fade);
        // The clock runs (1 s), then both edges come at the same moment.
        r->update(1.0f);
        r->update(0.0f);
        r->addPointAt(CGPointMake(100, 160), 40);
        r->addPointAt(CGPointMake(380, 160), 40);
        r->update(c.age);
        scene_->addChild(r);
        frame();
        VXRibbonSegment* s = segment(r, 0);
        EXPECT_EQ(s->colors[3], c.alpha);
        EXPECT_EQ(s->colors[15], c.alpha);
        EXPECT_TRUE(vxRGBNear(240, 160, VXRGBA{uint8_t(c.shade), uint8_t(c.shade), uint8_t(c.shade), 255}, 2));
        EXPECT_TRUE(vxRGBNear(240, 185, kBlack));
        // Faded edges are skipped from then on.
        EXPECT_EQ(s->begin, c.alpha == 0 ? 2u : 0u);
        scene_->removeChild(r, true);
    }
}

TEST_F(RibbonTest, WithoutItsClockTheRibbonDrawsUnfadedInItsColour) {
    VXRibbon* r = ribbon(40, 1, vxc4(255, 0, 0, 255));
    r->addPointAt(CGPointMake(100, 160), 40);
    r->addPointAt(CGPointMake(380, 160), 40);
    scene_->addChild(r);
    frames(3);
    EXPECT_TRUE(vxRGBNear(240, 160, kRed));
    EXPECT_TRUE(vxRGBNear(240, 100, kBlack));
    EXPECT_EQ(segment(r, 0)->begin, 0u);
    // What the ribbon drew after left the standing state as it was: a
    // colour-array node draws in its own colours next.
    GLboolean colours = GL_FALSE;
    r->visit();
    glGetBooleanv(GL_COLOR_ARRAY, &colours);
    EXPECT_TRUE(colours);
}

TEST_F(RibbonTest, FinishedSegmentsArePooledAndReused) {
    VXRibbon* r = ribbon(10, 0.5f);
    scene_->addChild(r);
    // A long path, a point and a tenth of a second a frame: edges live half
    // a second, so only a few segments are ever needed.
    std::vector<VXObject*> seen;
    for (int i = 0; i < 300; ++i) {
        r->addPointAt(CGPointMake(float(i), 20.0f), 10);
        r->update(0.1f);
        frame();
        for (VXObject* o : *r->segments())
            if (std::find(seen.begin(), seen.end(), o) == seen.end()) seen.push_back(o);
    }
    EXPECT_LE(seen.size(), 3u);
    EXPECT_GE(r->segments()->count(), 1u);
    EXPECT_LE(r->segments()->count() + r->deletedSegments()->count(), 3u);
}

// A negative texture length is a length like any other: v runs from 0
// downwards, and the repeating texture shows backwards along the strip.
TEST_F(RibbonTest, ANegativeTextureLengthRunsTheTextureBackwards) {
    // Rows of the texture's top half (v 0 to 0.5) red, of its bottom half
    // blue, where the strip's upper quarter (u 0.25) takes the texture.
    writePNG("rows.png", 16, 16, vxQuadrants(16));
    const struct Case {
        float length;
        VXRGBA nearStart, nearEnd;  // a quarter and three quarters along
    } cases[] = {
        {280.0f, kRed, kBlue},
        {-280.0f, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        VXRibbon* r = VXRibbon::ribbonWithWidth(40, "rows.png", c.length, vxc4(255, 255, 255, 255), 1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->textureLength(), c.length);
        r->addPointAt(CGPointMake(100, 160), 40);
        r->addPointAt(CGPointMake(380, 160), 40);
        EXPECT_FLOAT_EQ(segment(r, 0)->coords[5], c.length > 0 ? 1.0f : -1.0f);
        scene_->addChild(r);
        frame();
        EXPECT_TRUE(vxRGBNear(170, 170, c.nearStart, 8));
        EXPECT_TRUE(vxRGBNear(310, 170, c.nearEnd, 8));
        scene_->removeChild(r, true);
    }
    // The setter takes one as well.
    VXRibbon* r = ribbon();
    r->setTextureLength(-32.0f);
    EXPECT_EQ(r->textureLength(), -32.0f);
    r->addPointAt(CGPointMake(0, 0), 10);
    r->addPointAt(CGPointMake(16, 0), 10);
    EXPECT_FLOAT_EQ(r->texVPos(), -0.5f);
}

// The content size follows the texture, and no texture has no size.
TEST_F(RibbonTest, NoTextureGivesNoContentSize) {
    VXRibbon* r = ribbon();
    EXPECT_EQ(r->contentSizeInPixels().width, 16.0f);
    r->setTexture(nullptr);
    EXPECT_EQ(r->texture(), nullptr);
    EXPECT_EQ(r->contentSizeInPixels().width, 0.0f);
    EXPECT_EQ(r->contentSizeInPixels().height, 0.0f);
    EXPECT_EQ(r->contentSize().width, 0.0f);
}

TEST_F(RibbonTest, Refusals) {
    const struct {
        float length;
        const char* image;
        const char* log;
    } cases[] = {
        {0.0f, "streak.png", "vexel: VXRibbon: the texture length must not be 0 or NaN"},
        {-0.0f, "streak.png", "vexel: VXRibbon: the texture length must not be 0 or NaN"},
        {NAN, "streak.png", "vexel: VXRibbon: the texture length must not be 0 or NaN"},
        {64.0f, "missing.png", "vexel: VXRibbon: can't load the image missing.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        VXLogCapture log;
        EXPECT_EQ(VXRibbon::ribbonWithWidth(10, c.image, c.length, vxc4(255, 255, 255, 255), 1), nullptr);
        EXPECT_TRUE(log.contains(c.log));
    }
    // A later length of 0 or NaN is ignored.
    VXRibbon* r = ribbon();
    VXLogCapture log;
    r->setTextureLength(0);
    EXPECT_EQ(r->textureLength(), 64.0f);
    r->setTextureLength(NAN);
    EXPECT_EQ(r->textureLength(), 64.0f);
    EXPECT_EQ(log.count("vexel: VXRibbon: the texture length must not be 0 or NaN (0.000000)"), 1u);
    EXPECT_EQ(log.count("vexel: VXRibbon: the texture length must not be 0 or NaN (nan)"), 1u);


    // The helpers: a rotation about the origin, and the side of a line.
    const CGPoint turned = VXRibbon::rotatePoint(CGPointMake(2, 0), 1.5707964f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
    EXPECT_EQ(VXRibbon::sideOfLine(CGPointMake(0, 1), CGPointMake(0, 0), CGPointMake(1, 0)), -1.0f);
    EXPECT_EQ(VXRibbon::sideOfLine(CGPointMake(0, -1), CGPointMake(0, 0), CGPointMake(1, 0)), 1.0f);
}

}  // namespace
