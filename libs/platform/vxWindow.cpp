#include "vxWindow.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "vxDevice.h"
#include "vxPlatform.h"
#include "vxRunLoop.h"

namespace vxp {

namespace {

std::vector<Window*>& windows() {
    static std::vector<Window*> all;
    return all;
}

// SDL's GL attributes are process-wide; they are set and used under this
// lock, on the main thread.
std::recursive_mutex& attributeLock() {
    static std::recursive_mutex lock;
    return lock;
}

// SDL keeps one pixel configuration, chosen by the last GL window made; a
// context is made in the configuration of its window, so that window's
// options are made the last ones again when they differ.
struct ConfigKey {
    ColorFormat color = ColorFormat::RGB565;
    int depth = -1;
};
ConfigKey g_lastConfig;

void setAttributes(ColorFormat color, int depthBits) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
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
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(0, depthBits));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

SDL_Window* makeSDLWindow(const char* title, int w, int h, ColorFormat color, int depthBits, bool visible) {
    std::lock_guard<std::recursive_mutex> lock(attributeLock());
    setAttributes(color, depthBits);
    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, w),
                                       std::max(1, h), flags);
    if (win) g_lastConfig = ConfigKey{color, depthBits};
    return win;
}

int roundPixels(float points, float scale) {
    float v = points * scale;
    if (!(v > 0.0f)) return 0;  // negative, zero or NaN
    if (v > 16384.0f) v = 16384.0f;
    return static_cast<int>(std::lround(v));
}

// Exact-name test against a space-separated extension list.
bool listHas(const char* list, const char* name) {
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

// The frame-buffer entry points the platform itself needs.
struct FboFunctions {
    bool loaded = false;
    bool present = false;
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv = nullptr;
    // Screen-aligned textured rectangles: present without a second context.
    PFNGLDRAWTEXIOESPROC drawTex = nullptr;
    GLint textureUnits = 1;
};
std::mutex g_fboLock;
FboFunctions g_fbo;

// Loads the entry points once a context is current; false when the context
// offers no frame-buffer objects.
const FboFunctions* fbo() {
    std::lock_guard<std::mutex> lock(g_fboLock);
    if (!g_fbo.loaded) {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (!ext) return nullptr;  // no current context: try again later
        g_fbo.loaded = true;
        if (listHas(ext, "GL_OES_framebuffer_object")) {
            auto load = [](const char* name) { return SDL_GL_GetProcAddress(name); };
            g_fbo.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(load("glGenFramebuffersOES"));
            g_fbo.deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(load("glDeleteFramebuffersOES"));
            g_fbo.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(load("glBindFramebufferOES"));
            g_fbo.framebufferRenderbuffer =
                reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>(load("glFramebufferRenderbufferOES"));
            g_fbo.checkFramebufferStatus =
                reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>(load("glCheckFramebufferStatusOES"));
            g_fbo.renderbufferStorage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEOESPROC>(load("glRenderbufferStorageOES"));
            g_fbo.getRenderbufferParameteriv =
                reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVOESPROC>(load("glGetRenderbufferParameterivOES"));
            if (listHas(ext, "GL_OES_draw_texture"))
                g_fbo.drawTex = reinterpret_cast<PFNGLDRAWTEXIOESPROC>(load("glDrawTexiOES"));
            glGetIntegerv(GL_MAX_TEXTURE_UNITS, &g_fbo.textureUnits);
            if (g_fbo.textureUnits < 1) g_fbo.textureUnits = 1;
            g_fbo.present = g_fbo.genFramebuffers && g_fbo.deleteFramebuffers && g_fbo.bindFramebuffer &&
                            g_fbo.framebufferRenderbuffer && g_fbo.checkFramebufferStatus && g_fbo.renderbufferStorage &&
                            g_fbo.getRenderbufferParameteriv;
        }
        if (!g_fbo.present) log("vexel platform: the GL context offers no frame-buffer objects");
    }
    return g_fbo.present ? &g_fbo : nullptr;
}

thread_local GLContext* t_current = nullptr;
std::atomic<uint64_t> g_nextShareGroup{1};

bool isRegistered(const Window* w) {
    if (!w) return false;
    const auto& all = windows();
    return std::find(all.begin(), all.end(), w) != all.end();
}

// Makes a raw SDL context for a window, sharing with `share` (which is made
// current on this thread for the moment of the creation). The thread's
// current context is restored afterwards.
SDL_GLContext makeRawContext(Window* window, SDL_Window* shareWindow, SDL_GLContext share) {
    std::lock_guard<std::recursive_mutex> lock(attributeLock());
    if (g_lastConfig.color != window->colorFormat() || g_lastConfig.depth != window->depthBits()) {
        SDL_Window* probe = makeSDLWindow("", 1, 1, window->colorFormat(), window->depthBits(), false);
        if (probe) SDL_DestroyWindow(probe);
    }
    setAttributes(window->colorFormat(), window->depthBits());
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
    if (share) {
        if (SDL_GL_MakeCurrent(shareWindow, share) != 0) {
            logf("vexel platform: cannot use the context to share with: %s", SDL_GetError());
            return nullptr;
        }
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    } else {
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(window->sdlWindow());
    if (!ctx) logf("vexel platform: cannot create an OpenGL ES 1.1 context: %s", SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(prevContext ? prevWindow : nullptr, prevContext);
    return ctx;
}

}  // namespace

// ---------------------------------------------------------------------------
// Window

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    if (!initialize()) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    w->bounds_ = options.size;
    if (!(w->bounds_.width >= 0.0f) || !(w->bounds_.height >= 0.0f)) w->bounds_ = Size{};
    if (options.size.width == 0.0f && options.size.height == 0.0f) w->bounds_ = screenBounds().size;
    w->scale_ = options.contentScale > 0.0f ? options.contentScale : 1.0f;
    w->window_ = makeSDLWindow(options.title.c_str(), w->pixelWidth(), w->pixelHeight(), options.colorFormat,
                               options.depthBits, options.visible);
    if (!w->window_) {
        logf("vexel platform: cannot create a window: %s", SDL_GetError());
        return nullptr;
    }
    w->visible_ = options.visible;
    windows().push_back(w.get());
    return w;
}

Window::~Window() {
    touches_.setHandler(nullptr);
    touches_.dropAll();
    auto& all = windows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (window_) SDL_DestroyWindow(window_);
}

int Window::pixelWidth() const { return roundPixels(bounds_.width, scale_); }
int Window::pixelHeight() const { return roundPixels(bounds_.height, scale_); }
Size Window::drawableSize() const {
    return Size{static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())};
}

uint32_t Window::glColorFormat() const {
    return options_.colorFormat == ColorFormat::RGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
}

uint32_t Window::windowID() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void Window::applyPixelSize() {
    if (window_) SDL_SetWindowSize(window_, std::max(1, pixelWidth()), std::max(1, pixelHeight()));
}

void Window::setContentScaleFactor(float scale) {
    if (!(scale > 0.0f) || scale == scale_) return;
    scale_ = scale;
    applyPixelSize();
    needsLayout_ = true;
}

bool Window::layoutIfNeeded() {
    if (!needsLayout_ || !layoutHandler_) return false;
    needsLayout_ = false;
    auto keep = layoutHandler_;
    keep();
    return true;
}

void Window::show() {
    layoutIfNeeded();
    if (window_) SDL_ShowWindow(window_);
    visible_ = true;
}

void Window::setTitle(const std::string& title) {
    options_.title = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::hide() {
    if (window_) SDL_HideWindow(window_);
    visible_ = false;
    touches_.cancelAll();
}

void Window::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                hasFocus_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                hasFocus_ = false;
                touches_.cancelAll();
                break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED:
                touches_.cancelAll();
                break;
            default:
                break;
        }
        return;
    }
    int ww = 0, wh = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    touches_.handleEvent(e, bounds_, Size{static_cast<float>(ww), static_cast<float>(wh)});
}

Window* Window::fromID(uint32_t id) {
    for (Window* w : windows())
        if (w->windowID() == id) return w;
    return nullptr;
}

void Window::routeEvent(const SDL_Event& e) {
    uint32_t id = 0;
    switch (e.type) {
        case SDL_WINDOWEVENT: id = e.window.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
        case SDL_MOUSEMOTION: id = e.motion.windowID; break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: id = e.tfinger.windowID; break;
        default: return;
    }
    Window* target = id ? fromID(id) : nullptr;
    if (!target && e.type >= SDL_FINGERDOWN && e.type <= SDL_FINGERMOTION) {
        // A finger without a window goes to the window with focus, else to
        // the first visible window.
        for (Window* w : windows())
            if (w->hasFocus_) target = w;
        if (!target)
            for (Window* w : windows())
                if (w->visible_ && !target) target = w;
    }
    if (target) target->handleEvent(e);
}

std::vector<Window*> Window::windowsNeedingLayout() {
    std::vector<Window*> due;
    for (Window* w : windows())
        if (w->needsLayout_ && w->layoutHandler_) due.push_back(w);
    return due;
}

bool Window::isLive(const Window* w) { return isRegistered(w); }

bool Window::layoutPending() {
    bool ran = false;
    std::vector<Window*> all = windows();
    for (Window* w : all)
        if (isRegistered(w)) ran = w->layoutIfNeeded() || ran;
    return ran;
}

// ---------------------------------------------------------------------------
// GLContext

struct GLContext::Presenter {
    SDL_GLContext context = nullptr;  // draws into another window than the context's own
    Window* window = nullptr;
    GLuint framebuffer = 0;           // of the drawing context: reads a render buffer bound elsewhere
    GLuint texture = 0;               // shared: the copied frame
    GLsizei texWidth = 0, texHeight = 0;
    GLint cropWidth = 0, cropHeight = 0;  // the texture's crop rect, for drawing it in place
    bool configured = false;          // the presenting context's fixed state
    bool swapIntervalSet = false;     // the drawing context's, when it presents itself

    // Copies the render buffer (w x h pixels) into the texture, which is
    // left bound to the active unit, through `framebuffer` with the render
    // buffer attached for the moment; the frame-buffer binding is left as it
    // was. False when the render buffer can't be read.
    bool copy(const FboFunctions* f, GLuint rb, GLint w, GLint h);
};

bool GLContext::Presenter::copy(const FboFunctions* f, GLuint rb, GLint w, GLint h) {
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

std::unique_ptr<GLContext> GLContext::create(Window* window, GLContext* share) {
    if (!window || !window->sdlWindow()) return nullptr;
    if (share && !share->context_) share = nullptr;
    SDL_GLContext ctx = makeRawContext(window, share ? share->window_->sdlWindow() : nullptr, share ? share->context_ : nullptr);
    if (!ctx) return nullptr;
    std::unique_ptr<GLContext> c(new GLContext());
    c->window_ = window;
    c->context_ = ctx;
    c->shareGroup_ = share ? share->shareGroup_ : g_nextShareGroup.fetch_add(1);
    return c;
}

std::unique_ptr<GLContext> GLContext::createShared(GLContext* share) {
    if (!isMainThread()) {
        std::unique_ptr<GLContext> made;
        RunLoop::main().performOnMainThread([&] { made = createShared(share); }, true);
        return made;
    }
    if (!share || !share->window_) return nullptr;
    WindowOptions o;
    o.title = "vexel worker";
    o.size = Size{1.0f, 1.0f};
    o.colorFormat = share->window_->colorFormat();
    o.depthBits = share->window_->depthBits();
    o.visible = false;
    std::unique_ptr<Window> hidden = Window::create(o);
    if (!hidden) return nullptr;
    std::unique_ptr<GLContext> c = create(hidden.get(), share);
    if (!c) return nullptr;
    c->ownWindow_ = std::move(hidden);
    return c;
}

GLContext::~GLContext() {
    if (presenter_) {
        SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
        bool restore = prevContext != context_;
        if (SDL_GL_MakeCurrent(window_->sdlWindow(), context_) == 0) {
            if (const FboFunctions* f = fbo()) {
                if (presenter_->framebuffer) f->deleteFramebuffers(1, &presenter_->framebuffer);
            }
            if (presenter_->texture) glDeleteTextures(1, &presenter_->texture);
        }
        if (presenter_->context) SDL_GL_DeleteContext(presenter_->context);
        if (restore) SDL_GL_MakeCurrent(prevContext ? prevWindow : nullptr, prevContext);
    }
    if (t_current == this) t_current = nullptr;
    if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(nullptr, nullptr);
    if (context_) SDL_GL_DeleteContext(context_);
}

bool GLContext::makeCurrent() {
    if (!context_ || !window_ || !window_->sdlWindow()) return false;
    if (SDL_GL_MakeCurrent(window_->sdlWindow(), context_) != 0) {
        logf("vexel platform: cannot make the context current: %s", SDL_GetError());
        return false;
    }
    t_current = this;
    return true;
}

bool GLContext::isCurrent() const { return context_ && t_current == this && SDL_GL_GetCurrentContext() == context_; }

void GLContext::clearCurrent() {
    SDL_GL_MakeCurrent(nullptr, nullptr);
    t_current = nullptr;
}

GLContext* GLContext::current() {
    if (t_current && SDL_GL_GetCurrentContext() == t_current->context_) return t_current;
    return nullptr;
}

bool GLContext::renderbufferStorage(uint32_t target, Window* window) {
    if (!window || !isCurrent()) return false;
    const FboFunctions* f = fbo();
    if (!f) return false;
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
    if (!bound) return false;
    int w = window->pixelWidth(), h = window->pixelHeight();
    f->renderbufferStorage(target, window->glColorFormat(), w, h);
    GLint gotW = -1, gotH = -1;
    f->getRenderbufferParameteriv(target, GL_RENDERBUFFER_WIDTH_OES, &gotW);
    f->getRenderbufferParameteriv(target, GL_RENDERBUFFER_HEIGHT_OES, &gotH);
    if (gotW != w || gotH != h) return false;
    storageWindow_ = window;
    return true;
}

bool GLContext::presentRenderbuffer(uint32_t target) {
    (void)target;
    if (!isCurrent()) return false;
    const FboFunctions* f = fbo();
    if (!f) return false;
    GLint rb = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &rb);
    if (!rb) return false;
    Window* win = isRegistered(storageWindow_) ? storageWindow_ : window_;
    if (!isRegistered(win) || !win->sdlWindow()) return false;
    GLint w = 0, h = 0;
    f->getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &w);
    f->getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &h);
    if (w <= 0 || h <= 0) return true;  // nothing to show

    if (!presenter_) presenter_.reset(new Presenter());
    // The context draws into the window itself: no second context, no wait.
    if (f->drawTex && SDL_GL_GetCurrentWindow() == win->sdlWindow()) return presentInPlace(win, w, h);

    if (presenter_->window != win) {
        if (presenter_->context) SDL_GL_DeleteContext(presenter_->context);
        presenter_->context = nullptr;
        presenter_->configured = false;
    }
    Presenter& p = *presenter_;
    if (!p.context) {
        p.context = makeRawContext(win, window_->sdlWindow(), context_);
        p.window = win;
        // makeRawContext restored this context; t_current still names it.
        if (!p.context) return false;
    }

    // 1. Copy the render buffer into the shared texture, in this context.
    GLint prevActive = GL_TEXTURE0, prevTexture = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &prevActive);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTexture);
    const bool complete = p.copy(f, static_cast<GLuint>(rb), w, h);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTexture));
    glActiveTexture(static_cast<GLenum>(prevActive));
    // (the render buffer binding is untouched: attaching does not bind)
    if (!complete) return false;
    // The other context reads the texture only once the copy is done.
    glFinish();

    // 2. Draw the texture over the window with the presenting context.
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    if (SDL_GL_MakeCurrent(win->sdlWindow(), p.context) != 0) {
        SDL_GL_MakeCurrent(prevWindow, context_);
        return false;
    }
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
    glViewport(0, 0, dw, dh);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    const GLfloat u = static_cast<GLfloat>(w) / static_cast<GLfloat>(p.texWidth);
    const GLfloat v = static_cast<GLfloat>(h) / static_cast<GLfloat>(p.texHeight);
    const GLfloat vertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat coords[] = {0.0f, 0.0f, u, 0.0f, 0.0f, v, u, v};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(win->sdlWindow());
    SDL_GL_MakeCurrent(prevWindow ? prevWindow : window_->sdlWindow(), context_);
    return true;
}

bool GLContext::presentInPlace(Window* win, int w, int h) {
    const FboFunctions* f = fbo();
    Presenter& p = *presenter_;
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
    if (!p.copy(f, static_cast<GLuint>(rb), w, h)) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTexture));
        glActiveTexture(static_cast<GLenum>(prevActive));
        return false;
    }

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
    if (p.cropWidth != w || p.cropHeight != h) {
        const GLint crop[4] = {0, 0, w, h};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_CROP_RECT_OES, crop);
        p.cropWidth = w;
        p.cropHeight = h;
    }

    f->bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(win->sdlWindow(), &dw, &dh);
    // The rectangle covers the whole window: nothing to clear first.
    f->drawTex(0, 0, 0, dw, dh);
    if (!p.swapIntervalSet) {
        SDL_GL_SetSwapInterval(0);  // frames are paced by the run loop, never by the monitor
        p.swapIntervalSet = true;
    }
    SDL_GL_SwapWindow(win->sdlWindow());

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
