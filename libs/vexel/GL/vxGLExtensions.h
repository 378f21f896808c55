// The GL extensions the engine calls, loaded at run time.
//
// Their calls are the loaded list of the table, VX_GL_LOADED in
// vxGLCalls.h. Each is loaded from the current context, and an extension
// counts as present only when the context's extension string names it
// exactly: a function pointer that happens to resolve proves nothing.
// Calling the entry point of an absent extension reaches a stand-in that
// does nothing (and returns 0 or "unsupported") and logs once, instead of
// jumping through a null pointer.
//
// Engine code calls them by their usual names (glGenFramebuffersOES,
// glDiscardFramebufferEXT, ...), which settle the call layer (vxGLState.h)
// and call the loaded pointers. Loading happens by itself on the first
// call; vxGLLoadExtensions() may be called early, with a context current.
#pragma once

#undef GL_GLEXT_PROTOTYPES
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "vxGLCalls.h"

// Exact-name test against a space-separated extension list ("GL_EXT_a
// GL_EXT_b"): true only when one whole name equals `name`. Null lists and
// names give false.
bool vxGLExtensionListHas(const char* list, const char* name);

// Reads the current context's extension string and loads the entry points.
// Returns false (and loads nothing) when no context is current; later calls
// after a successful load do nothing and return true.
bool vxGLLoadExtensions();

// Which of the loaded extensions are present, every call of theirs loaded.
bool vxGLSupportsFramebufferObject();   // GL_OES_framebuffer_object (also mipmap generation)
bool vxGLSupportsDiscardFramebuffer();  // GL_EXT_discard_framebuffer
bool vxGLSupportsMultisample();         // GL_APPLE_framebuffer_multisample

// The loaded entry points: vxgl::GenFramebuffersOES for
// glGenFramebuffersOES, and so on, one for every entry of VX_GL_LOADED.
namespace vxgl {
#define VX_GL_DECLARE_LOADED(ret, name, n, types, extension, absent) \
    extern ret(GL_APIENTRY* name) VX_GL_PARAMS(n, types);
VX_GL_LOADED(VX_GL_DECLARE_LOADED)
#undef VX_GL_DECLARE_LOADED
}  // namespace vxgl
