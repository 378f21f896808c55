// The engine's GL-call layer.
//
// Every OpenGL ES 1.1 function the engine calls, core and extension, goes
// through the layer by its gl name, listed once in the table vxGLCalls.h;
// the build writes the macros of the names from it (vxGLRoutes.h). A
// linked call reaches the function of namespace vxgl of the same name
// without "gl" (glBindTexture: vxgl::BindTexture): the matrix calls the
// layer answers, the calls it passes to GL and tracks, and the calls it
// passes. A loaded call (vxGLExtensions.h) settles the layer and then
// calls the loaded pointer. Settling draws the sprite quads queued so far
// and writes the matrices kept on the CPU into GL when GL's copy is behind.
//
// The matrix functions (glMatrixMode, glPushMatrix, glLoadIdentity,
// glMultMatrixf, glTranslatef, glRotatef, glScalef, glOrthof, glFrustumf,
// their fixed-point forms, ...) act on a copy of the model-view and
// projection stacks kept on the CPU for the thread's current context, with
// GL's own arithmetic and depth limits (GL_MAX_MODELVIEW_STACK_DEPTH and
// GL_MAX_PROJECTION_STACK_DEPTH; overflow and underflow are reported by
// glGetError, which keeps one error a context, the first, as GL does). The
// copy is read from GL on its first use in a context; GL's matrices are
// written only when something else reaches GL, the top of each stack then
// and the whole stacks when the context is forgotten. The texture matrix
// stays GL's own. Queries of the matrices, the matrix mode and the stack
// depths answer as GL would.
//
// Self-drawn sprites hand their quads to vxgl::queueSpriteQuad instead of
// drawing them: consecutive quads of one texture and blend function are
// transformed on the CPU and drawn together, when anything else reaches GL
// or the context changes, or a frame is presented (vxp::setBeforePresent).
// What reaches the frame buffer is what the sprites' own draws would have
// drawn.
//
// The state is the thread's: each thread has its current context, its
// matrices and its queue. The platform tells the layer before a context
// changes (vxp::setBeforeContextChange), which settles and forgets the
// copy. Files that must reach GL itself (the layer's own) define
// VX_GL_DIRECT before including the GL headers: then no linked call is
// routed through the layer, and a loaded call calls its pointer alone.
#pragma once

#include <cstdint>

#undef GL_GLEXT_PROTOTYPES
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "vxGLCalls.h"
#include "vxGLExtensions.h"

struct vxV3F_C4B_T2F_Quad;
struct CGAffineTransform;

namespace vxgl {

// Queues one self-drawn sprite's quad (its vertices in the space of the
// model-view matrix in force) to be drawn with the texture bound to
// GL_TEXTURE_2D and, unless it is (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), the
// blend function set and restored, as the sprite's own draw does. Returns
// false, queueing nothing, when the quad can't be drawn that way (deferred
// drawing off, no known matrices, or a GL state under which the CPU's
// transform would differ: fog, lighting, clip planes, client arrays other
// than the frame's vertex, colour and texture coordinates, 2D texturing
// off, another texture unit active); the caller then draws it itself.
bool queueSpriteQuad(GLuint texture, GLenum blendSrc, GLenum blendDst, const vxV3F_C4B_T2F_Quad& quad);

// glMultMatrixf of the matrix of a 2D affine transform (as CGAffineToGL
// makes it: a c 0 tx / b d 0 ty / 0 0 1 0 / 0 0 0 1), the same product made
// without the matrix. Returns false, doing nothing, where glMultMatrixf
// would reach GL itself (no known matrices, or the matrix mode is one the
// layer leaves to GL); the caller then calls it.
bool multAffine(const CGAffineTransform& t);

// Settles, then forgets the thread's matrices and tracked state: the next
// use reads them from the context current then. The platform calls it
// before it makes another context current or deletes one.
void forgetContext();

// Whether self-drawn sprites are queued (on by default; every thread).
// Turning it off settles first.
void setDeferredDrawing(bool on);

// How many draws of queued quads were made, on every thread together.
uint64_t spriteQueueDraws();

// Draws the queued quads and writes the CPU's matrices into GL when either
// waits (a test of a flag of the thread's when nothing does).
void settle();

// How many matrix functions of GL's own (glMatrixMode, glPushMatrix,
// glLoadMatrixf, ...) the layer has called on this thread: what keeping
// GL's matrices current costs.
uint64_t matrixCallsToGL();

// The wrappers of the linked calls: vxgl::BindTexture for glBindTexture,
// and so on, one for every entry of the table's first three lists.
#define VX_GL_DECLARE(ret, name, n, types) ret name VX_GL_PARAMS(n, types);
VX_GL_ANSWERED(VX_GL_DECLARE)
VX_GL_TRACKED(VX_GL_DECLARE)
VX_GL_PASSED(VX_GL_DECLARE)
#undef VX_GL_DECLARE

}  // namespace vxgl

// glBindTexture(...) to ::vxgl::BindTexture(...), and so on, and
// glGenFramebuffersOES(...) to the loaded pointer: made by the build from
// vxGLCalls.h.
#ifndef VX_GL_DIRECT
#define VX_GL_LOADED_CALL(name) (::vxgl::settle(), ::vxgl::name)
#else
#define VX_GL_LOADED_CALL(name) ::vxgl::name
#endif
#include "vxGLRoutes.h"
