// The call layer's matrix arithmetic (vxGLState.h): 4x4 column-major
// matrices made and multiplied as GL itself makes them, so that the CPU's
// copy of a stack holds the very floats GL's would.
#pragma once

#include <GLES/gl.h>

namespace vxgl {

struct Matrix {
    float m[16];
};

extern const Matrix kIdentity;

// product := a * b, each element the sum of its four products from the
// first on (GL's order of operations).
void multiply(float* product, const float* a, const float* b);

// t := t * m.
void multiplyInto(Matrix& t, const float* m);

// t := t * the matrix of the GL call of the same name.
void translate(Matrix& t, float x, float y, float z);
void scale(Matrix& t, float x, float y, float z);
void rotate(Matrix& t, float angle, float x, float y, float z);
void ortho(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval);
void frustum(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval);

inline float fromFixed(GLfixed v) { return static_cast<float>(v) / 65536.0f; }

}  // namespace vxgl
