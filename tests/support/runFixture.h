// The run's test fixture: the game launched through the real delegate (see
// gameFixture.h), past the loading screen to the main menu, then a run
// started as the game starts one (a new run container through the 0.5 s
// fade) and played frame by frame until its layer has loaded and the player
// stands on the first ground piece.
//
// The helpers reach into the run as a test must (its bodies by the tags of
// their sprites, a body moved onto the player) and play the rest through
// the real path: frames, taps at points, the HUD's and the screens' buttons.
#pragma once

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "BackgroundLayer.h"
#include "FullLayer.h"
#include "GameLayer.h"
#include "GameOver.h"
#include "HudLayer.h"
#include "PauseMenu.h"
#include "Player.h"
#include "ReviveLayer.h"
#include "ScreenSupport.h"
#include "ShopMenu.h"
#include "Support/vxFileUtils.h"
#include "gameFixture.h"

class RunFixture : public GameFixture {
protected:
    // Launch on the device, the main menu, then a run started and loaded
    // with the player on the ground. Null (with a failure) when it wasn't.
    GameLayer* startRun(const std::string& device = "phone", uint64_t seed = 1) {
        launch(device, seed);
        if (!toMainMenu()) {
            ADD_FAILURE() << "no main menu";
            return nullptr;
        }
        fadeToScene(FullLayer::scene(), 0.5f);
        return waitForLoadedRun();
    }

    // Frames until the running scene's run layer has loaded and the player
    // stands (the drop onto the first piece). The fade into the run is drawn
    // clipped (drawOnePixel), the run's own frames whole.
    GameLayer* waitForLoadedRun() {
        const bool clipped = drawsOnePixel();
        for (int i = 0; i < 240; ++i) {
            GameLayer* layer = runningLayer<GameLayer>();
            if (layer && layer->isLoadedData() && layer->player() && isGrounded) {
                drawOnePixel(clipped);
                return layer;
            }
            drawOnePixel(clipped || !layer);
            frames(1);
        }
        drawOnePixel(clipped);
        ADD_FAILURE() << "the run did not load and land";
        return nullptr;
    }

    GameLayer* run() { return runningLayer<GameLayer>(); }
    FullLayer* container() { return runningLayer<FullLayer>(); }
    HudLayer* hud() { return runningLayer<HudLayer>(); }
    Player* player() { return run() ? run()->player() : nullptr; }
    b2Body* playerBody() { return player() ? player()->body() : nullptr; }

    static VXSprite* spriteOf(b2Body* body) { return reinterpret_cast<VXSprite*>(body->GetUserData().pointer); }
    // The world's bodies whose sprite carries the tag, in the world's order.
    std::vector<b2Body*> bodiesTagged(int32_t tag) {
        std::vector<b2Body*> found;
        if (!run()) return found;
        for (b2Body* b = run()->world()->GetBodyList(); b; b = b->GetNext())
            if (spriteOf(b) && spriteOf(b)->tag() == tag) found.push_back(b);
        return found;
    }

    // A new enemy or pickup of the kind, made by the layer's own spawner
    // (the crow's and the corn's spawn one time in three: called until one
    // comes); null when none came.
    b2Body* spawn(int32_t tag) {
        const size_t before = bodiesTagged(tag).size();
        for (int attempt = 0; attempt < 60 && bodiesTagged(tag).size() == before; ++attempt) {
            if (tag == kTagScarecrow)
                run()->spawnObstacleWithWorld(playerBody()->GetPosition());
            else if (tag == kTagCrow)
                run()->spawnEnemies(0.0f);
            else if (tag == kTagCorn)
                run()->spawnCorn(0.0f);
        }
        std::vector<b2Body*> all = bodiesTagged(tag);
        // The world lists its newest body first.
        return all.size() > before ? all.front() : nullptr;
    }
    // Puts the body where the player is (so their fixtures overlap from the
    // next step on) and keeps it still.
    void moveOntoPlayer(b2Body* body) {
        body->SetTransform(playerBody()->GetPosition(), 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetGravityScale(0.0f);
    }
    // Moves the body far from the player.
    static void moveAway(b2Body* body) {
        body->SetTransform(b2Vec2(body->GetPosition().x - 100.0f, 50.0f), 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetGravityScale(0.0f);
    }

    // Whether every touching pair the listener holds names fixtures of
    // bodies still in the world.
    bool recordsNameLiveBodies() {
        std::vector<b2Fixture*> live;
        for (b2Body* b = run()->world()->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) live.push_back(f);
        auto isLive = [&live](b2Fixture* f) { return std::find(live.begin(), live.end(), f) != live.end(); };
        for (const MyContact& c : run()->contactListener()->touchingPairs)
            if (!isLive(c.firstFixture) || !isLive(c.secondFixture)) return false;
        return true;
    }

    // Taps the HUD's pause button where it shows.
    void pressPause() {
        ASSERT_NE(hud(), nullptr);
        tapAt(HudLayer::pauseButtonPosition());
    }
    // The overlays laid on the run container (pause screen, revive offer).
    template <class T>
    int overlays() {
        int n = 0;
        if (FullLayer* full = container()) {
            if (VXArray* children = full->children())
                for (uint32_t i = 0; i < children->count(); ++i)
                    if (dynamic_cast<T*>(children->objectAtIndex(i))) ++n;
        }
        return n;
    }

    // Sends the player falling over the middle of the newest gap, just above
    // the ground line: the next tick's step takes it below (a body already
    // below the line when a tick begins is thrown back up, as after a
    // revive).
    void dropPlayerIntoAGap() {
        const double gap = isTabletIdiom() ? kTabletGround.gap : kPhoneGround.gap;
        const float x = run()->nextloc().x - static_cast<float>(gap / 2.0);
        playerBody()->SetTransform(b2Vec2(x, 0.05f), 0.0f);
        playerBody()->SetLinearVelocity(b2Vec2(5.0f, -12.0f));
    }

    // The screen shows the image where it stands: `at` is where the image's
    // point at the fraction (fx, fy) of its size from its top left is drawn
    // (1:1). The comparison is made at the flat, opaque spot of the image
    // nearest to that point, where the filtering of a picture drawn a
    // fraction of a pixel off changes little.
    ::testing::AssertionResult showsImageNear(CGPoint at, const std::string& resource, float fx, float fy) {
        // The file the texture cache loads for the name (its "-hd" variant at
        // content scale 2).
        std::unique_ptr<vxp::Image> image =
            vxp::Image::imageWithContentsOfFile(VXFileUtils::fullPathFromRelativePath(resource));
        if (!image) return ::testing::AssertionFailure() << "no image " << resource;
        const int w = static_cast<int>(image->width()), h = static_cast<int>(image->height());
        auto pixel = [&image](int x, int y) {
            const uint8_t* p = image->pixelAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            return VXRGBA{p[0], p[1], p[2], p[3]};
        };
        // Alike: the (2 reach + 1)^2 pixels about it within 10 of it.
        auto flat = [&](int x, int y, int reach) {
            if (x < reach || y < reach || x >= w - reach || y >= h - reach) return false;
            const VXRGBA c = pixel(x, y);
            if (c.a != 255) return false;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const VXRGBA n = pixel(x + dx, y + dy);
                    if (n.a != 255 || !vxColorNear(n, c, 10)) return false;
                }
            return true;
        };
        const int cx = static_cast<int>(fx * static_cast<float>(w)), cy = static_cast<int>(fy * static_cast<float>(h));
        // 5 x 5 alike, else (lettering has few such spots) 3 x 3.
        for (int reach = 2; reach >= 1; --reach)
            for (int r = 0; r <= 24; ++r)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        if (std::max(std::abs(dx), std::abs(dy)) != r || !flat(cx + dx, cy + dy, reach)) continue;
                        const float scale = __vxContentScaleFactor;
                        const CGPoint where =
                            CGPointMake(at.x + static_cast<float>(dx) / scale, at.y - static_cast<float>(dy) / scale);
                        VXRGBA got = pixelAt(where);
                        got.a = 255;
                        return vxColorNear(got, pixel(cx + dx, cy + dy), 10)
                               << " (" << resource << " at " << where.x << ", " << where.y << ")";
                    }
        return ::testing::AssertionFailure() << resource << " has no flat spot near (" << fx << ", " << fy << ")";
    }

    // The world takes one step a frame over the next n frames: the run's
    // tick is scheduled and nothing of the run is paused.
    ::testing::AssertionResult runGoesOnFor(int n) {
        GameLayer* layer = run();
        if (!layer) return ::testing::AssertionFailure() << "no run";
        const uint64_t steps = layer->worldSteps();
        frames(n);
        if (layer->worldSteps() == steps + static_cast<uint64_t>(n)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (layer->worldSteps() - steps) << " steps in " << n << " frames";
    }

    // With a revive left, the player falls into a gap: the offer comes,
    // laid over the paused run; null (with a failure) when it did not.
    ReviveLayer* fallWithAReviveLeft() {
        revivesLeft = 1;
        dropPlayerIntoAGap();
        frames(1);
        ReviveLayer* offer = runningLayer<ReviveLayer>();
        if (!offer) ADD_FAILURE() << "no revive offer";
        return offer;
    }

    // The nodes of a tree (the node itself included).
    static int countNodes(VXNode* node) {
        int n = 1;
        if (VXArray* children = node->children())
            for (uint32_t i = 0; i < children->count(); ++i)
                n += countNodes(static_cast<VXNode*>(children->objectAtIndex(i)));
        return n;
    }
};
