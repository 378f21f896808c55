// VXParticleSystem: the engine's particle emitter.
//
// An emitter is a node that owns a fixed pool of particle records. Once a
// frame (its update, at scheduler priority 1, after the actions) it:
//  1. emits: `emissionRate` particles a second while active, each one born
//     with values drawn as base + variance x r, r from vxRandomMinus1To1;
//     emission stops once `elapsed` passes a `duration` other than -1;
//  2. moves every live particle by one of two models: gravity mode (a
//     velocity changed by gravity and by radial and tangential accelerations
//     about the emission centre) or radius mode (a point turning about the
//     centre at a changing radius), and changes its colour, size and spin
//     by their per-second steps;
//  3. retires the particles whose time ran out (the last live record fills
//     the gap, so the live ones stay in 0 .. particleCount-1) and hands each
//     live particle to the renderer hook updateQuadWithParticle, then calls
//     postStep once.
// The core draws nothing: VXParticleSystemQuad and VXParticleSystemPoint turn
// the particles into vertices. Everything a live particle holds is in pixels
// (points times __vxContentScaleFactor); the emitter's properties are in
// points, degrees and seconds.
//
// An emitter can also be read from a particle property list (a dictionary of
// 52 keys; initWithFile, initWithDictionary). The reading step that checks
// the list and decodes an embedded image needs no GL (readDictionary,
// decodeTextureImageData); the texture and the emitter are made afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Support/CGGeometry.h"
#include "VXNode.h"
#include "VXProtocols.h"
#include "VXTexture2D.h"
#include "Support/vxLimits.h"
#include "vxTypes.h"

namespace vxp {
class PlistValue;
class Image;
}

// `duration` of an emitter that emits until it is stopped.
constexpr float VXParticleDurationInfinite = -1.0f;
// `endSize` of particles that keep their birth size.
constexpr float VXParticleSizeUnchanged = -1.0f;
// `endRadius` of particles that keep their birth radius.
constexpr float VXParticleRadiusUnchanged = -1.0f;

// The motion models.
enum VXEmitterMode : int32_t {
    VXEmitterModeGravity = 0,
    VXEmitterModeRadius = 1,
};

// Where particles live once born: free particles keep their place in the
// world when the emitter or an ancestor moves; relative ones keep their
// place in the emitter's parent when the emitter moves, and follow its
// ancestors; grouped ones move with the emitter.
enum VXPositionType : int32_t {
    VXPositionTypeFree = 0,
    VXPositionTypeRelative = 1,
    VXPositionTypeGrouped = 2,
};

// The limits of a property list (particles, its embedded image) are in
// vxLimits.h (kMaxParticle...).

// A particle's colour as the renderers hand it to GL: each channel times
// 255, truncated; values outside 0..1 are clamped first.
inline uint8_t vxParticleColorByte(float c) {
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<uint8_t>(c * 255.0f);
}
inline vxColor4B vxParticleColor4B(vxColor4F c) {
    return vxColor4B{vxParticleColorByte(c.r), vxParticleColorByte(c.g), vxParticleColorByte(c.b),
                     vxParticleColorByte(c.a)};
}

// One particle. Positions, sizes and speeds in pixels, colours 0..1, angles
// of the rotation in degrees.
struct sVXParticle {
    CGPoint position;       // in the emitter's space, as placed at birth
    CGPoint startPosition;  // the emitter's reference point at birth
    vxColor4F color;
    vxColor4F colorStep;  // per second
    float size = 0.0f;
    float sizeStep = 0.0f;
    float rotation = 0.0f;
    float rotationStep = 0.0f;
    float timeToLive = 0.0f;  // seconds left
    // The motion state of the emitter's mode; both members share storage.
    union Mode {
        struct {
            CGPoint dir;  // velocity, pixels per second
            float radialAccel;
            float tangentialAccel;
        } A;
        struct {
            float angle;             // radians
            float degreesPerSecond;  // holds radians per second
            float radius;
            float deltaRadius;  // per second
        } B;
        Mode() : A() {}
    } mode;
};

// The values of a particle property list, read and checked (no GL).
struct VXParticleFileValues {
    int32_t maxParticles = 0;
    float angle = 0.0f, angleVar = 0.0f;
    float duration = 0.0f;
    vxBlendFunc blendFunc;
    vxColor4F startColor, startColorVar, endColor, endColorVar;
    float startSize = 0.0f, startSizeVar = 0.0f, endSize = 0.0f, endSizeVar = 0.0f;
    CGPoint sourcePosition;  // the node's position
    CGPoint posVar;
    float startSpin = 0.0f, startSpinVar = 0.0f, endSpin = 0.0f, endSpinVar = 0.0f;
    int32_t emitterType = 0;
    // Gravity mode.
    CGPoint gravity;
    float speed = 0.0f, speedVar = 0.0f;
    float radialAccel = 0.0f, radialAccelVar = 0.0f;
    float tangentialAccel = 0.0f, tangentialAccelVar = 0.0f;
    // Radius mode.
    float startRadius = 0.0f, startRadiusVar = 0.0f, endRadius = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVar = 0.0f;
    float life = 0.0f, lifeVar = 0.0f;
    std::string textureFileName;
    // False for a name that is absolute or climbs out of the resources: such
    // a name is never opened, only the embedded image is used.
    bool textureNameIsResourceName = false;
    // The embedded image, still base64 text of compressed bytes.
    bool hasTextureImageData = false;
    bool textureImageDataIsString = false;
    std::string textureImageData;
};

// Why a property list was refused.
enum class VXParticleFileError : int32_t {
    None = 0,
    NotADictionary,
    BadParticleCount,  // 0, negative or above kMaxParticleFileParticles
    WrongType,         // a value that is no number (or no string)
    BadEmitterType,    // neither 0 nor 1
    NoTextureFileName,
    NoTextureImageData,  // needed (the name gives no texture), and absent
    BadBase64,           // also a value that is no string, or empty
    BadCompressedData,
    BadImage,
};

class VXParticleSystem : public VXNode, public VXTextureProtocol {
public:
    VXParticleSystem() = default;

    // ---- Making emitters.
    // A new autoreleased emitter read from a property-list file.
    static VXParticleSystem* particleWithFile(const std::string& plistFile);

    // Refused: the assertion "VXParticleSystem: Init not supported." and
    // false. Presets override it.
    bool init() override;
    // Resolves the name among the resources and reads the property list. A
    // file that is missing or is no property list with a dictionary at its
    // root is refused: the line "Particles: file not found: <name> (<why>)"
    // and false.
    virtual bool initWithFile(const std::string& plistFile);
    // The emitter a particle property list describes, made through this
    // object's own initWithTotalParticles (so the class chooses the
    // renderer). A list is data, so nothing in it asserts: one that is
    // refused gives false after the particle system's own log line, which
    // follows the line of a service that failed for it (the inflater, the
    // texture cache reading a file that is no image) where one did. A list
    // refused for what it holds makes no emitter and caches no texture (the
    // texture comes before the pool, which a renderer may still refuse).
    virtual bool initWithDictionary(const vxp::PlistValue* dictionary);
    // The designated initialiser: a pool of `numberOfParticles` zeroed
    // records, active, blend (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), free
    // particles, gravity mode, the update scheduled at priority 1. False
    // after "Particle system: not enough memory" when the pool can't be had.
    virtual bool initWithTotalParticles(uint32_t numberOfParticles);

    // ---- The reading step of a property list, without GL. Every refusal
    // logs one line of its own (the inflater adds its line before it).
    // readDictionary reads the keys in the format's order (only those of
    // the file's emitter mode); decodeTextureImageData turns the embedded
    // text into an image (base64, then zlib or gzip within
    // kMaxParticleImageFileBytes, then the image decoder within
    // kMaxParticleImageSidePixels).
    static bool readDictionary(const vxp::PlistValue* dictionary, VXParticleFileValues* values,
                               VXParticleFileError* error);
    static std::unique_ptr<vxp::Image> decodeTextureImageData(const VXParticleFileValues& values,
                                                              VXParticleFileError* error);

    // ---- The life of the emitter.
    // Adds one particle at index particleCount; false when the pool is full.
    bool addParticle();
    // Gives a particle its birth values (drawsPerParticle() random draws).
    virtual void initParticle(sVXParticle* particle);
    // The random draws a birth takes: 18 when endSize is -1, else 19.
    uint32_t drawsPerParticle() const;
    bool isFull() const { return particleCount_ == totalParticles_; }
    // Emission stops; live particles live on.
    void stopSystem();
    // Emission starts again from elapsed 0; the next update retires every
    // live particle.
    void resetSystem();
    // The frame step.
    void update(vxTime dt) override;

    // ---- Renderer hooks, empty here. The first is called once per live
    // particle during the frame step with its position to draw (pixels), the
    // second once after them.
    virtual void updateQuadWithParticle(sVXParticle* particle, CGPoint newPosition);
    virtual void postStep();

    // ---- Texture and blending.
    VXTexture2D* texture() override { return texture_.get(); }
    // Retains the texture; a texture without premultiplied alpha turns the
    // default blend (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) into (GL_SRC_ALPHA,
    // GL_ONE_MINUS_SRC_ALPHA).
    void setTexture(VXTexture2D* texture) override;
    vxBlendFunc blendFunc() override { return blendFunc_; }
    void setBlendFunc(vxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    // Whether the blend is (GL_SRC_ALPHA, GL_ONE).
    bool blendAdditive() const;
    // YES: (GL_SRC_ALPHA, GL_ONE). NO: (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
    // with a texture without premultiplied alpha, else the default.
    void setBlendAdditive(bool additive);

    // ---- Emission.
    bool active() const { return active_; }
    float duration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    float emissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    uint32_t totalParticles() const { return totalParticles_; }
    // At most the pool's capacity: a larger count is cut to it.
    void setTotalParticles(uint32_t totalParticles);
    uint32_t particleCount() const { return particleCount_; }
    // The live records, particleCount of them.
    const sVXParticle* particles() const { return particles_; }
    // The pool's size, fixed at creation.
    uint32_t capacity() const { return allocatedParticles_; }
    // Seconds emitted so far, the time accumulated towards the next
    // emission, and the number of particles handed to the renderer.
    float elapsed() const { return elapsed_; }
    float emitCounter() const { return emitCounter_; }
    uint32_t particleIdx() const { return particleIdx_; }
    VXPositionType positionType() const { return positionType_; }
    void setPositionType(VXPositionType type) { positionType_ = type; }
    bool autoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }

    // ---- Birth values: base and variance (points, degrees, seconds).
    CGPoint sourcePosition() const { return sourcePosition_; }
    void setSourcePosition(CGPoint p) { sourcePosition_ = p; }
    CGPoint posVar() const { return posVar_; }
    void setPosVar(CGPoint v) { posVar_ = v; }
    float angle() const { return angle_; }
    void setAngle(float a) { angle_ = a; }
    float angleVar() const { return angleVar_; }
    void setAngleVar(float v) { angleVar_ = v; }
    VXEmitterMode emitterMode() const { return emitterMode_; }
    void setEmitterMode(VXEmitterMode mode) { emitterMode_ = mode; }
    float startSize() const { return startSize_; }
    virtual void setStartSize(float size) { startSize_ = size; }
    float startSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float endSize() const { return endSize_; }
    virtual void setEndSize(float size) { endSize_ = size; }
    float endSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float life() const { return life_; }
    void setLife(float life) { life_ = life; }
    float lifeVar() const { return lifeVar_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    vxColor4F startColor() const { return startColor_; }
    void setStartColor(vxColor4F c) { startColor_ = c; }
    vxColor4F startColorVar() const { return startColorVar_; }
    void setStartColorVar(vxColor4F c) { startColorVar_ = c; }
    vxColor4F endColor() const { return endColor_; }
    void setEndColor(vxColor4F c) { endColor_ = c; }
    vxColor4F endColorVar() const { return endColorVar_; }
    void setEndColorVar(vxColor4F c) { endColorVar_ = c; }
    float startSpin() const { return startSpin_; }
    virtual void setStartSpin(float spin) { startSpin_ = spin; }
    float startSpinVar() const { return startSpinVar_; }
    virtual void setStartSpinVar(float v) { startSpinVar_ = v; }
    float endSpin() const { return endSpin_; }
    virtual void setEndSpin(float spin) { endSpin_ = spin; }
    float endSpinVar() const { return endSpinVar_; }
    virtual void setEndSpinVar(float v) { endSpinVar_ = v; }

    // ---- Gravity mode: each asserts "Particle Mode should be Gravity"
    // unless the emitter is in gravity mode. Gravity in pixels per second
    // squared, the rest in points.
    CGPoint gravity() const;
    void setGravity(CGPoint g);
    float speed() const;
    void setSpeed(float speed);
    float speedVar() const;
    void setSpeedVar(float v);
    float tangentialAccel() const;
    void setTangentialAccel(float t);
    float tangentialAccelVar() const;
    void setTangentialAccelVar(float v);
    float radialAccel() const;
    void setRadialAccel(float r);
    float radialAccelVar() const;
    void setRadialAccelVar(float v);

    // ---- Radius mode: each asserts "Particle Mode should be Radius" unless
    // the emitter is in radius mode. Radii in points, turns in degrees per
    // second.
    float startRadius() const;
    void setStartRadius(float r);
    float startRadiusVar() const;
    void setStartRadiusVar(float v);
    float endRadius() const;
    void setEndRadius(float r);
    float endRadiusVar() const;
    void setEndRadiusVar(float v);
    float rotatePerSecond() const;
    void setRotatePerSecond(float degrees);
    float rotatePerSecondVar() const;
    void setRotatePerSecondVar(float v);

    // A value in [-1, 1] (of 2^31 steps) from the engine's random source:
    // the draw behind every base + variance.
    static float vxRandomMinus1To1();

protected:
    // Frees the pool and releases the texture.
    ~VXParticleSystem() override;

    // The renderers' vertex buffer: made for the whole pool with
    // GL_DYNAMIC_DRAW and the array's contents; the live part replaced each
    // frame; deleted with the renderer. Each leaves no buffer bound.
    static uint32_t newVertexBuffer(size_t bytes, const void* contents);
    static void uploadVertices(uint32_t buffer, size_t bytes, const void* contents);
    static void deleteVertexBuffer(uint32_t buffer);
    // After the core's initialiser succeeded, a renderer that refuses the
    // object undoes the scheduling, so that nothing else keeps it; false.
    bool refuseAfterCreation();

    // The renderer hook, resolved once at creation.
    using UpdateParticleImp = void (VXObject::*)(sVXParticle*, CGPoint);

    bool active_ = false;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    CGPoint sourcePosition_;
    CGPoint posVar_;
    float angle_ = 0.0f;
    float angleVar_ = 0.0f;
    VXEmitterMode emitterMode_ = VXEmitterModeGravity;
    // The mode properties; both members share storage.
    union Mode {
        struct {
            CGPoint gravity;
            float speed;
            float speedVar;
            float tangentialAccel;
            float tangentialAccelVar;
            float radialAccel;
            float radialAccelVar;
        } A;
        struct {
            float startRadius;
            float startRadiusVar;
            float endRadius;
            float endRadiusVar;
            float rotatePerSecond;
            float rotatePerSecondVar;
        } B;
        Mode() : A() {}
    } mode_;
    float startSize_ = 0.0f;
    float startSizeVar_ = 0.0f;
    float endSize_ = 0.0f;
    float endSizeVar_ = 0.0f;
    float life_ = 0.0f;
    float lifeVar_ = 0.0f;
    vxColor4F startColor_;
    vxColor4F startColorVar_;
    vxColor4F endColor_;
    vxColor4F endColorVar_;
    float startSpin_ = 0.0f;
    float startSpinVar_ = 0.0f;
    float endSpin_ = 0.0f;
    float endSpinVar_ = 0.0f;
    sVXParticle* particles_ = nullptr;
    uint32_t totalParticles_ = 0;
    uint32_t particleCount_ = 0;
    float emissionRate_ = 0.0f;
    float emitCounter_ = 0.0f;
    VXRef<VXTexture2D> texture_;
    vxBlendFunc blendFunc_;
    VXPositionType positionType_ = VXPositionTypeFree;
    bool autoRemoveOnFinish_ = false;
    uint32_t particleIdx_ = 0;
    UpdateParticleImp updateParticleImp_ = nullptr;
    VXSelector<void(sVXParticle*, CGPoint)> updateParticleSel_;
    // The pool's size: totalParticles never exceeds it.
    uint32_t allocatedParticles_ = 0;
};
