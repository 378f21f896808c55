// HelloWorldLayer: the physics demo, a playground for the engine and the
// physics library that no screen of the game opens (only its scene() makes
// one). Every lifted touch drops a 1 m box (32 points) at its point; the
// boxes fall under a gravity that follows the device's tilt through the
// accelerometer, onto a frame of four edges along the window's sides. The
// layer draws the world's shapes through its debug drawer before its
// children (a layer draws itself before its children of z 0), so each box
// shows its outline under its sprite.
//
// It shares nothing with the game: 32 points a metre of its own, not
// ptm_ratio, and the frame's own time step (no fixed step).
//
// Children: a batch node of "blocks.png" (tag 1, z 0) holding one sprite
// per box, each one of the sheet's four 32 x 32 tiles; the label
// "Tap screen" (Marker Felt 32, blue) 50 points below the top.
#pragma once

#include <box2d/box2d.h>

#include "GLES-Render.h"
#include "VXLayer.h"
#include "VXScene.h"

class HelloWorldLayer : public VXLayer {
public:
    // Points per metre of the demo's world.
    static constexpr float kPointsPerMetre = 32.0f;
    // The batch node's tag.
    static constexpr int32_t kTagBatchNode = 1;

    // A new scene holding a new demo layer.
    static VXScene* scene();

    HelloWorldLayer() = default;

    // Touches and the accelerometer on, the world with its frame and drawer,
    // the batch node, one box at the window's centre, the label, and tick
    // every frame.
    bool init() override;

    // One box at the point (points).
    void addNewSpriteWithCoords(CGPoint p);
    // Steps the world by the frame's time (8 velocity, 1 position
    // iteration) and moves every box's sprite to its body.
    void tick(vxTime dt);

    // A box at every lifted touch.
    VXTouchSelectorMask standardTouchSelectors() override;
    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override;

    // Gravity (-10 y, 10 x) m/s^2 from a reading in units of g; a changed
    // gravity wakes the boxes that went to sleep at rest.
    void accelerometer(vxp::Accelerometer* accelerometer, const vxp::Acceleration& acceleration) override;

    // The world's shapes, with 2D texturing and the colour and texture
    // arrays off for the drawing.
    void draw() override;

    b2World* world() const { return world_; }
    GLESDebugDraw* debugDraw() const { return m_debugDraw; }

protected:
    // The world (and its bodies), the drawer, then the children.
    ~HelloWorldLayer() override;

    // The frame: four two-sided edges along the window's sides.
    void createFrame(CGSize winSize);

    b2World* world_ = nullptr;             // owned
    GLESDebugDraw* m_debugDraw = nullptr;  // owned
};
