// The particle core: creation, birth, the frame step, the mode properties,
// and the particle property-list format (its reading step without GL, then
// the texture and the emitter).
#include "VXParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Support/VXFileUtils.h"
#include "Support/vxBase64.h"
#include "Support/vxMacros.h"
#include "Support/vxPoint.h"
#include "Support/vxRandom.h"
#include "Support/vxZip.h"
#include "VXIntervalAction.h"
#include "VXTextureCache.h"
#include "vxGL.h"
#include "vxImage.h"
#include "vxPropertyList.h"
#include "vxResources.h"

namespace {

// Degrees to radians, as the particle code computes it.
constexpr float kDegToRad = 0.017453292f;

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

float VXParticleSystem::vxRandomMinus1To1() { return static_cast<float>(vxRandomInt()) / 1073741824.0f - 1.0f; }

// ---------------------------------------------------------------------------
// Making emitters

VXParticleSystem* VXParticleSystem::particleWithFile(const std::string& plistFile) {
    return vxactiondetail::makeAutoreleased<VXParticleSystem>(
        [&](VXParticleSystem* p) { return p->initWithFile(plistFile); });
}

bool VXParticleSystem::init() {
    VXAssert(false, "VXParticleSystem: Init not supported.");
    return false;
}

bool VXParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string path = VXFileUtils::fullPathFromRelativePath(plistFile);
    std::unique_ptr<vxPlistValue> dictionary = path.empty() ? nullptr : vxPropertyListReadFile(path);
    if (!dictionary || !dictionary->isDictionary()) {
        VXAssert(false, "Particles: file not found");
        return false;
    }
    return initWithDictionary(dictionary.get());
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

    // 1. Life.
    particle->timeToLive = life_ + lifeVar_ * vxRandomMinus1To1();
    if (particle->timeToLive < 0.0f) particle->timeToLive = 0.0f;
    const float timeToLive = particle->timeToLive;

    // 2. Position.
    particle->position.x = (sourcePosition_.x + posVar_.x * vxRandomMinus1To1()) * scale;
    particle->position.y = (sourcePosition_.y + posVar_.y * vxRandomMinus1To1()) * scale;

    // 3-5. Colours.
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

    // 6-7. Size.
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

    // 8. Spin.
    const float startA = startSpin_ + startSpinVar_ * vxRandomMinus1To1();
    const float endA = endSpin_ + endSpinVar_ * vxRandomMinus1To1();
    particle->rotation = startA;
    particle->rotationStep = perSecond(startA, endA, timeToLive);

    // 9. The reference point the frame step measures later movement from.
    if (positionType_ == VXPositionTypeFree) {
        particle->startPosition = vxpMult(convertToWorldSpace(CGPointZero), scale);
    } else if (positionType_ == VXPositionTypeRelative) {
        particle->startPosition = vxpMult(position_, scale);
    }

    // 10. Direction.
    const float a = (angle_ + angleVar_ * vxRandomMinus1To1()) * kDegToRad;

    if (emitterMode_ == VXEmitterModeGravity) {
        // 11.
        const CGPoint v = CGPointMake(std::cos(a), std::sin(a));
        const float s = (mode_.A.speed + mode_.A.speedVar * vxRandomMinus1To1()) * scale;
        particle->mode.A.dir = vxpMult(v, s);
        particle->mode.A.radialAccel = (mode_.A.radialAccel + mode_.A.radialAccelVar * vxRandomMinus1To1()) * scale;
        particle->mode.A.tangentialAccel =
            (mode_.A.tangentialAccel + mode_.A.tangentialAccelVar * vxRandomMinus1To1()) * scale;
    } else {
        // 12. Both radii are drawn, even when the end keeps the start.
        const float startRadius = (mode_.B.startRadius + mode_.B.startRadiusVar * vxRandomMinus1To1()) * scale;
        const float endRadius = (mode_.B.endRadius + mode_.B.endRadiusVar * vxRandomMinus1To1()) * scale;
        particle->mode.B.radius = startRadius;
        particle->mode.B.deltaRadius =
            mode_.B.endRadius == VXParticleRadiusUnchanged ? 0.0f : perSecond(startRadius, endRadius, timeToLive);
        particle->mode.B.angle = a;
        particle->mode.B.degreesPerSecond =
            (mode_.B.rotatePerSecond + mode_.B.rotatePerSecondVar * vxRandomMinus1To1()) * kDegToRad;
    }
}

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
    // 1. Emission.
    if (active_ && emissionRate_ != 0.0f) {
        const float rate = 1.0f / emissionRate_;
        emitCounter_ += dt;
        while (particleCount_ < totalParticles_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != VXParticleDurationInfinite && duration_ < elapsed_) stopSystem();
    }

    // 2. Where the emitter's reference point is now.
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

    // 3. Every live particle.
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

            if (particleCount_ == 0 && autoRemoveOnFinish_) {
                // The parent's removal may release the last reference to
                // this emitter: it stays alive until this update returns.
                VXRef<VXParticleSystem> self(this);
                unscheduleUpdate();
                if (parent_) parent_->removeChild(this, true);
                return;
            }
        }
    }

    // 4.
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

// ---------------------------------------------------------------------------
// The property-list format: the reading step

namespace {

// Reads the keys of one list, in order, stopping at the first refusal.
class FileReader {
public:
    explicit FileReader(const vxPlistValue* d) : d_(d) {}

    bool failed() const { return error_ != VXParticleFileError::None; }
    VXParticleFileError error() const { return error_; }

    // A number: a property-list integer or real, or a string that reads as
    // one; a missing key reads as 0.
    float real(const char* key) {
        const vxPlistValue* v = number(key);
        return v ? v->floatValue() : 0.0f;
    }
    int32_t integer(const char* key) {
        const vxPlistValue* v = number(key);
        return v ? static_cast<int32_t>(v->intValue()) : 0;
    }
    // A string; a missing key is "" with `present` false.
    std::string string(const char* key, bool* present, bool* isString) {
        const vxPlistValue* v = d_->objectForKey(key);
        *present = v != nullptr;
        *isString = v && v->isString();
        return *isString ? v->stringValue() : std::string();
    }

    void refuse(VXParticleFileError error) {
        if (!failed()) error_ = error;
    }

private:
    const vxPlistValue* number(const char* key) {
        if (failed()) return nullptr;
        const vxPlistValue* v = d_->objectForKey(key);
        if (!v) return nullptr;
        if (!v->isNumber() && !(v->isString() && readsAsNumber(v->stringValue()))) {
            vxLog("vexel: VXParticleSystem: the value of '%s' is not a number", key);
            refuse(VXParticleFileError::WrongType);
            return nullptr;
        }
        // Infinities and NaN would reach every particle.
        const double exact = v->type() == vxPlistType::Real ? v->realValue() : v->doubleValue();
        if (!std::isfinite(exact) || !std::isfinite(v->floatValue())) {
            vxLog("vexel: VXParticleSystem: the value of '%s' is not a finite number", key);
            refuse(VXParticleFileError::WrongType);
            return nullptr;
        }
        return v;
    }

    static bool readsAsNumber(const std::string& s) {
        const char* begin = s.c_str();
        char* end = nullptr;
        std::strtod(begin, &end);
        return end != begin;
    }

    const vxPlistValue* d_;
    VXParticleFileError error_ = VXParticleFileError::None;
};

}  // namespace

bool VXParticleSystem::readDictionary(const vxPlistValue* dictionary, VXParticleFileValues* values,
                                      VXParticleFileError* error) {
    VXParticleFileValues out;
    VXParticleFileError ignored = VXParticleFileError::None;
    if (!error) error = &ignored;
    *error = VXParticleFileError::None;
    if (!dictionary || !dictionary->isDictionary()) {
        vxLog("vexel: VXParticleSystem: the particle list is not a dictionary");
        *error = VXParticleFileError::NotADictionary;
        return false;
    }

    FileReader r(dictionary);
    // 1. The pool.
    out.maxParticles = r.integer("maxParticles");
    if (!r.failed() && (out.maxParticles <= 0 || uint32_t(out.maxParticles) > VXParticleFileMaxParticles)) {
        vxLog("vexel: VXParticleSystem: maxParticles %d is not between 1 and %u", out.maxParticles,
              VXParticleFileMaxParticles);
        r.refuse(VXParticleFileError::BadParticleCount);
    }

    // 2. Keys 2 to 35.
    out.angle = r.real("angle");
    out.angleVar = r.real("angleVariance");
    out.duration = r.real("duration");
    out.blendFunc.src = static_cast<uint32_t>(r.integer("blendFuncSource"));
    out.blendFunc.dst = static_cast<uint32_t>(r.integer("blendFuncDestination"));
    out.startColor.r = r.real("startColorRed");
    out.startColor.g = r.real("startColorGreen");
    out.startColor.b = r.real("startColorBlue");
    out.startColor.a = r.real("startColorAlpha");
    out.startColorVar.r = r.real("startColorVarianceRed");
    out.startColorVar.g = r.real("startColorVarianceGreen");
    out.startColorVar.b = r.real("startColorVarianceBlue");
    out.startColorVar.a = r.real("startColorVarianceAlpha");
    out.endColor.r = r.real("finishColorRed");
    out.endColor.g = r.real("finishColorGreen");
    out.endColor.b = r.real("finishColorBlue");
    out.endColor.a = r.real("finishColorAlpha");
    out.endColorVar.r = r.real("finishColorVarianceRed");
    out.endColorVar.g = r.real("finishColorVarianceGreen");
    out.endColorVar.b = r.real("finishColorVarianceBlue");
    out.endColorVar.a = r.real("finishColorVarianceAlpha");
    out.startSize = r.real("startParticleSize");
    out.startSizeVar = r.real("startParticleSizeVariance");
    out.endSize = r.real("finishParticleSize");
    out.endSizeVar = r.real("finishParticleSizeVariance");
    out.sourcePosition.x = r.real("sourcePositionx");
    out.sourcePosition.y = r.real("sourcePositiony");
    out.posVar.x = r.real("sourcePositionVariancex");
    out.posVar.y = r.real("sourcePositionVariancey");
    out.startSpin = r.real("rotationStart");
    out.startSpinVar = r.real("rotationStartVariance");
    out.endSpin = r.real("rotationEnd");
    out.endSpinVar = r.real("rotationEndVariance");
    out.emitterType = r.integer("emitterType");

    // 3. The keys of the file's mode only.
    if (!r.failed()) {
        if (out.emitterType == VXEmitterModeGravity) {
            out.gravity.x = r.real("gravityx");
            out.gravity.y = r.real("gravityy");
            out.speed = r.real("speed");
            out.speedVar = r.real("speedVariance");
            out.radialAccel = r.real("radialAcceleration");
            out.radialAccelVar = r.real("radialAccelVariance");
            out.tangentialAccel = r.real("tangentialAcceleration");
            out.tangentialAccelVar = r.real("tangentialAccelVariance");
        } else if (out.emitterType == VXEmitterModeRadius) {
            out.startRadius = r.real("maxRadius");
            out.startRadiusVar = r.real("maxRadiusVariance");
            out.endRadius = r.real("minRadius");
            out.rotatePerSecond = r.real("rotatePerSecond");
            out.rotatePerSecondVar = r.real("rotatePerSecondVariance");
        } else {
            vxLog("vexel: VXParticleSystem: emitterType %d is neither 0 (gravity) nor 1 (radius)", out.emitterType);
            r.refuse(VXParticleFileError::BadEmitterType);
        }
    }

    // 4.
    out.life = r.real("particleLifespan");
    out.lifeVar = r.real("particleLifespanVariance");

    // 6. The texture's name (required) and the embedded image (read later,
    // and only when the name gives no texture).
    if (!r.failed()) {
        bool present = false, isString = false;
        out.textureFileName = r.string("textureFileName", &present, &isString);
        if (present && !isString) {
            vxLog("vexel: VXParticleSystem: the value of 'textureFileName' is not a string");
            r.refuse(VXParticleFileError::WrongType);
        } else if (out.textureFileName.empty()) {
            vxLog("vexel: VXParticleSystem: the particle list names no texture (textureFileName)");
            r.refuse(VXParticleFileError::NoTextureFileName);
        }
        out.textureNameIsResourceName = VXFileUtils::isResourceName(out.textureFileName);
        out.textureImageData = r.string("textureImageData", &out.hasTextureImageData, &out.textureImageDataIsString);
    }

    if (r.failed()) {
        *error = r.error();
        return false;
    }
    if (values) *values = std::move(out);
    return true;
}

std::unique_ptr<vxImage> VXParticleSystem::decodeTextureImageData(const VXParticleFileValues& values,
                                                                  VXParticleFileError* error) {
    VXParticleFileError ignored = VXParticleFileError::None;
    if (!error) error = &ignored;
    *error = VXParticleFileError::None;

    if (!values.hasTextureImageData) {
        vxLog("vexel: VXParticleSystem: no texture '%@' and no textureImageData", values.textureFileName);
        *error = VXParticleFileError::NoTextureImageData;
        return nullptr;
    }
    if (!values.textureImageDataIsString || values.textureImageData.size() > 0xffffffffu) {
        vxLog("vexel: VXParticleSystem: the value of 'textureImageData' is not a string");
        *error = VXParticleFileError::BadBase64;
        return nullptr;
    }

    // Base64 text to bytes.
    unsigned char* decoded = nullptr;
    const unsigned int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(values.textureImageData.data()),
                     static_cast<unsigned int>(values.textureImageData.size()), &decoded);
    if (!decoded) {
        vxLog("vexel: VXParticleSystem: textureImageData is not base64 text");
        *error = VXParticleFileError::BadBase64;
        return nullptr;
    }

    // zlib or gzip to the image file's bytes (the inflater logs a failure).
    unsigned char* inflated = nullptr;
    const unsigned int inflatedLength = vxInflateMemory(decoded, decodedLength, &inflated);
    std::free(decoded);
    if (!inflated) {
        *error = VXParticleFileError::BadCompressedData;
        return nullptr;
    }

    // The image file to pixels.
    std::string reason;
    std::unique_ptr<vxImage> image = vxImage::imageWithData(inflated, inflatedLength, &reason);
    std::free(inflated);
    if (!image) {
        vxLog("vexel: VXParticleSystem: textureImageData holds no image (%@)", reason);
        *error = VXParticleFileError::BadImage;
        return nullptr;
    }
    return image;
}

// ---------------------------------------------------------------------------
// The property-list format: the emitter

bool VXParticleSystem::initWithDictionary(const vxPlistValue* dictionary) {
    VXParticleFileValues v;
    VXParticleFileError error = VXParticleFileError::None;
    if (!readDictionary(dictionary, &v, &error)) {
        if (error == VXParticleFileError::BadEmitterType) VXAssert(false, "Invalid emitterType in config file");
        // The texture cache's own word on a missing name.
        if (error == VXParticleFileError::NoTextureFileName)
            VXTextureCache::sharedTextureCache()->addImage(std::string());
        return false;
    }

    // The texture first: by its name, else from the embedded image, cached
    // under the name so that other lists naming it get it too.
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    VXRef<VXTexture2D> texture;
    if (v.textureNameIsResourceName) {
        texture = cache->addImage(v.textureFileName);
    } else {
        vxLog("vexel: VXParticleSystem: the texture name '%@' is not a resource name; it is not opened",
              v.textureFileName);
    }
    if (!texture) {
        std::unique_ptr<vxImage> image = decodeTextureImageData(v, &error);
        switch (error) {
            case VXParticleFileError::NoTextureImageData:
                VXAssert(false, "VXParticleSystem: Couldn't load texture");
                return false;
            case VXParticleFileError::BadBase64:
                VXAssert(false, "VXParticleSystem: error decoding textureImageData");
                return false;
            case VXParticleFileError::BadCompressedData:
                VXAssert(false, "VXParticleSystem: error ungzipping textureImageData");
                return false;
            default:
                break;
        }
        // No image: the cache's assertion on a missing image.
        texture =
            image ? cache->addCGImage(image.get(), v.textureFileName) : cache->addCGImage(nullptr, v.textureFileName);
        if (!texture) {
            VXAssert(false, "VXParticleSystem: error loading the texture");
            return false;
        }
    }

    // 1. The emitter, of this object's class.
    if (!initWithTotalParticles(static_cast<uint32_t>(v.maxParticles))) return false;

    // 2-4. The values, stored directly (no mode or renderer checks).
    angle_ = v.angle;
    angleVar_ = v.angleVar;
    duration_ = v.duration;
    blendFunc_ = v.blendFunc;
    startColor_ = v.startColor;
    startColorVar_ = v.startColorVar;
    endColor_ = v.endColor;
    endColorVar_ = v.endColorVar;
    startSize_ = v.startSize;
    startSizeVar_ = v.startSizeVar;
    endSize_ = v.endSize;
    endSizeVar_ = v.endSizeVar;
    setPosition(v.sourcePosition);
    posVar_ = v.posVar;
    startSpin_ = v.startSpin;
    startSpinVar_ = v.startSpinVar;
    endSpin_ = v.endSpin;
    endSpinVar_ = v.endSpinVar;
    emitterMode_ = static_cast<VXEmitterMode>(v.emitterType);
    if (emitterMode_ == VXEmitterModeGravity) {
        mode_.A.gravity = v.gravity;
        mode_.A.speed = v.speed;
        mode_.A.speedVar = v.speedVar;
        mode_.A.radialAccel = v.radialAccel;
        mode_.A.radialAccelVar = v.radialAccelVar;
        mode_.A.tangentialAccel = v.tangentialAccel;
        mode_.A.tangentialAccelVar = v.tangentialAccelVar;
    } else {
        mode_.B.startRadius = v.startRadius;
        mode_.B.startRadiusVar = v.startRadiusVar;
        mode_.B.endRadius = v.endRadius;
        mode_.B.endRadiusVar = 0.0f;
        mode_.B.rotatePerSecond = v.rotatePerSecond;
        mode_.B.rotatePerSecondVar = v.rotatePerSecondVar;
    }
    life_ = v.life;
    lifeVar_ = v.lifeVar;

    // 5. A full pool's worth of particles per lifespan.
    emissionRate_ = static_cast<float>(totalParticles_) / life_;

    // 6-7. Through the renderer's setter (texture coordinates).
    setTexture(texture);
    if (!texture_) {
        refuseAfterCreation();
        VXAssert(false, "VXParticleSystem: error loading the texture");
        return false;
    }
    return true;
}
