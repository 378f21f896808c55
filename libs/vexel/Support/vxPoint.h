// 2D vector arithmetic on CGPoint, single precision; angles in radians,
// counter-clockwise. Also clampf and the next power of two.
// (The colour maker vxc3 lives in vxTypes.h.)
#pragma once

#include <cstdint>

#include "CGGeometry.h"

inline CGPoint vxpAdd(CGPoint a, CGPoint b) { return CGPoint{a.x + b.x, a.y + b.y}; }
inline CGPoint vxpSub(CGPoint a, CGPoint b) { return CGPoint{a.x - b.x, a.y - b.y}; }
inline CGPoint vxpMult(CGPoint v, float s) { return CGPoint{v.x * s, v.y * s}; }
// A sign flip: 0 becomes -0.
inline CGPoint vxpNeg(CGPoint v) { return CGPoint{-v.x, -v.y}; }
// v turned a quarter counter-clockwise.
inline CGPoint vxpPerp(CGPoint v) { return CGPoint{-v.y, v.x}; }
inline float vxpDot(CGPoint a, CGPoint b) { return a.x * b.x + a.y * b.y; }
inline float vxpLengthSQ(CGPoint v) { return vxpDot(v, v); }

float vxpLength(CGPoint v);
// v scaled to length 1; (0, 0) gives NaN components.
CGPoint vxpNormalize(CGPoint v);
// atan2(v.y, v.x).
float vxpToAngle(CGPoint v);
// a * (1 - alpha) + b * alpha.
CGPoint vxpLerp(CGPoint a, CGPoint b, float alpha);
// The bounds may come in either order; a NaN value yields the upper bound.
float clampf(float value, float min_inclusive, float max_inclusive);
// Component-wise product.
CGPoint vxpCompMult(CGPoint a, CGPoint b);
// v turned counter-clockwise about the pivot by angle.
CGPoint vxpRotateByAngle(CGPoint v, CGPoint pivot, float angle);
// Intersects the line through A and B with the line through C and D. On
// success the point is A + S * (B - A) = C + T * (D - C) (parameters along
// the infinite lines). False when A = B or C = D (S and T untouched) or when
// the lines are parallel and apart; coinciding lines give true with S and T
// undivided. S or T may be null.
bool vxpLineIntersect(CGPoint A, CGPoint B, CGPoint C, CGPoint D, float* S, float* T);
// The smallest power of two not below x; 0 and anything above 2^31 give 0.
uint32_t vxNextPOT(uint32_t x);
