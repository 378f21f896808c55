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
// g_fy. The values (impulses, speeds, the camera, the start, the foot, the
// frame delays) are the table at the top of Player.cpp.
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
    // Jump animation, the jump's upward impulse at the centre.
    void playerJumps();
    // The double jump's upward impulse. The animation stays.
    void playerDoubleJumps();
    // Jump animation; the body lifted by the hurt lift, then a jump's
    // impulse.
    void playerHurtJumps();
    // Restarts the run animation when grounded and idle; sets the running
    // speed (runningSpeed), keeping the vertical speed.
    void updatePlayer();
    // Moves the layer's camera so the player stays cameraLead points from
    // the left edge.
    void followWithCameraFromLayer(VXLayer* layer);

    // ---- Queries and looks.
    // The body's position times ptm_ratio: points.
    CGPoint getPosition();
    // Dimmed (true) or fully opaque (false).
    void blink(bool dim);
    // The body's y less footOffset, truncated, as a signed byte.
    int8_t footPosition();

    // ---- The end of the running.
    // isPlayerRunning NO, the hurt animation, countTime2 = the seconds in
    // countdown frames (countTime2 counts frames, not seconds), countDown:
    // scheduled every frame.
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
    // Where the body starts, metres.
    virtual b2Vec2 startPosition(CGSize winSize) const;
    // The outline of both fixtures, in metres.
    virtual b2PolygonShape bodyPolygon() const;
    // The upward impulses of the jump (a tablet's larger) and the double
    // jump; the hurt jump's lift, metres.
    virtual float jumpImpulse() const;
    virtual float doubleJumpImpulse() const;
    virtual float hurtLift() const;
    // The base speed plus the speed tier (additionalSpeed), scaled by g_fx,
    // summed in double precision; m/s.
    virtual float runningSpeed() const;
    // The camera keeps the player this far from the left edge (points),
    // looking from this height (points).
    virtual float cameraLead() const;
    virtual float cameraY() const;
    // How far the foot sits below the body's origin, metres.
    virtual float footOffset() const;
    // The screens the countdown leads to: the phone classes' game-over
    // screen (a twin answers with the twins').
    virtual const ScreenFlow& flow() const;

    b2FixtureDef fixtureDef_;       // the solid fixture's definition
    b2Body* body_ = nullptr;        // owned by the world
    b2Fixture* actualBody_ = nullptr;  // the solid fixture, owned by the body
};
