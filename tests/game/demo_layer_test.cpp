// The physics demo played headless: the layer shown as the running scene of
// the launched game on a phone, boxes falling onto the window's frame,
// taps adding boxes through the real mouse path, gravity following the
// accelerometer's readings (delivered through the platform's slot, as Linux
// has no sensor), and what shows: the box sprites over their outlines.
#include <box2d/box2d.h>

#include <set>
#include <utility>

#include "HelloWorldLayer.h"
#include "VXLabelTTF.h"
#include "VXSpriteBatchNode.h"
#include "twinsFixture.h"

namespace {

class DemoTest : public TwinsFixture {
protected:
    HelloWorldLayer* showDemo() { return show<HelloWorldLayer>("phone", &HelloWorldLayer::scene); }

    static std::vector<b2Body*> boxes(HelloWorldLayer* demo) {
        std::vector<b2Body*> found;
        for (b2Body* b = demo->world()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) found.push_back(b);
        return found;
    }
    static VXSprite* spriteOf(b2Body* body) { return reinterpret_cast<VXSprite*>(body->GetUserData().pointer); }
    static VXSpriteBatchNode* batch(HelloWorldLayer* demo) {
        return dynamic_cast<VXSpriteBatchNode*>(demo->getChildByTag(HelloWorldLayer::kTagBatchNode));
    }
    static uint32_t boxSprites(HelloWorldLayer* demo) {
        VXSpriteBatchNode* b = batch(demo);
        return b && b->children() ? b->children()->count() : 0;
    }

    // The screen shows the tile of the box's sprite where the sprite stands:
    // a point of the tile that is all one colour, per tile.
    ::testing::AssertionResult showsTile(b2Body* body) {
        VXSprite* sprite = spriteOf(body);
        const CGRect rect = sprite->textureRect();
        const int column = static_cast<int>(rect.origin.x / 32.0f), row = static_cast<int>(rect.origin.y / 32.0f);
        // From the tile's top left, points: hay bale, crate, pumpkin, stone.
        const CGPoint plain[2][2] = {{{16, 16}, {8, 16}}, {{16, 18}, {7, 7}}};
        const CGPoint local = plain[row][column];
        const CGPoint at = CGPointMake(sprite->position().x - 16.0f + local.x, sprite->position().y + 16.0f - local.y);
        return showsImageAt(at, "blocks.png", (32.0f * static_cast<float>(column) + local.x + 0.5f) / 64.0f,
                            (32.0f * static_cast<float>(row) + local.y + 0.5f) / 64.0f);
    }
};

TEST_F(DemoTest, BuiltWithOneBoxAtTheCentreTheLabelAndTheFrame) {
    HelloWorldLayer* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(logs().contains("Screen width 480.00 screen height 320.00"));
    EXPECT_TRUE(logs().contains("Add sprite 240.00 x 160"));

    ASSERT_EQ(boxes(demo).size(), 1u);
    EXPECT_EQ(boxSprites(demo), 1u);
    b2Body* box = boxes(demo)[0];
    EXPECT_NEAR(box->GetPosition().x, 7.5f, 1e-4f);
    const b2Fixture* fixture = box->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.3f);
    EXPECT_NEAR(box->GetMass(), 1.0f, 1e-5f);  // a 1 m square

    // The frame: a static body at the origin with four two-sided edges
    // along the window's sides (15 x 10 m).
    b2Body* ground = nullptr;
    for (b2Body* b = demo->world()->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_staticBody) ground = b;
    ASSERT_NE(ground, nullptr);
    std::set<std::pair<std::pair<float, float>, std::pair<float, float>>> edges;
    int count = 0;
    for (b2Fixture* f = ground->GetFixtureList(); f; f = f->GetNext(), ++count) {
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        EXPECT_FALSE(edge->m_oneSided);
        edges.insert({{edge->m_vertex1.x, edge->m_vertex1.y}, {edge->m_vertex2.x, edge->m_vertex2.y}});
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(edges.count({{0.0f, 0.0f}, {15.0f, 0.0f}}), 1u);
    EXPECT_EQ(edges.count({{15.0f, 0.0f}, {15.0f, 10.0f}}), 1u);
    EXPECT_EQ(edges.count({{15.0f, 10.0f}, {0.0f, 10.0f}}), 1u);
    EXPECT_EQ(edges.count({{0.0f, 10.0f}, {0.0f, 0.0f}}), 1u);

    VXLabelTTF* label = GameFixture::findNode<VXLabelTTF>(demo);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "Tap screen");
    EXPECT_EQ(label->fontName(), "Marker Felt");
    EXPECT_FLOAT_EQ(label->fontSize(), 32.0f);
    EXPECT_FLOAT_EQ(label->position().x, 240.0f);
    EXPECT_FLOAT_EQ(label->position().y, 270.0f);
    frames(1);
    // Blue text about its position.
    int blue = 0;
    for (int x = 170; x < 310; x += 2)
        for (int y = 256; y < 284; y += 2) {
            const VXRGBA c = pixelAt(CGPointMake(static_cast<float>(x), static_cast<float>(y)));
            if (c.b > 200 && c.r < 60 && c.g < 60) ++blue;
        }
    EXPECT_GT(blue, 20);
}

TEST_F(DemoTest, BoxesFallOntoTheFrameAndShowTheirTilesOverTheirOutlines) {
    HelloWorldLayer* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    b2Body* box = boxes(demo)[0];
    float y = box->GetPosition().y;
    for (int i = 0; i < 10; ++i) {
        frames(3);
        EXPECT_LT(box->GetPosition().y, y);
        y = box->GetPosition().y;
    }
    seconds(2.0f);
    // At rest on the bottom edge, unturned, its sprite where its body is.
    EXPECT_NEAR(box->GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->GetPosition().x, 7.5f, 1e-3f);
    EXPECT_NEAR(box->GetAngle(), 0.0f, 1e-3f);
    EXPECT_NEAR(spriteOf(box)->position().y, box->GetPosition().y * 32.0f, 1e-3f);
    EXPECT_TRUE(showsTile(box));
    // The outline drawn beneath shows in the tile's transparent rim: Box2D's
    // colour of a body (awake or asleep) about the box's left side.
    int outline = 0;
    for (int x = 222; x <= 225; ++x)
        for (int yy = 4; yy < 28; ++yy) {
            const VXRGBA c = pixelAt(CGPointMake(static_cast<float>(x), static_cast<float>(yy)));
            if (vxColorNear(c, VXRGBA{230, 179, 179, 255}, 12) || vxColorNear(c, VXRGBA{153, 153, 153, 255}, 12))
                ++outline;
        }
    EXPECT_GE(outline, 20);
    // Away from the box the window is empty.
    EXPECT_TRUE(vxColorNear(pixelAt(CGPointMake(100, 100)), VXRGBA{0, 0, 0, 255}, 2));
}

TEST_F(DemoTest, ATapAddsABoxWhereItEnds) {
    HelloWorldLayer* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    pressAt(CGPointMake(100, 200));
    frames(1);
    EXPECT_EQ(boxes(demo).size(), 1u);  // nothing until the touch ends
    releaseAt(CGPointMake(100, 200));
    frames(1);
    ASSERT_EQ(boxes(demo).size(), 2u);
    EXPECT_EQ(boxSprites(demo), 2u);
    EXPECT_TRUE(logs().contains("Add sprite 100.00 x 200"));
    b2Body* added = boxes(demo)[0];  // the world lists its newest body first
    EXPECT_NEAR(added->GetPosition().x, 100.0f / 32.0f, 1e-4f);
    EXPECT_LE(added->GetPosition().y, 200.0f / 32.0f);
    EXPECT_GT(added->GetPosition().y, 200.0f / 32.0f - 0.1f);
    seconds(2.0f);
    EXPECT_NEAR(added->GetPosition().y, 0.5f, 0.02f);
    EXPECT_TRUE(showsTile(added));
}

TEST_F(DemoTest, TwoFingersLiftedTogetherAddABoxEach) {
    HelloWorldLayer* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    // Real finger events of the view's window, at engine points.
    auto finger = [](vxp::MouseAction action, int64_t id, CGPoint gl) {
        vxp::deliverFingerEvent(VXDirector::sharedDirector()->openGLView()->window(), action, id,
                                vxp::Point{gl.x, 320.0f - gl.y});
    };
    finger(vxp::MouseAction::Press, 1, CGPointMake(120, 240));
    finger(vxp::MouseAction::Press, 2, CGPointMake(360, 240));
    frames(1);
    finger(vxp::MouseAction::Release, 1, CGPointMake(120, 240));
    finger(vxp::MouseAction::Release, 2, CGPointMake(360, 240));
    frames(1);
    ASSERT_EQ(boxes(demo).size(), 3u);
    EXPECT_NEAR(boxes(demo)[0]->GetPosition().x, 360.0f / 32.0f, 1e-3f);
    EXPECT_NEAR(boxes(demo)[1]->GetPosition().x, 120.0f / 32.0f, 1e-3f);
}

TEST_F(DemoTest, GravityFollowsTheReadings) {
    HelloWorldLayer* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(vxp::Accelerometer::shared().delegateOwner(), demo);
    b2Body* box = boxes(demo)[0];
    EXPECT_EQ(demo->world()->GetGravity(), b2Vec2(0.0f, -10.0f));

    // Held on its right side: gravity points right; the box slides to the
    // right-hand edge.
    vxp::Acceleration reading;
    reading.x = 0.0;
    reading.y = -1.0;
    vxp::Accelerometer::shared().deliverAcceleration(reading);
    EXPECT_EQ(demo->world()->GetGravity(), b2Vec2(10.0f, 0.0f));
    seconds(2.5f);
    EXPECT_NEAR(box->GetPosition().x, 14.5f, 0.03f);
    seconds(1.0f);
    EXPECT_FALSE(box->IsAwake());  // at rest it sleeps

    // Upright, face up: gravity points up; the box rises to the top edge.
    reading.x = 1.0;
    reading.y = 0.0;
    vxp::Accelerometer::shared().deliverAcceleration(reading);
    EXPECT_EQ(demo->world()->GetGravity(), b2Vec2(0.0f, 10.0f));
    EXPECT_TRUE(box->IsAwake());  // a new gravity wakes the boxes
    seconds(2.5f);
    EXPECT_NEAR(box->GetPosition().y, 9.5f, 0.03f);
    EXPECT_NEAR(box->GetPosition().x, 14.5f, 0.03f);
    EXPECT_TRUE(showsTile(box));
}

TEST_F(DemoTest, EachFrameStepsTheWorldByItsOwnTime) {
    // No fixed step: a frame of 0.1 s is one step of 0.1 s (gravity adds
    // 1 m/s downwards), one of 0.02 s adds 0.2 m/s, one of 0 s nothing.
    HelloWorldLayer* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    b2Body* box = boxes(demo)[0];
    frames(2);
    for (float dt : {0.1f, 0.02f, 0.0f}) {
        SCOPED_TRACE(dt);
        const float vy = box->GetLinearVelocity().y;
        frameWithStep(dt);
        EXPECT_NEAR(box->GetLinearVelocity().y, vy - 10.0f * dt, 1e-4f);
    }
}

TEST_F(DemoTest, EachBoxShowsOneOfTheFourTiles) {
    HelloWorldLayer* demo = showDemo();
    ASSERT_NE(demo, nullptr);
    srandom(7);
    std::set<std::pair<float, float>> tiles;
    for (int i = 0; i < 40; ++i)
        demo->addNewSpriteWithCoords(CGPointMake(40.0f + 8.0f * static_cast<float>(i), 250.0f));
    for (b2Body* box : boxes(demo)) {
        const CGRect r = spriteOf(box)->textureRect();
        EXPECT_FLOAT_EQ(r.size.width, 32.0f);
        EXPECT_FLOAT_EQ(r.size.height, 32.0f);
        tiles.insert({r.origin.x, r.origin.y});
    }
    const std::set<std::pair<float, float>> four = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
    EXPECT_EQ(tiles, four);
}

}  // namespace
