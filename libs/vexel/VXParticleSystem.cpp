// The particle core: creation, birth, the frame step, the texture and blend,
// the mode properties. The property-list format is read in
// VXParticleSystemPropertyList.cpp.
#include "VXParticleSystem.h"

#include <cmath>
#include <cstdlib>

#include "GL/vxGL.h"
#include "Support/vxMacros.h"
#include "vxNumbers.h"
#include "Support/vxPoint.h"
#include "Support/vxRandom.h"

namespace {

constexpr vxBlendFunc kDefaultBlend = {1u, 771u};   // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
constexpr vxBlendFunc kAlphaBlend = {770u, 771u};   // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
constexpr vxBlendFunc kAdditiveBlend = {770u, 1u};  // GL_SRC_ALPHA, GL_ONE

bool sameBlend(vxBlendFunc a, vxBlendFunc b) { return a.src == b.src && a.dst == b.dst; }

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// (end - start) / timeToLive; a particle that has no time to live is
// retired before it is drawn, so its steps stay 0.
float perSecond(float start, float end, float timeToLive) {
    return timeToLive > 0.0f ? (end - start) / timeToLive : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Random draws

// Twice the fraction is the draw over 2^30, exactly: a power of two scales a
// float without rounding.
float VXParticleSystem::vxRandomMinus1To1() { return vxFractionOfDraw(vxRandomInt()) * 2.0f - 1.0f; }

// ---------------------------------------------------------------------------
// Making emitters

bool VXParticleSystem::init() {
    VXAssert(false, "VXParticleSystem: Init not supported.");
    return false;
}

bool VXParticleSystem::initWithTotalParticles(uint32_t numberOfParticles) {
    if (!VXNode::init()) return false;

    // One block for the whole pool, never resized. A pool of none still
    // gets a block, so that no block always means no memory.
    const size_t records = numberOfParticles ? size_t(numberOfParticles) : size_t(1);
    particles_ = static_cast<sVXParticle*>(std::calloc(records, sizeof(sVXParticle)));
    if (!particles_) {
        vxLog("Particle system: not enough memory");
        return false;
    }
    allocatedParticles_ = numberOfParticles;
    totalParticles_ = numberOfParticles;
    particleCount_ = 0;
    particleIdx_ = 0;

    active_ = true;
    blendFunc_ = kDefaultBlend;
    positionType_ = VXPositionTypeFree;
    emitterMode_ = VXEmitterModeGravity;
    autoRemoveOnFinish_ = false;

    // The hook of this object's class, looked up once instead of per
    // particle.
    updateParticleSel_ = vxSEL(VXParticleSystem, updateQuadWithParticle);
    updateParticleImp_ = updateParticleSel_.method();

    // After the actions (priority 0), so a particle sees its emitter where
    // this frame's actions put it.
    scheduleUpdateWithPriority(1);
    return true;
}

VXParticleSystem::~VXParticleSystem() { std::free(particles_); }

bool VXParticleSystem::refuseAfterCreation() {
    unscheduleUpdate();
    return false;
}

// ---------------------------------------------------------------------------
// The renderers' vertex buffer

uint32_t VXParticleSystem::newVertexBuffer(size_t bytes, const void* contents) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), contents, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

void VXParticleSystem::uploadVertices(uint32_t buffer, size_t bytes, const void* contents) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), contents);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VXParticleSystem::deleteVertexBuffer(uint32_t buffer) {
    if (!buffer) return;
    GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

// ---------------------------------------------------------------------------
// Emission and birth

bool VXParticleSystem::addParticle() {
    if (isFull()) return false;
    initParticle(&particles_[particleCount_]);
    ++particleCount_;
    return true;
}

void VXParticleSystem::initParticle(sVXParticle* particle) {
    const float scale = __vxContentScaleFactor;

    // Life.
    particle->timeToLive = life_ + lifeVar_ * vxRandomMinus1To1();
    if (particle->timeToLive < 0.0f) particle->timeToLive = 0.0f;
    const float timeToLive = particle->timeToLive;

    // Position.
    particle->position.x = (sourcePosition_.x + posVar_.x * vxRandomMinus1To1()) * scale;
    particle->position.y = (sourcePosition_.y + posVar_.y * vxRandomMinus1To1()) * scale;

    // Colours.
    vxColor4F start;
    start.r = clamp01(startColor_.r + startColorVar_.r * vxRandomMinus1To1());
    start.g = clamp01(startColor_.g + startColorVar_.g * vxRandomMinus1To1());
    start.b = clamp01(startColor_.b + startColorVar_.b * vxRandomMinus1To1());
    start.a = clamp01(startColor_.a + startColorVar_.a * vxRandomMinus1To1());
    vxColor4F end;
    end.r = clamp01(endColor_.r + endColorVar_.r * vxRandomMinus1To1());
    end.g = clamp01(endColor_.g + endColorVar_.g * vxRandomMinus1To1());
    end.b = clamp01(endColor_.b + endColorVar_.b * vxRandomMinus1To1());
    end.a = clamp01(endColor_.a + endColorVar_.a * vxRandomMinus1To1());
    particle->color = start;
    particle->colorStep.r = perSecond(start.r, end.r, timeToLive);
    particle->colorStep.g = perSecond(start.g, end.g, timeToLive);
    particle->colorStep.b = perSecond(start.b, end.b, timeToLive);
    particle->colorStep.a = perSecond(start.a, end.a, timeToLive);

    // Size.
    float startS = startSize_ + startSizeVar_ * vxRandomMinus1To1();
    if (startS < 0.0f) startS = 0.0f;
    startS *= scale;
    particle->size = startS;
    if (endSize_ == VXParticleSizeUnchanged) {
        particle->sizeStep = 0.0f;
    } else {
        float endS = endSize_ + endSizeVar_ * vxRandomMinus1To1();
        if (endS < 0.0f) endS = 0.0f;
        endS *= scale;
        particle->sizeStep = perSecond(startS, endS, timeToLive);
    }

    // Spin.
    const float startA = startSpin_ + startSpinVar_ * vxRandomMinus1To1();
    const float endA = endSpin_ + endSpinVar_ * vxRandomMinus1To1();
    particle->rotation = startA;
    particle->rotationStep = perSecond(startA, endA, timeToLive);

    // The reference point the frame step measures later movement from.
    if (positionType_ == VXPositionTypeFree) {
        particle->startPosition = vxpMult(convertToWorldSpace(CGPointZero), scale);
    } else if (positionType_ == VXPositionTypeRelative) {
        particle->startPosition = vxpMult(position_, scale);
    }

    // Direction.
    const float a = (angle_ + angleVar_ * vxRandomMinus1To1()) * vxRadiansPerDegree;

    if (emitterMode_ == VXEmitterModeGravity) {
        const CGPoint v = CGPointMake(std::cos(a), std::sin(a));
        const float s = (mode_.A.speed + mode_.A.speedVar * vxRandomMinus1To1()) * scale;
        particle->mode.A.dir = vxpMult(v, s);
        particle->mode.A.radialAccel = (mode_.A.radialAccel + mode_.A.radialAccelVar * vxRandomMinus1To1()) * scale;
        particle->mode.A.tangentialAccel =
            (mode_.A.tangentialAccel + mode_.A.tangentialAccelVar * vxRandomMinus1To1()) * scale;
    } else {
        // Radius mode: both radii are drawn, even when the end keeps the start.
        const float startRadius = (mode_.B.startRadius + mode_.B.startRadiusVar * vxRandomMinus1To1()) * scale;
        const float endRadius = (mode_.B.endRadius + mode_.B.endRadiusVar * vxRandomMinus1To1()) * scale;
        particle->mode.B.radius = startRadius;
        particle->mode.B.deltaRadius =
            mode_.B.endRadius == VXParticleRadiusUnchanged ? 0.0f : perSecond(startRadius, endRadius, timeToLive);
        particle->mode.B.angle = a;
        particle->mode.B.degreesPerSecond =
            (mode_.B.rotatePerSecond + mode_.B.rotatePerSecondVar * vxRandomMinus1To1()) * vxRadiansPerDegree;
    }
}

uint32_t VXParticleSystem::drawsPerParticle() const { return endSize_ == VXParticleSizeUnchanged ? 18u : 19u; }

void VXParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.0f;
}

void VXParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    for (particleIdx_ = 0; particleIdx_ < particleCount_; ++particleIdx_) particles_[particleIdx_].timeToLive = 0.0f;
}

void VXParticleSystem::setTotalParticles(uint32_t totalParticles) {
    // The pool never grows: a larger limit would let emission run past it.
    totalParticles_ = totalParticles < allocatedParticles_ ? totalParticles : allocatedParticles_;
}

// ---------------------------------------------------------------------------
// The frame step

void VXParticleSystem::update(vxTime dt) {
    // Emission. A particle that lives no longer than this step is retired by
    // it before it is ever drawn: when no particle can live longer, the
    // births are counted (the counter and the pool's room go as they would)
    // but none is made. A lifespan of 0 would otherwise fill and empty the
    // whole pool every frame. Each birth not made still takes its random
    // draws, so that every later particle gets the values it would have.
    uint32_t unseenBirths = 0;
    if (active_ && emissionRate_ != 0.0f) {
        const float rate = 1.0f / emissionRate_;
        const bool birthsSeen = life_ + std::fabs(lifeVar_) > dt;
        emitCounter_ += dt;
        while (particleCount_ + unseenBirths < totalParticles_ && emitCounter_ > rate) {
            if (birthsSeen)
                addParticle();
            else
                ++unseenBirths;
            emitCounter_ -= rate;
        }
        if (unseenBirths > 0) vxRandomDiscard(uint64_t(unseenBirths) * drawsPerParticle());
        elapsed_ += dt;
        if (duration_ != VXParticleDurationInfinite && duration_ < elapsed_) stopSystem();
    }
    // Once the last particle is retired, an emitter that removes itself on
    // finishing leaves its parent. The removal may release the last
    // reference to this emitter: it stays alive until this update returns.
    auto removedOnFinish = [this] {
        if (particleCount_ != 0 || !autoRemoveOnFinish_) return false;
        VXRef<VXParticleSystem> self(this);
        unscheduleUpdate();
        if (parent_) parent_->removeChild(this, true);
        return true;
    };

    // Where the emitter's reference point is now.
    const float scale = __vxContentScaleFactor;
    particleIdx_ = 0;
    CGPoint currentPosition = CGPointZero;
    if (positionType_ == VXPositionTypeFree) {
        currentPosition = vxpMult(convertToWorldSpace(CGPointZero), scale);
    } else if (positionType_ == VXPositionTypeRelative) {
        currentPosition = vxpMult(position_, scale);
    }
    const bool followsReference = positionType_ == VXPositionTypeFree || positionType_ == VXPositionTypeRelative;
    const bool gravityMode = emitterMode_ == VXEmitterModeGravity;
    const CGPoint gravity = mode_.A.gravity;

    // Every live particle.
    while (particleIdx_ < particleCount_) {
        sVXParticle* p = &particles_[particleIdx_];
        p->timeToLive -= dt;

        if (p->timeToLive > 0.0f) {
            if (gravityMode) {
                CGPoint radial = CGPointZero;
                if (p->position.x != 0.0f || p->position.y != 0.0f) radial = vxpNormalize(p->position);
                CGPoint tangential = CGPointMake(-radial.y, radial.x);
                radial = vxpMult(radial, p->mode.A.radialAccel);
                tangential = vxpMult(tangential, p->mode.A.tangentialAccel);
                const CGPoint accel = vxpAdd(vxpAdd(radial, tangential), gravity);
                p->mode.A.dir = vxpAdd(p->mode.A.dir, vxpMult(accel, dt));
                p->position = vxpAdd(p->position, vxpMult(p->mode.A.dir, dt));
            } else {
                p->mode.B.angle += p->mode.B.degreesPerSecond * dt;
                p->mode.B.radius += p->mode.B.deltaRadius * dt;
                p->position.x = -std::cos(p->mode.B.angle) * p->mode.B.radius;
                p->position.y = -std::sin(p->mode.B.angle) * p->mode.B.radius;
            }

            p->color.r += p->colorStep.r * dt;
            p->color.g += p->colorStep.g * dt;
            p->color.b += p->colorStep.b * dt;
            p->color.a += p->colorStep.a * dt;
            p->size += p->sizeStep * dt;
            if (p->size < 0.0f) p->size = 0.0f;
            p->rotation += p->rotationStep * dt;

            // Free and relative particles stay where they were born while
            // the reference point moves.
            const CGPoint newPos =
                followsReference ? vxpSub(p->position, vxpSub(currentPosition, p->startPosition)) : p->position;
            (this->*updateParticleImp_)(p, newPos);
            ++particleIdx_;
        } else {
            // The last live record fills the gap and is looked at next.
            if (particleIdx_ != particleCount_ - 1) particles_[particleIdx_] = particles_[particleCount_ - 1];
            --particleCount_;
            if (removedOnFinish()) return;
        }
    }
    // Births not made were retired at once, as the last of the pool.
    if (unseenBirths > 0 && removedOnFinish()) return;

    postStep();
}

void VXParticleSystem::updateQuadWithParticle(sVXParticle* particle, CGPoint newPosition) {
    (void)particle;
    (void)newPosition;
}

void VXParticleSystem::postStep() {}

// ---------------------------------------------------------------------------
// Texture and blending

void VXParticleSystem::setTexture(VXTexture2D* texture) {
    texture_ = texture;
    if (texture && !texture->hasPremultipliedAlpha() && sameBlend(blendFunc_, kDefaultBlend)) blendFunc_ = kAlphaBlend;
}

bool VXParticleSystem::blendAdditive() const { return sameBlend(blendFunc_, kAdditiveBlend); }

void VXParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        blendFunc_ = kAdditiveBlend;
    } else if (texture_ && !texture_->hasPremultipliedAlpha()) {
        blendFunc_ = kAlphaBlend;
    } else {
        blendFunc_ = kDefaultBlend;
    }
}

// ---------------------------------------------------------------------------
// Mode properties

#define VX_GRAVITY_MODE() VXAssert(emitterMode_ == VXEmitterModeGravity, "Particle Mode should be Gravity")
#define VX_RADIUS_MODE() VXAssert(emitterMode_ == VXEmitterModeRadius, "Particle Mode should be Radius")

CGPoint VXParticleSystem::gravity() const {
    VX_GRAVITY_MODE();
    return mode_.A.gravity;
}
void VXParticleSystem::setGravity(CGPoint g) {
    VX_GRAVITY_MODE();
    mode_.A.gravity = g;
}
float VXParticleSystem::speed() const {
    VX_GRAVITY_MODE();
    return mode_.A.speed;
}
void VXParticleSystem::setSpeed(float speed) {
    VX_GRAVITY_MODE();
    mode_.A.speed = speed;
}
float VXParticleSystem::speedVar() const {
    VX_GRAVITY_MODE();
    return mode_.A.speedVar;
}
void VXParticleSystem::setSpeedVar(float v) {
    VX_GRAVITY_MODE();
    mode_.A.speedVar = v;
}
float VXParticleSystem::tangentialAccel() const {
    VX_GRAVITY_MODE();
    return mode_.A.tangentialAccel;
}
void VXParticleSystem::setTangentialAccel(float t) {
    VX_GRAVITY_MODE();
    mode_.A.tangentialAccel = t;
}
float VXParticleSystem::tangentialAccelVar() const {
    VX_GRAVITY_MODE();
    return mode_.A.tangentialAccelVar;
}
void VXParticleSystem::setTangentialAccelVar(float v) {
    VX_GRAVITY_MODE();
    mode_.A.tangentialAccelVar = v;
}
float VXParticleSystem::radialAccel() const {
    VX_GRAVITY_MODE();
    return mode_.A.radialAccel;
}
void VXParticleSystem::setRadialAccel(float r) {
    VX_GRAVITY_MODE();
    mode_.A.radialAccel = r;
}
float VXParticleSystem::radialAccelVar() const {
    VX_GRAVITY_MODE();
    return mode_.A.radialAccelVar;
}
void VXParticleSystem::setRadialAccelVar(float v) {
    VX_GRAVITY_MODE();
    mode_.A.radialAccelVar = v;
}

float VXParticleSystem::startRadius() const {
    VX_RADIUS_MODE();
    return mode_.B.startRadius;
}
void VXParticleSystem::setStartRadius(float r) {
    VX_RADIUS_MODE();
    mode_.B.startRadius = r;
}
float VXParticleSystem::startRadiusVar() const {
    VX_RADIUS_MODE();
    return mode_.B.startRadiusVar;
}
void VXParticleSystem::setStartRadiusVar(float v) {
    VX_RADIUS_MODE();
    mode_.B.startRadiusVar = v;
}
float VXParticleSystem::endRadius() const {
    VX_RADIUS_MODE();
    return mode_.B.endRadius;
}
void VXParticleSystem::setEndRadius(float r) {
    VX_RADIUS_MODE();
    mode_.B.endRadius = r;
}
float VXParticleSystem::endRadiusVar() const {
    VX_RADIUS_MODE();
    return mode_.B.endRadiusVar;
}
void VXParticleSystem::setEndRadiusVar(float v) {
    VX_RADIUS_MODE();
    mode_.B.endRadiusVar = v;
}
float VXParticleSystem::rotatePerSecond() const {
    VX_RADIUS_MODE();
    return mode_.B.rotatePerSecond;
}
void VXParticleSystem::setRotatePerSecond(float degrees) {
    VX_RADIUS_MODE();
    mode_.B.rotatePerSecond = degrees;
}
float VXParticleSystem::rotatePerSecondVar() const {
    VX_RADIUS_MODE();
    return mode_.B.rotatePerSecondVar;
}
void VXParticleSystem::setRotatePerSecondVar(float v) {
    VX_RADIUS_MODE();
    mode_.B.rotatePerSecondVar = v;
}

#undef VX_GRAVITY_MODE
#undef VX_RADIUS_MODE
