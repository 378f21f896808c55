// The particle property-list format: a dictionary of 52 keys read into an
// emitter of the receiving class. The reading step (readDictionary,
// decodeTextureImageData) checks the list and decodes an embedded image
// without GL; initWithDictionary then finds the texture and makes the
// emitter.
#include "VXParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "Support/vxFileUtils.h"
#include "VXTextureCache.h"
#include "Support/vxBase64.h"
#include "vxFiles.h"
#include "vxImage.h"
#include "Support/vxMacros.h"
#include "vxNumbers.h"
#include "vxPropertyList.h"
#include "Support/vxZip.h"

// ---------------------------------------------------------------------------
// Reading a file

VXParticleSystem* VXParticleSystem::particleWithFile(const std::string& plistFile) {
    return vxNewAutoreleased<VXParticleSystem>(
        [&](VXParticleSystem* p) { return p->initWithFile(plistFile); });
}

bool VXParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string path = VXFileUtils::fullPathFromRelativePath(plistFile);
    if (path.empty()) return false;
    std::string reason;
    std::unique_ptr<vxp::PlistValue> dictionary = vxp::propertyListReadFile(path, &reason);
    if (!dictionary || !dictionary->isDictionary()) {
        vxLog("vexel: Particles: file not found: %@ (%@)", plistFile,
              dictionary ? std::string("its root is not a dictionary") : reason);
        return false;
    }
    return initWithDictionary(dictionary.get());
}

// ---------------------------------------------------------------------------
// The property-list format: the reading step

namespace {

// Reads the keys of one list, in order, stopping at the first refusal.
class FileReader {
public:
    explicit FileReader(const vxp::PlistValue* d) : d_(d) {}

    bool failed() const { return error_ != VXParticleFileError::None; }
    VXParticleFileError error() const { return error_; }

    // A number: a property-list integer or real, or a string that reads as
    // one; a missing key reads as 0.
    float real(const char* key) {
        const vxp::PlistValue* v = number(key);
        return v ? v->floatValue() : 0.0f;
    }
    // Keys read in the order given, each into its field.
    void reals(std::initializer_list<std::pair<const char*, float*>> keys) {
        for (const auto& k : keys) *k.second = real(k.first);
    }
    // The four keys <prefix>Red, <prefix>Green, <prefix>Blue, <prefix>Alpha,
    // in that order.
    vxColor4F color(const std::string& prefix) {
        vxColor4F c;
        c.r = real((prefix + "Red").c_str());
        c.g = real((prefix + "Green").c_str());
        c.b = real((prefix + "Blue").c_str());
        c.a = real((prefix + "Alpha").c_str());
        return c;
    }
    int32_t integer(const char* key) {
        const vxp::PlistValue* v = number(key);
        return v ? static_cast<int32_t>(v->intValue()) : 0;
    }
    // A string; a missing key is "" with `present` false.
    std::string string(const char* key, bool* present, bool* isString) {
        const vxp::PlistValue* v = d_->objectForKey(key);
        *present = v != nullptr;
        *isString = v && v->isString();
        return *isString ? v->stringValue() : std::string();
    }

    void refuse(VXParticleFileError error) {
        if (!failed()) error_ = error;
    }

private:
    const vxp::PlistValue* number(const char* key) {
        if (failed()) return nullptr;
        const vxp::PlistValue* v = d_->objectForKey(key);
        if (!v) return nullptr;
        if (!v->isNumber() && !(v->isString() && readsAsNumber(v->stringValue()))) {
            vxLog("vexel: VXParticleSystem: the value of '%s' is not a number", key);
            refuse(VXParticleFileError::WrongType);
            return nullptr;
        }
        // Infinities and NaN would reach every particle.
        const double exact = v->type() == vxp::PlistType::Real ? v->realValue() : v->doubleValue();
        if (!std::isfinite(exact) || !std::isfinite(v->floatValue())) {
            vxLog("vexel: VXParticleSystem: the value of '%s' is not a finite number", key);
            refuse(VXParticleFileError::WrongType);
            return nullptr;
        }
        return v;
    }

    // As the list reads a number from text: its leading decimal number, so
    // "12px" is 12; "inf", "nan", words, or a number beyond a double are
    // none.
    static bool readsAsNumber(const std::string& s) {
        const char* p = s.data();
        double value = 0.0;
        return vxReadNumber(&p, s.data() + s.size(), &value);
    }

    const vxp::PlistValue* d_;
    VXParticleFileError error_ = VXParticleFileError::None;
};

}  // namespace

bool VXParticleSystem::readDictionary(const vxp::PlistValue* dictionary, VXParticleFileValues* values,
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
    // The pool.
    out.maxParticles = r.integer("maxParticles");
    if (!r.failed() && (out.maxParticles <= 0 || uint32_t(out.maxParticles) > kMaxParticleFileParticles)) {
        vxLog("vexel: VXParticleSystem: maxParticles %d is not between 1 and %u", out.maxParticles,
              kMaxParticleFileParticles);
        r.refuse(VXParticleFileError::BadParticleCount);
    }

    // The values both modes share.
    out.angle = r.real("angle");
    out.angleVar = r.real("angleVariance");
    out.duration = r.real("duration");
    out.blendFunc.src = static_cast<uint32_t>(r.integer("blendFuncSource"));
    out.blendFunc.dst = static_cast<uint32_t>(r.integer("blendFuncDestination"));
    out.startColor = r.color("startColor");
    out.startColorVar = r.color("startColorVariance");
    out.endColor = r.color("finishColor");
    out.endColorVar = r.color("finishColorVariance");
    r.reals({{"startParticleSize", &out.startSize},
             {"startParticleSizeVariance", &out.startSizeVar},
             {"finishParticleSize", &out.endSize},
             {"finishParticleSizeVariance", &out.endSizeVar},
             {"sourcePositionx", &out.sourcePosition.x},
             {"sourcePositiony", &out.sourcePosition.y},
             {"sourcePositionVariancex", &out.posVar.x},
             {"sourcePositionVariancey", &out.posVar.y},
             {"rotationStart", &out.startSpin},
             {"rotationStartVariance", &out.startSpinVar},
             {"rotationEnd", &out.endSpin},
             {"rotationEndVariance", &out.endSpinVar}});
    out.emitterType = r.integer("emitterType");

    // The keys of the file's mode only.
    if (!r.failed()) {
        if (out.emitterType == VXEmitterModeGravity) {
            r.reals({{"gravityx", &out.gravity.x},
                     {"gravityy", &out.gravity.y},
                     {"speed", &out.speed},
                     {"speedVariance", &out.speedVar},
                     {"radialAcceleration", &out.radialAccel},
                     {"radialAccelVariance", &out.radialAccelVar},
                     {"tangentialAcceleration", &out.tangentialAccel},
                     {"tangentialAccelVariance", &out.tangentialAccelVar}});
        } else if (out.emitterType == VXEmitterModeRadius) {
            r.reals({{"maxRadius", &out.startRadius},
                     {"maxRadiusVariance", &out.startRadiusVar},
                     {"minRadius", &out.endRadius},
                     {"rotatePerSecond", &out.rotatePerSecond},
                     {"rotatePerSecondVariance", &out.rotatePerSecondVar}});
        } else {
            vxLog("vexel: VXParticleSystem: Invalid emitterType in config file: %d is neither 0 (gravity) nor 1 "
                  "(radius)",
                  out.emitterType);
            r.refuse(VXParticleFileError::BadEmitterType);
        }
    }

    out.life = r.real("particleLifespan");
    out.lifeVar = r.real("particleLifespanVariance");

    // The texture's name (required) and the embedded image (read later,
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

std::unique_ptr<vxp::Image> VXParticleSystem::decodeTextureImageData(const VXParticleFileValues& values,
                                                                     VXParticleFileError* error) {
    VXParticleFileError ignored = VXParticleFileError::None;
    if (!error) error = &ignored;
    *error = VXParticleFileError::None;
    auto refuse = [error](VXParticleFileError why) {
        *error = why;
        return nullptr;
    };

    if (!values.hasTextureImageData) {
        vxLog("vexel: VXParticleSystem: Couldn't load texture '%@'%@, and the list embeds no image (textureImageData)",
              values.textureFileName,
              values.textureNameIsResourceName ? std::string()
                                               : std::string(" (it is not a resource name: it is never opened)"));
        return refuse(VXParticleFileError::NoTextureImageData);
    }
    if (!values.textureImageDataIsString || values.textureImageData.size() > 0xffffffffu) {
        vxLog("vexel: VXParticleSystem: error decoding textureImageData: the value is not a string");
        return refuse(VXParticleFileError::BadBase64);
    }
    if (values.textureImageData.empty()) {
        vxLog("vexel: VXParticleSystem: error decoding textureImageData: it is empty");
        return refuse(VXParticleFileError::BadBase64);
    }

    // Base64 text to bytes.
    unsigned char* decoded = nullptr;
    const unsigned int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(values.textureImageData.data()),
                     static_cast<unsigned int>(values.textureImageData.size()), &decoded);
    if (!decoded || decodedLength == 0) {
        std::free(decoded);
        vxLog("vexel: VXParticleSystem: error decoding textureImageData: it is not base64 text");
        return refuse(VXParticleFileError::BadBase64);
    }

    // zlib or gzip to the image file's bytes, no more than such a file may
    // hold. The inflater logs why it failed; a stream of nothing fails here
    // without its line.
    unsigned char* inflated = nullptr;
    const unsigned int inflatedLength =
        vxInflateMemoryWithLimit(decoded, decodedLength, &inflated, kMaxParticleImageFileBytes);
    std::free(decoded);
    if (!inflated) {
        vxLog("vexel: VXParticleSystem: error ungzipping textureImageData");
        return refuse(VXParticleFileError::BadCompressedData);
    }

    // The image file to pixels, refused from its header when too large.
    std::string reason;
    const vxp::ImageLimits limits{kMaxParticleImageSidePixels, kMaxParticleImagePixels};
    std::unique_ptr<vxp::Image> image = vxp::Image::imageWithData(inflated, inflatedLength, limits, &reason);
    std::free(inflated);
    if (!image) {
        vxLog("vexel: VXParticleSystem: textureImageData holds no image of at most %u x %u pixels (%@)",
              kMaxParticleImageSidePixels, kMaxParticleImageSidePixels, reason);
        return refuse(VXParticleFileError::BadImage);
    }
    return image;
}

// ---------------------------------------------------------------------------
// The property-list format: the emitter

namespace {

// The texture a list names: one the cache holds under that name, or one read
// from that file of the resources. None for a name that is no resource name
// or names no file, without a line (the caller's refusal says it); the
// cache logs a file it can't read. The file is found once, as the cache
// would find its key's, and the file found is the file read.
VXTexture2D* namedTexture(const VXParticleFileValues& v) {
    if (!v.textureNameIsResourceName) return nullptr;
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    const std::string key = VXTextureCache::keyForPath(v.textureFileName);
    if (VXTexture2D* cached = cache->textureForKey(key)) return cached;
    if (key.empty()) return nullptr;
    const std::string fullPath = VXFileUtils::fullPathFromResourceName(key);
    if (!vxp::isRegularFile(fullPath)) return nullptr;
    return cache->addImageFromFullPath(v.textureFileName, fullPath);
}

}  // namespace

bool VXParticleSystem::initWithDictionary(const vxp::PlistValue* dictionary) {
    VXParticleFileValues v;
    if (!readDictionary(dictionary, &v, nullptr)) return false;

    // The texture first: by its name, else from the embedded image, cached
    // under the name so that other lists naming it get it too.
    VXRef<VXTexture2D> texture = namedTexture(v);
    if (!texture) {
        std::unique_ptr<vxp::Image> image = decodeTextureImageData(v, nullptr);
        if (!image) return false;
        texture = VXTextureCache::sharedTextureCache()->addCGImage(image.get(), v.textureFileName);
        if (!texture) {
            vxLog("vexel: VXParticleSystem: error loading the texture '%@'", v.textureFileName);
            return false;
        }
    }

    // The emitter, of this object's class.
    if (!initWithTotalParticles(static_cast<uint32_t>(v.maxParticles))) return false;

    // The values, stored directly (no mode or renderer checks).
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

    // A full pool's worth of particles per lifespan.
    emissionRate_ = static_cast<float>(totalParticles_) / life_;

    // The texture, through the renderer's setter (texture coordinates).
    setTexture(texture);
    if (!texture_) {
        vxLog("vexel: VXParticleSystem: error loading the texture '%@'", v.textureFileName);
        return refuseAfterCreation();
    }
    return true;
}
