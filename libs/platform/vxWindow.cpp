/*
 * Makes and tracks the SDL windows and their OpenGL ES contexts, and carries window-system events
 * to the window they belong to. Windows sit in one list, which routeEvent searches by SDL window
 * ID; what isn't a window event goes on to the window's touch tracker. A change of bounds or scale
 * resizes the SDL window and marks a layout as due, which layoutIfNeeded runs later. Contexts have
 * a locked list of their own, because worker threads ask about them. Context creation relies on
 * process-wide SDL state, so it runs under a lock and puts the thread's current context back.
 */
#include "vxWindow.h"

#include <SDL.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "vxDevice.h"
#include "vxImage.h"
#include "vxLetterbox.h"
#include "vxPlatform.h"
#include "vxPlatformLimits.h"
#include "vxPresent.h"
#include "vxRunLoop.h"

namespace vxp {

namespace {

// The list doesn't own the windows: create adds one and the destructor takes it out. It has no
// lock, so it belongs to the main thread. Its order is the order of creation, which routeEvent
// uses to pick the first visible window.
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
    // Starts at a value no ordinary depth has, so before the first window nothing counts as
    // matching.
    int depth = -1;
};
ConfigKey g_lastConfig;

// Makes a window of at least 1 x 1, even for a frame without pixels, and notes its options in
// g_lastConfig on success. The lock is recursive because makeRawContext calls this while holding
// it.
SDL_Window* makeSDLWindow(const char* title, int w, int h, ColorFormat color, int depthBits, bool visible) {
    std::lock_guard<std::recursive_mutex> lock(attributeLock());
    present::setWindowAttributes(color, depthBits);
    // Resizable: the window manager may resize, maximize or make it full
    // screen (a tiling one does so whatever the window asks); the frame is
    // then shown scaled to fit (vxLetterbox.h).
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* win =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, w), std::max(1, h), flags);
    // The result replaces the window passed in, so no other copy of the pointer may be kept from
    // before this call.
    if (win) win = present::checkFirstWindow(win, title, std::max(1, w), std::max(1, h), color, depthBits, flags);
    if (win) g_lastConfig = ConfigKey{color, depthBits};
    return win;
}

int roundPixels(float points, float scale) {
    float v = points * scale;
    if (!(v > 0.0f)) return 0;  // negative, zero or NaN
    if (v > float(kMaxWindowSidePixels)) v = float(kMaxWindowSidePixels);
    return static_cast<int>(std::lround(v));
}

// The wrapper last made current on this thread. Raw SDL calls can switch contexts without touching
// it, so isCurrent and current() compare it with what SDL reports.
thread_local GLContext* t_current = nullptr;
std::atomic<void (*)()> g_beforeContextChange{nullptr};
std::atomic<void (*)()> g_beforePresent{nullptr};
std::atomic<uint64_t> g_nextShareGroup{1};

// Every context alive, so that a worker's request that names a context
// (which may be gone by the time the request is served) can be checked.
std::mutex g_contextsLock;
// Hold g_contextsLock while using the list; contexts are made and looked up on different threads.
std::vector<const GLContext*>& liveContexts() {
    static std::vector<const GLContext*> all;
    return all;
}

// The windows' icon (setWindowIcon): straight-alpha RGBA pixels.
std::unique_ptr<Image> g_icon;

// Compares addresses without following the pointer, so it can be asked about a window that is
// already destroyed.
bool isRegistered(const Window* w) {
    if (!w) return false;
    const auto& all = windows();
    return std::find(all.begin(), all.end(), w) != all.end();
}

}  // namespace

// Makes a raw SDL context for a window, sharing with `share` (which is made
// current on this thread for the moment of the creation). The thread's
// current context is restored afterwards.
SDL_GLContext present::makeRawContext(Window* window, SDL_Window* shareWindow, SDL_GLContext share) {
    std::lock_guard<std::recursive_mutex> lock(attributeLock());
    if (g_lastConfig.color != window->colorFormat() || g_lastConfig.depth != window->depthBits()) {
        // A hidden 1 x 1 window is made and destroyed at once, just to bring SDL's pixel
        // configuration back to this window's options. makeSDLWindow notes them, so the next
        // context with the same options skips this.
        SDL_Window* probe = makeSDLWindow("", 1, 1, window->colorFormat(), window->depthBits(), false);
        if (probe) SDL_DestroyWindow(probe);
    }
    setWindowAttributes(window->colorFormat(), window->depthBits());
    // Remembered before the switch below: SDL shares with whichever context is current, so `share`
    // has to be current while the new one is created.
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
    beforeContextChange();
    if (share && SDL_GL_MakeCurrent(shareWindow, share) != 0) {
        logf("vexel platform: cannot use the context to share with: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext ctx = createContext(window->sdlWindow(), share != nullptr);
    if (!ctx) logf("vexel platform: cannot create an OpenGL ES 1.1 context: %s", SDL_GetError());
    beforeContextChange();
    // SDL leaves a new context current on the thread. When there was none before, this call with
    // nulls releases it.
    SDL_GL_MakeCurrent(prevContext ? prevWindow : nullptr, prevContext);
    return ctx;
}

// ---------------------------------------------------------------------------
// Window

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    if (!initialize()) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    w->bounds_ = options.size;
    // A negative or NaN side discards the whole size, while exactly 0 x 0 asks for the screen's
    // size. A size such as 0 x 480 passes both tests and is kept.
    if (!(w->bounds_.width >= 0.0f) || !(w->bounds_.height >= 0.0f)) w->bounds_ = Size{};
    if (options.size.width == 0.0f && options.size.height == 0.0f) w->bounds_ = screenBounds().size;
    // Zero, negative and NaN scales all fail the comparison and become 1.
    w->scale_ = options.contentScale > 0.0f ? options.contentScale : 1.0f;
    w->window_ = makeSDLWindow(options.title.c_str(), w->pixelWidth(), w->pixelHeight(), options.colorFormat,
                               options.depthBits, options.visible);
    if (!w->window_) {
        logf("vexel platform: cannot create a window: %s", SDL_GetError());
        return nullptr;
    }
    w->visible_ = options.visible;
    w->placeOnDisplay();
    if (w->visible_) w->applyIcon();
    // Listed only once the SDL window exists, so the list holds no window whose creation failed.
    windows().push_back(w.get());
    return w;
}

// The handler goes first, so nothing is told while the touches are dropped. The window leaves the
// list before its SDL window is destroyed, so no event can be routed to it any more.
Window::~Window() {
    touches_.setHandler(nullptr);
    touches_.dropAll();
    auto& all = windows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (window_) SDL_DestroyWindow(window_);
}

int Window::pixelWidth() const { return roundPixels(bounds_.width, scale_); }
int Window::pixelHeight() const { return roundPixels(bounds_.height, scale_); }
Size Window::drawableSize() const { return Size{static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())}; }

// The storage format for a renderbuffer shown in this window; a colour format other than RGB565
// gets RGBA with 8 bits a channel.
uint32_t Window::glColorFormat() const {
    return options_.colorFormat == ColorFormat::RGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
}

bool Window::drawsIntoSurface(const WindowOptions& options) { return present::drawsIntoSurface(options); }

// 0 stands for no SDL window, and routeEvent reads an ID of 0 the same way.
uint32_t Window::windowID() const { return window_ ? SDL_GetWindowID(window_) : 0; }

// The plain resize counts where placeOnDisplay returns early, such as offscreen; on a display,
// placeOnDisplay then fits the window into the usable area.
void Window::applyPixelSize() {
    if (!window_) return;
    SDL_SetWindowSize(window_, std::max(1, pixelWidth()), std::max(1, pixelHeight()));
    placeOnDisplay();
}

Size Window::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Size{static_cast<float>(w), static_cast<float>(h)};
}

// In pixels, where windowSize is in window units; SDL may count the two differently, so don't use
// one for the other.
Size Window::surfaceSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return Size{static_cast<float>(w), static_cast<float>(h)};
}

// An exact comparison in whole pixels: a surface one pixel off counts as another size.
bool Window::surfaceMatchesPixels() const {
    const Size surface = surfaceSize();
    return static_cast<int>(surface.width) == pixelWidth() && static_cast<int>(surface.height) == pixelHeight();
}

void Window::placeOnDisplay() {
    // Offscreen, the window is the frame's size and nowhere in particular.
    if (!window_ || !present::onScreen()) return;
    // SDL answers with a negative number on failure; the first display is used then.
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0) display = 0;
    SDL_Rect usable{};
    // Without a known usable area the window keeps the size and place it has.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // The window manager's frame around the window, where it is known yet
    // (once the window is on screen).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const Size room{static_cast<float>(std::max(1, usable.w - left - right)),
                    static_cast<float>(std::max(1, usable.h - top - bottom))};
    const Size pixels{static_cast<float>(std::max(1, pixelWidth())), static_cast<float>(std::max(1, pixelHeight()))};
    const Size fitted = sizeFitting(pixels, room);
    // The fractions are cut off rather than rounded, so the window can't grow past the fitted
    // size, but a side stays at least 1.
    const int w = std::max(1, static_cast<int>(fitted.width)), h = std::max(1, static_cast<int>(fitted.height));
    SDL_SetWindowSize(window_, w, h);
    // Centres the window together with its frame. In a usable area of 1920 x 1050 at (0, 0), with
    // a title bar of 30 and no other border, a window of 640 x 960 goes to x = 1280 / 2 = 640 and
    // y = 30 + 60 / 2 = 60.
    SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - w) / 2,
                          usable.y + top + (usable.h - top - bottom - h) / 2);
}

// The bounds in points stay and the pixels change: 320 points go from 320 to 640 pixels when the
// scale goes from 1 to 2. NaN, zero and negative scales are ignored.
void Window::setContentScaleFactor(float scale) {
    if (!(scale > 0.0f) || scale == scale_) return;
    scale_ = scale;
    applyPixelSize();
    needsLayout_ = true;
}

// A negative or NaN side becomes 0 by itself and the other side is kept, unlike in create.
// Unchanged bounds cause neither a resize nor a layout.
void Window::setBounds(Size bounds) {
    if (!(bounds.width >= 0.0f)) bounds.width = 0.0f;
    if (!(bounds.height >= 0.0f)) bounds.height = 0.0f;
    if (bounds.width == bounds_.width && bounds.height == bounds_.height) return;
    bounds_ = bounds;
    applyPixelSize();
    needsLayout_ = true;
}

// Runs the layout handler if a layout is due and says whether it did. Without a handler the
// request stays pending, so a handler set later still gets it.
bool Window::layoutIfNeeded() {
    if (!needsLayout_ || !layoutHandler_) return false;
    // Cleared before the call, so a handler that changes the bounds or the scale asks for another
    // layout instead of losing it.
    needsLayout_ = false;
    // What the layout is made for; handleEvent compares against it when the surface changes size.
    laidOutMatching_ = surfaceMatchesPixels();
    // A copy, so that the function being run survives if the handler replaces itself.
    auto keep = layoutHandler_;
    keep();
    return true;
}

// A layout that is due runs first, before the window appears.
void Window::show() {
    layoutIfNeeded();
    applyIcon();
    if (window_) SDL_ShowWindow(window_);
    // Once on screen for the first time, the window is placed again with
    // the window manager's frame, which is known only then.
    if (!shown_) framePending_ = true;
    // Stays set from here on, so hiding and showing the window again doesn't move it from where
    // the user put it.
    shown_ = true;
    visible_ = true;
}

void Window::applyIcon() {
    if (!window_ || !g_icon) return;
    // The surface borrows the icon's pixels without copying them; SDL takes the pointer as
    // non-const, hence the cast. SDL_SetWindowIcon makes its own copy, so the surface can be freed
    // right after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(g_icon->pixels()), static_cast<int>(g_icon->width()), static_cast<int>(g_icon->height()),
        32, static_cast<int>(g_icon->bytesPerRow()), SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

bool setWindowIcon(const std::string& imagePath) {
    std::string error;
    const ImageLimits limits{kMaxWindowIconSidePixels, uint64_t(kMaxWindowIconSidePixels) * kMaxWindowIconSidePixels};
    std::unique_ptr<Image> icon = Image::imageWithContentsOfFile(imagePath, limits, &error);
    if (!icon || icon->width() == 0 || icon->height() == 0) {
        logf("vexel platform: no window icon from %s: %s", imagePath.c_str(),
             error.empty() ? "not an image" : error.c_str());
        return false;
    }
    // Replaced only after a good load, so a failed call leaves the earlier icon in use. Hidden
    // windows are skipped below and pick it up in show.
    g_icon = std::move(icon);
    for (Window* w : windows())
        if (w->isVisible()) w->applyIcon();
    return true;
}

void Window::setTitle(const std::string& title) {
    options_.title = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// Window events change the window's own state; other events go to the touch tracker.
void Window::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_SHOWN:
                if (framePending_) {
                    // One try per first showing, whatever the borders turn out to be. If they are
                    // all 0 the window stays, since the first placement already reckoned with no
                    // borders.
                    framePending_ = false;
                    int top = 0, left = 0, bottom = 0, right = 0;
                    if (window_ && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                        (top || left || bottom || right))
                        placeOnDisplay();
                }
                break;
            // For example, a frame of 640 x 960 laid out on a surface of that size is due again
            // when the surface becomes 800 x 1200, as the match is lost. Going on to 900 x 1350
            // asks for nothing, because neither size matches.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The frame goes straight into the surface only while the
                // surface is the frame's size; another layout changes the
                // way when the new size calls for the other one.
                if (drawsIntoSurface() && surfaceMatchesPixels() != laidOutMatching_) needsLayout_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                hasFocus_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                hasFocus_ = false;
                // The release may go to another window from now on, which would leave a touch open
                // with no end.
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
    // The window's size is asked for with each event, so the mapping follows a resize at once.
    touches_.handleEvent(e, bounds_, windowSize());
}

// Builds the SDL event a real mouse would cause, so that it takes the same way through handleEvent
// and the touch tracker.
void deliverMouseEvent(Window* window, MouseAction action, Point viewPoint, MouseDelivery delivery) {
    if (!window) return;
    // Where the picture shows the point.
    const Point at = windowPointAtViewPoint(viewPoint, window->bounds(), window->windowSize());
    // SDL's mouse coordinates are whole window units, so the point that arrives can differ from
    // viewPoint by up to half a unit.
    const int x = static_cast<int>(std::lround(at.x));
    const int y = static_cast<int>(std::lround(at.y));
    SDL_Event e;
    // Zeroing also leaves `which` at 0, which isn't SDL_TOUCH_MOUSEID; the tracker would drop the
    // event otherwise.
    std::memset(&e, 0, sizeof e);
    if (action == MouseAction::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->windowID();
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = action == MouseAction::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window->windowID();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = action == MouseAction::Press ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    // Now means the handlers have run when this returns; otherwise the event waits in SDL's queue
    // among the others.
    if (delivery == MouseDelivery::Now)
        window->handleEvent(e);
    else
        SDL_PushEvent(&e);
}

void deliverFingerEvent(Window* window, MouseAction action, int64_t finger, Point viewPoint) {
    if (!window) return;
    // Normalised to the window, where the picture shows the point.
    const Size b = window->bounds(), units = window->windowSize();
    const Point at = windowPointAtViewPoint(viewPoint, b, units);
    // For a window without a size the fractions are taken across the view instead, which is how
    // the tracker reads them in that case.
    const Size across = units.width > 0.0f && units.height > 0.0f ? units : b;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = action == MouseAction::Press  ? SDL_FINGERDOWN
             : action == MouseAction::Move ? SDL_FINGERMOTION
                                           : SDL_FINGERUP;
    e.tfinger.touchId = 1;  // one touch screen
    e.tfinger.fingerId = finger;
    e.tfinger.x = across.width > 0.0f ? float(double(at.x) / double(across.width)) : 0.0f;
    e.tfinger.y = across.height > 0.0f ? float(double(at.y) / double(across.height)) : 0.0f;
    e.tfinger.windowID = window->windowID();
    SDL_PushEvent(&e);
}

// Queues the event rather than acting on it, so its effect comes when the queue is routed. Focus
// and minimize events change the window's state or touches there; Restored and Closed pass through
// Window::handleEvent without effect.
void deliverWindowEvent(Window* window, WindowEvent event) {
    if (!window) return;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    switch (event) {
        case WindowEvent::FocusGained:
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case WindowEvent::FocusLost:
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case WindowEvent::Minimized:
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case WindowEvent::Restored:
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
        case WindowEvent::Closed:
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            break;
    }
    e.window.windowID = window->windowID();
    SDL_PushEvent(&e);
}

void pumpWindowSystemEvents() { SDL_PumpEvents(); }

void setBeforeContextChange(void (*hook)()) { g_beforeContextChange.store(hook); }
void setBeforePresent(void (*hook)()) { g_beforePresent.store(hook); }
void beforePresent() {
    // The hook is loaded once into a local, so another thread clearing it between the test and the
    // call does no harm.
    if (void (*hook)() = g_beforePresent.load()) hook();
}

// Call this before SDL switches or deletes a context, while the old one is still current, so the
// hook can still work with it.
void beforeContextChange() {
    if (void (*hook)() = g_beforeContextChange.load()) hook();
}

void* glProcAddress(const char* name) { return name ? SDL_GL_GetProcAddress(name) : nullptr; }

// Returns null for an ID whose window is gone, so a late event for it finds no target.
Window* Window::fromID(uint32_t id) {
    for (Window* w : windows())
        if (w->windowID() == id) return w;
    return nullptr;
}

// Finds the window by the ID in the event and hands the event over. Event types outside this
// switch are ignored, and a mouse or window event without a known window is dropped; fingers alone
// have a fallback.
void Window::routeEvent(const SDL_Event& e) {
    uint32_t id = 0;
    switch (e.type) {
        case SDL_WINDOWEVENT:
            id = e.window.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            id = e.button.windowID;
            break;
        case SDL_MOUSEMOTION:
            id = e.motion.windowID;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            id = e.tfinger.windowID;
            break;
        default:
            return;
    }
    Window* target = id ? fromID(id) : nullptr;
    // The range test works because SDL numbers finger down, up and motion one after another.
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

// Returns a list of its own, so running the layouts may create or destroy windows without
// upsetting the caller's loop; isLive tells whether an entry still exists.
std::vector<Window*> Window::windowsNeedingLayout() {
    std::vector<Window*> due;
    for (Window* w : windows())
        if (w->needsLayout_ && w->layoutHandler_) due.push_back(w);
    return due;
}

bool Window::isLive(const Window* w) { return isRegistered(w); }

// ---------------------------------------------------------------------------
// GLContext

std::unique_ptr<GLContext> GLContext::create(Window* window, GLContext* share) {
    // The context keeps a plain pointer to the window, which therefore has to outlive it. A
    // `share` without an SDL context counts as no sharing.
    if (!window || !window->sdlWindow()) return nullptr;
    if (share && !share->context_) share = nullptr;
    SDL_GLContext ctx = present::makeRawContext(window, share ? share->window_->sdlWindow() : nullptr,
                                                share ? share->context_ : nullptr);
    if (!ctx) return nullptr;
    std::unique_ptr<GLContext> c(new GLContext());
    c->window_ = window;
    c->context_ = ctx;
    // Sharing contexts carry the same group number; a context that shares with none starts a new
    // group.
    c->shareGroup_ = share ? share->shareGroup_ : g_nextShareGroup.fetch_add(1);
    std::lock_guard<std::mutex> lock(g_contextsLock);
    liveContexts().push_back(c.get());
    return c;
}

bool GLContext::isLive(const GLContext* c) {
    if (!c) return false;
    std::lock_guard<std::mutex> lock(g_contextsLock);
    const auto& all = liveContexts();
    return std::find(all.begin(), all.end(), c) != all.end();
}

// Makes a context that shares with `share` and brings its own hidden window, for work on another
// thread. Window creation belongs to the main thread, so a call from elsewhere runs itself there;
// it has to wait, because the lambda fills a local variable.
std::unique_ptr<GLContext> GLContext::createShared(GLContext* share) {
    if (!isMainThread()) {
        std::unique_ptr<GLContext> made;
        RunLoop::main().performOnMainThread([&] { made = createShared(share); }, true);
        return made;
    }
    // The context to share may have gone since the request named it.
    if (!isLive(share) || !share->window_) return nullptr;
    // The hidden window copies the colour format and depth of the shared context's window, so both
    // contexts are made in the same configuration.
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
    // Moving the pointer doesn't move the window, so window_ stays valid. As a member, ownWindow_
    // is destroyed after the destructor's body, when the context is already deleted.
    c->ownWindow_ = std::move(hidden);
    return c;
}

GLContext::~GLContext() {
    {
        // Leaves the list before anything is torn down, so isLive answers false from here on. The
        // lock ends with the block and isn't held during the GL calls.
        std::lock_guard<std::mutex> lock(g_contextsLock);
        auto& all = liveContexts();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    if (presenter_) {
        SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
        // If this context was the current one it isn't made current again, as it is about to be
        // deleted.
        bool restore = prevContext != context_;
        beforeContextChange();
        // Framebuffer objects aren't shared between contexts, so the presenter's can be deleted
        // only while this context is current.
        if (SDL_GL_MakeCurrent(window_->sdlWindow(), context_) == 0) {
            if (const present::FboFunctions* f = present::fbo()) {
                if (presenter_->framebuffer) f->deleteFramebuffers(1, &presenter_->framebuffer);
            }
            if (presenter_->texture) glDeleteTextures(1, &presenter_->texture);
        }
        beforeContextChange();
        if (presenter_->context) SDL_GL_DeleteContext(presenter_->context);
        if (restore) SDL_GL_MakeCurrent(prevContext ? prevWindow : nullptr, prevContext);
    }
    if (t_current == this) t_current = nullptr;
    beforeContextChange();
    // Released from the thread before it is deleted, so the thread isn't left with a deleted
    // context.
    if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(nullptr, nullptr);
    if (context_) SDL_GL_DeleteContext(context_);
}

// t_current changes only after SDL has accepted the switch, so a failure leaves it naming the
// earlier context.
bool GLContext::makeCurrent() {
    if (!context_ || !window_ || !window_->sdlWindow()) return false;
    beforeContextChange();
    if (SDL_GL_MakeCurrent(window_->sdlWindow(), context_) != 0) {
        logf("vexel platform: cannot make the context current: %s", SDL_GetError());
        return false;
    }
    t_current = this;
    return true;
}

bool GLContext::isCurrent() const { return context_ && t_current == this && SDL_GL_GetCurrentContext() == context_; }

void GLContext::clearCurrent() {
    beforeContextChange();
    SDL_GL_MakeCurrent(nullptr, nullptr);
    t_current = nullptr;
}

// 0 is also OpenGL's own default framebuffer, the answer when no context of ours is current on the
// thread.
uint32_t GLContext::currentWindowFramebuffer() { return t_current ? t_current->windowFramebuffer_ : 0u; }

GLContext* GLContext::current() {
    if (t_current && SDL_GL_GetCurrentContext() == t_current->context_) return t_current;
    return nullptr;
}

// Gives the bound renderbuffer storage of the window's frame size and notes what it was made for.
// This context must be current and a renderbuffer bound. On failure the noted window, renderbuffer
// and way of drawing stay as they were.
bool GLContext::renderbufferStorage(uint32_t target, Window* window) {
    if (!window || !isCurrent()) return false;
    const present::FboFunctions* f = present::fbo();
    if (!f) return false;
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
    if (!bound) return false;
    int w = window->pixelWidth(), h = window->pixelHeight();
    f->renderbufferStorage(target, window->glColorFormat(), w, h);
    // Starting at -1 makes a query that writes nothing count as a mismatch, even for a frame of 0
    // pixels. The storage call returns no result, so reading the size back is how a refusal shows.
    GLint gotW = -1, gotH = -1;
    f->getRenderbufferParameteriv(target, GL_RENDERBUFFER_WIDTH_OES, &gotW);
    f->getRenderbufferParameteriv(target, GL_RENDERBUFFER_HEIGHT_OES, &gotH);
    if (gotW != w || gotH != h) return false;
    storageWindow_ = window;
    storageRenderbuffer_ = static_cast<uint32_t>(bound);
    // Straight into the surface only while it is the frame's size; the way
    // holds until the next storage (a layout), whatever the size does.
    storageDirect_ = window == window_ && window->drawsIntoSurface() && window->surfaceMatchesPixels();
    return true;
}

// Presenting and the window-system interface: vxPresent.cpp.

}  // namespace vxp
