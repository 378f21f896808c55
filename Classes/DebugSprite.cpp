/*
 * Ties a debug drawer's lifetime to a sprite: the world borrows a raw pointer to it at
 * initialisation and loses it before the delete.
 */
#include "DebugSprite.h"

#include "GameState.h"

DebugSprite* DebugSprite::spriteWithWorld(b2World* world) {
    return vxNewAutoreleased<DebugSprite>([world](DebugSprite* sprite) { return sprite->initWithWorld(world); });
}

bool DebugSprite::initWithWorld(b2World* world) {
    // Failing here leaves both pointers null, so the destructor has nothing to detach or delete.
    if (!VXSprite::init()) return false;
    m_world = world;
    m_debugDraw = new GLESDebugDraw(static_cast<float>(ptm_ratio));
    if (m_world) m_world->SetDebugDraw(m_debugDraw);
    m_debugDraw->SetFlags(b2Draw::e_shapeBit);
    return true;
}

DebugSprite::~DebugSprite() {
    detachFromWorld();
    delete m_debugDraw;
    m_debugDraw = nullptr;
}

void DebugSprite::detachFromWorld() {
    if (m_world) m_world->SetDebugDraw(nullptr);
    m_world = nullptr;
}

void DebugSprite::draw() {
    VXSprite::draw();
    drawDebugDataOf(m_world);
}
