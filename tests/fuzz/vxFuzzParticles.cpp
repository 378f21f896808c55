// The fuzz target of particle property lists, in two passes over the bytes.
//
// The reading step without GL: the bytes are read as a property list, its
// keys checked and read, and an embedded image decoded (base64, zlib or
// gzip, the image decoder) as it would be when the named texture can't be
// loaded. It aborts when the reading step breaks a promise: a refusal
// without its reason or log line, or values handed on that the emitter could
// not take (a count out of range, a mode other than the two, a number that
// is not finite, no texture name).
//
// The whole load: the bytes as a file read by particleWithFile, among
// resources that hold "spark.png" (a PNG) and "notes.png" (no image), with
// "fire.png" already in the texture cache (GL-less textures). An assertion
// reached on the way is a finding, as in every target; so is an emitter made
// from a list the reading step refused, an emitter without its texture or
// pool, or a refusal without a log line. What the load added to the texture
// cache is removed again. A list the reading step accepted with a pool of
// more than kLargestPoolLoaded particles is not loaded whole (see there).
//
// It answers whether the list gave an emitter (for a list not loaded whole,
// whether the reading step accepted it).
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VXConfiguration.h"
#include "Support/vxDebug.h"
#include "VXParticleSystem.h"
#include "VXTextureCache.h"
#include "vxFuzzTargets.h"
#include "vxImage.h"
#include "vxPropertyList.h"
#include "vxResources.h"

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

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    check(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0,
          "the resources can't be written");
}

char g_folder[] = "/tmp/vxfuzz-particles-XXXXXX";

// The resources of the whole load, made once (and removed at exit): a folder
// with "spark.png" and "notes.png", the largest texture side known without
// GL, and "fire.png" in the texture cache.
const std::string& resources() {
    static const std::string folder = [] {
        char* name = g_folder;
        check(mkdtemp(name) != nullptr, "no resource folder");
        std::atexit([] {
            for (const char* file : {"/spark.png", "/notes.png"}) ::remove((std::string(g_folder) + file).c_str());
            ::rmdir(g_folder);
        });
        std::vector<uint8_t> px(8 * 8 * 4, 200);
        std::unique_ptr<vxp::Image> spark = vxp::Image::imageWithPixels(px.data(), 8, 8, 0, vxp::ImageAlpha::Straight);
        std::vector<uint8_t> png;
        check(spark && spark->encodePNG(&png), "no spark image");
        writeFile(std::string(name) + "/spark.png", png);
        const std::string notes = "some notes, not an image";
        writeFile(std::string(name) + "/notes.png", std::vector<uint8_t>(notes.begin(), notes.end()));

        VXConfiguration::setInjectedMaxTextureSize(2048);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
        check(VXTextureCache::sharedTextureCache()->addCGImage(spark.get(), "fire.png") != nullptr, "no fire.png");
        return std::string(name);
    }();
    return folder;
}

// The largest pool of a list that is loaded whole. A list's count only sizes
// the pool, through the same code at any size, while a pool of the 100,000
// particles a list may ask for costs some 15 MB of zeroed memory an input:
// such inputs held the fuzzer to a few hundred a second.
constexpr int32_t kLargestPoolLoaded = 1024;

// The reading step; whether it accepted the list, with the pool it asks for
// in `particles`.
bool readingStep(const vxp::PlistValue* list, LogCount& log, int32_t* particles) {
    VXParticleFileValues v;
    VXParticleFileError error = VXParticleFileError::None;
    const bool read = VXParticleSystem::readDictionary(list, &v, &error);
    if (!read) {
        check(error != VXParticleFileError::None, "a refusal without a reason");
        check(log.lines >= 1, "a refusal without a log line");
        return false;
    }
    check(error == VXParticleFileError::None, "a reason given with success");
    *particles = v.maxParticles;
    check(v.maxParticles >= 1 && uint32_t(v.maxParticles) <= kMaxParticleFileParticles, "a count out of range");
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
    std::unique_ptr<vxp::Image> image = VXParticleSystem::decodeTextureImageData(v, &error);
    if (!image) {
        check(error == VXParticleFileError::BadBase64 || error == VXParticleFileError::BadCompressedData ||
                  error == VXParticleFileError::BadImage,
              "an embedded image refused without its reason");
        check(log.lines > before, "an embedded image refused without a log line");
        return true;
    }
    check(error == VXParticleFileError::None, "a reason given with an image");
    check(image->width() >= 1 && image->height() >= 1, "an image of no size");
    return true;
}

// The whole load of the bytes as a file; whether it made an emitter.
bool wholeLoad(const uint8_t* data, size_t size, bool read, LogCount& log) {
    const int fd = memfd_create("vexel-fuzz-particles", 0);
    check(fd >= 0, "memfd_create failed");
    for (size_t written = 0; written < size;) {
        const ssize_t w = write(fd, data + written, size - written);
        check(w > 0, "writing the memory file failed");
        written += static_cast<size_t>(w);
    }

    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    const std::vector<std::string> keys = cache->allKeys();
    const std::set<std::string> before(keys.begin(), keys.end());
    vxp::setResourceRoot(resources());

    const size_t linesBefore = log.lines;
    VXParticleSystem* emitter = VXParticleSystem::particleWithFile("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    if (emitter) {
        check(read, "an emitter from a list the reading step refused");
        check(emitter->texture() != nullptr, "an emitter without a texture");
        check(emitter->capacity() >= 1 && emitter->capacity() <= kMaxParticleFileParticles &&
                  emitter->totalParticles() == emitter->capacity(),
              "an emitter of a pool it can't have");
        check(emitter->emitterMode() == VXEmitterModeGravity || emitter->emitterMode() == VXEmitterModeRadius,
              "an emitter of an unknown mode");
        emitter->cleanup();
    } else {
        check(log.lines > linesBefore, "a list refused without a log line");
    }

    vxp::setResourceRoot("");
    for (const std::string& key : cache->allKeys())
        if (!before.count(key)) cache->removeTextureForKey(key);
    return emitter != nullptr;
}

}  // namespace

bool vxFuzzParticles(const uint8_t* data, size_t size) {
    resources();
    std::unique_ptr<vxp::PlistValue> list = vxp::propertyListReadData(data, size);
    LogCount log;
    int32_t particles = 0;
    const bool read = readingStep(list.get(), log, &particles);
    if (read && particles > kLargestPoolLoaded) return true;
    return wholeLoad(data, size, read, log);
}
