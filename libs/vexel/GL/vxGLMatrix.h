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

// Whether m is the identity (a signed zero is a zero). The translation is
// looked at first: a node's matrix seldom has none.
inline bool isIdentity(const float* m) {
    return m[12] == 0 && m[13] == 0 && m[14] == 0 && m[15] == 1 && m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 0 &&
           m[4] == 0 && m[5] == 1 && m[6] == 0 && m[7] == 0 && m[8] == 0 && m[9] == 0 && m[10] == 1 && m[11] == 0;
}

// t := t * m.
void multiplyInto(Matrix& t, const float* m);

// t := t * the matrix of a 2D affine transform,
//   | a c 0 tx |
//   | b d 0 ty |
//   | 0 0 1  0 |
//   | 0 0 0  1 |
// the very floats multiplyInto makes of that matrix (its zeros and ones
// still take part: a zero times an infinity is a NaN, and a sum of zeros
// keeps its sign as GL's does), without the matrix.
void multiplyAffine(Matrix& t, float a, float b, float c, float d, float tx, float ty);

// t := t * the matrix of the GL call of the same name.
void translate(Matrix& t, float x, float y, float z);
void scale(Matrix& t, float x, float y, float z);
void rotate(Matrix& t, float angle, float x, float y, float z);
void ortho(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval);
void frustum(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval);

inline float fromFixed(GLfixed v) { return static_cast<float>(v) / 65536.0f; }

}  // namespace vxgl
