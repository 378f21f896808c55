#include "vxGL.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Support/vxDebug.h"
#include "vxWindow.h"

bool vxGLExtensionListHas(const char* list, const char* name) { return vxp::extensionListHas(list, name); }

GLenum vxGLCheckError(const char* operation) {
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        std::printf("OpenGL error 0x%04X in %s\n", static_cast<unsigned>(e), operation ? operation : "(null)");
        std::fflush(stdout);
    }
    return e;
}

namespace {

std::mutex g_loadLock;
std::atomic<bool> g_loaded{false};
bool g_fbo = false;
bool g_discard = false;
bool g_multisample = false;

void missing(std::atomic<bool>& logged, const char* name) {
    if (!logged.exchange(true)) vxLog("vexel: GL extension function %s is not available", name);
}

}  // namespace

// For every entry point (vxgl::GenFramebuffersOES for glGenFramebuffersOES,
// ...): a trampoline that loads on first use and calls on, and a stand-in
// for an absent extension.
#define VX_GL_ENTRY(type, name, entry, ret, fallback, params, args) \
    namespace {                                                     \
    std::atomic<bool> name##Logged{false};                          \
    ret GL_APIENTRY name##Missing params {                          \
        missing(name##Logged, #name);                               \
        return fallback;                                            \
    }                                                               \
    ret GL_APIENTRY name##Trampoline params;                        \
    }                                                               \
    namespace vxgl {                                                \
    type entry = name##Trampoline;                                  \
    }                                                               \
    namespace {                                                     \
    ret GL_APIENTRY name##Trampoline params {                       \
        if (!vxGLLoadExtensions()) return fallback;                 \
        return ::vxgl::entry args;                                  \
    }                                                               \
    }

#define VX_VOID (void)0
// The stand-ins ignore their arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
VX_GL_ENTRY(PFNGLGENFRAMEBUFFERSOESPROC, glGenFramebuffersOES, GenFramebuffersOES, void, VX_VOID,
            (GLsizei n, GLuint* f), (n, f))
VX_GL_ENTRY(PFNGLBINDFRAMEBUFFEROESPROC, glBindFramebufferOES, BindFramebufferOES, void, VX_VOID, (GLenum t, GLuint f),
            (t, f))
VX_GL_ENTRY(PFNGLDELETEFRAMEBUFFERSOESPROC, glDeleteFramebuffersOES, DeleteFramebuffersOES, void, VX_VOID,
            (GLsizei n, const GLuint* f), (n, f))
VX_GL_ENTRY(PFNGLFRAMEBUFFERTEXTURE2DOESPROC, glFramebufferTexture2DOES, FramebufferTexture2DOES, void, VX_VOID,
            (GLenum t, GLenum a, GLenum tt, GLuint tex, GLint l), (t, a, tt, tex, l))
VX_GL_ENTRY(PFNGLFRAMEBUFFERRENDERBUFFEROESPROC, glFramebufferRenderbufferOES, FramebufferRenderbufferOES, void,
            VX_VOID, (GLenum t, GLenum a, GLenum rt, GLuint rb), (t, a, rt, rb))
VX_GL_ENTRY(PFNGLCHECKFRAMEBUFFERSTATUSOESPROC, glCheckFramebufferStatusOES, CheckFramebufferStatusOES, GLenum,
            static_cast<GLenum>(GL_FRAMEBUFFER_UNSUPPORTED_OES), (GLenum t), (t))
VX_GL_ENTRY(PFNGLGENRENDERBUFFERSOESPROC, glGenRenderbuffersOES, GenRenderbuffersOES, void, VX_VOID,
            (GLsizei n, GLuint* r), (n, r))
VX_GL_ENTRY(PFNGLBINDRENDERBUFFEROESPROC, glBindRenderbufferOES, BindRenderbufferOES, void, VX_VOID,
            (GLenum t, GLuint r), (t, r))
VX_GL_ENTRY(PFNGLDELETERENDERBUFFERSOESPROC, glDeleteRenderbuffersOES, DeleteRenderbuffersOES, void, VX_VOID,
            (GLsizei n, const GLuint* r), (n, r))
VX_GL_ENTRY(PFNGLRENDERBUFFERSTORAGEOESPROC, glRenderbufferStorageOES, RenderbufferStorageOES, void, VX_VOID,
            (GLenum t, GLenum f, GLsizei w, GLsizei h), (t, f, w, h))
VX_GL_ENTRY(PFNGLGETRENDERBUFFERPARAMETERIVOESPROC, glGetRenderbufferParameterivOES, GetRenderbufferParameterivOES,
            void, VX_VOID, (GLenum t, GLenum p, GLint* v), (t, p, v))
VX_GL_ENTRY(PFNGLGENERATEMIPMAPOESPROC, glGenerateMipmapOES, GenerateMipmapOES, void, VX_VOID, (GLenum t), (t))
VX_GL_ENTRY(PFNGLDISCARDFRAMEBUFFEREXTPROC, glDiscardFramebufferEXT, DiscardFramebufferEXT, void, VX_VOID,
            (GLenum t, GLsizei n, const GLenum* a), (t, n, a))
VX_GL_ENTRY(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC, glRenderbufferStorageMultisampleAPPLE,
            RenderbufferStorageMultisampleAPPLE, void, VX_VOID, (GLenum t, GLsizei s, GLenum f, GLsizei w, GLsizei h),
            (t, s, f, w, h))
VX_GL_ENTRY(PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC, glResolveMultisampleFramebufferAPPLE,
            ResolveMultisampleFramebufferAPPLE, void, VX_VOID, (), ())
#pragma GCC diagnostic pop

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
PFNGLBINDFRAMEBUFFEROESPROC g_driverBindFramebuffer = nullptr;

void GL_APIENTRY bindFramebufferOrWindow(GLenum target, GLuint framebuffer) {
    if (framebuffer != 0 && framebuffer == vxp::GLContext::currentWindowFramebuffer()) framebuffer = 0;
    g_driverBindFramebuffer(target, framebuffer);
}

}  // namespace

bool vxGLLoadExtensions() {
    if (g_loaded.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(g_loadLock);
    if (g_loaded.load(std::memory_order_relaxed)) return true;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext) return false;  // no current context

    const bool fbo = vxGLExtensionListHas(ext, "GL_OES_framebuffer_object");
    const bool discard = vxGLExtensionListHas(ext, "GL_EXT_discard_framebuffer");
    const bool multisample = vxGLExtensionListHas(ext, "GL_APPLE_framebuffer_multisample");

    bool ok = true;
#define VX_BIND(name, present) ok = bind(::vxgl::name, gl##name##Missing, present, "gl" #name) && ok
    VX_BIND(GenFramebuffersOES, fbo);
    VX_BIND(BindFramebufferOES, fbo);
    if (vxgl::BindFramebufferOES != glBindFramebufferOESMissing) {
        g_driverBindFramebuffer = vxgl::BindFramebufferOES;
        vxgl::BindFramebufferOES = bindFramebufferOrWindow;
    }
    VX_BIND(DeleteFramebuffersOES, fbo);
    VX_BIND(FramebufferTexture2DOES, fbo);
    VX_BIND(FramebufferRenderbufferOES, fbo);
    VX_BIND(CheckFramebufferStatusOES, fbo);
    VX_BIND(GenRenderbuffersOES, fbo);
    VX_BIND(BindRenderbufferOES, fbo);
    VX_BIND(DeleteRenderbuffersOES, fbo);
    VX_BIND(RenderbufferStorageOES, fbo);
    VX_BIND(GetRenderbufferParameterivOES, fbo);
    VX_BIND(GenerateMipmapOES, fbo);
    g_fbo = fbo && ok;
    ok = true;
    VX_BIND(DiscardFramebufferEXT, discard);
    g_discard = discard && ok;
    ok = true;
    VX_BIND(RenderbufferStorageMultisampleAPPLE, multisample);
    VX_BIND(ResolveMultisampleFramebufferAPPLE, multisample);
    g_multisample = multisample && ok;
#undef VX_BIND
    g_loaded.store(true, std::memory_order_release);
    return true;
}

void vxGLReadPixelsRGBA(GLint x, GLint y, GLsizei width, GLsizei height, void* out) {
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

namespace vxgl {

GLsizei sizeOf(float v) {
    if (!(v > 0.0f)) return 0;
    if (v > 1048576.0f) return 1048576;
    return static_cast<GLsizei>(v);
}

void fillQuadIndices(GLushort* indices, uint32_t quads) {
    for (uint32_t i = 0; i < quads; ++i) {
        const uint32_t v = i * 4;
        GLushort* idx = indices + size_t(i) * 6;
        idx[0] = static_cast<GLushort>(v + 0);
        idx[1] = static_cast<GLushort>(v + 1);
        idx[2] = static_cast<GLushort>(v + 2);
        idx[3] = static_cast<GLushort>(v + 3);
        idx[4] = static_cast<GLushort>(v + 2);
        idx[5] = static_cast<GLushort>(v + 1);
    }
}

}  // namespace vxgl

bool vxGLExtensionsLoaded() { return g_loaded.load(std::memory_order_acquire); }

bool vxGLSupportsFramebufferObject() {
    vxGLLoadExtensions();
    return g_fbo;
}
bool vxGLSupportsDiscardFramebuffer() {
    vxGLLoadExtensions();
    return g_discard;
}
bool vxGLSupportsMultisample() {
    vxGLLoadExtensions();
    return g_multisample;
}
