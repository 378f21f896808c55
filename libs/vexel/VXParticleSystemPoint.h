// VXParticleSystemPoint: draws every live particle as one point sprite, a
// textured square of the particle's size in pixels, never turned.
//
// One vertex a particle (position, colour, size) in memory and in one GL
// vertex buffer made for the whole pool; the frame step writes the live
// ones, postStep uploads them, draw draws them as points with the
// point-sprite and point-size-array extensions. A GL without those
// extensions refuses the renderer. The particles' birth values are limited
// to what a point can show: no spin, sizes 0 to 64 points.
#pragma once

#include <cstdint>
#include <string>

#include "VXParticleSystem.h"
#include "vxTypes.h"

// One point: its position and size in pixels and its colour.
struct vxPointSprite {
    vxVertex2F position;
    vxColor4B color;
    float size = 0.0f;
};

class VXParticleSystemPoint : public VXParticleSystem {
public:
    VXParticleSystemPoint() = default;

    // A new autoreleased point emitter read from a property-list file.
    static VXParticleSystemPoint* particleWithFile(const std::string& plistFile);

    // The core's pool, the vertices and the vertex buffer (GL_DYNAMIC_DRAW,
    // the whole pool). False after "vexel: Particle system: not enough
    // memory" when the array can't be had, and after a log line when GL has
    // no point sprites or point size arrays.
    bool initWithTotalParticles(uint32_t numberOfParticles) override;

    void updateQuadWithParticle(sVXParticle* particle, CGPoint newPosition) override;
    // The live points into the vertex buffer.
    void postStep() override;
    // The points handed over in the last step; nothing without any.
    void draw() override;

    // Each asserts "PointParticleSystem doesn't support spinning" unless
    // the value is 0.
    void setStartSpin(float spin) override;
    void setStartSpinVar(float v) override;
    void setEndSpin(float spin) override;
    void setEndSpinVar(float v) override;
    // Assert "PointParticleSystem only supports 0 <= size <= 64" outside
    // that range (-1, keep the start size, is allowed for the end size).
    void setStartSize(float size) override;
    void setEndSize(float size) override;

    const vxPointSprite* vertices() const { return vertices_; }
    uint32_t verticesID() const { return verticesID_; }

protected:
    // Frees the array and deletes the buffer.
    ~VXParticleSystemPoint() override;

    vxPointSprite* vertices_ = nullptr;
    uint32_t verticesID_ = 0;
};
