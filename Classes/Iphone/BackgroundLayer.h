// BackgroundLayer: the run's drifting decorations. Five sprites that move a
// little slower than the player, so they slide backwards across the view
// (the layer travels with the run layer's camera), and wrap ahead again once
// the player has left them behind.
//
// The run layer makes one when it loads, adds it to itself at z 0 and feeds
// it the player's previous and current position during its tick; the layer
// has no timer, no touches and no actions of its own. Each sprite's tag is
// its drift class (0 to 4), and the drift factor is looked up from the tag at
// every update.
//
// Layout constants are phone points (480 x 320 landscape), x times g_fx and
// y times g_fy; image names pass through res.
#pragma once

#include <string>

#include "VXLayer.h"
#include "VXScene.h"
#include "VXSprite.h"

class BackgroundLayer : public VXLayer {
public:
    // A new scene holding a new background layer (nothing uses it).
    static VXScene* scene();

    BackgroundLayer() = default;

    // The five sprites of the table (BackgroundLayer.cpp), hung by their
    // upper-left corners, above the ground.
    bool init() override;

    // updateCloudPosition for cloud1 to cloud5, in this order.
    void updateWithPlayerPosition(CGPoint previous, CGPoint current);
    // Wraps the sprite ahead when the player is past its right edge plus
    // the wrap margin (strictly), otherwise drifts it by its factor times the
    // player's movement. Only x changes.
    void updateCloudPosition(VXSprite* cloud, CGPoint previous, CGPoint current);

    // The drift factor of a tag (1 for an unknown tag).
    static float driftFactorForTag(int32_t tag);

    VXSprite* cloud1 = nullptr;  // children; the child list owns them
    VXSprite* cloud2 = nullptr;
    VXSprite* cloud3 = nullptr;
    VXSprite* cloud4 = nullptr;
    VXSprite* cloud5 = nullptr;

protected:
    // Drops the unused cached frames and textures, then the children.
    ~BackgroundLayer() override;

    // One decoration as init places it: its image (the name to load), its
    // tag (drift class) and its upper-left corner, for i = 0 to 4.
    struct CloudPlace {
        std::string image;
        int32_t tag;
        CGPoint upperLeft;
    };
    virtual CloudPlace cloudPlace(int i, CGSize winSize) const;

    // How far past a sprite's right edge the player gets before it wraps,
    // and how far it then jumps ahead besides its own width (points; the
    // phone's scaled by g_fx).
    virtual float wrapMargin() const;
    virtual float wrapJump() const;
};
