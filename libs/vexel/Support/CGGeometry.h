// Plain float geometry: points, sizes, rectangles and 2D affine transforms.
// Single precision throughout.
#pragma once

#include <cmath>

struct CGPoint {
    float x = 0.0f;
    float y = 0.0f;
};
struct CGSize {
    float width = 0.0f;
    float height = 0.0f;
};
struct CGRect {
    CGPoint origin;
    CGSize size;
};

// An affine transform maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct CGAffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

extern const CGPoint CGPointZero;
extern const CGSize CGSizeZero;
extern const CGRect CGRectZero;
extern const CGAffineTransform CGAffineTransformIdentity;

inline CGPoint CGPointMake(float x, float y) { return CGPoint{x, y}; }
inline CGSize CGSizeMake(float w, float h) { return CGSize{w, h}; }
inline CGRect CGRectMake(float x, float y, float w, float h) { return CGRect{{x, y}, {w, h}}; }

inline bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a.x == b.x && a.y == b.y; }
inline bool CGSizeEqualToSize(CGSize a, CGSize b) { return a.width == b.width && a.height == b.height; }
inline bool CGRectEqualToRect(CGRect a, CGRect b) {
    return CGPointEqualToPoint(a.origin, b.origin) && CGSizeEqualToSize(a.size, b.size);
}

// The edges of a rectangle whose size may be negative (the rectangle is then
// measured from its origin the other way).
float CGRectGetMinX(CGRect r);
float CGRectGetMaxX(CGRect r);
float CGRectGetMidX(CGRect r);
float CGRectGetMinY(CGRect r);
float CGRectGetMaxY(CGRect r);
float CGRectGetMidY(CGRect r);

// The same rectangle with a non-negative size.
CGRect CGRectStandardize(CGRect r);
bool CGRectIsEmpty(CGRect r);
// A point on the minimum edges is inside, one on the maximum edges outside.
bool CGRectContainsPoint(CGRect r, CGPoint p);
bool CGRectIntersectsRect(CGRect a, CGRect b);

inline CGAffineTransform CGAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return CGAffineTransform{a, b, c, d, tx, ty};
}
inline CGAffineTransform CGAffineTransformMakeTranslation(float tx, float ty) {
    return CGAffineTransform{1.0f, 0.0f, 0.0f, 1.0f, tx, ty};
}
inline CGAffineTransform CGAffineTransformMakeScale(float sx, float sy) {
    return CGAffineTransform{sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
}
// Angle in radians, counter-clockwise for a y-up space.
CGAffineTransform CGAffineTransformMakeRotation(float angle);

// Translate, rotate and scale act on points before the transform they modify:
// the result is (operation) then t.
CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, float angle);
// t1 followed by t2. (These three are defined here: a moving node's
// transform is made of them every frame.)
inline CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2) {
    return CGAffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
inline CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, float tx, float ty) {
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
inline CGAffineTransform CGAffineTransformScale(CGAffineTransform t, float sx, float sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
// The inverse; a singular transform (determinant 0 or not finite) comes back
// unchanged.
CGAffineTransform CGAffineTransformInvert(CGAffineTransform t);
bool CGAffineTransformEqualToTransform(CGAffineTransform a, CGAffineTransform b);

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t);
// The bounding box of the transformed corners.
CGRect CGRectApplyAffineTransform(CGRect r, CGAffineTransform t);
