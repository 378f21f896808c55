/*
 * Stateless float geometry on points, with angles in radians, plus clamping and rounding up to a
 * power of two.
 */
#include "vxPoint.h"

#include <cmath>

float vxpLength(CGPoint v) { return std::sqrt(vxpLengthSQ(v)); }

CGPoint vxpNormalize(CGPoint v) { return vxpMult(v, 1.0f / vxpLength(v)); }

float vxpToAngle(CGPoint v) { return std::atan2(v.y, v.x); }

CGPoint vxpLerp(CGPoint a, CGPoint b, float alpha) { return vxpAdd(vxpMult(a, 1.0f - alpha), vxpMult(b, alpha)); }

float clampf(float value, float min_inclusive, float max_inclusive) {
    float lo = min_inclusive, hi = max_inclusive;
    // The bounds may come in either order: clampf(5, 10, 0) works on 0 to 10 and gives 5.
    if (lo > hi) {
        lo = max_inclusive;
        hi = min_inclusive;
    }
    return value < lo ? lo : (value < hi ? value : hi);
}

CGPoint vxpCompMult(CGPoint a, CGPoint b) { return CGPoint{a.x * b.x, a.y * b.y}; }

CGPoint vxpRotateByAngle(CGPoint v, CGPoint pivot, float angle) {
    CGPoint r = vxpSub(v, pivot);
    float c = std::cos(angle), s = std::sin(angle);
    return CGPoint{r.x * c - r.y * s + pivot.x, r.x * s + r.y * c + pivot.y};
}

bool vxpLineIntersect(CGPoint A, CGPoint B, CGPoint C, CGPoint D, float* S, float* T) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;

    const float BAx = B.x - A.x, BAy = B.y - A.y;
    const float DCx = D.x - C.x, DCy = D.y - C.y;
    const float ACx = A.x - C.x, ACy = A.y - C.y;

    // Solves A + s(B - A) = C + t(D - C) by cross products. s and t are not held to 0 to 1, so
    // whole lines are tested, not segments.
    const float denom = DCy * BAx - DCx * BAy;
    float s = DCx * ACy - DCy * ACx;
    float t = BAx * ACy - BAy * ACx;

    if (denom == 0.0f) {
        if (S) *S = s;
        if (T) *T = t;
        // Parallel: they meet only when they are the same line.
        return s == 0.0f || t == 0.0f;
    }
    s = s / denom;
    t = t / denom;
    if (S) *S = s;
    if (T) *T = t;
    return true;
}

uint32_t vxNextPOT(uint32_t x) {
    // Subtracting first keeps exact powers: 8 becomes 7, then 8 again. The shifts fill every bit
    // below the highest, so 5 goes to 4, 7, 8; 0 wraps around and gives 0.
    x = x - 1u;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1u;
}
