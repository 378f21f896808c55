// The attract-mode world played headless on a phone (and built on a tablet,
// whose loading screen caches no "stage4.png"): ground pieces every
// 20.96 m, the runner running on its own, jumping once past each mark and
// clearing every gap, the fixed step's backlog rule, and what shows.
#include <box2d/box2d.h>

#include <vector>

#include "GameState.h"
#include "MainBackLayer.h"
#include "Player.h"
#include "VXTextureCache.h"
#include "twinsFixture.h"

namespace {

class AttractTest : public TwinsFixture {
protected:
    static std::vector<b2Body*> groundBodies(MainBackLayer* world) {
        std::vector<b2Body*> found;
        for (b2Body* b = world->world()->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_staticBody) found.insert(found.begin(), b);  // oldest first
        return found;
    }
    static float runnerX(MainBackLayer* world) { return world->player()->getPosition().x; }
};

TEST_F(AttractTest, BuiltWithTheFirstPieceAndTheRunner) {
    launch("phone", 1);
    additionalSpeed = 3;
    isFirstMain = true;
    VXScene* scene = MainBackLayer::scene();
    auto* world = findNode<MainBackLayer>(scene);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(additionalSpeed, 0);
    EXPECT_FALSE(isFirstMain);
    EXPECT_FLOAT_EQ(world->terrainY(), 0.48f);
    EXPECT_EQ(world->jumpPos(), 550);
    EXPECT_EQ(world->world()->GetGravity(), b2Vec2(0.0f, -36.0f));
    // The ground's texture is the cache's "stage4.png".
    EXPECT_EQ(world->groundTex(), VXTextureCache::sharedTextureCache()->addImage("stage4.png"));

    std::vector<b2Body*> ground = groundBodies(world);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_NEAR(ground[0]->GetPosition().x, 8.98f, 1e-5f);
    EXPECT_NEAR(world->nextloc().x, 20.96f, 1e-5f);
    const auto* edge = static_cast<const b2EdgeShape*>(ground[0]->GetFixtureList()->GetShape());
    EXPECT_EQ(edge->m_vertex1, b2Vec2(-8.98f, 0.48f));
    EXPECT_EQ(edge->m_vertex2, b2Vec2(8.98f, 0.48f));
    // Until the first tick the piece's sprite stands at the layer's origin.
    auto* sprite = reinterpret_cast<VXSprite*>(ground[0]->GetUserData().pointer);
    EXPECT_TRUE(CGPointEqualToPoint(sprite->position(), CGPointZero));
    EXPECT_EQ(sprite->texture(), world->groundTex());
    ASSERT_NE(world->player(), nullptr);
    EXPECT_EQ(world->player()->zOrder(), 100);
}

TEST_F(AttractTest, OnATabletTheTextureIsLoadedThroughTheCache) {
    // The tablet's loading screen caches "stage4-ipad.png"; the world still
    // gets "stage4.png" from the cache, which loads it.
    MainBackLayer* world = show<MainBackLayer>("tablet", &MainBackLayer::scene);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->groundTex(), nullptr);
    EXPECT_EQ(world->groundTex(), VXTextureCache::sharedTextureCache()->textureForKey("stage4.png"));
}

TEST_F(AttractTest, TheRunnerRunsJumpsBeforeEachGapAndNeverFalls) {
    MainBackLayer* world = show<MainBackLayer>("phone", &MainBackLayer::scene);
    ASSERT_NE(world, nullptr);
    std::vector<float> piecesAt;       // the runner's x when each new piece came
    std::vector<int32_t> marksPassed;  // the marks it jumped at, in order
    float previousX = runnerX(world);
    size_t pieces = groundBodies(world).size();
    int32_t mark = world->jumpPos();
    bool airborneSeen = false;
    for (int frame = 0; frame < 60 * 13 && marksPassed.size() < 3; ++frame) {
        frames(1);
        const float x = runnerX(world);
        EXPECT_GE(x, previousX);
        EXPECT_GT(world->player()->body()->GetPosition().y, 0.5f) << "fell at x " << x;
        if (!isGrounded) airborneSeen = true;
        if (groundBodies(world).size() != pieces) {
            EXPECT_EQ(groundBodies(world).size(), pieces + 1);  // one a frame at most
            pieces = groundBodies(world).size();
            piecesAt.push_back(x);
            // It came in the first frame past its threshold.
            const float threshold = (world->nextloc().x - 20.96f) * 32.0f - 480.0f;
            EXPECT_GT(x, threshold);
            EXPECT_LE(previousX, threshold);
        }
        if (world->jumpPos() != mark) {
            EXPECT_EQ(world->jumpPos(), mark + 671);
            EXPECT_GT(x, static_cast<float>(mark));
            EXPECT_LE(previousX, static_cast<float>(mark));
            marksPassed.push_back(mark);
            mark = world->jumpPos();
        }
        previousX = x;
    }
    EXPECT_EQ(marksPassed, (std::vector<int32_t>{550, 1221, 1892}));
    EXPECT_TRUE(airborneSeen);
    ASSERT_GE(piecesAt.size(), 2u);
    EXPECT_GT(piecesAt[0], 190.72f);
    std::vector<b2Body*> ground = groundBodies(world);
    ASSERT_GE(ground.size(), 3u);
    EXPECT_NEAR(ground[1]->GetPosition().x, 29.94f, 1e-4f);
    EXPECT_NEAR(ground[2]->GetPosition().x, 50.9f, 1e-4f);
    // It runs at the phone's 5 m/s and is on the ground again.
    EXPECT_NEAR(world->player()->body()->GetLinearVelocity().x, 5.0f, 1e-4f);
}

TEST_F(AttractTest, TheCameraFollowsTheRunnerOverTheGround) {
    MainBackLayer* world = show<MainBackLayer>("phone", &MainBackLayer::scene);
    ASSERT_NE(world, nullptr);
    seconds(1.0f);
    // The view keeps the runner 120 points from the left edge, and shows the
    // world 20 points higher: the runner stands about x 120 on the screen.
    const CGPoint runner = world->player()->playerSprite()->position();
    const float camX = runnerX(world) - 120.0f;
    int lit = 0;
    for (int dx = -14; dx <= 14; dx += 2)
        for (int dy = -18; dy <= 18; dy += 2) {
            const VXRGBA c = pixelAt(CGPointMake(runner.x - camX + static_cast<float>(dx),
                                                 runner.y + 20.0f + static_cast<float>(dy)));
            if (c.r > 40 || c.g > 40 || c.b > 40) ++lit;
        }
    EXPECT_GT(lit, 100);
    // The first piece's picture where its body is, seen through the camera.
    const b2Body* piece = groundBodies(world)[0];
    const float pieceX = piece->GetPosition().x * 32.0f - camX;
    EXPECT_TRUE(showsImageAt(CGPointMake(pieceX, 20.0f - 48.0f * 0.25f), "stage4.png", 0.5f, 0.75f));
    // Nothing above the ground but the runner.
    EXPECT_TRUE(vxColorNear(pixelAt(CGPointMake(400, 250)), VXRGBA{0, 0, 0, 255}, 2));
}

TEST_F(AttractTest, TheFixedStepCollapsesABacklog) {
    MainBackLayer* world = show<MainBackLayer>("phone", &MainBackLayer::scene, 30);
    ASSERT_NE(world, nullptr);
    // More than five steps owed: exactly one step, nothing left over.
    const float x0 = world->player()->body()->GetPosition().x;
    frameWithStep(0.1f);
    EXPECT_NEAR(MainBackLayer::timeAccumulator(), 0.0, 1e-9);
    EXPECT_NEAR(world->player()->body()->GetPosition().x - x0, 5.0f / 60.0f, 1e-3f);
    // 0.04 s: two steps and about 0.0067 s carried on.
    frameWithStep(0.04f);
    EXPECT_NEAR(MainBackLayer::timeAccumulator(), 0.04 - 2.0 * static_cast<double>(1.0f / 60.0f), 1e-6);
    // A frame of 0 s steps nothing.
    const float x1 = world->player()->body()->GetPosition().x;
    frameWithStep(0.0f);
    EXPECT_FLOAT_EQ(world->player()->body()->GetPosition().x, x1);
}

}  // namespace
