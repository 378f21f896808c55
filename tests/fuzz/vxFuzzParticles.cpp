// The fuzz target of particle property lists: the reading step without GL.
// The bytes are read as a property list, its keys checked and read, and an
// embedded image decoded (base64, zlib or gzip, the image decoder) as it
// would be when the named texture can't be loaded. It aborts when the
// reading step breaks a promise: a refusal without its reason or log line,
// or values handed on that the emitter could not take (a count out of
// range, a mode other than the two, a number that is not finite, no texture
// name). It answers whether the list would give an emitter.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "VXDebug.h"
#include "VXParticleSystem.h"
#include "vxFuzzTargets.h"
#include "vxImage.h"
#include "vxPropertyList.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target particles: %s\n", what);
    std::abort();
}

bool finite(float v) { return std::isfinite(v); }
bool finite(CGPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(vxColor4F c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Counts the log lines written while alive; then the harness's quiet
// settings are put back.
class LogCount {
public:
    LogCount() {
        vxSetLogSink([this](const std::string&) { ++lines; });
    }
    ~LogCount() { vxFuzzQuiet(); }
    size_t lines = 0;
};

}  // namespace

bool vxFuzzParticles(const uint8_t* data, size_t size) {
    std::unique_ptr<vxPlistValue> list = vxPropertyListReadData(data, size);

    LogCount log;
    VXParticleFileValues v;
    VXParticleFileError error = VXParticleFileError::None;
    const bool read = VXParticleSystem::readDictionary(list.get(), &v, &error);
    if (!read) {
        check(error != VXParticleFileError::None, "a refusal without a reason");
        check(log.lines >= 1, "a refusal without a log line");
        return false;
    }
    check(error == VXParticleFileError::None, "a reason given with success");
    check(v.maxParticles >= 1 && uint32_t(v.maxParticles) <= VXParticleFileMaxParticles, "a count out of range");
    check(v.emitterType == VXEmitterModeGravity || v.emitterType == VXEmitterModeRadius, "an unknown emitter mode");
    check(!v.textureFileName.empty(), "no texture name");
    check(finite(v.angle) && finite(v.angleVar) && finite(v.duration) && finite(v.startColor) &&
              finite(v.startColorVar) && finite(v.endColor) && finite(v.endColorVar) && finite(v.startSize) &&
              finite(v.startSizeVar) && finite(v.endSize) && finite(v.endSizeVar) && finite(v.sourcePosition) &&
              finite(v.posVar) && finite(v.startSpin) && finite(v.startSpinVar) && finite(v.endSpin) &&
              finite(v.endSpinVar) && finite(v.gravity) && finite(v.speed) && finite(v.speedVar) &&
              finite(v.radialAccel) && finite(v.radialAccelVar) && finite(v.tangentialAccel) &&
              finite(v.tangentialAccelVar) && finite(v.startRadius) && finite(v.startRadiusVar) &&
              finite(v.endRadius) && finite(v.rotatePerSecond) && finite(v.rotatePerSecondVar) && finite(v.life) &&
              finite(v.lifeVar),
          "a number that is not finite");

    if (!v.hasTextureImageData) return true;
    const size_t before = log.lines;
    std::unique_ptr<vxImage> image = VXParticleSystem::decodeTextureImageData(v, &error);
    if (!image) {
        check(error == VXParticleFileError::BadBase64 || error == VXParticleFileError::BadCompressedData ||
                  error == VXParticleFileError::BadImage,
              "an embedded image refused without its reason");
        check(log.lines > before, "an embedded image refused without a log line");
        return false;
    }
    check(error == VXParticleFileError::None, "a reason given with an image");
    check(image->width() >= 1 && image->height() >= 1, "an image of no size");
    return true;
}
