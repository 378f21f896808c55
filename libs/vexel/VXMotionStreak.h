// VXMotionStreak: a node that leaves a fading ribbon along the path it
// travels through the world. Every frame (a timer scheduled on the node
// while it runs) it adds a point to its ribbon when it has moved farther
// than the minimum segment length since the last point, and runs the
// ribbon's clock so that old edges fade out.
//
// The ribbon is the streak's child, placed at minus the streak's world
// position: its points, recorded in world coordinates, draw where they were
// recorded (exactly so while neither the streak nor its ancestors rotate or
// scale).
#pragma once

#include <string>

#include "Support/CGGeometry.h"
#include "VXNode.h"
#include "VXProtocols.h"
#include "VXRibbon.h"
#include "vxTypes.h"

class VXMotionStreak : public VXNode, public VXTextureProtocol {
public:
    VXMotionStreak() = default;

    // The fade time in seconds, the minimum segment length in points, the
    // ribbon's image file, full width in pixels, texture length in pixels and
    // colour. Null (false) when the ribbon can't be made.
    static VXMotionStreak* streakWithFade(float fade, float minSeg, const std::string& image, float width,
                                          float length, vxColor4B color);
    virtual bool initWithFade(float fade, float minSeg, const std::string& image, float width, float length,
                              vxColor4B color);

    // The frame's step: the ribbon follows the streak's world position.
    void update(vxTime dt) override;

    VXRibbon* ribbon() const { return ribbon_; }
    float width() const { return width_; }
    // World position (points) of the last point added; (0, 0) at first.
    CGPoint lastLocation() const { return lastLocation_; }

    // ---- Forwarded to the ribbon (VXTextureProtocol).
    VXTexture2D* texture() override;
    void setTexture(VXTexture2D* texture) override;
    vxBlendFunc blendFunc() override;
    void setBlendFunc(vxBlendFunc blendFunc) override;

protected:
    ~VXMotionStreak() override = default;

    VXRibbon* ribbon_ = nullptr;  // kept by the child list
    float segThreshold_ = 0.0f;
    float width_ = 0.0f;
    CGPoint lastLocation_;
};
