// The call layer's matrix arithmetic (vxGLMatrix.h).
#include "vxGLMatrix.h"

#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace vxgl {

// Makes and multiplies 4x4 column-major float matrices on the CPU, element (row, col) lying at
// index col * 4 + row. rotate, ortho and frustum each build a right-hand matrix of their own and
// pass it to multiplyInto, which puts the product back into the caller's matrix by way of
// multiply. translate and scale build none and change in place just the columns their matrix would
// touch. No state is kept between calls, so the result depends on the arguments alone.
const Matrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// product := a * b (column-major), in GL's own order of operations, so that
// the CPU's matrices are the ones GL would have made: each element the sum
// of its four products from the first on. With SSE a column of the product
// is made at once, each element in the same order.
void multiply(float* product, const float* a, const float* b) {
#if defined(__SSE__)
    const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4), a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
    // Each column of b read once, its elements spread from the register.
    __m128 columns[4];
    // Column j of the product is a0..a3 weighted by the four elements of column j of b: for j = 1
    // these are b[4], b[5], b[6] and b[7].
    for (int j = 0; j < 4; j++) {
        const __m128 bj = _mm_loadu_ps(b + j * 4);
        __m128 r = _mm_mul_ps(a0, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(0, 0, 0, 0)));
        r = _mm_add_ps(r, _mm_mul_ps(a1, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(1, 1, 1, 1))));
        r = _mm_add_ps(r, _mm_mul_ps(a2, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(2, 2, 2, 2))));
        columns[j] = _mm_add_ps(r, _mm_mul_ps(a3, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(3, 3, 3, 3))));
    }
    // (stored after all are made: the product may be a or b)
    for (int j = 0; j < 4; j++) _mm_storeu_ps(product + j * 4, columns[j]);
#else
#define A(row, col) a[(col)*4 + (row)]
#define B(row, col) b[(col)*4 + (row)]
#define P(row, col) product[(col)*4 + (row)]
    // Row i of a is read before row i of the product is written, so here the product may be a. It
    // may not be b, whose elements are read again for every row.
    for (int i = 0; i < 4; i++) {
        const float ai0 = A(i, 0), ai1 = A(i, 1), ai2 = A(i, 2), ai3 = A(i, 3);
        P(i, 0) = ai0 * B(0, 0) + ai1 * B(1, 0) + ai2 * B(2, 0) + ai3 * B(3, 0);
        P(i, 1) = ai0 * B(0, 1) + ai1 * B(1, 1) + ai2 * B(2, 1) + ai3 * B(3, 1);
        P(i, 2) = ai0 * B(0, 2) + ai1 * B(1, 2) + ai2 * B(2, 2) + ai3 * B(3, 2);
        P(i, 3) = ai0 * B(0, 3) + ai1 * B(1, 3) + ai2 * B(2, 3) + ai3 * B(3, 3);
    }
#undef A
#undef B
#undef P
#endif
}

// top := top * m.
void multiplyInto(Matrix& top, const float* m) {
#if defined(__SSE__)
    multiply(top.m, top.m, m);
#else
    // The temporary keeps m whole until the last row is made, even where m lies in top itself.
    float product[16];
    multiply(product, top.m, m);
    std::memcpy(top.m, product, sizeof product);
#endif
}

// Only the last column changes, and each row reads nothing but its own elements, so no copy is
// needed. On the identity, (5, 6, 7) leaves m[12] to m[15] as 5, 6, 7, 1.
void translate(Matrix& t, float x, float y, float z) {
    float* m = t.m;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

// x multiplies column 0, y column 1 and z column 2; column 3, the translation, stays as it is.
void scale(Matrix& t, float x, float y, float z) {
    float* m = t.m;
    m[0] *= x;
    m[4] *= y;
    m[8] *= z;
    m[1] *= x;
    m[5] *= y;
    m[9] *= z;
    m[2] *= x;
    m[6] *= y;
    m[10] *= z;
    m[3] *= x;
    m[7] *= y;
    m[11] *= z;
}

// The angle is in degrees. A zero angle, or an axis too short to normalize, leaves t untouched.
void rotate(Matrix& t, float angle, float x, float y, float z) {
    if (angle == 0.0f) return;
    const float s = static_cast<float>(std::sin(static_cast<double>(angle) * M_PI / 180.0));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle) * M_PI / 180.0));
    Matrix r = kIdentity;
#define M(row, col) r.m[(col)*4 + (row)]
    bool axis = false;
    // About a coordinate axis only the sign of the one nonzero component counts, so nothing is
    // divided or rounded by normalizing. For 90 degrees about (0, 0, 2), s is 1 and c nearly 0:
    // M(1, 0) = 1 and M(0, 1) = -1, which turns +x to +y.
    if (x == 0.0f) {
        if (y == 0.0f) {
            if (z != 0.0f) {
                axis = true;
                M(0, 0) = c;
                M(1, 1) = c;
                M(0, 1) = z < 0.0f ? s : -s;
                M(1, 0) = z < 0.0f ? -s : s;
            }
        } else if (z == 0.0f) {
            axis = true;
            M(0, 0) = c;
            M(2, 2) = c;
            M(0, 2) = y < 0.0f ? -s : s;
            M(2, 0) = y < 0.0f ? s : -s;
        }
    } else if (y == 0.0f && z == 0.0f) {
        axis = true;
        M(1, 1) = c;
        M(2, 2) = c;
        M(1, 2) = x < 0.0f ? s : -s;
        M(2, 1) = x < 0.0f ? -s : s;
    }
    // Slanted axes come here, and so does (0, 0, 0), whose length of 0 must be caught before the
    // divisions.
    if (!axis) {
        const float mag = std::sqrt(x * x + y * y + z * z);
        if (mag <= 1.0e-4f) return;
        x /= mag;
        y /= mag;
        z /= mag;
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s;
        const float oneC = 1.0f - c;
        M(0, 0) = (oneC * xx) + c;
        M(0, 1) = (oneC * xy) - zs;
        M(0, 2) = (oneC * zx) + ys;
        M(1, 0) = (oneC * xy) + zs;
        M(1, 1) = (oneC * yy) + c;
        M(1, 2) = (oneC * yz) - xs;
        M(2, 0) = (oneC * zx) - ys;
        M(2, 1) = (oneC * yz) + xs;
        M(2, 2) = (oneC * zz) + c;
    }
#undef M
    multiplyInto(t, r.m);
}

// Each range is a divisor and must not be empty. With left 0 and right 320, M(0, 0) is 0.00625 and
// M(0, 3) is -1, so x = 0 goes to -1 and x = 320 to 1.
void ortho(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval) {
    Matrix o = kIdentity;
#define M(row, col) o.m[(col)*4 + (row)]
    M(0, 0) = 2.0f / (right - left);
    M(0, 3) = -(right + left) / (right - left);
    M(1, 1) = 2.0f / (top - bottom);
    M(1, 3) = -(top + bottom) / (top - bottom);
    M(2, 2) = -2.0f / (farval - nearval);
    M(2, 3) = -(farval + nearval) / (farval - nearval);
#undef M
    multiplyInto(t, o.m);
}

void frustum(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval) {
    const float x = (2.0f * nearval) / (right - left);
    const float y = (2.0f * nearval) / (top - bottom);
    const float a = (right + left) / (right - left);
    const float b = (top + bottom) / (top - bottom);
    const float c = -(farval + nearval) / (farval - nearval);
    const float d = -(2.0f * farval * nearval) / (farval - nearval);
    // Written column by column: the -1 ends the third column and makes w = -z. With near 1 and far
    // 3, c is -2 and d is -3, so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    Matrix f = {{x, 0, 0, 0, 0, y, 0, 0, a, b, c, -1.0f, 0, 0, d, 0}};
    multiplyInto(t, f.m);
}

}  // namespace vxgl
