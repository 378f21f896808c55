// The quad renderer: arrays and buffer, texture coordinates, the quad of a
// particle, the upload and the draw.
#include "VXParticleSystemQuad.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "VXSpriteFrame.h"
#include "GL/vxGL.h"
#include "Support/vxMacros.h"

// Draws each particle as a textured square of two triangles that can turn. Positions and colours
// are rewritten for each particle in the step, while texture coordinates and indices are filled in
// for the whole pool beforehand and left alone until the texture or rect changes. The step writes
// quads_ by particleIdx_, postStep uploads the live part, and draw reads it back from the vertex
// buffer. Texture coordinates reach GL with that same upload, so a new texture's coordinates show
// after the next postStep.
static_assert(sizeof(vxV2F_C4B_T2F) == 20, "a particle vertex is 20 packed bytes");
static_assert(sizeof(vxV2F_C4B_T2F_Quad) == 80, "a particle quad is 80 bytes");
static_assert(offsetof(vxV2F_C4B_T2F, colors) == 8 && offsetof(vxV2F_C4B_T2F, texCoords) == 12,
              "a particle vertex is position, colour, texture coordinates");

namespace {

// Textures are compared by GL name in this code, with 0 standing for no texture.
uint32_t nameOf(const VXTexture2D* t) { return t ? t->name() : 0u; }

}  // namespace

VXParticleSystemQuad* VXParticleSystemQuad::particleWithFile(const std::string& plistFile) {
    return vxNewAutoreleased<VXParticleSystemQuad>(
        [&](VXParticleSystemQuad* p) { return p->initWithFile(plistFile); });
}

bool VXParticleSystemQuad::initWithTotalParticles(uint32_t numberOfParticles) {
    // Checked before the core schedules anything.
    if (numberOfParticles > kMaxIndexedQuads) {
        // Each quad has four vertices of its own and a 16-bit index reaches 65536 vertices, so
        // 16384 quads is the most such indices can address.
        vxLog("vexel: VXParticleSystemQuad: %u particles are more than the %u that 16-bit indices can draw",
              numberOfParticles, kMaxIndexedQuads);
        return false;
    }
    if (!VXParticleSystem::initWithTotalParticles(numberOfParticles)) return false;

    // One slot at least, because calloc may return null for a size of zero and that would be taken
    // for lack of memory.
    const size_t slots = numberOfParticles ? size_t(numberOfParticles) : size_t(1);
    quads_ = static_cast<vxV2F_C4B_T2F_Quad*>(std::calloc(slots, sizeof(vxV2F_C4B_T2F_Quad)));
    indices_ = static_cast<uint16_t*>(std::calloc(slots * 6, sizeof(uint16_t)));
    if (!quads_ || !indices_) {
        vxLog("vexel: Particle system: not enough memory");
        // One of the two may have been allocated. Both pointers are cleared after the free so that
        // the destructor doesn't free them again.
        std::free(quads_);
        std::free(indices_);
        quads_ = nullptr;
        indices_ = nullptr;
        return refuseAfterCreation();
    }

    // No texture yet: the coordinates come with the first one.
    initTexCoordsWithRect(CGRectMake(0.0f, 0.0f, texture_ ? float(texture_->pixelsWide()) : 0.0f,
                                     texture_ ? float(texture_->pixelsHigh()) : 0.0f));
    initIndices();

    quadsID_ = newVertexBuffer(sizeof(vxV2F_C4B_T2F_Quad) * slots, quads_);
    return true;
}

VXParticleSystemQuad::~VXParticleSystemQuad() {
    std::free(quads_);
    std::free(indices_);
    deleteVertexBuffer(quadsID_);
    // The index buffer is made in initIndices and may not exist, after a failed set-up or when GL
    // gave no name.
    if (indicesID_) {
        GLuint name = indicesID_;
        glDeleteBuffers(1, &name);
    }
}

// ---------------------------------------------------------------------------
// Texture

void VXParticleSystemQuad::initTexCoordsWithRect(CGRect pointRect) {
    // Without a texture there is no size to divide by. The coordinates stay as they are until
    // setTexture calls this again.
    if (!texture_ || !quads_) return;
    const CGRect rect = vxRectPointsToPixels(pointRect);
    const float wide = static_cast<float>(texture_->pixelsWide());
    const float high = static_cast<float>(texture_->pixelsHigh());
    if (wide <= 0.0f || high <= 0.0f) return;

    // Half a texel in from every edge.
    const float left = (rect.origin.x * 2.0f + 1.0f) / (wide * 2.0f);
    // For a full 32 x 32 pixel rect of a 32 x 32 texture, left is 1/64 and right is 1/64 + 62/64 =
    // 63/64. Sampling at texel centres keeps linear filtering from mixing in texels outside the
    // rect.
    const float right = left + (rect.size.width * 2.0f - 2.0f) / (wide * 2.0f);
    const float top = (rect.origin.y * 2.0f + 1.0f) / (high * 2.0f);
    const float bottom = top + (rect.size.height * 2.0f - 2.0f) / (high * 2.0f);

    // Covers the whole pool, not just live particles, because updateQuadWithParticle never writes
    // coordinates and any slot may come into use later.
    for (uint32_t i = 0; i < allocatedParticles_; ++i) {
        vxV2F_C4B_T2F_Quad& q = quads_[i];
        // The rect's y grows downwards in the image, so the larger coordinate, bottom, goes to the
        // lower corners.
        q.bl.texCoords = vxTex2F{left, bottom};
        q.br.texCoords = vxTex2F{right, bottom};
        q.tl.texCoords = vxTex2F{left, top};
        q.tr.texCoords = vxTex2F{right, top};
    }
}

void VXParticleSystemQuad::setTexture(VXTexture2D* texture, CGRect rect) {
    // The qualified call matters: the one-argument setTexture of this class calls back into this
    // method and would recurse without end. The texture must be set before the coordinates, which
    // are computed from texture_.
    if (nameOf(texture) != nameOf(texture_)) VXParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void VXParticleSystemQuad::setTexture(VXTexture2D* texture) {
    // The size is in points, as initTexCoordsWithRect expects; it converts to pixels itself.
    const CGSize size = texture ? texture->contentSize() : CGSizeZero;
    setTexture(texture, CGRectMake(0.0f, 0.0f, size.width, size.height));
}

void VXParticleSystemQuad::setDisplayFrame(VXSpriteFrame* spriteFrame) {
    if (!spriteFrame) return;
    // A quad is centred on its particle's position, with nowhere to apply a frame's offset.
    VXAssert(CGPointEqualToPoint(spriteFrame->offsetInPixels(), CGPointZero),
             "QuadParticle only supports SpriteFrames with no offsets");
    if (nameOf(spriteFrame->texture()) != nameOf(texture_)) setTexture(spriteFrame->texture());
}

void VXParticleSystemQuad::initIndices() {
    if (!indices_) return;
    vxgl::fillQuadIndices(indices_, allocatedParticles_);
    // A second call keeps the existing buffer name and only refills its contents.
    if (!indicesID_) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        indicesID_ = name;
        // Not an error: indicesID_ stays 0 and draw takes the indices from indices_ instead.
        if (!indicesID_) return;
    }
    const size_t slots = allocatedParticles_ ? size_t(allocatedParticles_) : size_t(1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indicesID_);
    // Static, because the index pattern depends only on the slot number and not on what the
    // particles do.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(slots * 6 * sizeof(uint16_t)), indices_, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---------------------------------------------------------------------------
// The frame

void VXParticleSystemQuad::updateQuadWithParticle(sVXParticle* p, CGPoint newPosition) {
    vxV2F_C4B_T2F_Quad* quad = &quads_[particleIdx_];

    const vxColor4B color = vxParticleColor4B(p->color);
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    // The size is the full side, so a size of 16 puts the corners 8 away from the centre on each
    // axis.
    const float h = p->size / 2.0f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (p->rotation != 0.0f) {
        // Clockwise degrees.
        const float r = p->rotation * -vxRadiansPerDegree;
        const float c = std::cos(r);
        const float s = std::sin(r);
        // Each corner is its offset from the centre turned by r, then moved to the position. With
        // h = 8 and a rotation of 90, c is 0 and s is -1, so the lower left corner (-8, -8) lands
        // at (-8, 8), the upper left: a clockwise quarter turn.
        quad->bl.vertices = vxVertex2F{-h * c + h * s + x, -h * s - h * c + y};
        quad->br.vertices = vxVertex2F{h * c + h * s + x, h * s - h * c + y};
        quad->tl.vertices = vxVertex2F{-h * c - h * s + x, -h * s + h * c + y};
        quad->tr.vertices = vxVertex2F{h * c - h * s + x, h * s + h * c + y};
    } else {
        // The same corners without sine and cosine, for particles that aren't turned.
        quad->bl.vertices = vxVertex2F{x - h, y - h};
        quad->br.vertices = vxVertex2F{x + h, y - h};
        quad->tl.vertices = vxVertex2F{x - h, y + h};
        quad->tr.vertices = vxVertex2F{x + h, y + h};
    }
}

// Sends the first particleCount_ quads, 80 bytes each, so live particles must sit at the front of
// the array.
void VXParticleSystemQuad::postStep() { uploadVertices(quadsID_, sizeof(vxV2F_C4B_T2F_Quad) * particleCount_, quads_); }

void VXParticleSystemQuad::draw() {
    VXParticleSystem::draw();
    // After a complete step, the write index has gone past every live particle, so the two counts
    // agree.
    VXAssert(particleIdx_ == particleCount_, "Abnormal error in particle quad");

    glBindTexture(GL_TEXTURE_2D, nameOf(texture_));
    glBindBuffer(GL_ARRAY_BUFFER, quadsID_);

    constexpr GLsizei stride = sizeof(vxV2F_C4B_T2F);
    // These are byte offsets into the bound vertex buffer. The body enables no client arrays and
    // counts on position, colour and texture coordinates being on already.
    glVertexPointer(2, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(offsetof(vxV2F_C4B_T2F, vertices)));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const GLvoid*>(offsetof(vxV2F_C4B_T2F, colors)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(offsetof(vxV2F_C4B_T2F, texCoords)));

    const bool newBlend = blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) glBlendFunc(blendFunc_.src, blendFunc_.dst);

    // Only quads the last step wrote (and uploaded) are drawn.
    const uint32_t n = particleIdx_ < particleCount_ ? particleIdx_ : particleCount_;
    if (indicesID_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indicesID_);
        // With an index buffer bound, the null pointer means offset 0 in that buffer. Six indices
        // make one quad, so 10 quads draw 60.
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        // No index buffer is bound on this path, so GL reads the indices from memory; this is why
        // indices_ is kept after its upload.
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, indices_);
    }

    // The rest of the drawing code gets back the premultiplied-alpha blend that the test above
    // treats as the default.
    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
