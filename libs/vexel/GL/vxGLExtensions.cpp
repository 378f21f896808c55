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

// The loaded calls in the table's order (kGenFramebuffersOES, ...), the
// extension each comes from, and whether it was loaded: its extension is
// present and its entry point resolved.
#define VX_GL_INDEX(ret, name, n, types, extension, absent) k##name,
enum LoadedCall { VX_GL_LOADED(VX_GL_INDEX) kLoadedCalls };
#undef VX_GL_INDEX
#define VX_GL_EXTENSION_OF(ret, name, n, types, extension, absent) extension,
constexpr const char* kExtensionOf[kLoadedCalls] = {VX_GL_LOADED(VX_GL_EXTENSION_OF)};
#undef VX_GL_EXTENSION_OF
bool g_bound[kLoadedCalls] = {};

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

// Whether the extension is present with every call of it loaded.
bool supports(const char* extension) {
    vxGLLoadExtensions();
    bool any = false;
    for (int i = 0; i < kLoadedCalls; i++) {
        if (std::strcmp(kExtensionOf[i], extension) != 0) continue;
        if (!g_bound[i]) return false;
        any = true;
    }
    return any;
}

}  // namespace

bool vxGLLoadExtensions() {
    if (g_loaded.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(g_loadLock);
    if (g_loaded.load(std::memory_order_relaxed)) return true;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext) return false;  // no current context

#define VX_GL_BIND(ret, name, n, types, extension, absent) \
    g_bound[k##name] = bind(::vxgl::name, name##Missing, vxGLExtensionListHas(ext, extension), "gl" #name);
    VX_GL_LOADED(VX_GL_BIND)
#undef VX_GL_BIND
    if (g_bound[kBindFramebufferOES]) {
        g_driverBindFramebuffer = vxgl::BindFramebufferOES;
        vxgl::BindFramebufferOES = bindFramebufferOrWindow;
    }
    g_loaded.store(true, std::memory_order_release);
    return true;
}

bool vxGLSupportsFramebufferObject() { return supports("GL_OES_framebuffer_object"); }
bool vxGLSupportsDiscardFramebuffer() { return supports("GL_EXT_discard_framebuffer"); }
bool vxGLSupportsMultisample() { return supports("GL_APPLE_framebuffer_multisample"); }
