// The call layer's matrix arithmetic (vxGLState.h): 4x4 column-major
// matrices made and multiplied as GL itself makes them, so that the CPU's
// copy of a stack holds the very floats GL's would.
#pragma once

#include <GLES/gl.h>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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
// (Defined here: it is made for every node drawn.)
inline void multiplyAffine(Matrix& t, float a, float b, float c, float d, float tx, float ty) {
#if defined(__SSE__)
    float* m = t.m;
    const __m128 m0 = _mm_loadu_ps(m), m1 = _mm_loadu_ps(m + 4), m2 = _mm_loadu_ps(m + 8), m3 = _mm_loadu_ps(m + 12);
    const __m128 zero = _mm_setzero_ps();
    // The products by the right-hand matrix's zeros, each made once.
    const __m128 z0 = _mm_mul_ps(m0, zero), z1 = _mm_mul_ps(m1, zero), z2 = _mm_mul_ps(m2, zero),
                 z3 = _mm_mul_ps(m3, zero);
    // Column by column as multiply sums them: (a, b, 0, 0), (c, d, 0, 0),
    // (0, 0, 1, 0), (tx, ty, 0, 1); a product by one is the element itself.
    const __m128 p0 =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, _mm_set1_ps(a)), _mm_mul_ps(m1, _mm_set1_ps(b))), z2), z3);
    const __m128 p1 =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, _mm_set1_ps(c)), _mm_mul_ps(m1, _mm_set1_ps(d))), z2), z3);
    const __m128 p2 = _mm_add_ps(_mm_add_ps(_mm_add_ps(z0, z1), m2), z3);
    const __m128 p3 =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, _mm_set1_ps(tx)), _mm_mul_ps(m1, _mm_set1_ps(ty))), z2), m3);
    _mm_storeu_ps(m, p0);
    _mm_storeu_ps(m + 4, p1);
    _mm_storeu_ps(m + 8, p2);
    _mm_storeu_ps(m + 12, p3);
#else
    const float n[16] = {a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
    multiplyInto(t, n);
#endif
}

// product := m * the matrix of a 2D affine transform (as multiplyAffine),
// from the affine transform's own terms alone: its zeros and ones take no
// part. For a finite m the same floats but for the signs of zeros; for the
// sprite queue's transform, which needs no more.
inline void multiplyAffineTerms(Matrix& product, const Matrix& m, float a, float b, float c, float d, float tx,
                                float ty) {
#if defined(__SSE__)
    const __m128 m0 = _mm_loadu_ps(m.m), m1 = _mm_loadu_ps(m.m + 4), m2 = _mm_loadu_ps(m.m + 8),
                 m3 = _mm_loadu_ps(m.m + 12);
    _mm_storeu_ps(product.m, _mm_add_ps(_mm_mul_ps(m0, _mm_set1_ps(a)), _mm_mul_ps(m1, _mm_set1_ps(b))));
    _mm_storeu_ps(product.m + 4, _mm_add_ps(_mm_mul_ps(m0, _mm_set1_ps(c)), _mm_mul_ps(m1, _mm_set1_ps(d))));
    _mm_storeu_ps(product.m + 8, m2);
    _mm_storeu_ps(product.m + 12,
                  _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, _mm_set1_ps(tx)), _mm_mul_ps(m1, _mm_set1_ps(ty))), m3));
#else
    for (int i = 0; i < 4; i++) {
        product.m[i] = m.m[i] * a + m.m[4 + i] * b;
        product.m[4 + i] = m.m[i] * c + m.m[4 + i] * d;
        product.m[8 + i] = m.m[8 + i];
        product.m[12 + i] = m.m[i] * tx + m.m[4 + i] * ty + m.m[12 + i];
    }
#endif
}

// t := t * the matrix of the GL call of the same name.
void translate(Matrix& t, float x, float y, float z);
void scale(Matrix& t, float x, float y, float z);
void rotate(Matrix& t, float angle, float x, float y, float z);
void ortho(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval);
void frustum(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval);

inline float fromFixed(GLfixed v) { return static_cast<float>(v) / 65536.0f; }

}  // namespace vxgl
