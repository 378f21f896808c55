// VXConfiguration: the facts the engine adapts to, read once from the GL
// implementation and the platform: the system version, the GL limits and
// which GL extensions exist. One shared instance, created with a GL context
// current (the view's surface set-up does so) and unchanged afterwards, so
// other threads may read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Support/vxObject.h"

class VXConfiguration : public VXObject {
public:
    // The shared configuration, made with new and init() on first use.
    static VXConfiguration* sharedConfiguration();

    // Fails "Attempted to allocate a second instance of a singleton." while
    // the shared configuration exists.
    VXConfiguration();

    // Queries and logs everything, in the order: system version, GL strings,
    // extension string, limits, samples, extension tests, the logs of limits,
    // support and build settings, then the GL error check.
    virtual bool init();

    int32_t maxTextureSize() const { return maxTextureSize_; }
    int32_t maxModelviewStackDepth() const { return maxModelviewStackDepth_; }
    bool supportsPVRTC() const { return supportsPVRTC_; }
    bool supportsNPOT() const { return supportsNPOT_; }
    bool supportsBGRA8888() const { return supportsBGRA8888_; }
    bool supportsDiscardFramebuffer() const { return supportsDiscardFramebuffer_; }
    // Point sprites (GL_OES_point_sprite) and per-vertex point sizes
    // (GL_OES_point_size_array), which the point particle renderer needs.
    bool supportsPointSprites() const { return supportsPointSprites_; }
    bool supportsPointSizeArray() const { return supportsPointSizeArray_; }
    uint32_t OSVersion() const { return OSVersion_; }

    // Whether the kept extension list (cut at single spaces) holds exactly
    // this name; a name that only begins an extension's name does not match.
    bool checkForGLExtension(const std::string& name) const;

    // The system version text packed into one number: components times 2^24,
    // 2^16, 2^8 and 1 ("6.1.3" gives 0x06010300; a fifth component and later
    // ones count 0).
    static uint32_t packVersion(const std::string& text);

    // ---- Test seams. Injected values are read by the next init() in place
    // of GL's; reset releases the shared instance so the next
    // sharedConfiguration() reads again.
    static void setInjectedExtensions(std::optional<std::string> extensions);
    static void setInjectedMaxTextureSize(int32_t size);  // 0: ask GL
    static void resetSharedConfigurationForTesting();

protected:
    ~VXConfiguration() override;

private:
    int32_t maxTextureSize_ = 0;
    int32_t maxModelviewStackDepth_ = 0;
    bool supportsPVRTC_ = false;
    bool supportsNPOT_ = false;
    bool supportsBGRA8888_ = false;
    bool supportsDiscardFramebuffer_ = false;
    bool supportsPointSprites_ = false;
    bool supportsPointSizeArray_ = false;
    uint32_t OSVersion_ = 0;
    int32_t maxSamplesAllowed_ = 0;
    // The implementation's extension list, kept for the extension tests.
    std::string glExtensions_;
};
