// The engine's OpenGL ES 1.1 header.
//
// Core ES 1.1 comes from <GLES/gl.h>. Extension entry points are loaded at
// run time from the current context, and an extension counts as present only
// when the context's extension string names it exactly: a function pointer
// that happens to resolve proves nothing. Calling the entry point of an
// absent extension reaches a stand-in that does nothing (and returns 0 or
// "unsupported") and logs once, instead of jumping through a null pointer.
//
// Engine code calls the extension functions by their usual names
// (glGenFramebuffersOES, glDiscardFramebufferEXT, ...): the names below
// settle the GL-call layer (vxGLState.h) and call the loaded pointers. Loading happens by itself on the first
// call; vxGLLoadExtensions() may be called early, with a context current.
#pragma once

#include <cstdint>

#undef GL_GLEXT_PROTOTYPES
#include <GLES/gl.h>
#include <GLES/glext.h>

// Exact-name test against a space-separated extension list ("GL_EXT_a
// GL_EXT_b"): true only when one whole name equals `name`. Null lists and
// names give false.
bool vxGLExtensionListHas(const char* list, const char* name);

// The GL error check after creating, resizing and presenting: when GL
// reports an error, prints "OpenGL error 0x%04X in %s\n" to standard output
// with the code and the operation's name. Returns the error (GL_NO_ERROR
// when there was none).
GLenum vxGLCheckError(const char* operation);

// Reads a rectangle of the bound frame buffer as tightly packed RGBA bytes
// (4 * width bytes a row, the bottom row first) into `out`, which holds
// 4 * width * height bytes; the pack alignment a caller set stays in force.
void vxGLReadPixelsRGBA(GLint x, GLint y, GLsizei width, GLsizei height, void* out);

namespace vxgl {

// A float pixel size to a whole GL size: negative and NaN give 0, huge
// values are clamped.
GLsizei sizeOf(float v);

// The indices of `quads` quads of four vertices each (bottom left, bottom
// right, top left, top right) drawn as two triangles: 6 a quad. 16-bit
// indices reach 16,384 quads; the callers keep within that.
void fillQuadIndices(GLushort* indices, uint32_t quads);

}  // namespace vxgl

// Reads the current context's extension string and loads the entry points.
// Returns false (and loads nothing) when no context is current; later calls
// after a successful load do nothing and return true.
bool vxGLLoadExtensions();
bool vxGLExtensionsLoaded();

// Which of the loaded extension families are present.
bool vxGLSupportsFramebufferObject();   // GL_OES_framebuffer_object (also mipmap generation)
bool vxGLSupportsDiscardFramebuffer();  // GL_EXT_discard_framebuffer
bool vxGLSupportsMultisample();         // GL_APPLE_framebuffer_multisample

// The loaded entry points.
namespace vxgl {
extern PFNGLGENFRAMEBUFFERSOESPROC GenFramebuffersOES;
extern PFNGLBINDFRAMEBUFFEROESPROC BindFramebufferOES;
extern PFNGLDELETEFRAMEBUFFERSOESPROC DeleteFramebuffersOES;
extern PFNGLFRAMEBUFFERTEXTURE2DOESPROC FramebufferTexture2DOES;
extern PFNGLFRAMEBUFFERRENDERBUFFEROESPROC FramebufferRenderbufferOES;
extern PFNGLCHECKFRAMEBUFFERSTATUSOESPROC CheckFramebufferStatusOES;
extern PFNGLGENRENDERBUFFERSOESPROC GenRenderbuffersOES;
extern PFNGLBINDRENDERBUFFEROESPROC BindRenderbufferOES;
extern PFNGLDELETERENDERBUFFERSOESPROC DeleteRenderbuffersOES;
extern PFNGLRENDERBUFFERSTORAGEOESPROC RenderbufferStorageOES;
extern PFNGLGETRENDERBUFFERPARAMETERIVOESPROC GetRenderbufferParameterivOES;
extern PFNGLGENERATEMIPMAPOESPROC GenerateMipmapOES;
extern PFNGLDISCARDFRAMEBUFFEREXTPROC DiscardFramebufferEXT;
extern PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC RenderbufferStorageMultisampleAPPLE;
extern PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC ResolveMultisampleFramebufferAPPLE;
}  // namespace vxgl

// The extension names call the loaded entry points, after settling the
// call layer unless the file reaches GL itself (VX_GL_DIRECT).
#ifndef VX_GL_DIRECT
#define VX_GL_EXTENSION(name) (::vxgl::settle(), ::vxgl::name)
#else
#define VX_GL_EXTENSION(name) ::vxgl::name
#endif
#define glGenFramebuffersOES(...) VX_GL_EXTENSION(GenFramebuffersOES)(__VA_ARGS__)
#define glBindFramebufferOES(...) VX_GL_EXTENSION(BindFramebufferOES)(__VA_ARGS__)
#define glDeleteFramebuffersOES(...) VX_GL_EXTENSION(DeleteFramebuffersOES)(__VA_ARGS__)
#define glFramebufferTexture2DOES(...) VX_GL_EXTENSION(FramebufferTexture2DOES)(__VA_ARGS__)
#define glFramebufferRenderbufferOES(...) VX_GL_EXTENSION(FramebufferRenderbufferOES)(__VA_ARGS__)
#define glCheckFramebufferStatusOES(...) VX_GL_EXTENSION(CheckFramebufferStatusOES)(__VA_ARGS__)
#define glGenRenderbuffersOES(...) VX_GL_EXTENSION(GenRenderbuffersOES)(__VA_ARGS__)
#define glBindRenderbufferOES(...) VX_GL_EXTENSION(BindRenderbufferOES)(__VA_ARGS__)
#define glDeleteRenderbuffersOES(...) VX_GL_EXTENSION(DeleteRenderbuffersOES)(__VA_ARGS__)
#define glRenderbufferStorageOES(...) VX_GL_EXTENSION(RenderbufferStorageOES)(__VA_ARGS__)
#define glGetRenderbufferParameterivOES(...) VX_GL_EXTENSION(GetRenderbufferParameterivOES)(__VA_ARGS__)
#define glGenerateMipmapOES(...) VX_GL_EXTENSION(GenerateMipmapOES)(__VA_ARGS__)
#define glDiscardFramebufferEXT(...) VX_GL_EXTENSION(DiscardFramebufferEXT)(__VA_ARGS__)
#define glRenderbufferStorageMultisampleAPPLE(...) VX_GL_EXTENSION(RenderbufferStorageMultisampleAPPLE)(__VA_ARGS__)
#define glResolveMultisampleFramebufferAPPLE(...) VX_GL_EXTENSION(ResolveMultisampleFramebufferAPPLE)(__VA_ARGS__)

#include "vxGLState.h"
