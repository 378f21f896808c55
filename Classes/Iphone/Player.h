// Player: the runner. A layer holding the character's sprite (tag 0) with
// its run, jump and hurt animations, and the character's dynamic body in the
// run's physics world, whose user data is that sprite.
//
// The run layer sends it everything: jumps on taps, the per-tick update
// (run animation and running speed), the camera follow, position queries,
// the blink of hit immunity and the hurt that ends the running. The one
// thing the player decides itself is its countdown to the game-over screen:
// playerHurt: schedules countDown: every frame, which counts countTime2
// down while the run is paused and shows the game-over screen when it runs
// out, or stops at the first frame the run is no longer paused (a revive).
//
// Physics units are metres; the screen is in points, ptm_ratio points a
// metre. The body's polygon is given in phone points and scaled by g_fx,
// g_fy.
#pragma once

#include <box2d/box2d.h>

#include "VXAction.h"
#include "VXLayer.h"
#include "VXScene.h"
#include "VXSprite.h"

struct ScreenFlow;

class Player : public VXLayer {
public:
    Player() = default;

    // Builds the sprite with its animations and the body in the world.
    virtual bool initWithWorld(b2World* world);

    // ---- Movement.
    // Jump animation, impulse (0, 20) at the centre; (0, 140) on a tablet.
    void playerJumps();
    // Impulse (0, 10); (0, 70) on a tablet. The animation stays.
    void playerDoubleJumps();
    // Jump animation; the body lifted 3 g_fy metres, then a jump's impulse.
    void playerHurtJumps();
    // Restarts the run animation when grounded and idle; sets the running
    // speed g_fx (5 + additionalSpeed) m/s, keeping the vertical speed.
    void updatePlayer();
    // Moves the layer's camera so the player stays 120 g_fx points from the
    // left edge.
    void followWithCameraFromLayer(VXLayer* layer);

    // ---- Queries and looks.
    // The body's position times ptm_ratio: points.
    CGPoint getPosition();
    // Opacity 150 (true) or 255 (false).
    void blink(bool dim);
    // The body's y less 0.53 g_fy metres, truncated, as a signed byte.
    int8_t footPosition();

    // ---- The end of the running.
    // isPlayerRunning NO, the hurt animation, countTime2 = seconds x 100
    // frames, countDown: scheduled every frame.
    void playerHurt(float seconds);
    // One frame of the countdown (the time step is not read).
    void countDown(vxTime dt);

    // ---- Properties.
    VXSprite* playerSprite() const { return playerSprite_; }
    void setPlayerSprite(VXSprite* sprite) { playerSprite_ = sprite; }
    VXAction* walkAction() const { return walkAction_; }
    void setWalkAction(VXAction* action) { walkAction_ = action; }
    VXAction* jumpAction() const { return jumpAction_; }
    void setJumpAction(VXAction* action) { jumpAction_ = action; }
    VXAction* hurtAction() const { return hurtAction_; }
    void setHurtAction(VXAction* action) { hurtAction_ = action; }
    b2Body* body() const { return body_; }
    b2Fixture* actualBody() const { return actualBody_; }

protected:
    // Drops the unused cached frames and textures, the sprite and the three
    // actions, and the children with clean-up.
    ~Player() override;

    // The animations' frame delays, seconds (their values are in Player.cpp).
    static const float kRunFrameDelay;
    static const float kJumpFrameDelay;
    static const float kHurtFrameDelay;

    VXRef<VXSprite> playerSprite_;
    VXRef<VXAction> walkAction_;
    VXRef<VXAction> jumpAction_;
    VXRef<VXAction> hurtAction_;
    // ---- What a layout of its own (the tablet twin) changes; the phone's
    // values here.
    // The frames, the sprite and the three actions (initWithWorld's steps
    // 2 to 4); false when the sprite can't be made.
    virtual bool makeSpriteAndActions();
    // (2 g_fx, (H / 2 + 60 g_fy) / ptm_ratio) metres.
    virtual b2Vec2 startPosition(CGSize winSize) const;
    // The outline of both fixtures, in metres.
    virtual b2PolygonShape bodyPolygon() const;
    // Upward impulses: 20 (140 on a tablet) and 10 (70); the hurt jump's
    // lift, 3 g_fy metres.
    virtual float jumpImpulse() const;
    virtual float doubleJumpImpulse() const;
    virtual float hurtLift() const;
    // g_fx (5 + additionalSpeed) m/s, summed in double precision.
    virtual float runningSpeed() const;
    // The camera keeps the player this far from the left edge (120 g_fx
    // points), looking from this height (-20 g_fy points).
    virtual float cameraLead() const;
    virtual float cameraY() const;
    // 0.53 g_fy metres.
    virtual float footOffset() const;
    // The screens the countdown leads to: the phone classes' game-over
    // screen (a twin answers with the twins').
    virtual const ScreenFlow& flow() const;

    b2FixtureDef fixtureDef_;       // the solid fixture's definition
    b2Body* body_ = nullptr;        // owned by the world
    b2Fixture* actualBody_ = nullptr;  // the solid fixture, owned by the body
};
