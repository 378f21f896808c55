// MainBackLayer: the attract-mode world, a self-running miniature of the
// run that no screen of the game shows (only the tablet main menu's twin
// lays its twin behind its buttons). A physics world of alike flat ground
// pieces with gaps between them, the run's player running on its own
// and jumping near the end of every piece at a fixed rhythm, and a camera
// following it. No score, no hazard, no pickup, no input.
//
// A frame (tick):
//   1. isGrounded from the runner's foot height (airborne a margin above
//      the ground's surface);
//   2. the world stepped as the run steps its own (GameLayer::stepWorld)
//      from an accumulator kept for the class;
//   3. the camera follows the runner, whose run animation and speed are
//      renewed;
//   4. past the jump mark, the runner jumps and the mark moves on;
//   5. one more ground piece when the runner nears the end of the ground;
//   6. sprites follow their bodies.
//
// The ground repeats every piece and gap (the table at the top of
// MainBackLayer.cpp), and the jump mark moves on by about as much, so the
// runner jumps just before every gap.
// Units: metres in the world, points on screen, ptm_ratio points a metre.
#pragma once

#include <box2d/box2d.h>

#include <memory>

#include "VXLayer.h"
#include "VXScene.h"
#include "VXTexture2D.h"

class Player;

class MainBackLayer : public VXLayer {
public:
    // What the phone world and its tablet twin differ in.
    struct Table {
        const char* groundImage;  // the texture of every ground piece, as named
        int32_t firstJumpMark;    // points
        int32_t jumpMarkStep;     // points
    };

    // A new scene holding a new attract-mode world (nothing calls it).
    static VXScene* scene();

    MainBackLayer() = default;

    // The world, the first ground piece and the runner, tick every frame;
    // the speed tier back to 0.
    bool init() override;
    // The run's world (GameLayer::newRunWorld).
    void createWorld();
    // One ground piece at nextloc; nextloc moves past it and its gap.
    void createTerrain();
    // One frame (see above).
    void tick(vxTime dt);

    b2World* world() const { return world_.get(); }
    Player* player() const { return player1_; }
    VXTexture2D* groundTex() const { return groundTex_; }
    b2Vec2 nextloc() const { return nextloc_; }
    float terrainY() const { return terrainY_; }
    int32_t jumpPos() const { return jumpPos_; }

    // The fixed step's accumulator of the class, seconds.
    static double& timeAccumulator();

protected:
    // Drops the unused cached frames and textures, destroys the world with
    // everything in it, then the children.
    ~MainBackLayer() override;

    // The phone's values; the tablet twin has its own.
    virtual const Table& table() const;
    // A new runner (the caller's reference), not yet built.
    virtual Player* newRunner() const;
    // The accumulator this class steps its worlds from.
    virtual double& stepAccumulator() const { return timeAccumulator(); }

    std::unique_ptr<b2World> world_;
    Player* player1_ = nullptr;  // a child
    VXRef<VXTexture2D> groundTex_;
    b2Vec2 nextloc_{0.0f, 0.0f};
    float terrainY_ = 0.0f;
    int32_t jumpPos_ = 0;
};
