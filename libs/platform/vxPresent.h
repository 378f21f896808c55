// The present path: how a frame drawn by an OpenGL ES 1.1 context reaches
// its window. Internal to the platform layer (vxWindow.cpp and
// vxPresent.cpp); the engine sees only Window and GLContext.
//
// The window-system interface. One serves the whole process, chosen when
// the platform starts:
//  - GLX with the ES profile (GLX_EXT_create_context_es_profile) on X11,
//    where Mesa presents a window's drawable through shared memory;
//  - EGL everywhere else (the offscreen driver, Wayland, an X server whose
//    GLX has no ES profile), where Mesa's software path on X11 sends every
//    frame over the X socket.
// SDL does the window-system calls in both: it loads the library, chooses
// the window's visual or configuration, makes contexts current and swaps.
// Only the context's attributes differ: under GLX the ES profile is asked
// for when a context is made and never while SDL loads the library or
// makes a window, since SDL would then take the EGL path for OpenGL ES 1.
// VEXEL_GL=egl (or glx) in the environment forces the choice, for measuring
// the two side by side.
//
// Presenting. A window on screen (not the offscreen driver) without
// retained backing is drawn into directly: frame buffer 0 of a context
// current on it is the window's own surface, which stands for the render
// buffer the view gives storage from the window, and presenting only swaps.
// Otherwise (offscreen, retained backing, VEXEL_PRESENT=copy, or a frame
// drawn into a frame-buffer object after all) the render buffer is copied
// into a texture that is drawn over the window before the swap.
#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>

#include "vxWindow.h"

// SDL's window is known here by name only (vxWindow.h), and its context
// handle (SDL_GLContext) is a plain pointer.

namespace vxp {
namespace present {

enum class Api { EGL, GLX };

// Chooses the interface and has SDL load its library; called once by
// initialize() after SDL's video system started. False when no GL library
// could be loaded (logged).
bool chooseApi();

// The SDL attributes for making a window of this colour format and depth
// (and, under EGL, its contexts).
void setWindowAttributes(ColorFormat color, int depthBits);
// Under GLX, the first GL window checks that GLX offers the ES profile on
// SDL's display; without it the process changes to EGL and the window is
// made again. Returns the window to keep (null when none could be made).
SDL_Window* checkFirstWindow(SDL_Window* window, const char* title, int w, int h, ColorFormat color, int depthBits,
                             uint32_t flags);
// Makes an OpenGL ES 1.1 context for `window` with SDL, sharing objects with
// the current context when `share` is set; the attributes for the window's
// configuration have been set.
void* createContext(SDL_Window* window, bool share);

// Makes a raw SDL context for a window, sharing with `share` (made current
// on this thread for the moment of the creation); the thread's current
// context is restored afterwards (vxWindow.cpp).
void* makeRawContext(Window* window, SDL_Window* shareWindow, void* share);

// Whether windows made with these options are drawn into directly.
bool drawsIntoSurface(const WindowOptions& options);
// Whether windows are on a screen (not the offscreen driver's): only those
// are placed on a display.
bool onScreen();

// The frame-buffer entry points the platform itself needs, loaded once a
// context is current; null when the context offers no frame-buffer objects.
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
    // Screen-aligned textured rectangles: the copy drawn without a second
    // context.
    PFNGLDRAWTEXIOESPROC drawTex = nullptr;
    GLint textureUnits = 1;
};
const FboFunctions* fbo();

}  // namespace present

// What presenting a copy of the render buffer keeps between frames.
struct GLContext::Presenter {
    void* context = nullptr;          // draws into another window than the context's own
    Window* window = nullptr;
    GLuint framebuffer = 0;           // of the drawing context: reads a render buffer bound elsewhere
    GLuint texture = 0;               // shared: the copied frame
    GLsizei texWidth = 0, texHeight = 0;
    GLint cropWidth = 0, cropHeight = 0;  // the texture's crop rect, for drawing it in place
    GLint filter = 0;                 // the texture's filters: nearest at the frame's own size, else linear
    bool configured = false;          // the presenting context's fixed state
    bool swapIntervalSet = false;     // the drawing context's, when it presents itself

    // Copies the render buffer (w x h pixels) into the texture, which is
    // left bound to the active unit, through `framebuffer` with the render
    // buffer attached for the moment; the frame-buffer binding is left as it
    // was. False when the render buffer can't be read.
    bool copy(const present::FboFunctions* f, GLuint rb, GLint w, GLint h);
    // Sets the bound texture's filters for a frame drawn `scaled` or not.
    void setFilter(bool scaled);
};

namespace present {
// The rectangle of the window's surface (dw x dh pixels) that a frame of
// w x h pixels is shown in, in GL's terms (from the bottom left): scaled to
// fit, its shape kept, centred (vxLetterbox.h).
struct FrameRect {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
    bool fillsSurface = true;  // no bars, so nothing to clear
};
FrameRect frameRect(int w, int h, int dw, int dh);
}  // namespace present
}  // namespace vxp
