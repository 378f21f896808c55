#include "DebugSprite.h"

#include "GameState.h"
#include "vxGL.h"

DebugSprite* DebugSprite::spriteWithWorld(b2World* world) {
    auto* sprite = new DebugSprite();
    return vxAutoreleased(sprite, sprite->initWithWorld(world));
}

bool DebugSprite::initWithWorld(b2World* world) {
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
    if (!m_world) return;
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    m_world->DebugDraw();
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}
