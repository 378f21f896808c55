// The texture atlas: quads in memory and in a vertex buffer, the static
// index buffer, edits by index with block moves, one draw call a run.
#include "VXTextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "Support/vxDebug.h"
#include "VXTextureCache.h"
#include "GL/vxGL.h"

static_assert(sizeof(vxV3F_C4B_T2F) == 24, "a vertex is 24 packed bytes");
static_assert(sizeof(vxV3F_C4B_T2F_Quad) == 96, "a quad is 96 bytes");

namespace {

constexpr size_t kQuadBytes = sizeof(vxV3F_C4B_T2F_Quad);
constexpr size_t kIndexBytesPerQuad = 6 * sizeof(uint16_t);
// The slots one draw reaches from its vertex arrays' start.
constexpr uint32_t kQuadsPerRun = kMaxIndexedQuads;

// Memory for `count` slots; a capacity of 0 still gets a block, so that a
// null array always means "no memory".
size_t slots(uint32_t count) { return count ? count : 1; }

}  // namespace

VXTextureAtlas* VXTextureAtlas::textureAtlasWithFile(const std::string& file, uint32_t capacity) {
    return vxNewAutoreleased<VXTextureAtlas>(
        [&](VXTextureAtlas* atlas) { return atlas->initWithFile(file, capacity); });
}

VXTextureAtlas* VXTextureAtlas::textureAtlasWithTexture(VXTexture2D* texture, uint32_t capacity) {
    return vxNewAutoreleased<VXTextureAtlas>(
        [&](VXTextureAtlas* atlas) { return atlas->initWithTexture(texture, capacity); });
}

bool VXTextureAtlas::initWithFile(const std::string& file, uint32_t capacity) {
    VXTexture2D* tex = file.empty() ? nullptr : VXTextureCache::sharedTextureCache()->addImage(file);
    if (!tex) {
        vxLog("vexel: Could not open file: %@", file);
        return false;
    }
    return initWithTexture(tex, capacity);
}

bool VXTextureAtlas::initWithTexture(VXTexture2D* texture, uint32_t capacity) {
    VXAssert(quads_ == nullptr && indices_ == nullptr, "VXTextureAtlas re-initialization is not allowed");
    if (quads_ || indices_) return false;
    if (capacity > kMaxTextureAtlasQuads) {
        vxLog("vexel: VXTextureAtlas: capacity %u is more than the %u quads an atlas holds", capacity,
              kMaxTextureAtlasQuads);
        return false;
    }

    capacity_ = capacity;
    totalQuads_ = 0;
    texture_ = texture;

    quads_ = static_cast<vxV3F_C4B_T2F_Quad*>(std::calloc(slots(capacity_), kQuadBytes));
    indices_ = static_cast<uint16_t*>(std::calloc(slots(capacity_), kIndexBytesPerQuad));
    if (!quads_ || !indices_) {
        vxLog("vexel: VXTextureAtlas: not enough memory");
        freeArrays();
        return false;
    }

    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    buffersVBO_[0] = buffers[0];
    buffersVBO_[1] = buffers[1];
    dirty_ = true;
    initIndices();
    return true;
}

void VXTextureAtlas::initIndices() {
    // Every run's slots hold the first run's pattern: a slot's indices count
    // from its run's first vertex, where that run's vertex arrays start. (So
    // past the first run no slot holds 4i, which 16 bits can't; what it
    // holds is what draws it.)
    for (uint32_t first = 0; first < capacity_; first += kQuadsPerRun)
        vxgl::fillQuadIndices(indices_ + size_t(first) * 6, std::min(kQuadsPerRun, capacity_ - first));
    glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * capacity_), quads_, GL_DYNAMIC_DRAW);
    // The first run's indices serve every run.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kIndexBytesPerQuad * std::min(capacity_, kQuadsPerRun)), indices_,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VXTextureAtlas::freeArrays() {
    std::free(quads_);
    std::free(indices_);
    quads_ = nullptr;
    indices_ = nullptr;
    capacity_ = 0;
    totalQuads_ = 0;
}

// ---------------------------------------------------------------------------
// Editing

void VXTextureAtlas::updateQuad(const vxV3F_C4B_T2F_Quad* quad, uint32_t index) {
    VXAssert(index < capacity_, "updateQuadWithTexture: Invalid index");
    if (index >= capacity_ || !quad) return;
    if (index + 1 > totalQuads_) totalQuads_ = index + 1;
    quads_[index] = *quad;
    dirty_ = true;
}

void VXTextureAtlas::insertQuad(const vxV3F_C4B_T2F_Quad* quad, uint32_t index) {
    VXAssert(index < capacity_, "insertQuadWithTexture: Invalid index");
    if (index >= capacity_ || !quad) return;
    VXAssert(totalQuads_ + 1 <= capacity_, "invalid totalQuads");
    if (totalQuads_ + 1 > capacity_) return;
    totalQuads_++;

    // The quads at index and after it move up one slot; an index at or
    // beyond the end moves none.
    if (index + 1 < totalQuads_) {
        const uint32_t remaining = totalQuads_ - index - 1;
        std::memmove(static_cast<void*>(&quads_[index + 1]), &quads_[index], kQuadBytes * remaining);
    }
    quads_[index] = *quad;
    dirty_ = true;
}

void VXTextureAtlas::insertQuadFromIndex(uint32_t oldIndex, uint32_t newIndex) {
    VXAssert(newIndex < totalQuads_, "insertQuadFromIndex:atIndex: Invalid index");
    VXAssert(oldIndex < totalQuads_, "insertQuadFromIndex:atIndex: Invalid index");
    if (newIndex >= totalQuads_ || oldIndex >= totalQuads_) return;
    if (oldIndex == newIndex) return;

    const vxV3F_C4B_T2F_Quad saved = quads_[oldIndex];
    if (newIndex < oldIndex) {
        // new .. old-1 up by one.
        std::memmove(&quads_[newIndex + 1], &quads_[newIndex], kQuadBytes * (oldIndex - newIndex));
    } else {
        // old+1 .. new down by one.
        std::memmove(&quads_[oldIndex], &quads_[oldIndex + 1], kQuadBytes * (newIndex - oldIndex));
    }
    quads_[newIndex] = saved;
    dirty_ = true;
}

void VXTextureAtlas::removeQuadAtIndex(uint32_t index) {
    VXAssert(index < totalQuads_, "removeQuadAtIndex: Invalid index");
    if (index >= totalQuads_) return;
    const uint32_t remaining = totalQuads_ - 1 - index;
    if (remaining > 0) std::memmove(&quads_[index], &quads_[index + 1], kQuadBytes * remaining);
    totalQuads_--;
    dirty_ = true;
}

void VXTextureAtlas::removeAllQuads() { totalQuads_ = 0; }

bool VXTextureAtlas::resizeCapacity(uint32_t newCapacity) {
    if (newCapacity == capacity_ && quads_ && indices_) return true;
    if (newCapacity > kMaxTextureAtlasQuads) {
        vxLog("vexel: VXTextureAtlas: capacity %u is more than the %u quads an atlas holds", newCapacity,
              kMaxTextureAtlasQuads);
        return false;
    }

    const uint32_t oldCapacity = quads_ ? capacity_ : 0;
    if (totalQuads_ > newCapacity) totalQuads_ = newCapacity;
    capacity_ = newCapacity;

    void* tmpQuads = std::realloc(quads_, kQuadBytes * slots(newCapacity));
    void* tmpIndices = tmpQuads ? std::realloc(indices_, kIndexBytesPerQuad * slots(newCapacity)) : nullptr;
    if (!tmpQuads || !tmpIndices) {
        vxLog("vexel: VXTextureAtlas: not enough memory");
        // Whichever block is valid for each array goes.
        if (tmpQuads) quads_ = static_cast<vxV3F_C4B_T2F_Quad*>(tmpQuads);
        if (tmpIndices) indices_ = static_cast<uint16_t*>(tmpIndices);
        freeArrays();
        return false;
    }
    quads_ = static_cast<vxV3F_C4B_T2F_Quad*>(tmpQuads);
    indices_ = static_cast<uint16_t*>(tmpIndices);
    // New slots start empty.
    for (uint32_t i = oldCapacity; i < newCapacity; ++i) quads_[i] = vxV3F_C4B_T2F_Quad();

    if (buffersVBO_[0] == 0 || buffersVBO_[1] == 0) {
        GLuint buffers[2] = {0, 0};
        glGenBuffers(2, buffers);
        buffersVBO_[0] = buffers[0];
        buffersVBO_[1] = buffers[1];
    }
    initIndices();
    dirty_ = true;
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

void VXTextureAtlas::drawQuads() { drawNumberOfQuads(totalQuads_, 0); }

void VXTextureAtlas::drawNumberOfQuads(uint32_t n) { drawNumberOfQuads(n, 0); }

void VXTextureAtlas::drawNumberOfQuads(uint32_t n, uint32_t start) {
    // Only quads the buffers hold are drawn.
    if (!quads_ || start >= capacity_) return;
    if (n > capacity_ - start) n = capacity_ - start;
    if (n == 0) return;

    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name() : 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffersVBO_[0]);
    if (dirty_) {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(kQuadBytes * start), GLsizeiptr(kQuadBytes * n), &quads_[start]);
        dirty_ = false;
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffersVBO_[1]);
    // The range cut where runs end: each piece drawn with the vertex arrays
    // at its run's first quad (no base vertex in OpenGL ES 1.1) and the
    // indices of its place in the run. Within the first run this is one
    // call, the arrays at the buffer's start.
    constexpr GLsizei stride = sizeof(vxV3F_C4B_T2F);
    const uint32_t end = start + n;
    for (uint32_t first = start; first < end;) {
        const uint32_t run = first - first % kQuadsPerRun;
        const uint32_t count = std::min(end, run + kQuadsPerRun) - first;
        const uintptr_t base = uintptr_t(run) * kQuadBytes;
        glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(base + offsetof(vxV3F_C4B_T2F, vertices)));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride,
                       reinterpret_cast<const GLvoid*>(base + offsetof(vxV3F_C4B_T2F, colors)));
        glTexCoordPointer(2, GL_FLOAT, stride,
                          reinterpret_cast<const GLvoid*>(base + offsetof(vxV3F_C4B_T2F, texCoords)));
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const GLvoid*>(uintptr_t(first - run) * kIndexBytesPerQuad));
        first += count;
    }

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

std::string VXTextureAtlas::description() const {
    return vxFormat("<%@ = %08X | totalQuads =  %i>", className(), vxAddr(this), int(totalQuads_));
}

VXTextureAtlas::~VXTextureAtlas() {
    std::free(quads_);
    std::free(indices_);
    if (buffersVBO_[0] || buffersVBO_[1]) {
        GLuint buffers[2] = {buffersVBO_[0], buffersVBO_[1]};
        glDeleteBuffers(2, buffers);
    }
}
