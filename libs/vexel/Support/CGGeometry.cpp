/*
 * Implements rectangle queries and 2D affine transforms on float values passed by copy, with no
 * mutable state between calls. The edge, midpoint, containment, overlap and bounding-box functions
 * first send their rectangles through CGRectStandardize, so a negative size gives the same answer
 * as the matching positive one. Transforms treat points as row vectors, so the left operand of a
 * concatenation acts first.
 */
#include "CGGeometry.h"

#include <algorithm>

const CGPoint CGPointZero = {0.0f, 0.0f};
const CGSize CGSizeZero = {0.0f, 0.0f};
const CGRect CGRectZero = {{0.0f, 0.0f}, {0.0f, 0.0f}};
const CGAffineTransform CGAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// With a negative width the origin is the right edge: x 10 and width -4 become x 6 and width 4,
// the same span. A NaN size fails both comparisons and passes through unchanged.
CGRect CGRectStandardize(CGRect r) {
    if (r.size.width < 0.0f) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0.0f) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

float CGRectGetMinX(CGRect r) { return CGRectStandardize(r).origin.x; }
float CGRectGetMaxX(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.x + r.size.width;
}
float CGRectGetMidX(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.x + r.size.width * 0.5f;
}
float CGRectGetMinY(CGRect r) { return CGRectStandardize(r).origin.y; }
float CGRectGetMaxY(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.y + r.size.height;
}
float CGRectGetMidY(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.y + r.size.height * 0.5f;
}

bool CGRectIsEmpty(CGRect r) {
    // A negative size is not empty, since it still spans an area; just a zero or NaN side counts.
    return r.size.width == 0.0f || r.size.height == 0.0f || std::isnan(r.size.width) || std::isnan(r.size.height);
}

bool CGRectContainsPoint(CGRect r, CGPoint p) {
    r = CGRectStandardize(r);
    // The half-open ranges keep neighbours apart: of the spans 0 to 10 and 10 to 20, only the
    // second holds x = 10.
    return p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y < r.origin.y + r.size.height;
}

bool CGRectIntersectsRect(CGRect a, CGRect b) {
    a = CGRectStandardize(a);
    b = CGRectStandardize(b);
    // The comparisons are strict, so rectangles that merely share an edge do not intersect.
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

CGAffineTransform CGAffineTransformMakeRotation(float angle) {
    float s = std::sin(angle);
    float c = std::cos(angle);
    return CGAffineTransform{c, s, -s, c, 0.0f, 0.0f};
}

CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, float angle) {
    // The rotation is the left operand, so points turn about the local origin of t and its
    // translation stays as it was.
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t) {
    float det = t.a * t.d - t.b * t.c;
    if (det == 0.0f || !std::isfinite(det)) return t;
    float inv = 1.0f / det;
    // A non-zero determinant below about 2.9e-39 has a reciprocal too large for a float; without
    // this check infinities would spread through the result.
    if (!std::isfinite(inv)) return t;
    CGAffineTransform r;
    r.a = t.d * inv;
    r.b = -t.b * inv;
    r.c = -t.c * inv;
    r.d = t.a * inv;
    // The translation is undone through the inverted linear part: scale 2 with tx 6 has
    // determinant 4 and gives (0 - 2 * 6) / 4 = -3, so x = 8 maps back to 4 - 3 = 1.
    r.tx = (t.c * t.ty - t.d * t.tx) * inv;
    r.ty = (t.b * t.tx - t.a * t.ty) * inv;
    return r;
}

bool CGAffineTransformEqualToTransform(CGAffineTransform a, CGAffineTransform b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t) {
    // The products are summed in double precision and stored as float.
    auto d = [](float v) { return static_cast<double>(v); };
    double x = d(t.a) * d(p.x) + d(t.c) * d(p.y) + d(t.tx);
    double y = d(t.b) * d(p.x) + d(t.d) * d(p.y) + d(t.ty);
    return CGPoint{static_cast<float>(x), static_cast<float>(y)};
}

CGRect CGRectApplyAffineTransform(CGRect r, CGAffineTransform t) {
    r = CGRectStandardize(r);
    float left = r.origin.x, bottom = r.origin.y;
    float right = left + r.size.width, top = bottom + r.size.height;
    // Rotation or a negative scale can make any corner the extreme one, so all four are mapped
    // before the minimum and maximum are taken.
    CGPoint p[4] = {
        CGPointApplyAffineTransform(CGPoint{left, bottom}, t), CGPointApplyAffineTransform(CGPoint{right, bottom}, t),
        CGPointApplyAffineTransform(CGPoint{left, top}, t), CGPointApplyAffineTransform(CGPoint{right, top}, t)};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const CGPoint& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}
