// Engine-wide constants and the content scale that turns points into pixels.
#pragma once

#include <cstdint>
#include <cstring>

#include "CGGeometry.h"
#include "vxNumbers.h"

// a == 0 && b == 0 && c == 0 (either zero counts, NaN does not), in one
// test of their bits.
inline bool vxAllZero(float a, float b, float c) {
    uint32_t x, y, z;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    std::memcpy(&z, &c, sizeof z);
    return ((x | y | z) << 1) == 0;
}

// a == 1 && b == 1, in one test of their bits (1 has no other form).
inline bool vxBothOne(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return ((x ^ 0x3f800000u) | (y ^ 0x3f800000u)) == 0;
}

// Points times this factor are pixels: 1, or 2 once high-resolution
// rendering is on. Set only by the phone director.
extern float __vxContentScaleFactor;

// The not-found index of lookups (the largest signed 32-bit value).
constexpr uint32_t VXNotFound = 0x7fffffffu;

inline CGPoint vxPointPointsToPixels(CGPoint p) {
    return CGPoint{p.x * __vxContentScaleFactor, p.y * __vxContentScaleFactor};
}
inline CGPoint vxPointPixelsToPoints(CGPoint p) {
    return CGPoint{p.x / __vxContentScaleFactor, p.y / __vxContentScaleFactor};
}
inline CGSize vxSizePointsToPixels(CGSize s) {
    return CGSize{s.width * __vxContentScaleFactor, s.height * __vxContentScaleFactor};
}
inline CGSize vxSizePixelsToPoints(CGSize s) {
    return CGSize{s.width / __vxContentScaleFactor, s.height / __vxContentScaleFactor};
}
inline CGRect vxRectPointsToPixels(CGRect r) {
    return CGRect{vxPointPointsToPixels(r.origin), vxSizePointsToPixels(r.size)};
}
inline CGRect vxRectPixelsToPoints(CGRect r) {
    return CGRect{vxPointPixelsToPoints(r.origin), vxSizePixelsToPoints(r.size)};
}
