/*
 * Gathers the system version, GL limits and extension list in one pass and derives the support
 * flags from them. The shared instance is built on first request under one lock, which its
 * constructor and destructor take too; the injected values have a lock of their own. Inside init
 * the order matters: the version and the extension list must be in place before the multisample
 * query and the support flags, which are computed from them.
 */
#include "VXConfiguration.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "Support/vxDebug.h"
#include "vxDevice.h"
#include "GL/vxGL.h"

namespace {

// Recursive because sharedConfiguration holds it while constructing the object, and the
// constructor locks it again on the same thread.
std::recursive_mutex g_sharedLock;
VXConfiguration* g_shared = nullptr;

std::mutex g_injectLock;
// Unset means GL's own list is used; a set value replaces that list whole.
std::optional<std::string> g_injectedExtensions;
int32_t g_injectedMaxTextureSize = 0;

const char* yesNo(bool b) { return b ? "YES" : "NO"; }

// The result can be null, so a caller that builds a string from it has to check first.
const char* glText(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

}  // namespace

uint32_t VXConfiguration::packVersion(const std::string& text) {
    static const uint32_t factors[4] = {1u << 24, 1u << 16, 1u << 8, 1u};
    const std::vector<int32_t> components = vxp::versionComponents(text);
    // Missing components add nothing: "4.3" gives 0x04030000. Components aren't masked to a byte,
    // so a large one carries into its neighbour: "1.256" packs to the same number as "2.0".
    uint32_t packed = 0;
    // Unsigned arithmetic: an out-of-range component wraps, never overflows.
    for (size_t i = 0; i < 4 && i < components.size(); ++i) packed += static_cast<uint32_t>(components[i]) * factors[i];
    return packed;
}

VXConfiguration* VXConfiguration::sharedConfiguration() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    if (!g_shared) {
        // The pointer is assigned only after init returns, so it is still null when the
        // constructor asserts that no shared instance exists.
        g_shared = vxNewInitialized<VXConfiguration>([](VXConfiguration* c) { return c->init(); });
    }
    return g_shared;
}

VXConfiguration::VXConfiguration() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    VXAssert(g_shared == nullptr, "Attempted to allocate a second instance of a singleton.");
}

VXConfiguration::~VXConfiguration() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    // Only the shared instance clears the pointer; destroying an instance already detached by a
    // reset leaves a newer one in place.
    if (g_shared == this) g_shared = nullptr;
}

void VXConfiguration::setInjectedExtensions(std::optional<std::string> extensions) {
    std::lock_guard<std::mutex> lock(g_injectLock);
    g_injectedExtensions = std::move(extensions);
}

void VXConfiguration::setInjectedMaxTextureSize(int32_t size) {
    std::lock_guard<std::mutex> lock(g_injectLock);
    g_injectedMaxTextureSize = size;
}

void VXConfiguration::resetSharedConfigurationForTesting() {
    VXConfiguration* old = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
        old = g_shared;
        g_shared = nullptr;
    }
    // Released after the lock is dropped, with the pointer already cleared, so the old object's
    // destruction doesn't hold up other threads asking for the shared one.
    if (old) old->release();
}

bool VXConfiguration::checkForGLExtension(const std::string& name) const {
    return vxGLExtensionListHas(glExtensions_.c_str(), name.c_str());
}

bool VXConfiguration::init() {
    std::optional<std::string> injectedExtensions;
    int32_t injectedMaxTextureSize = 0;
    {
        // Copied out under the lock, so it isn't held during the GL queries and logging below.
        std::lock_guard<std::mutex> lock(g_injectLock);
        injectedExtensions = g_injectedExtensions;
        injectedMaxTextureSize = g_injectedMaxTextureSize;
    }

    // The system version.
    OSVersion_ = 0;
    const std::string version = vxp::systemVersion();
    OSVersion_ = packVersion(version);
    vxLog("vexel: OS version: %@ (0x%08x)", version, OSVersion_);

    // The GL strings; a missing one prints as "(null)".
    vxLog("vexel: GL_VENDOR:   %s", glText(GL_VENDOR));
    vxLog("vexel: GL_RENDERER: %s", glText(GL_RENDERER));
    vxLog("vexel: GL_VERSION:  %s", glText(GL_VERSION));

    // The extension list: none at all when GL gives none.
    if (injectedExtensions) {
        glExtensions_ = *injectedExtensions;
    } else {
        const char* ext = glText(GL_EXTENSIONS);
        // A std::string must not be assigned a null pointer, hence the fallback.
        glExtensions_ = ext ? ext : "";
    }

    // Limits (0 when GL answers nothing).
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize_ = value;
    // Only a positive injected size wins; 0 or a negative one keeps GL's answer.
    if (injectedMaxTextureSize > 0) maxTextureSize_ = injectedMaxTextureSize;
    // Zeroed again because a failed query leaves the variable untouched, and the stack depth would
    // then repeat the texture size.
    value = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &value);
    maxModelviewStackDepth_ = value;

    // Multisampling, from system 4.0 on; only asked of an implementation
    // that offers it, so an absent extension raises no GL error and leaves 0.
    maxSamplesAllowed_ = 0;
    // 0x03FFFFFF is the largest value with a first byte of 3: "3.2" packs to 0x03020000 and is
    // skipped, "4.0" packs to 0x04000000 and passes.
    if (OSVersion_ > 0x03FFFFFF && checkForGLExtension("GL_APPLE_framebuffer_multisample")) {
        value = 0;
        glGetIntegerv(GL_MAX_SAMPLES_APPLE, &value);
        maxSamplesAllowed_ = value;
    }

    // Extensions.
    supportsPVRTC_ = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    supportsNPOT_ = checkForGLExtension("GL_APPLE_texture_2D_limited_npot");
    // Either extension name is enough.
    supportsBGRA8888_ = checkForGLExtension("GL_IMG_texture_format_BGRA8888") ||
                        checkForGLExtension("GL_APPLE_texture_format_BGRA8888");
    supportsDiscardFramebuffer_ = checkForGLExtension("GL_EXT_discard_framebuffer");
    supportsPointSprites_ = checkForGLExtension("GL_OES_point_sprite");
    supportsPointSizeArray_ = checkForGLExtension("GL_OES_point_size_array");

    // The log.
    vxLog("vexel: GL_MAX_TEXTURE_SIZE: %d", maxTextureSize_);
    vxLog("vexel: GL_MAX_MODELVIEW_STACK_DEPTH: %d", maxModelviewStackDepth_);
    vxLog("vexel: GL_MAX_SAMPLES: %d", maxSamplesAllowed_);
    vxLog("vexel: GL supports PVRTC: %s", yesNo(supportsPVRTC_));
    vxLog("vexel: GL supports BGRA8888 textures: %s", yesNo(supportsBGRA8888_));
    vxLog("vexel: GL supports NPOT textures: %s", yesNo(supportsNPOT_));
    vxLog("vexel: GL supports discard_framebuffer: %s", yesNo(supportsDiscardFramebuffer_));
    // This line and the next three print fixed text; nothing is queried for them.
    vxLog("vexel: compiled with NPOT support: %s", "NO");
    vxLog("vexel: compiled with VBO support in TextureAtlas : %s", "YES");
    vxLog("vexel: compiled with Affine Matrix transformation in VXNode : %s", "YES");
    vxLog("vexel: compiled with Profiling Support: %s", "NO");

    // Comes last so that it covers the queries above. GL keeps an error flag until it is read, so
    // an error reported here may also stem from a call made before init.
    vxGLCheckError("-[VXConfiguration init]");
    return true;
}
