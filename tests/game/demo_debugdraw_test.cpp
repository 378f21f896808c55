// The physics debug drawing read back as pixels: a world's shapes, joints
// and centres of mass through GLESDebugDraw at 32 pixels a metre (outlines
// at full alpha and the solid circle's half-transparent disc whatever alpha
// the colour carries, points with their alpha), and the debug sprite that
// draws a world and lets go of it when it goes.
//
// Shapes stand half a pixel off whole metres (x.015625 m = 0.5 px) so their
// outlines fall on pixel centres.
#include <box2d/box2d.h>

#include <functional>
#include <utility>
#include <vector>

#include "DebugSprite.h"
#include "GLES-Render.h"
#include "GameState.h"
#include "glFixture.h"
#include "baseFixture.h"

namespace {

constexpr float kRatio = 32.0f;
constexpr float kHalfPixel = 0.5f / kRatio;  // metres

// Box2D's debug colours, as 8-bit RGBA.
constexpr VXRGBA kStaticGreen = {128, 230, 128, 255};  // (0.5, 0.9, 0.5)
constexpr VXRGBA kDynamicPink = {230, 179, 179, 255};  // (0.9, 0.7, 0.7)
constexpr VXRGBA kNothing = {0, 0, 0, 0};

class DebugDrawTest : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        if (HasFatalFailure()) return;
        // Pixels as coordinates, origin at the lower left; the state the
        // director leaves between node draws, less texturing.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.0f, static_cast<float>(width()), 0.0f, static_cast<float>(height()), -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override {
        pool_.drain();
        GLFixture::TearDown();
    }

    // A body of one fixture at (x, y) metres.
    b2Body* addBody(b2BodyType type, b2Vec2 at, const b2Shape& shape) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        b2Body* body = world_.CreateBody(&def);
        body->CreateFixture(&shape, 1.0f);
        return body;
    }
    static b2PolygonShape box(float halfWidth, float halfHeight) {
        b2PolygonShape shape;
        shape.SetAsBox(halfWidth, halfHeight);
        return shape;
    }

    b2World world_{b2Vec2(0.0f, 0.0f)};
    GLESDebugDraw draw_{kRatio};
    VXAutoreleasePool pool_;
};

TEST_F(DebugDrawTest, ABoxIsAnOutlineOfItsSizeInPixels) {
    // 2 m x 2 m, static, its corners at pixels 64 and 128 (the centre
    // (96, 96)); and a dynamic 1 m box whose corners sit at 192 and 224.
    addBody(b2_staticBody, b2Vec2(3.0f + kHalfPixel, 3.0f + kHalfPixel), box(1.0f, 1.0f));
    addBody(b2_dynamicBody, b2Vec2(6.5f + kHalfPixel, 6.5f + kHalfPixel), box(0.5f, 0.5f));
    world_.SetDebugDraw(&draw_);
    draw_.SetFlags(b2Draw::e_shapeBit);
    world_.DebugDraw();

    for (int i : {70, 96, 120}) {
        EXPECT_TRUE(vxPixelNear(64, i, kStaticGreen, 3)) << "left side at y " << i;
        EXPECT_TRUE(vxPixelNear(128, i, kStaticGreen, 3)) << "right side at y " << i;
        EXPECT_TRUE(vxPixelNear(i, 64, kStaticGreen, 3)) << "bottom at x " << i;
        EXPECT_TRUE(vxPixelNear(i, 128, kStaticGreen, 3)) << "top at x " << i;
    }
    // Solid polygons are outlines: nothing inside, nothing outside.
    EXPECT_TRUE(vxRegionIs(66, 66, 61, 61, kNothing));
    EXPECT_TRUE(vxRegionIs(130, 0, 60, 320, kNothing));
    EXPECT_TRUE(vxPixelNear(192, 208, kDynamicPink, 3));
    EXPECT_TRUE(vxPixelNear(224, 208, kDynamicPink, 3));
    EXPECT_TRUE(vxPixelNear(208, 224, kDynamicPink, 3));
    EXPECT_TRUE(vxRegionIs(194, 194, 29, 29, kNothing));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(DebugDrawTest, ASolidCircleIsAHalfDiscItsRimAndItsRadius) {
    // A circle of 1 m (32 px) about (160.5, 160.5); the world draws it solid
    // with its axis along the body's x.
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    addBody(b2_staticBody, b2Vec2(5.0f + kHalfPixel, 5.0f + kHalfPixel), circle);
    world_.SetDebugDraw(&draw_);
    draw_.SetFlags(b2Draw::e_shapeBit);
    world_.DebugDraw();

    // The disc inside, at half colour and half alpha.
    EXPECT_TRUE(vxPixelNear(150, 170, VXRGBA{64, 115, 64, 128}, 3));
    EXPECT_TRUE(vxPixelNear(170, 150, VXRGBA{64, 115, 64, 128}, 3));
    // The radius from the centre along the axis, over the disc, at full colour.
    EXPECT_TRUE(vxPixelNear(176, 160, kStaticGreen, 3));
    // The rim: the first vertex at (centre + 32, centre), the top one 32 above.
    EXPECT_TRUE(vxPixelNear(192, 160, kStaticGreen, 3));
    EXPECT_TRUE(vxPixelNear(160, 192, kStaticGreen, 3));
    // Nothing beyond it.
    EXPECT_TRUE(vxRegionIs(196, 120, 40, 80, kNothing));
}

TEST_F(DebugDrawTest, AnOpenCircleIsARimOnly) {
    draw_.DrawCircle(b2Vec2(5.0f + kHalfPixel, 5.0f + kHalfPixel), 0.5f, b2Color(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(vxPixelNear(176, 160, VXRGBA{255, 0, 0, 255}, 3));  // the first vertex, 16 px right
    EXPECT_TRUE(vxPixelNear(144, 160, VXRGBA{255, 0, 0, 255}, 3));
    EXPECT_TRUE(vxRegionIs(152, 152, 17, 17, kNothing));
}

TEST_F(DebugDrawTest, JointsAndCentresOfMass) {
    // Two bodies held 3 m apart by a distance joint: its segment between the
    // anchors and a point where its rest length ends; each dynamic body's
    // centre of mass as a red x axis and a green y axis 0.4 m (12.8 px) long.
    const float y = 4.0f + kHalfPixel;
    b2Body* a = addBody(b2_staticBody, b2Vec2(2.0f + kHalfPixel, y), box(0.25f, 0.25f));
    b2Body* b = addBody(b2_dynamicBody, b2Vec2(5.0f + kHalfPixel, y), box(0.25f, 0.25f));
    b2DistanceJointDef joint;
    joint.Initialize(a, b, a->GetPosition(), b->GetPosition());
    world_.CreateJoint(&joint);
    world_.SetDebugDraw(&draw_);
    draw_.SetFlags(b2Draw::e_jointBit | b2Draw::e_centerOfMassBit);
    world_.DebugDraw();

    // The joint's segment (0.4, 0.4, 0.4) between (64.5, 128.5) and (160.5, 128.5).
    EXPECT_TRUE(vxPixelNear(100, 128, VXRGBA{102, 102, 102, 255}, 3));
    // The rest-length point, 8 px of (0.7, 0.7, 0.7), drawn over the far anchor.
    EXPECT_TRUE(vxPixelNear(158, 125, VXRGBA{179, 179, 179, 255}, 3));
    // The dynamic body's axes from its centre (which the point covers): red
    // to the right, green upwards, beyond the point's square.
    EXPECT_TRUE(vxPixelNear(168, 128, VXRGBA{255, 0, 0, 255}, 3));
    EXPECT_TRUE(vxPixelNear(160, 136, VXRGBA{0, 255, 0, 255}, 3));
    EXPECT_TRUE(vxPixelNear(160, 143, kNothing));  // 0.4 m ends at 12.8 px
    // No shapes were asked for.
    EXPECT_TRUE(vxPixelNear(56, 120, kNothing));
}

// Outlines, segments and rims are drawn at alpha 1 and the solid circle's
// disc at alpha 0.5, whatever alpha the colour carries; a point keeps it.
TEST_F(DebugDrawTest, OutlinesAreOpaqueAndTheDiscHalfWhateverTheColoursAlpha) {
    const float h = kHalfPixel;
    const b2Vec2 square[4] = {b2Vec2(2 + h, 2 + h), b2Vec2(4 + h, 2 + h), b2Vec2(4 + h, 4 + h), b2Vec2(2 + h, 4 + h)};
    const b2Color red(1.0f, 0.0f, 0.0f, 0.25f), green(0.0f, 1.0f, 0.0f, 0.25f), blue(0.0f, 0.0f, 1.0f, 0.25f);
    constexpr VXRGBA kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};
    const struct Case {
        const char* what;
        std::function<void(GLESDebugDraw&)> draw;
        std::vector<std::pair<CGPoint, VXRGBA>> pixels;
    } cases[] = {
        {"polygon", [&](GLESDebugDraw& d) { d.DrawPolygon(square, 4, red); }, {{CGPointMake(64, 96), kRed}}},
        {"solid polygon", [&](GLESDebugDraw& d) { d.DrawSolidPolygon(square, 4, blue); },
         {{CGPointMake(96, 128), kBlue}, {CGPointMake(96, 96), kNothing}}},
        {"circle", [&](GLESDebugDraw& d) { d.DrawCircle(b2Vec2(5 + h, 5 + h), 0.5f, green); },
         {{CGPointMake(176, 160), kGreen}}},
        {"segment", [&](GLESDebugDraw& d) { d.DrawSegment(b2Vec2(3, 2 + h), b2Vec2(5, 2 + h), blue); },
         {{CGPointMake(128, 64), kBlue}}},
        // The disc at half colour and alpha 0.5 (premultiplied blending over
        // nothing), the rim and the radius at full colour.
        {"solid circle",
         [&](GLESDebugDraw& d) { d.DrawSolidCircle(b2Vec2(5 + h, 5 + h), 1.0f, b2Vec2(1, 0), green); },
         {{CGPointMake(150, 170), VXRGBA{0, 128, 0, 128}},
          {CGPointMake(160, 192), kGreen},
          {CGPointMake(176, 160), kGreen}}},
        {"point", [&](GLESDebugDraw& d) { d.DrawPoint(b2Vec2(1 + h, 1 + h), 6.0f, b2Color(1.0f, 0.0f, 0.0f, 0.5f)); },
         {{CGPointMake(32, 32), VXRGBA{255, 0, 0, 128}},
          {CGPointMake(34, 34), VXRGBA{255, 0, 0, 128}},
          {CGPointMake(40, 32), kNothing}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        c.draw(draw_);
        for (const auto& [at, colour] : c.pixels)
            EXPECT_TRUE(vxPixelNear(static_cast<int>(at.x), static_cast<int>(at.y), colour, 3))
                << at.x << ", " << at.y;
    }
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(DebugDrawTest, ATransformDrawsItsAxes) {
    // At (1, 1) m (plus half a pixel), angle 0: red to x 44.8, green to y 44.8.
    draw_.DrawTransform(b2Transform(b2Vec2(1.0f + kHalfPixel, 1.0f + kHalfPixel), b2Rot(0.0f)));
    EXPECT_TRUE(vxPixelNear(40, 32, VXRGBA{255, 0, 0, 255}, 3));
    EXPECT_TRUE(vxPixelNear(32, 40, VXRGBA{0, 255, 0, 255}, 3));
    EXPECT_TRUE(vxPixelNear(47, 32, kNothing));
    EXPECT_TRUE(vxPixelNear(32, 47, kNothing));
}

TEST_F(DebugDrawTest, APolygonOfMoreVerticesThanTheLimitIsCutThere) {
    // Ten vertices on a circle: the first eight make the outline.
    b2Vec2 vertices[10];
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 2.0f * b2_pi / 10.0f;
        vertices[i].Set(5.0f + 2.0f * std::cos(a), 5.0f + 2.0f * std::sin(a));
    }
    draw_.DrawPolygon(vertices, 10, b2Color(1.0f, 1.0f, 1.0f));
    draw_.DrawPolygon(vertices, 0, b2Color(1.0f, 1.0f, 1.0f));
    draw_.DrawSolidPolygon(nullptr, 3, b2Color(1.0f, 1.0f, 1.0f));
    EXPECT_GT(vxCountPixels(0, 0, width(), height(), VXRGBA{255, 255, 255, 255}, 3), 100);
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(DebugDrawTest, TheDebugSpriteDrawsTheWorldsShapesAndLetsGoOfIt) {
    ptm_ratio = 32;
    addBody(b2_staticBody, b2Vec2(3.0f + kHalfPixel, 3.0f + kHalfPixel), box(1.0f, 1.0f));
    // Also a joint, which the sprite's flags leave out.
    b2Body* a = addBody(b2_staticBody, b2Vec2(8.0f + kHalfPixel, 2.0f + kHalfPixel), box(0.1f, 0.1f));
    b2Body* b = addBody(b2_dynamicBody, b2Vec2(12.0f + kHalfPixel, 2.0f + kHalfPixel), box(0.1f, 0.1f));
    b2DistanceJointDef joint;
    joint.Initialize(a, b, a->GetPosition(), b->GetPosition());
    world_.CreateJoint(&joint);

    // The state the director leaves between node draws.
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    {
        VXRef<DebugSprite> sprite = DebugSprite::spriteWithWorld(&world_);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->debugDraw()->GetFlags(), static_cast<uint32>(b2Draw::e_shapeBit));
        EXPECT_FLOAT_EQ(sprite->debugDraw()->ratio(), 32.0f);
        sprite->draw();

        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_TRUE(vxPixelNear(64, 96, kStaticGreen, 3));
        EXPECT_TRUE(vxPixelNear(96, 128, kStaticGreen, 3));
        EXPECT_TRUE(vxPixelNear(320, 64, kNothing));  // no joint
        pool_.drain();
    }

    // The sprite is gone and took its drawer off the world: asked again, the
    // world draws nothing (and calls no deleted drawer).
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    world_.DebugDraw();
    EXPECT_TRUE(vxRegionIs(0, 0, width(), height(), kNothing));
}

TEST_F(DebugDrawTest, ASpriteLetGoOfItsWorldDrawsOnlyItself) {
    ptm_ratio = 32;
    addBody(b2_staticBody, b2Vec2(3.0f + kHalfPixel, 3.0f + kHalfPixel), box(1.0f, 1.0f));
    VXRef<DebugSprite> sprite = DebugSprite::spriteWithWorld(&world_);
    sprite->detachFromWorld();
    EXPECT_EQ(sprite->world(), nullptr);
    sprite->draw();
    world_.DebugDraw();
    EXPECT_TRUE(vxRegionIs(0, 0, width(), height(), kNothing));
}

}  // namespace
