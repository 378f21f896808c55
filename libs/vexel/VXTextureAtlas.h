// VXTextureAtlas: many textured quads of one texture, drawn together.
// The quads live in memory and in a GL vertex buffer; a static index buffer
// makes every quad the two triangles (tl, bl, tr) and (br, tr, bl). Edits
// mark the atlas dirty, and the next draw uploads the range it draws.
//
// 16-bit indices reach kMaxIndexedQuads quads from where the vertex arrays
// start, and OpenGL ES 1.1 has no base vertex: an atlas holding more draws
// in runs of that many slots (0 to 16,383, 16,384 to 32,767, ...), each run
// with the vertex arrays pointed at its own first quad and drawn from the
// same indices. So one call draws an atlas of up to 16,384 quads, and one
// call a run draws a larger one.
#pragma once

#include <cstdint>
#include <string>

#include "Support/vxObject.h"
#include "VXTexture2D.h"
#include "Support/vxLimits.h"
#include "vxTypes.h"

class VXTextureAtlas : public VXObject {
public:
    VXTextureAtlas() = default;

    // New atlases, autoreleased; null when they can't be made.
    static VXTextureAtlas* textureAtlasWithFile(const std::string& file, uint32_t capacity);
    static VXTextureAtlas* textureAtlasWithTexture(VXTexture2D* texture, uint32_t capacity);

    // The texture from the texture cache; "vexel: Could not open file: %@"
    // and false when it can't be loaded.
    virtual bool initWithFile(const std::string& file, uint32_t capacity);
    // A capacity beyond kMaxTextureAtlasQuads is refused with a log line.
    virtual bool initWithTexture(VXTexture2D* texture, uint32_t capacity);

    // Asserts "updateQuadWithTexture: Invalid index" unless index < capacity.
    void updateQuad(const vxV3F_C4B_T2F_Quad* quad, uint32_t index);
    // Asserts "insertQuadWithTexture: Invalid index" and "invalid totalQuads".
    void insertQuad(const vxV3F_C4B_T2F_Quad* quad, uint32_t index);
    // Moves the quad at oldIndex to newIndex, shifting the ones between.
    // Asserts "insertQuadFromIndex:atIndex: Invalid index".
    void insertQuadFromIndex(uint32_t oldIndex, uint32_t newIndex);
    // Asserts "removeQuadAtIndex: Invalid index".
    void removeQuadAtIndex(uint32_t index);
    void removeAllQuads();
    // False (after a log line) when the memory can't be had, and then the
    // atlas holds nothing; a capacity beyond kMaxTextureAtlasQuads is
    // refused with a log line and the atlas kept as it was.
    bool resizeCapacity(uint32_t newCapacity);

    // The caller has enabled the vertex, colour and texture-coordinate
    // arrays and set the blend function. A range reaching past the capacity
    // is cut at it; one call a run the range reaches.
    void drawQuads();
    void drawNumberOfQuads(uint32_t n);
    void drawNumberOfQuads(uint32_t n, uint32_t start);

    VXTexture2D* texture() const { return texture_; }
    void setTexture(VXTexture2D* texture) { texture_ = texture; }
    uint32_t capacity() const { return capacity_; }
    uint32_t totalQuads() const { return totalQuads_; }
    // The array itself; edits reach GL at a draw that follows a dirtying
    // edit. setQuads replaces the pointer only (the atlas frees the new
    // array, which must come from malloc, and forgets the old one).
    vxV3F_C4B_T2F_Quad* quads() const { return quads_; }
    void setQuads(vxV3F_C4B_T2F_Quad* quads) { quads_ = quads; }
    // Six a slot; those of slot i are the pattern of i's place in its run
    // (i mod kMaxIndexedQuads), as that run is drawn: 4i, 4i + 1, ... below
    // 16,384, where a run and the atlas start together.
    const uint16_t* indices() const { return indices_; }
    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    // The vertex buffer [0] and the index buffer [1], which holds the
    // indices of the first run's slots alone (every run draws from them).
    uint32_t bufferName(int which) const { return buffersVBO_[which ? 1 : 0]; }

    std::string description() const override;

protected:
    ~VXTextureAtlas() override;

private:
    // Writes the index pattern of every slot and loads both GL buffers.
    void initIndices();
    // Frees both arrays and empties the atlas.
    void freeArrays();

    uint32_t totalQuads_ = 0;
    uint32_t capacity_ = 0;
    vxV3F_C4B_T2F_Quad* quads_ = nullptr;
    uint16_t* indices_ = nullptr;
    VXRef<VXTexture2D> texture_;
    uint32_t buffersVBO_[2] = {0, 0};
    bool dirty_ = false;
};
