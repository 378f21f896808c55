#include "vxPresent.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "vxLetterbox.h"
#include "vxPlatform.h"

namespace vxp {

namespace {

present::Api g_api = present::Api::EGL;
bool g_firstWindowChecked = false;
bool g_directForTesting = false;
// Windows are on screen (not the offscreen driver's), and no copy was asked
// for (VEXEL_PRESENT=copy): set when the interface is chosen.
bool g_onScreen = false;

bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

void useEgl() {
    g_api = present::Api::EGL;
    // OpenGL ES 1.1 through EGL, also on X11.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

// Under GLX nothing says OpenGL ES but the making of a context.
void useGlx() {
    g_api = present::Api::GLX;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
}

std::mutex g_fboLock;
present::FboFunctions g_fbo;

// ---- Profiling and the first present.

bool g_profiling = false;
PresentSteps g_steps;
bool g_presentedOnce = false;

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double g_stepStart = 0.0;

// The steps of one present, timed only while profiling. The first waits for
// the frame's drawing to finish; each later one ends with a glFinish too
// (unless told not to), so the work it queued is counted in it.
void beginSteps(const char* path, double frameStartMs) {
    if (!g_profiling) {
        g_steps.path = path;
        return;
    }
    g_steps = PresentSteps{};
    g_steps.path = path;
    glFinish();
    g_stepStart = nowMs();
    g_steps.waitMs = g_stepStart - frameStartMs;
}

void endStep(double PresentSteps::*field, bool finish = true) {
    if (!g_profiling) return;
    if (finish) glFinish();
    const double t = nowMs();
    g_steps.*field += t - g_stepStart;
    g_stepStart = t;
}

// With VEXEL_FIRST_PRESENT_LOG set, the first frame shown in the process
// logs when it was shown (monotonic clock, milliseconds): the start-up
// benchmark reads it.
void firstPresent() {
    if (g_presentedOnce) return;
    g_presentedOnce = true;
    if (std::getenv("VEXEL_FIRST_PRESENT_LOG")) logf("vexel platform: first frame presented at %.3f ms", nowMs());
}

}  // namespace

void setPresentProfiling(bool on) { g_profiling = on; }
const PresentSteps& lastPresentSteps() { return g_steps; }
const char* windowSystemApi() { return g_api == present::Api::GLX ? "glx" : "egl"; }

// ---------------------------------------------------------------------------
// The window-system interface

bool present::chooseApi() {
    const std::string driver = videoDriver();
    g_onScreen = !driver.empty() && driver != "offscreen" && driver != "dummy" && !envIs("VEXEL_PRESENT", "copy");
    if (driver == "x11" && !envIs("VEXEL_GL", "egl")) {
        useGlx();
        if (SDL_GL_LoadLibrary(nullptr) == 0) return true;
        logf("vexel platform: cannot load GLX: %s; using EGL", SDL_GetError());
    }
    useEgl();
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        logf("vexel platform: cannot load the OpenGL ES library: %s", SDL_GetError());
        return false;
    }
    return true;
}

void present::setWindowAttributes(ColorFormat color, int depthBits) {
    if (g_api == Api::EGL) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (color == ColorFormat::RGB565) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits > 0 ? depthBits : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

SDL_Window* present::checkFirstWindow(SDL_Window* window, const char* title, int w, int h, ColorFormat color,
                                      int depthBits, uint32_t flags) {
    if (g_api != Api::GLX || g_firstWindowChecked) return window;
    g_firstWindowChecked = true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    using QueryExtensions = const char* (*)(Display*, int);
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && query &&
        extensionListHas(query(info.info.x11.display, DefaultScreen(info.info.x11.display)),
                "GLX_EXT_create_context_es_profile"))
        return window;
#endif
    // No OpenGL ES 1.1 through GLX here: EGL for the rest of the run.
    log("vexel platform: GLX offers no OpenGL ES profile; using EGL");
    SDL_DestroyWindow(window);
    SDL_GL_UnloadLibrary();
    useEgl();
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        logf("vexel platform: cannot load the OpenGL ES library: %s", SDL_GetError());
        return nullptr;
    }
    setWindowAttributes(color, depthBits);
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
}

SDL_GLContext present::createContext(SDL_Window* window, bool share) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share ? 1 : 0);
    if (g_api == Api::GLX) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    beforeContextChange();  // SDL makes the new context current
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (g_api == Api::GLX) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    return ctx;
}

bool present::drawsIntoSurface(const WindowOptions& options) {
    if (options.retainedBacking) return false;
    return g_onScreen || g_directForTesting;
}

bool present::onScreen() {
    const std::string driver = videoDriver();
    return !driver.empty() && driver != "offscreen" && driver != "dummy";
}

present::FrameRect present::frameRect(int w, int h, int dw, int dh) {
    FrameRect r;
    const Rect fit = letterboxRect(Size{static_cast<float>(w), static_cast<float>(h)},
                                   Size{static_cast<float>(dw), static_cast<float>(dh)});
    r.x = static_cast<GLint>(fit.origin.x);
    r.width = static_cast<GLsizei>(fit.size.width);
    r.height = static_cast<GLsizei>(fit.size.height);
    // GL counts rows from the bottom: the bar above is the one the top-left
    // rectangle leaves above it.
    r.y = static_cast<GLint>(dh) - static_cast<GLint>(fit.origin.y) - r.height;
    r.fillsSurface = r.x == 0 && r.y == 0 && r.width == dw && r.height == dh;
    return r;
}

void setDirectDrawingForTesting(bool on) { g_directForTesting = on; }

bool extensionListHas(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    size_t n = std::strlen(name);
    const char* p = list;
    while (*p) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        if (static_cast<size_t>(end - p) == n && std::strncmp(p, name, n) == 0) return true;
        p = end;
    }
    return false;
}

// Loads the entry points once a context is current; false when the context
// offers no frame-buffer objects.
const present::FboFunctions* present::fbo() {
    std::lock_guard<std::mutex> lock(g_fboLock);
    if (!g_fbo.loaded) {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!ext) return nullptr;  // no current context: try again later
        g_fbo.loaded = true;
        if (extensionListHas(ext, "GL_OES_framebuffer_object")) {
            auto load = [](const char* name) { return SDL_GL_GetProcAddress(name); };
            g_fbo.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(load("glGenFramebuffersOES"));
            g_fbo.deleteFramebuffers =
                reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(load("glDeleteFramebuffersOES"));
            g_fbo.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(load("glBindFramebufferOES"));
            g_fbo.framebufferRenderbuffer =
                reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(load("glFramebufferRenderbufferOES"));
            g_fbo.checkFramebufferStatus =
                reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(load("glCheckFramebufferStatusOES"));
            g_fbo.renderbufferStorage =
                reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(load("glRenderbufferStorageOES"));
            g_fbo.getRenderbufferParameteriv =
                reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVOESPROC>(load("glGetRenderbufferParameterivOES"));
            if (extensionListHas(ext, "GL_OES_draw_texture"))
                g_fbo.drawTex = reinterpret_cast<PFNGLDRAWTEXIOESPROC>(load("glDrawTexiOES"));
            glGetIntegerv(GL_MAX_TEXTURE_UNITS, &g_fbo.textureUnits);
            if (g_fbo.textureUnits < 1) g_fbo.textureUnits = 1;
            g_fbo.present = g_fbo.genFramebuffers && g_fbo.deleteFramebuffers && g_fbo.bindFramebuffer &&
                            g_fbo.framebufferRenderbuffer && g_fbo.checkFramebufferStatus &&
                            g_fbo.renderbufferStorage && g_fbo.getRenderbufferParameteriv;
        }
        if (!g_fbo.present) log("vexel platform: the GL context offers no frame-buffer objects");
    }
    return g_fbo.present ? &g_fbo : nullptr;
}

// ---------------------------------------------------------------------------
// Presenting

bool GLContext::Presenter::copy(const present::FboFunctions* f, GLuint rb, GLint w, GLint h) {
    // Through a frame buffer of our own even when the bound one holds the
    // render buffer: reading the frame buffer being drawn into costs the
    // software rasteriser far more per frame.
    GLint prevFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &prevFramebuffer);
    if (!framebuffer) f->genFramebuffers(1, &framebuffer);
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    f->framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, rb);
    const bool complete = f->checkFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    if (complete) {
        if (!texture) glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        GLsizei tw = 1, th = 1;
        while (tw < w) tw <<= 1;
        while (th < h) th <<= 1;
        if (tw != texWidth || th != texHeight) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            filter = GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            texWidth = tw;
            texHeight = th;
        }
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    }
    // Detached again: the render buffer may be deleted and its name reused.
    f->framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
    f->bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(prevFramebuffer));
    return complete;
}

void GLContext::Presenter::setFilter(bool scaled) {
    const GLint wanted = scaled ? GL_LINEAR : GL_NEAREST;
    if (filter == wanted) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, wanted);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, wanted);
    filter = wanted;
}

bool GLContext::drawsIntoWindow() const {
    return storageWindow_ && storageWindow_ == window_ && Window::isLive(window_) && storageDirect_;
}

void GLContext::swapWindow(Window* win) {
    if (!presenter_->swapIntervalSet) {
        SDL_GL_SetSwapInterval(0);  // frames are paced by the run loop, never by the monitor
        presenter_->swapIntervalSet = true;
    }
    SDL_GL_SwapWindow(win->sdlWindow());
}

bool GLContext::presentRenderbuffer(uint32_t target) {
    (void)target;
    // What was drawn and is still held back belongs to this frame.
    if (isCurrent()) beforePresent();
    if (!isCurrent()) return false;
    const present::FboFunctions* f = present::fbo();
    if (!f) return false;
    const double startMs = g_profiling ? nowMs() : 0.0;
    GLint rb = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &rb);
    if (!rb) return false;
    Window* win = Window::isLive(storageWindow_) ? storageWindow_ : window_;
    if (!Window::isLive(win) || !win->sdlWindow()) return false;
    if (!presenter_) presenter_.reset(new Presenter());

    // The window's surface is the render buffer: when the frame was drawn
    // into it (frame buffer 0 bound), it is on its way already.
    if (static_cast<uint32_t>(rb) == storageRenderbuffer_ && drawsIntoWindow() &&
        SDL_GL_GetCurrentWindow() == win->sdlWindow()) {
        GLint framebuffer = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
        if (framebuffer == 0) {
            beginSteps("direct", startMs);
            swapWindow(win);
            endStep(&PresentSteps::swapMs, false);
            endStep(&PresentSteps::afterMs);
            firstPresent();
            return true;
        }
    }

    GLint w = 0, h = 0;
    f->getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &w);
    f->getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &h);
    if (w <= 0 || h <= 0) return true;  // nothing to show

    bool shown = false;
    if (f->drawTex && SDL_GL_GetCurrentWindow() == win->sdlWindow()) {
        // The context draws into the window itself: no second context, no wait.
        beginSteps("in place", startMs);
        shown = presentInPlace(win, w, h);
    } else {
        beginSteps("two contexts", startMs);
        shown = presentWithSecondContext(win, static_cast<uint32_t>(rb), w, h);
    }
    if (shown) firstPresent();
    return shown;
}

bool GLContext::presentWithSecondContext(Window* win, uint32_t rb, int w, int h) {
    const present::FboFunctions* f = present::fbo();
    if (presenter_->window != win) {
        beforeContextChange();
        if (presenter_->context) SDL_GL_DeleteContext(presenter_->context);
        presenter_->context = nullptr;
        presenter_->configured = false;
    }
    Presenter& p = *presenter_;
    if (!p.context) {
        p.context = present::makeRawContext(win, window_->sdlWindow(), context_);
        p.window = win;
        // makeRawContext restored this context; t_current still names it.
        if (!p.context) return false;
    }

    // 1. Copy the render buffer into the shared texture, in this context.
    GLint prevActive = GL_TEXTURE0, prevTexture = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &prevActive);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTexture);
    const bool complete = p.copy(f, rb, w, h);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTexture));
    glActiveTexture(static_cast<GLenum>(prevActive));
    // (the render buffer binding is untouched: attaching does not bind)
    if (!complete) return false;
    // The other context reads the texture only once the copy is done.
    glFinish();
    endStep(&PresentSteps::copyMs, false);

    // 2. Draw the texture over the window with the presenting context.
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    beforeContextChange();
    if (SDL_GL_MakeCurrent(win->sdlWindow(), p.context) != 0) {
        SDL_GL_MakeCurrent(prevWindow, context_);
        return false;
    }
    endStep(&PresentSteps::switchMs, false);
    if (!p.configured) {
        SDL_GL_SetSwapInterval(0);  // frames are paced by the run loop, never by the monitor
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        p.configured = true;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(win->sdlWindow(), &dw, &dh);
    // The frame scaled to fit the window, black bars beside it.
    const present::FrameRect shown = present::frameRect(w, h, dw, dh);
    glViewport(shown.x, shown.y, shown.width, shown.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    p.setFilter(shown.width != w || shown.height != h);
    const GLfloat u = static_cast<GLfloat>(w) / static_cast<GLfloat>(p.texWidth);
    const GLfloat v = static_cast<GLfloat>(h) / static_cast<GLfloat>(p.texHeight);
    const GLfloat vertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat coords[] = {0.0f, 0.0f, u, 0.0f, 0.0f, v, u, v};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    endStep(&PresentSteps::drawMs);
    SDL_GL_SwapWindow(win->sdlWindow());
    endStep(&PresentSteps::swapMs, false);
    endStep(&PresentSteps::afterMs);
    SDL_GL_MakeCurrent(prevWindow ? prevWindow : window_->sdlWindow(), context_);
    endStep(&PresentSteps::switchMs, false);
    return true;
}

bool GLContext::presentInPlace(Window* win, int w, int h) {
    const present::FboFunctions* f = present::fbo();
    GLint rb = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &rb);

    // What the frame left is put back afterwards: the frame buffer, the
    // active unit, unit 0's texture, its 2D texturing and texture function,
    // the other units' 2D texturing, the fragment tests and the colour mask.
    GLint prevFramebuffer = 0, prevActive = GL_TEXTURE0, prevTexture = 0, prevEnvMode = GL_MODULATE;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &prevFramebuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &prevActive);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTexture);

    // 1. The render buffer into the texture.
    if (!presenter_->copy(f, static_cast<GLuint>(rb), w, h)) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTexture));
        glActiveTexture(static_cast<GLenum>(prevActive));
        return false;
    }
    endStep(&PresentSteps::copyMs);
    // 2. The texture over the whole window, untransformed and unblended.
    static constexpr GLenum kTests[] = {GL_BLEND,        GL_ALPHA_TEST, GL_DEPTH_TEST,    GL_STENCIL_TEST,
                                        GL_SCISSOR_TEST, GL_FOG,        GL_COLOR_LOGIC_OP};
    uint32_t testsOn = 0;
    for (size_t i = 0; i < sizeof kTests / sizeof kTests[0]; ++i) {
        if (glIsEnabled(kTests[i])) {
            testsOn |= 1u << i;
            glDisable(kTests[i]);
        }
    }
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    const bool maskChanged = !(mask[0] && mask[1] && mask[2] && mask[3]);
    if (maskChanged) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    uint32_t unitsOn = 0;  // units 1 and up that had 2D texturing
    for (GLint u = 1; u < f->textureUnits && u < 32; ++u) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        if (glIsEnabled(GL_TEXTURE_2D)) {
            unitsOn |= 1u << u;
            glDisable(GL_TEXTURE_2D);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    const bool texturing = glIsEnabled(GL_TEXTURE_2D);
    if (!texturing) glEnable(GL_TEXTURE_2D);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &prevEnvMode);
    if (prevEnvMode != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    Presenter& p = *presenter_;
    if (p.cropWidth != w || p.cropHeight != h) {
        const GLint crop[4] = {0, 0, w, h};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_CROP_RECT_OES, crop);
        p.cropWidth = w;
        p.cropHeight = h;
    }

    f->bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(win->sdlWindow(), &dw, &dh);
    // The frame scaled to fit the window; where it leaves bars beside it,
    // they are cleared to black first.
    const present::FrameRect shown = present::frameRect(w, h, dw, dh);
    if (!shown.fillsSurface) {
        GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
    }
    p.setFilter(shown.width != w || shown.height != h);
    f->drawTex(shown.x, shown.y, 0, shown.width, shown.height);
    endStep(&PresentSteps::drawMs);
    swapWindow(win);
    endStep(&PresentSteps::swapMs, false);
    endStep(&PresentSteps::afterMs);

    f->bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(prevFramebuffer));
    if (prevEnvMode != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, prevEnvMode);
    if (!texturing) glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTexture));
    for (GLint u = 1; u < f->textureUnits && u < 32; ++u) {
        if (!(unitsOn & (1u << u))) continue;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        glEnable(GL_TEXTURE_2D);
    }
    glActiveTexture(static_cast<GLenum>(prevActive));
    if (maskChanged) glColorMask(mask[0], mask[1], mask[2], mask[3]);
    for (size_t i = 0; i < sizeof kTests / sizeof kTests[0]; ++i) {
        if (testsOn & (1u << i)) glEnable(kTests[i]);
    }
    return true;
}

}  // namespace vxp
