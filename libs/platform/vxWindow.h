// Windows and OpenGL ES 1.1 contexts over SDL2 and Mesa.
//
// A Window is the surface a view draws into: a size in points, a content
// scale (pixels per point), a colour format (RGB565 or RGBA8888) and an
// optional depth buffer. A GLContext is an OpenGL ES 1.1 context made for a
// window, optionally sharing its objects with another context. The engine
// sets up a frame buffer of its own whose colour render buffer gets its
// storage from the window (renderbufferStorage), and presentRenderbuffer
// shows that render buffer in the window. A window on screen stands for
// that render buffer itself: the frame is drawn straight into the window's
// surface (frame buffer 0) and presenting swaps (vxPresent.h tells how).
//
// Windows and contexts are made on the main thread; a context made with
// createShared has a hidden window of its own and can be made current on a
// worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vxPlatformBase.h"
#include "vxTouch.h"

// The window system's window and event, known here only by name: the
// platform's sources alone see SDL.
struct SDL_Window;
union SDL_Event;

namespace vxp {

enum class ColorFormat { RGB565, RGBA8888 };

struct WindowOptions {
    std::string title = "vexel";
    Size size;                  // points; (0, 0) takes the device's screen bounds
    float contentScale = 1.0f;  // pixels per point
    ColorFormat colorFormat = ColorFormat::RGB565;
    int depthBits = 0;     // 0 (none), 16 or 24
    bool visible = false;  // hidden until show()
    // The surface keeps its contents after presenting: such a window is
    // never drawn into directly, its render buffer is copied at each present.
    bool retainedBacking = false;
};

// The time each step of the last present took, for the benchmarks. Kept
// only while profiling is on, since the steps are then separated by waits
// for the rasteriser (glFinish) that presenting itself does not need.
struct PresentSteps {
    const char* path = "";  // "direct", "in place" (copy drawn by the context) or "two contexts"
    double waitMs = 0.0;    // the frame's drawing finishing before the present
    double copyMs = 0.0;    // the render buffer copied into a texture
    double switchMs = 0.0;  // making the presenting context current, and back
    double drawMs = 0.0;    // the texture drawn over the window
    double swapMs = 0.0;    // the swap
    double afterMs = 0.0;   // what was left to finish after the swap
};
void setPresentProfiling(bool on);
// The last present's path is kept with profiling off too.
const PresentSteps& lastPresentSteps();
// Test seam: windows made from now on are drawn into directly even where
// they have no surface on screen (the offscreen driver's stands in).
void setDirectDrawingForTesting(bool on);
// The window-system interface in use: "glx" or "egl".
const char* windowSystemApi();
// Exact-name test against a space-separated extension list ("GL_EXT_a
// GL_EXT_b"): true only when one whole name equals `name`. Null lists and
// names give false.
bool extensionListHas(const char* list, const char* name);

class GLContext;
class Window;

// When a mouse event reaches its window: through the event queue, at the run
// loop's next pass as a person's click does, or at once.
enum class MouseDelivery { Queued, Now };
// The left button's event of `window` at a view point (points from the top
// left), in the window's units as the window system reports a click.
// Nothing for a null window.
void deliverMouseEvent(Window* window, MouseAction action, Point viewPoint,
                       MouseDelivery delivery = MouseDelivery::Queued);
// Finger `finger` of a touch screen put down on `window`, moved or lifted
// at a view point (points from the top left), as the window system reports
// a finger: through the event queue. Nothing for a null window.
void deliverFingerEvent(Window* window, MouseAction action, int64_t finger, Point viewPoint);

// The icon the window system shows for the program's windows (in a task
// bar, a window switcher, the title bar): an image file of the program's
// own art, at most kMaxWindowIconSidePixels pixels a side (vxPlatformLimits.h).
// Every window shown from now on takes it, and so do those on screen now.
// False (logged) when the file is no such image: the windows then keep the
// window system's own.
bool setWindowIcon(const std::string& imagePath);

// What the window system says of a window's state.
enum class WindowEvent { FocusGained, FocusLost, Minimized, Restored, Closed };
// That event of `window` as the window system reports it: through the event
// queue, to the window and the application's lifecycle. Nothing for a null
// window.
void deliverWindowEvent(Window* window, WindowEvent event);

// Lets the window system's waiting events into the event queue, delivering
// none: for a program that draws frame after frame itself instead of
// running the run loop (the benchmarks), so that the window system is not
// kept waiting meanwhile.
void pumpWindowSystemEvents();

// The address of an OpenGL ES entry point of the driver in use (contexts
// made), or null when the driver has none of that name.
void* glProcAddress(const char* name);

// A function the platform calls on a thread before it makes another GL
// context current there, makes one, or deletes one: the layer above that
// keeps GL state of the current context settles it then. Null: none.
void setBeforeContextChange(void (*hook)());
// Calls the function set (the platform's own code, before each change).
void beforeContextChange();

// A function the platform calls on a thread first when it presents a frame
// (GLContext::presentRenderbuffer): the layer above that holds back drawing
// draws it then. Null: none.
void setBeforePresent(void (*hook)());
// Calls the function set (the platform's own code, when presenting).
void beforePresent();

class Window {
public:
    // A new window, or null (logged) when the window system refuses it.
    static std::unique_ptr<Window> create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The view's bounds in points, its content scale and its size in pixels
    // (bounds times scale, rounded; the size of the render buffer storage).
    Size bounds() const { return bounds_; }
    float contentScaleFactor() const { return scale_; }
    bool supportsContentScaleFactor() const { return true; }
    // Changes the pixel size; the change reaches the view through a layout.
    void setContentScaleFactor(float scale);
    // Changes the size in points (the view's new frame), and with it the
    // pixel size; the change reaches the view through a layout. A size
    // below zero (or NaN) is taken as zero.
    void setBounds(Size bounds);
    int pixelWidth() const;
    int pixelHeight() const;
    Size drawableSize() const;
    ColorFormat colorFormat() const { return options_.colorFormat; }
    int depthBits() const { return options_.depthBits; }
    // The GL internal format of the colour buffer: GL_RGB565_OES or GL_RGBA8_OES.
    uint32_t glColorFormat() const;
    bool retainedBacking() const { return options_.retainedBacking; }
    // Whether the frame is drawn straight into this window's own surface: a
    // window on screen (not the offscreen driver) without retained backing.
    // Frame buffer 0 of a context current on it then stands for the render
    // buffer that takes its storage from the window. The static form tells
    // it for a window yet to be made with these options.
    bool drawsIntoSurface() const { return drawsIntoSurface(options_); }
    static bool drawsIntoSurface(const WindowOptions& options);

    // The window as the window system has it, which may differ from the
    // frame: it is resizable (the window manager may resize, maximize or
    // make it full screen it), and on a screen too small for the frame's
    // pixels it opens at the largest size of the frame's shape that fits.
    // The frame keeps its bounds and pixels and is shown scaled to fit,
    // letterboxed, and presses map back through the same transform
    // (vxLetterbox.h). Its size in window units (mouse coordinates), and
    // that of its surface in pixels.
    Size windowSize() const;
    Size surfaceSize() const;
    // Whether the surface is the frame's pixel size: only then is a window
    // drawn into directly (drawsIntoSurface) drawn straight into its
    // surface; else the frame is drawn into the render buffer and shown
    // scaled. A change of size that calls for the other way sets a layout.
    bool surfaceMatchesPixels() const;

    // Layout: the handler runs at the next pass of the run loop after a
    // change of size or scale, and before the window is first shown.
    void setLayoutHandler(std::function<void()> handler) { layoutHandler_ = std::move(handler); }
    bool needsLayout() const { return needsLayout_; }
    bool layoutIfNeeded();

    void show();
    // The title the window system shows.
    void setTitle(const std::string& title);
    bool isVisible() const { return visible_; }

    // Touches of this window, in view points.
    void setTouchHandler(TouchHandler handler) { touches_.setHandler(std::move(handler)); }
    TouchTracker& touchTracker() { return touches_; }
    // Routes one window-system event to the window it concerns.
    void handleEvent(const SDL_Event& e);

    // Gives the window the icon setWindowIcon set, if any.
    void applyIcon();

    SDL_Window* sdlWindow() const { return window_; }
    uint32_t windowID() const;

    // The run loop's side: events to their windows, layouts that are due.
    static void routeEvent(const SDL_Event& e);
    // The windows whose layout is due (with a handler set), for the run loop.
    static std::vector<Window*> windowsNeedingLayout();
    static bool isLive(const Window* w);
    static Window* fromID(uint32_t id);

private:
    Window() = default;
    void applyPixelSize();
    // Centres the window on the display it opens on (its usable area, less
    // the window manager's frame where known), at its pixel size or, where
    // that is larger than the room, at the largest size of its shape that
    // fits. Only for windows on screen.
    void placeOnDisplay();

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    Size bounds_;
    float scale_ = 1.0f;
    bool visible_ = false;
    bool needsLayout_ = true;
    bool laidOutMatching_ = true;  // surfaceMatchesPixels() at the last layout
    bool shown_ = false;           // shown once already
    bool framePending_ = false;    // first shown: to be placed again with the window manager's frame
    bool hasFocus_ = false;
    std::function<void()> layoutHandler_;
    TouchTracker touches_;
};

class GLContext {
public:
    // An OpenGL ES 1.1 context for `window`, sharing objects with `share`
    // when given. Null (logged) on failure. The calling thread's current
    // context is left as it was.
    static std::unique_ptr<GLContext> create(Window* window, GLContext* share = nullptr);
    // A context sharing objects with `share`, on a hidden window of its own,
    // for worker threads. Made on the main thread: called from another
    // thread, the creation is delivered to the main thread and waited for.
    // Null when `share` is no longer alive by then.
    static std::unique_ptr<GLContext> createShared(GLContext* share);
    // Whether `c` is a context that has been made and not yet destroyed.
    static bool isLive(const GLContext* c);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context current on the calling thread (with its window).
    bool makeCurrent();
    bool isCurrent() const;
    static void clearCurrent();
    static GLContext* current();

    // Gives the bound render buffer of `target` (GL_RENDERBUFFER_OES)
    // storage in the window's colour format at its pixel size. The context
    // must be current. False when the storage could not be made.
    bool renderbufferStorage(uint32_t target, Window* window);
    // Shows the bound render buffer in the window that last gave it storage
    // and leaves its pixels as they were. The context must be current. With
    // frame buffer 0 bound on a window drawn into directly (drawsIntoWindow)
    // the frame is in the window's surface already: it is swapped.
    bool presentRenderbuffer(uint32_t target);
    // Whether the window that last gave storage is this context's own and
    // was drawn into directly when it gave it (a window on screen whose
    // surface is the frame's size): the frame then goes to frame buffer 0.
    bool drawsIntoWindow() const;
    // The frame-buffer object that stands for the window's surface while
    // this context is current (0 for none): the engine's binding of it binds
    // frame buffer 0 (vxGLExtensions.cpp), so a frame drawn or read through
    // the view's frame buffer is the window's.
    void setWindowFramebuffer(uint32_t framebuffer) { windowFramebuffer_ = framebuffer; }
    uint32_t windowFramebuffer() const { return windowFramebuffer_; }
    // That of the calling thread's current context.
    static uint32_t currentWindowFramebuffer();

    Window* window() const { return window_; }
    // The window system's context (SDL's SDL_GLContext).
    void* handle() const { return context_; }
    uint64_t shareGroup() const { return shareGroup_; }

private:
    GLContext() = default;
    struct Presenter;
    // Presents through this context, current on the window: the render
    // buffer (w x h pixels) copied into a texture drawn over the window.
    bool presentInPlace(Window* win, int w, int h);
    // The same through a second context made for `win`.
    bool presentWithSecondContext(Window* win, uint32_t rb, int w, int h);
    // The swap of the drawing context's own window.
    void swapWindow(Window* win);
    Window* window_ = nullptr;           // the window the context was made for
    std::unique_ptr<Window> ownWindow_;  // createShared's hidden window
    void* context_ = nullptr;            // SDL_GLContext
    uint64_t shareGroup_ = 0;
    Window* storageWindow_ = nullptr;   // the window presented to
    uint32_t storageRenderbuffer_ = 0;  // the render buffer that took its storage from it
    bool storageDirect_ = false;        // that window drawn into directly, as it was then
    uint32_t windowFramebuffer_ = 0;
    std::unique_ptr<Presenter> presenter_;
};

}  // namespace vxp
