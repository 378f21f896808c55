// DebugSprite: a sprite that draws a physics world's debug data. It owns a
// GLESDebugDraw at ptm_ratio pixels a metre, attaches it to the world with
// the shape flag alone (shapes; no joints, boxes, pairs or centres of mass)
// and, each time it is drawn, draws itself and then the world's shapes.
//
// The world is not owned and must outlive the sprite, or be let go first
// with detachFromWorld(). When the sprite goes it takes its drawer off the
// world before deleting it, so a world asked for its debug data afterwards
// draws nothing instead of calling a deleted drawer.
#pragma once

#include <box2d/box2d.h>

#include "GLES-Render.h"
#include "VXSprite.h"

class DebugSprite : public VXSprite {
public:
    // A new autoreleased sprite drawing the world, or null.
    static DebugSprite* spriteWithWorld(b2World* world);

    DebugSprite() = default;

    // The sprite's own initialisation, then the drawer attached to the world.
    virtual bool initWithWorld(b2World* world);

    // The sprite, then the world's debug data with 2D texturing and the
    // colour and texture-coordinate arrays off (the vertex array stays on).
    void draw() override;

    // Takes the drawer off the world and forgets the world.
    void detachFromWorld();

    b2World* world() const { return m_world; }
    GLESDebugDraw* debugDraw() const { return m_debugDraw; }

protected:
    // Detaches the drawer, then deletes it.
    ~DebugSprite() override;

    b2World* m_world = nullptr;            // not owned
    GLESDebugDraw* m_debugDraw = nullptr;  // owned
};
