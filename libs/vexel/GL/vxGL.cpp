// The GL helpers of the engine's GL header (vxGL.h).
#include "vxGL.h"

#include <cstddef>
#include <cstdio>

#include "Support/vxLimits.h"

GLenum vxGLCheckError(const char* operation) {
    // Reading the error clears it, so the code is kept in e for the test, the message and the
    // return.
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        std::printf("OpenGL error 0x%04X in %s\n", static_cast<unsigned>(e), operation ? operation : "(null)");
        std::fflush(stdout);
    }
    return e;
}

void vxGLReadPixelsRGBA(GLint x, GLint y, GLsizei width, GLsizei height, void* out) {
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // With an alignment of 8, GL would pad a row of 3 pixels from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

namespace vxgl {

GLsizei sizeOf(float v) {
    // Negated so that NaN, for which v > 0 is false, gives 0 too.
    if (!(v > 0.0f)) return 0;
    // Capped before the cast, since converting a float beyond the integer's range is undefined.
    if (v > static_cast<float>(kMaxGLSizePixels)) return kMaxGLSizePixels;
    return static_cast<GLsizei>(v);
}

void fillQuadIndices(GLushort* indices, uint32_t quads, const GLushort (&triangles)[6]) {
    for (uint32_t i = 0; i < quads; ++i) {
        const uint32_t first = i * 4;
        GLushort* idx = indices + size_t(i) * 6;
        // Quad 2 starts at vertex 8: by default 8, 9, 10, 11, 10, 9. Quad 16383 reaches 65535, the
        // last 16-bit index.
        for (int k = 0; k < 6; ++k) idx[k] = static_cast<GLushort>(first + triangles[k]);
    }
}

}  // namespace vxgl
