// The point renderer: array and buffer, the point of a particle, the upload
// and the draw, and the limits of what a point shows.
#include "VXParticleSystemPoint.h"

#include <cstddef>
#include <cstdlib>

#include "VXConfiguration.h"
#include "GL/vxGL.h"

// Turns each live particle into one vertex that GL expands to a textured square. Set-up allocates
// a zeroed array and a GL buffer of the same size. The step then writes points into the array by
// particleIdx_, postStep copies the live part to the buffer, and draw reads only the buffer, so a
// change to the array shows after the next upload. The setters at the end guard the ranges a point
// can show, then hand the value to the base class.
static_assert(sizeof(vxPointSprite) == 16, "a point is 16 packed bytes");
static_assert(offsetof(vxPointSprite, color) == 8 && offsetof(vxPointSprite, size) == 12,
              "a point is position, colour, size");

namespace {

// Both ends are allowed, and NaN is refused because it fails both comparisons.
bool pointSize(float size) { return size >= 0.0f && size <= 64.0f; }

}  // namespace

VXParticleSystemPoint* VXParticleSystemPoint::particleWithFile(const std::string& plistFile) {
    // initWithFile reaches initWithTotalParticles through a virtual call, so the list's
    // maxParticles sizes the point array made here.
    return vxNewAutoreleased<VXParticleSystemPoint>(
        [&](VXParticleSystemPoint* p) { return p->initWithFile(plistFile); });
}

bool VXParticleSystemPoint::initWithTotalParticles(uint32_t numberOfParticles) {
    // Checked before the core schedules anything.
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    if (!conf->supportsPointSprites() || !conf->supportsPointSizeArray()) {
        vxLog(
            "vexel: VXParticleSystemPoint: this GL has no point sprites (GL_OES_point_sprite) or point size "
            "arrays (GL_OES_point_size_array)");
        return false;
    }
    if (!VXParticleSystem::initWithTotalParticles(numberOfParticles)) return false;

    // calloc may return null for zero elements, which would look like lack of memory, so an empty
    // pool still gets one slot.
    const size_t slots = numberOfParticles ? size_t(numberOfParticles) : size_t(1);
    vertices_ = static_cast<vxPointSprite*>(std::calloc(slots, sizeof(vxPointSprite)));
    if (!vertices_) {
        vxLog("vexel: Particle system: not enough memory");
        // The base class is already initialised here, so the failure goes through
        // refuseAfterCreation and not a plain false.
        return refuseAfterCreation();
    }
    verticesID_ = newVertexBuffer(sizeof(vxPointSprite) * slots, vertices_);
    return true;
}

VXParticleSystemPoint::~VXParticleSystemPoint() {
    std::free(vertices_);
    deleteVertexBuffer(verticesID_);
}

void VXParticleSystemPoint::updateQuadWithParticle(sVXParticle* p, CGPoint newPosition) {
    // particleIdx_ must already be the slot of this particle. Rotation is not read, since a point
    // can't turn.
    vxPointSprite* point = &vertices_[particleIdx_];
    point->position = vxVertex2F{newPosition.x, newPosition.y};
    point->size = p->size;
    point->color = vxParticleColor4B(p->color);
}

void VXParticleSystemPoint::postStep() {
    // Uploads the front of the array only: 28 live points are 28 * 16 = 448 bytes, whatever the
    // pool's size.
    uploadVertices(verticesID_, sizeof(vxPointSprite) * particleCount_, vertices_);
}

void VXParticleSystemPoint::draw() {
    VXParticleSystem::draw();
    if (particleIdx_ == 0) return;

    // A point has no texture coordinates of its own; left enabled, this array would be read
    // through a pointer that belongs to other geometry.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name() : 0u);
    glEnable(GL_POINT_SPRITE_OES);
    // GL now generates the coordinates across each point, so the whole texture covers it.
    glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);

    constexpr GLsizei stride = sizeof(vxPointSprite);
    glBindBuffer(GL_ARRAY_BUFFER, verticesID_);
    // With a buffer bound, the pointer arguments are byte offsets into it: 0 for position, 8 for
    // colour, 12 for size.
    glVertexPointer(2, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(offsetof(vxPointSprite, position)));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const GLvoid*>(offsetof(vxPointSprite, color)));
    glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    glPointSizePointerOES(GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(offsetof(vxPointSprite, size)));

    const bool newBlend = blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) glBlendFunc(blendFunc_.src, blendFunc_.dst);

    // Only points the last step wrote (and uploaded) are drawn.
    const uint32_t n = particleIdx_ < particleCount_ ? particleIdx_ : particleCount_;
    glDrawArrays(GL_POINTS, 0, GLsizei(n));

    // Puts back the blend function, bindings and array states changed above, which the next
    // drawing code shares.
    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glDisable(GL_POINT_SPRITE_OES);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// ---------------------------------------------------------------------------
// What a point can show

void VXParticleSystemPoint::setStartSpin(float spin) {
    // Values from a property list don't pass through these setters: initWithDictionary stores them
    // straight into the fields.
    VXAssert(spin == 0.0f, "PointParticleSystem doesn't support spinning");
    VXParticleSystem::setStartSpin(spin);
}

void VXParticleSystemPoint::setStartSpinVar(float v) {
    VXAssert(v == 0.0f, "PointParticleSystem doesn't support spinning");
    VXParticleSystem::setStartSpinVar(v);
}

void VXParticleSystemPoint::setEndSpin(float spin) {
    VXAssert(spin == 0.0f, "PointParticleSystem doesn't support spinning");
    VXParticleSystem::setEndSpin(spin);
}

void VXParticleSystemPoint::setEndSpinVar(float v) {
    VXAssert(v == 0.0f, "PointParticleSystem doesn't support spinning");
    VXParticleSystem::setEndSpinVar(v);
}

void VXParticleSystemPoint::setStartSize(float size) {
    VXAssert(pointSize(size), "PointParticleSystem only supports 0 <= size <= 64");
    VXParticleSystem::setStartSize(size);
}

void VXParticleSystemPoint::setEndSize(float size) {
    // The "unchanged" marker is negative and would fail the range test, so it is accepted
    // separately: -1 passes, -2 and 65 don't.
    VXAssert(size == VXParticleSizeUnchanged || pointSize(size), "PointParticleSystem only supports 0 <= size <= 64");
    VXParticleSystem::setEndSize(size);
}
