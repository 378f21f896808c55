// The tablet twin of the run, played headless under the tablet profile
// with a fixed step and a seed: the tablet container, run layer, HUD,
// background and runner; the nine-piece ground as its table lays it; the
// spawners' images, outlines and speeds; the pause through the fixed
// rectangle (the HUD posts nothing); the fall, the tablet revive offer and
// the countdown into the tablet game-over screen. Also the tablet runner's
// own values and the tablet attract-mode world.
#include <box2d/box2d.h>

#include <vector>

#include "BackgroundLayer_ipad.h"
#include "FullLayer_ipad.h"
#include "GameLayer_ipad.h"
#include "GameOver_ipad.h"
#include "HudLayer_ipad.h"
#include "MainBackLayer_ipad.h"
#include "PauseMenu_ipad.h"
#include "Player_ipad.h"
#include "ReviveLayer_ipad.h"
#include "TabletShapes.h"
#include "VXAnimation.h"
#include "VXAnimationAction.h"
#include "VXMenu.h"
#include "VXRepeatSpeedFollow.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureCache.h"
#include "twinsFixture.h"
#include "vxNotificationCenter.h"

namespace {

// The tablet ground table: offset, edge left and right, height, advance.
struct PieceRow {
    float offset, left, right, height, advance;
};
constexpr PieceRow kTable[9] = {
    {11.13f, -10.13f, 11.13f, 1.3f, 11.125f}, {8.98f, -7.98f, 8.98f, 1.05f, 8.98f},
    {4.08f, -3.08f, 4.08f, 1.05f, 4.08f},     {11.13f, -10.13f, 11.13f, 0.48f, 11.125f},
    {8.98f, -7.98f, 8.98f, 0.48f, 8.98f},     {3.92f, -2.92f, 3.92f, 0.59f, 3.92f},
    {11.06f, -10.06f, 11.06f, -0.1f, 11.06f}, {8.92f, -7.92f, 8.92f, -0.1f, 8.92f},
    {3.45f, -2.45f, 3.45f, -0.1f, 3.45f},
};

class TwinRunTest : public TwinsFixture {
protected:
    GameLayer_ipad* startTabletRun(uint64_t seed = 3) {
        FullLayer_ipad* full = show<FullLayer_ipad>("tablet", &FullLayer_ipad::scene, 1, seed);
        if (!full) return nullptr;
        for (int i = 0; i < 300; ++i) {
            GameLayer_ipad* layer = run();
            if (layer && layer->isLoadedData() && layer->player() && isGrounded) return layer;
            frames(1);
        }
        ADD_FAILURE() << "the tablet run did not load and land";
        return nullptr;
    }
    GameLayer_ipad* run() { return runningLayer<GameLayer_ipad>(); }
    FullLayer_ipad* container() { return runningLayer<FullLayer_ipad>(); }
    static VXSprite* spriteOf(b2Body* body) { return reinterpret_cast<VXSprite*>(body->GetUserData().pointer); }
    std::vector<b2Body*> bodiesTagged(int32_t tag) {
        std::vector<b2Body*> found;
        for (b2Body* b = run()->world()->GetBodyList(); b; b = b->GetNext())
            if (spriteOf(b) && spriteOf(b)->tag() == tag) found.insert(found.begin(), b);  // oldest first
        return found;
    }
    // The spawner's newest body of the kind (the crow's and the corn's come
    // one time in three).
    b2Body* spawn(int32_t tag) {
        const size_t before = bodiesTagged(tag).size();
        for (int attempt = 0; attempt < 60 && bodiesTagged(tag).size() == before; ++attempt) {
            if (tag == kTagCrow)
                run()->spawnEnemies(0.0f);
            else
                run()->spawnCorn(0.0f);
        }
        std::vector<b2Body*> all = bodiesTagged(tag);
        return all.size() > before ? all.back() : nullptr;
    }
    template <class T>
    int overlays() {
        int n = 0;
        if (VXArray* children = container()->children())
            for (uint32_t i = 0; i < children->count(); ++i)
                if (auto* t = dynamic_cast<T*>(children->objectAtIndex(i))) n += t->zOrder() == 102 ? 1 : 0;
        return n;
    }
    // The polygon's vertices are the outline's (unscaled pixels / 32), in
    // its order from wherever Box2D's hull starts.
    static ::testing::AssertionResult polygonIsOutline(const b2PolygonShape& shape, const RunOutline& outline) {
        if (shape.m_count != outline.count)
            return ::testing::AssertionFailure() << shape.m_count << " vertices, not " << outline.count;
        for (int start = 0; start < outline.count; ++start) {
            bool all = true;
            for (int k = 0; k < outline.count && all; ++k) {
                const int i = (start + k) % outline.count;
                all = std::abs(shape.m_vertices[k].x - outline.points[i][0] / 32.0f) < 1e-5f &&
                      std::abs(shape.m_vertices[k].y - outline.points[i][1] / 32.0f) < 1e-5f;
            }
            if (all) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "other vertices";
    }
    static const b2PolygonShape& polygonOf(b2Body* body) {
        return *static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    }
    void dropPlayerIntoTheNewestGap() {
        b2Body* body = run()->player()->body();
        body->SetTransform(b2Vec2(run()->nextloc().x - 1.5f, 0.05f), 0.0f);
        body->SetLinearVelocity(b2Vec2(6.0f, -12.0f));
    }
};

TEST_F(TwinRunTest, TheOutlinesKeepTheirVerticesThroughTheHull) {
    ptm_ratio = 32;
    for (const RunOutline& outline :
         {kTabletPlayerOutline, kTabletScarecrowOutline, kTabletCrowOutline, kTabletCornOutline})
        EXPECT_TRUE(polygonIsOutline(unscaledPolygonOfOutline(outline), outline));
}

TEST_F(TwinRunTest, TheRunnersTabletValues) {
    launch("tablet", 1);
    b2World world(b2Vec2(0.0f, 0.0f));
    VXRef<Player_ipad> runner = VXRef<Player_ipad>::adopt(new Player_ipad());
    ASSERT_TRUE(runner->initWithWorld(&world));
    b2Body* body = runner->body();
    // (2, (768 / 2 + 60) / 32) m, the unscaled outline, the sheet's frames.
    EXPECT_EQ(body->GetPosition(), b2Vec2(2.0f, 13.875f));
    EXPECT_TRUE(
        polygonIsOutline(*static_cast<const b2PolygonShape*>(runner->actualBody()->GetShape()), kTabletPlayerOutline));
    VXSpriteFrameCache* frames = VXSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_TRUE(runner->playerSprite()->isFrameDisplayed(frames->spriteFrameByName("skitvo_001.png")));
    auto* walk = dynamic_cast<VXRepeatForever*>(runner->walkAction());
    ASSERT_NE(walk, nullptr);
    auto* animate = dynamic_cast<VXAnimate*>(walk->innerAction());
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(animate->animation()->frames()->count(), 8u);
    EXPECT_EQ(animate->animation()->frames()->objectAtIndex(7), frames->spriteFrameByName("skitvo_008.png"));
    auto* jump = dynamic_cast<VXAnimate*>(runner->jumpAction());
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->animation()->frames()->count(), 2u);

    const float mass = body->GetMass();
    runner->playerJumps();
    EXPECT_NEAR(body->GetLinearVelocity().y, 15.0f / mass, 1e-4f);
    runner->playerDoubleJumps();
    EXPECT_NEAR(body->GetLinearVelocity().y, 20.0f / mass, 1e-4f);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    runner->playerHurtJumps();
    EXPECT_NEAR(body->GetPosition().y, 13.875f + 3.0f, 1e-4f);
    EXPECT_NEAR(body->GetLinearVelocity().y, 15.0f / mass, 1e-4f);
    additionalSpeed = 2;
    runner->updatePlayer();
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 8.0f);
    additionalSpeed = 0;
    EXPECT_EQ(runner->footPosition(), static_cast<int8_t>(16.875f - 0.53f));
    VXRef<VXLayer> layer = VXLayer::node();
    runner->followWithCameraFromLayer(layer);
    float x = 0, y = 0, z = 0;
    layer->camera()->eyeX(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 2.0f * 32.0f - 120.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 1.0f);
}

TEST_F(TwinRunTest, ASeededRunLaysTheTabletGroundAndItsParts) {
    GameLayer_ipad* layer = startTabletRun(3);
    ASSERT_NE(layer, nullptr);
    FullLayer_ipad* full = container();
    // The tablet parts: background, HUD (the loading label hidden), runner,
    // nine ground textures; a debug drawer kept but not attached.
    EXPECT_NE(dynamic_cast<BackgroundLayer_ipad*>(layer->background()), nullptr);
    HudLayer_ipad* hud = findNode<HudLayer_ipad>(full);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->zOrder(), 1);
    EXPECT_FALSE(full->loading()->visible());
    EXPECT_NE(dynamic_cast<Player_ipad*>(layer->player()), nullptr);
    ASSERT_EQ(layer->groundTextures()->count(), 9u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(layer->groundTextures()->objectAtIndex(i), VXTextureCache::sharedTextureCache()->textureForKey(
                                                                 vxFormat("stage%d-hd.png", static_cast<int>(i + 1))));
    ASSERT_NE(layer->debugDraw(), nullptr);
    EXPECT_FLOAT_EQ(layer->debugDraw()->ratio(), 32.0f);

    // Run on (not yet to the end of the first piece, whose gap the tablet
    // runner's jump can't clear): the pieces laid so far, each as its row
    // of the table says, from where the one before left nextloc.
    seconds(2.0f);
    ASSERT_EQ(run(), layer);
    EXPECT_LT(layer->player()->getPosition().x, 22.12f * 32.0f);
    std::vector<b2Body*> ground = bodiesTagged(kTagGround);
    ASSERT_GE(ground.size(), 2u);
    float nextX = 0.0f, nextY = 0.0f;
    for (size_t k = 0; k < ground.size(); ++k) {
        SCOPED_TRACE(k);
        int piece = -1;
        for (uint32_t i = 0; i < 9; ++i)
            if (spriteOf(ground[k])->texture() == layer->groundTextures()->objectAtIndex(i))
                piece = static_cast<int>(i);
        ASSERT_GE(piece, 0);
        if (k == 0) {
            EXPECT_EQ(piece, 6);  // the first piece of every run
        }
        const PieceRow& row = kTable[piece];
        EXPECT_NEAR(ground[k]->GetPosition().x, nextX + row.offset, 1e-4f);
        EXPECT_FLOAT_EQ(ground[k]->GetPosition().y, nextY);
        const auto* edge = static_cast<const b2EdgeShape*>(ground[k]->GetFixtureList()->GetShape());
        EXPECT_NEAR(edge->m_vertex1.x, row.left, 1e-5f);
        EXPECT_NEAR(edge->m_vertex2.x, row.right, 1e-5f);
        EXPECT_NEAR(edge->m_vertex1.y, row.height, 1e-5f);
        EXPECT_NEAR(edge->m_vertex2.y, row.height, 1e-5f);
        nextX = ground[k]->GetPosition().x + row.advance + 3.0f;
        nextY = 1.0f;
    }
    EXPECT_NEAR(layer->nextloc().x, nextX, 1e-3f);
    EXPECT_FLOAT_EQ(layer->nextloc().y, 1.0f);
    EXPECT_TRUE(bodiesTagged(kTagScarecrow).empty());  // not among the first ten pieces
    // It runs at 6 m/s and the HUD counts the score into its label.
    EXPECT_FLOAT_EQ(layer->player()->body()->GetLinearVelocity().x, 6.0f);
    EXPECT_GT(runMeters, 100);
    EXPECT_EQ(hud->scoreLabel()->string(), std::to_string(runMeters));
    // The camera keeps the runner 120 points from the left edge: it shows
    // there (the runner's sheet over the sky of the backdrop).
    frames(1);
    const CGPoint at = layer->player()->playerSprite()->position();
    int lit = 0;
    for (int dx = -30; dx <= 30; dx += 3)
        for (int dy = -40; dy <= 40; dy += 4) {
            const VXRGBA c = pixelAt(CGPointMake(120.0f + static_cast<float>(dx), at.y + static_cast<float>(dy)));
            if (c.r > 200 && c.g > 150 && c.b < 120) ++lit;  // the cob's yellow
        }
    EXPECT_GT(lit, 20);
}

TEST_F(TwinRunTest, TheSpawnersUseTheTabletImagesOutlinesAndSpeeds) {
    GameLayer_ipad* layer = startTabletRun(5);
    ASSERT_NE(layer, nullptr);
    b2Body* crow = spawn(kTagCrow);
    ASSERT_NE(crow, nullptr);
    EXPECT_TRUE(polygonIsOutline(polygonOf(crow), kTabletCrowOutline));
    EXPECT_EQ(crow->GetLinearVelocity(), b2Vec2(-2.5f, 0.0f));
    EXPECT_EQ(crow->GetGravityScale(), 0.0f);
    EXPECT_EQ(spriteOf(crow)->zOrder(), 100);
    VXSpriteFrameCache* frames = VXSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_TRUE(spriteOf(crow)->isFrameDisplayed(frames->spriteFrameByName("crow_001.png")));
    // 1.5 to 2 window widths ahead of the runner.
    const float ahead = crow->GetPosition().x * 32.0f - layer->player()->getPosition().x;
    EXPECT_GE(ahead, 1.5f * 1024.0f - 32.0f);
    EXPECT_LE(ahead, 2.0f * 1024.0f);
    // The wing beat runs through the sheet's seven frames.
    this->frames(60);
    bool other = false;
    for (int i = 2; i <= 7; ++i)
        other = other || spriteOf(crow)->isFrameDisplayed(frames->spriteFrameByName(vxFormat("crow_00%d.png", i)));
    EXPECT_TRUE(other);

    b2Body* corn = spawn(kTagCorn);
    ASSERT_NE(corn, nullptr);
    EXPECT_TRUE(polygonIsOutline(polygonOf(corn), kTabletCornOutline));
    EXPECT_NEAR(corn->GetPosition().x, layer->nextloc().x - 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(corn->GetPosition().y, 4.0f);
    EXPECT_EQ(spriteOf(corn)->texture(), VXTextureCache::sharedTextureCache()->textureForKey("cornlife-hd.png"));

    layer->spawnObstacleWithWorld(b2Vec2(40.0f, 1.0f));
    std::vector<b2Body*> scarecrows = bodiesTagged(kTagScarecrow);
    ASSERT_EQ(scarecrows.size(), 1u);
    b2Body* scarecrow = scarecrows[0];
    EXPECT_TRUE(polygonIsOutline(polygonOf(scarecrow), kTabletScarecrowOutline));
    EXPECT_FLOAT_EQ(scarecrow->GetPosition().y, 13.875f);  // (768 / 2 + 60) / 32
    EXPECT_NEAR(scarecrow->GetPosition().x * 32.0f, 40.0f * 32.0f, 1024.0f / 5.0f + 32.0f);
    EXPECT_EQ(spriteOf(scarecrow)->texture(), VXTextureCache::sharedTextureCache()->textureForKey("scarecrow-hd.png"));
}

TEST_F(TwinRunTest, TheFixedRectanglePausesTheRunAndTheNotificationDoesNot) {
    GameLayer_ipad* layer = startTabletRun(7);
    ASSERT_NE(layer, nullptr);
    // The HUD's pause picture reacts to nothing, and the layer does not
    // listen for "pause".
    vxp::NotificationCenter::defaultCenter().postNotification("pause", nullptr);
    frames(1);
    EXPECT_FALSE(isPaused);
    EXPECT_EQ(overlays<PauseMenu_ipad>(), 0);

    // A tap elsewhere jumps.
    const float vy = layer->player()->body()->GetLinearVelocity().y;
    pressAt(CGPointMake(500, 400));
    frames(1);
    EXPECT_TRUE(layer->isPlayerJump());
    EXPECT_GT(layer->player()->body()->GetLinearVelocity().y, vy + 1.0f);
    releaseAt(CGPointMake(500, 400));
    seconds(1.0f);

    // A tap in the rectangle (860, 648) 167 x 117 pauses and lays the
    // tablet overlay on the container.
    const int score = runMeters;
    tapAt(CGPointMake(900, 700));
    EXPECT_TRUE(isPaused);
    EXPECT_EQ(overlays<PauseMenu_ipad>(), 1);
    EXPECT_EQ(audio()->lastEffect(), "button.mp3");
    frames(30);
    EXPECT_EQ(runMeters, score);
    EXPECT_TRUE(CGRectEqualToRect(layer->pauseArea(), CGRectMake(860, 648, 167, 117)));
    // Resume, at the overlay's button.
    tapAt(CGPointMake(512 + 150, 384 - 40));
    EXPECT_FALSE(isPaused);
    EXPECT_EQ(overlays<PauseMenu_ipad>(), 0);
    frames(10);
    EXPECT_GT(runMeters, score);
}

TEST_F(TwinRunTest, AFallOffersTheTabletReviveThenEndsInTheTabletGameOver) {
    GameLayer_ipad* layer = startTabletRun(9);
    ASSERT_NE(layer, nullptr);
    revivesLeft = 1;
    dropPlayerIntoTheNewestGap();
    frames(2);
    ASSERT_EQ(overlays<ReviveLayer_ipad>(), 1);
    EXPECT_TRUE(isPaused);
    EXPECT_EQ(revivesLeft, 0);
    // The heart at (910, 0), 122 x 110: a tap there revives, and the
    // runner below the ground line is lifted by its 3 m.
    const float fallenTo = layer->player()->body()->GetPosition().y;
    ASSERT_LT(fallenTo, 0.0f);
    tapAt(CGPointMake(960, 50));
    EXPECT_FALSE(isPaused);
    EXPECT_EQ(overlays<ReviveLayer_ipad>(), 0);
    EXPECT_GT(layer->player()->body()->GetPosition().y, fallenTo + 2.5f);

    // No revive left: the countdown of 50 frames, then the tablet game-over
    // screen through the fade.
    dropPlayerIntoTheNewestGap();
    frames(2);
    EXPECT_TRUE(isPaused);
    EXPECT_EQ(overlays<ReviveLayer_ipad>(), 0);
    EXPECT_NE(runUntil<GameOver_ipad>(50 + 60), nullptr);
}

TEST_F(TwinRunTest, TheRunLayersOwnSceneRunsWithoutAContainer) {
    // Its scene holds the layer alone: it loads and runs, with no HUD to add.
    GameLayer_ipad* layer = show<GameLayer_ipad>("tablet", &GameLayer_ipad::scene, 60);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isLoadedData());
    ASSERT_NE(layer->player(), nullptr);
    EXPECT_EQ(findNode<HudLayer_ipad>(VXDirector::sharedDirector()->runningScene()), nullptr);
    const float x = layer->player()->getPosition().x;
    frames(10);
    EXPECT_GT(layer->player()->getPosition().x, x);
}

TEST_F(TwinRunTest, TheTabletAttractWorldRunsItsTabletRunner) {
    MainBackLayer_ipad* world = show<MainBackLayer_ipad>("tablet", &MainBackLayer_ipad::scene);
    ASSERT_NE(world, nullptr);
    EXPECT_NE(dynamic_cast<Player_ipad*>(world->player()), nullptr);
    EXPECT_EQ(world->groundTex(), VXTextureCache::sharedTextureCache()->textureForKey("stage4-hd.png"));
    EXPECT_EQ(world->jumpPos(), 1100);
    // The runner runs at 6 m/s; passing 1100 points it jumps and the mark
    // moves on by 1342.
    int32_t passedAt = 0;
    float previous = world->player()->getPosition().x;
    for (int i = 0; i < 60 * 8 && !passedAt; ++i) {
        frames(1);
        if (world->jumpPos() != 1100) {
            passedAt = 1;
            EXPECT_GT(world->player()->getPosition().x, 1100.0f);
            EXPECT_LE(previous, 1100.0f);
        }
        previous = world->player()->getPosition().x;
    }
    EXPECT_EQ(world->jumpPos(), 1100 + 1342);
    EXPECT_FLOAT_EQ(world->player()->body()->GetLinearVelocity().x, 6.0f);
}

}  // namespace
