// VXParticleSystemQuad: draws every live particle as a textured, coloured
// square of two triangles, turned by the particle's rotation.
//
// The pool's quads live in memory and in one GL vertex buffer made for the
// whole pool. During the frame step each live particle writes its quad
// (updateQuadWithParticle, in index order), postStep uploads the live part,
// and draw draws it with one call through a fixed index array, kept in a GL
// index buffer beside the array so that it never travels again. All quads
// share the texture coordinates of the texture rectangle, written when the
// texture changes, never per frame.
//
// Indices are 16-bit: a pool of more than kMaxIndexedQuads
// is refused.
#pragma once

#include <cstdint>
#include <string>

#include "VXParticleSystem.h"
#include "Support/vxLimits.h"
#include "vxTypes.h"

class VXSpriteFrame;

class VXParticleSystemQuad : public VXParticleSystem {
public:
    VXParticleSystemQuad() = default;

    // A new autoreleased quad emitter read from a property-list file.
    static VXParticleSystemQuad* particleWithFile(const std::string& plistFile);

    // The core's pool, the quads (zeroed) and indices, and the vertex buffer
    // (GL_DYNAMIC_DRAW, the whole pool). False after "vexel: Particle
    // system: not enough memory" when an array can't be had, or after a log
    // line for a pool larger than 16-bit indices reach.
    bool initWithTotalParticles(uint32_t numberOfParticles) override;

    // The texture coordinates of every quad: the rectangle (points) inset
    // by half a texel on each side, its first row at the quads' top. Nothing
    // without a texture.
    void initTexCoordsWithRect(CGRect pointRect);
    // A texture of another GL name goes through the core's setter (blend
    // rule); the coordinates are set from the rectangle (points) in every
    // case.
    void setTexture(VXTexture2D* texture, CGRect rect);
    // The whole image.
    void setTexture(VXTexture2D* texture) override;
    // The frame's texture, whole; asserts "QuadParticle only supports
    // SpriteFrames with no offsets" for a frame with an offset.
    void setDisplayFrame(VXSpriteFrame* spriteFrame);
    // (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1) for every particle i, in the
    // array and in the index buffer.
    void initIndices();

    void updateQuadWithParticle(sVXParticle* particle, CGPoint newPosition) override;
    // The live quads into the vertex buffer.
    void postStep() override;
    // The particles handed over in the last step, with the emitter's blend.
    // Asserts "Abnormal error in particle quad" when a particle was added
    // since.
    void draw() override;

    const vxV2F_C4B_T2F_Quad* quads() const { return quads_; }
    const uint16_t* indices() const { return indices_; }

protected:
    // Frees the arrays and deletes the buffer.
    ~VXParticleSystemQuad() override;

    vxV2F_C4B_T2F_Quad* quads_ = nullptr;
    uint16_t* indices_ = nullptr;
    uint32_t quadsID_ = 0;
    // The index buffer; 0 where the context gave none (draw then reads the
    // array).
    uint32_t indicesID_ = 0;
};
