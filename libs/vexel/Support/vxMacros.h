// Engine-wide constants and the content scale that turns points into pixels.
#pragma once

#include <cstdint>

#include "CGGeometry.h"
#include "vxNumbers.h"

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
