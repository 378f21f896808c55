// The engine's OpenGL ES 1.1 header: GL's own (<GLES/gl.h>), the extensions
// loaded at run time (vxGLExtensions.h) and the call layer every GL call of
// the engine goes through (vxGLState.h), with the few GL helpers the
// engine's parts share.
#pragma once

#include <cstdint>

#include "vxGLExtensions.h"
#include "vxGLState.h"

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

// A float pixel size to a whole GL size: negative and NaN give 0, sizes
// past kMaxGLSizePixels (Support/vxLimits.h) that.
GLsizei sizeOf(float v);

// The two triangles of a quad of four vertices, (0, 1, 2) and (3, 2, 1):
// the atlas's and the particles' order.
inline constexpr GLushort kQuadTriangles[6] = {0, 1, 2, 3, 2, 1};

// The indices of `quads` quads of four vertices each, 6 a quad: quad i's
// are those of `triangles` (quad 0's) plus 4i. 16-bit indices reach 16,384
// quads; the callers keep within that.
void fillQuadIndices(GLushort* indices, uint32_t quads, const GLushort (&triangles)[6] = kQuadTriangles);

}  // namespace vxgl
