// The GL extensions loaded at run time (vxGLExtensions.h), every piece made
// from the table's loaded list (VX_GL_LOADED, vxGLCalls.h): for each call a
// trampoline that loads on first use and calls on, a stand-in for an
// absent extension, and its binding.
#include "vxGLExtensions.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "Support/vxDebug.h"
#include "vxGLState.h"
#include "vxWindow.h"

bool vxGLExtensionListHas(const char* list, const char* name) { return vxp::extensionListHas(list, name); }

namespace {

std::mutex g_loadLock;
std::atomic<bool> g_loaded{false};

// The loaded calls in the table's order (kBindFramebufferOES, ...), the
// extension each comes from, and whether that extension is whole: present,
// with every call of it loaded.
#define VX_GL_INDEX(ret, name, n, types, extension, absent) k##name,
enum LoadedCall { VX_GL_LOADED(VX_GL_INDEX) kLoadedCalls };
#undef VX_GL_INDEX
#define VX_GL_EXTENSION_OF(ret, name, n, types, extension, absent) extension,
constexpr const char* kExtensionOf[kLoadedCalls] = {VX_GL_LOADED(VX_GL_EXTENSION_OF)};
#undef VX_GL_EXTENSION_OF
bool g_whole[kLoadedCalls] = {};

void missing(std::atomic<bool>& logged, const char* name) {
    if (!logged.exchange(true)) vxLog("vexel: GL extension function %s is not available", name);
}

}  // namespace

// For every loaded call (vxgl::GenFramebuffersOES for glGenFramebuffersOES,
// ...): its stand-in and its trampoline, where the pointer starts.
#define VX_GL_ENTRY(ret, name, n, types, extension, absent)           \
    namespace {                                                       \
    std::atomic<bool> name##Logged{false};                            \
    ret GL_APIENTRY name##Missing VX_GL_PARAMS(n, types) {            \
        missing(name##Logged, "gl" #name);                            \
        return absent;                                                \
    }                                                                 \
    ret GL_APIENTRY name##Trampoline VX_GL_PARAMS(n, types) {         \
        if (!vxGLLoadExtensions()) return absent;                     \
        return ::vxgl::name VX_GL_ARGS(n);                            \
    }                                                                 \
    }                                                                 \
    namespace vxgl {                                                  \
    ret(GL_APIENTRY* name) VX_GL_PARAMS(n, types) = name##Trampoline; \
    }
// The stand-ins ignore their arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
VX_GL_LOADED(VX_GL_ENTRY)
#pragma GCC diagnostic pop
#undef VX_GL_ENTRY

namespace {

// Loads one entry point when its extension is present, else installs the
// stand-in. A present extension whose entry point does not resolve is
// reported and gets the stand-in too.
template <class F>
bool bind(F& slot, F missingFn, bool present, const char* name) {
    if (!present) {
        slot = missingFn;
        return false;
    }
    F fn = reinterpret_cast<F>(vxp::glProcAddress(name));
    if (!fn) {
        vxLog("vexel: GL extension function %s did not load", name);
        slot = missingFn;
        return false;
    }
    slot = fn;
    return true;
}

// Where the view draws straight into its window's surface, its frame
// buffer stands for that surface: binding it binds frame buffer 0.
void(GL_APIENTRY* g_driverBindFramebuffer)(GLenum, GLuint) = nullptr;

void GL_APIENTRY bindFramebufferOrWindow(GLenum target, GLuint framebuffer) {
    if (framebuffer != 0 && framebuffer == vxp::GLContext::currentWindowFramebuffer()) framebuffer = 0;
    g_driverBindFramebuffer(target, framebuffer);
}

// Binds every loaded call from the extension string `ext`.
void bindAll(const char* ext) {
    bool bound[kLoadedCalls];
#define VX_GL_BIND(ret, name, n, types, extension, absent) \
    bound[k##name] = bind(::vxgl::name, name##Missing, vxGLExtensionListHas(ext, extension), "gl" #name);
    VX_GL_LOADED(VX_GL_BIND)
#undef VX_GL_BIND
    for (int i = 0; i < kLoadedCalls; i++) {
        g_whole[i] = true;
        for (int j = 0; j < kLoadedCalls; j++)
            if (std::strcmp(kExtensionOf[i], kExtensionOf[j]) == 0 && !bound[j]) g_whole[i] = false;
    }
    if (bound[kBindFramebufferOES]) {
        g_driverBindFramebuffer = vxgl::BindFramebufferOES;
        vxgl::BindFramebufferOES = bindFramebufferOrWindow;
    }
}

// The load itself, once (apart, so that the test before it stays short).
__attribute__((noinline)) bool loadNow() {
    std::lock_guard<std::mutex> lock(g_loadLock);
    if (g_loaded.load(std::memory_order_relaxed)) return true;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext) return false;  // no current context
    bindAll(ext);
    g_loaded.store(true, std::memory_order_release);
    return true;
}

}  // namespace

bool vxGLLoadExtensions() { return g_loaded.load(std::memory_order_acquire) || loadNow(); }

// Each by one of its extension's calls.
bool vxGLSupportsFramebufferObject() {
    vxGLLoadExtensions();
    return g_whole[kGenFramebuffersOES];
}
bool vxGLSupportsDiscardFramebuffer() {
    vxGLLoadExtensions();
    return g_whole[kDiscardFramebufferEXT];
}
bool vxGLSupportsMultisample() {
    vxGLLoadExtensions();
    return g_whole[kRenderbufferStorageMultisampleAPPLE];
}
