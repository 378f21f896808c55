// The interval actions that move, turn, scale, skew, jump, curve, blink,
// fade and tint a node. Each writes one property of its target from the
// fraction t it is given; ease wrappers may feed t below 0 or above 1 and the
// formulas apply to such values unchanged.
//
// A "To" action reads the target's current value when it starts and goes to
// a goal given at construction; a "By" action changes the value by an amount.
// The motion actions work on nodes (VXNode); the fades and tints on any node
// that offers colour and opacity (VXRGBAProtocol); started on one that does
// not, they fail an assertion and leave it alone.
#pragma once

#include <cstdint>

#include "Support/CGGeometry.h"
#include "VXIntervalAction.h"
#include "vxTypes.h"

class VXNode;
class VXRGBAProtocol;

// ---------------------------------------------------------------------------
// Moves

class VXMoveTo : public VXActionInterval {
public:
    // The end point, in points.
    static VXMoveTo* actionWithDuration(vxTime d, CGPoint position);
    virtual bool initWithDuration(vxTime d, CGPoint position);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;

    CGPoint endPosition() const { return endPosition_; }
    CGPoint startPosition() const { return startPosition_; }
    CGPoint delta() const { return delta_; }

    VXMoveTo() = default;

protected:
    ~VXMoveTo() override = default;
    using VXActionInterval::initWithDuration;

    CGPoint endPosition_;
    CGPoint startPosition_;
    CGPoint delta_;
};

// Moves by an amount (kept in delta_); every start moves by the same amount.
class VXMoveBy : public VXMoveTo {
public:
    static VXMoveBy* actionWithDuration(vxTime d, CGPoint position);
    bool initWithDuration(vxTime d, CGPoint position) override;

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // A move by the negated amount.
    VXFiniteTimeAction* reverse() override;

    VXMoveBy() = default;

protected:
    ~VXMoveBy() override = default;
};

// ---------------------------------------------------------------------------
// Rotations (degrees, clockwise)

// Turns the shorter way to the goal angle. The start angle is reduced into
// (-360, 360) and written back from the first update on.
class VXRotateTo : public VXActionInterval {
public:
    static VXRotateTo* actionWithDuration(vxTime d, float angle);
    virtual bool initWithDuration(vxTime d, float angle);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;

    float dstAngle() const { return dstAngle_; }
    float startAngle() const { return startAngle_; }
    float diffAngle() const { return diffAngle_; }

    VXRotateTo() = default;

protected:
    ~VXRotateTo() override = default;
    using VXActionInterval::initWithDuration;

    float dstAngle_ = 0.0f;
    float startAngle_ = 0.0f;
    float diffAngle_ = 0.0f;
};

class VXRotateBy : public VXActionInterval {
public:
    static VXRotateBy* actionWithDuration(vxTime d, float angle);
    virtual bool initWithDuration(vxTime d, float angle);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // A rotation by the negated angle.
    VXFiniteTimeAction* reverse() override;

    float angle() const { return angle_; }
    float startAngle() const { return startAngle_; }

    VXRotateBy() = default;

protected:
    ~VXRotateBy() override = default;
    using VXActionInterval::initWithDuration;

    float angle_ = 0.0f;
    float startAngle_ = 0.0f;
};

// ---------------------------------------------------------------------------
// Scales

class VXScaleTo : public VXActionInterval {
public:
    // The same goal for both axes.
    static VXScaleTo* actionWithDuration(vxTime d, float scale);
    static VXScaleTo* actionWithDuration(vxTime d, float scaleX, float scaleY);
    virtual bool initWithDuration(vxTime d, float scale);
    virtual bool initWithDuration(vxTime d, float scaleX, float scaleY);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;

    float endScaleX() const { return endScaleX_; }
    float endScaleY() const { return endScaleY_; }
    float deltaX() const { return deltaX_; }
    float deltaY() const { return deltaY_; }

    VXScaleTo() = default;

protected:
    ~VXScaleTo() override = default;
    using VXActionInterval::initWithDuration;

    float startScaleX_ = 0.0f;
    float startScaleY_ = 0.0f;
    float endScaleX_ = 0.0f;
    float endScaleY_ = 0.0f;
    float deltaX_ = 0.0f;
    float deltaY_ = 0.0f;
};

// Multiplies the scales by factors (kept in the end scales).
class VXScaleBy : public VXScaleTo {
public:
    static VXScaleBy* actionWithDuration(vxTime d, float scale);
    static VXScaleBy* actionWithDuration(vxTime d, float scaleX, float scaleY);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // A scale by the inverse factors.
    VXFiniteTimeAction* reverse() override;

    VXScaleBy() = default;

protected:
    ~VXScaleBy() override = default;
};

// ---------------------------------------------------------------------------
// Skews (degrees)

class VXSkewTo : public VXActionInterval {
public:
    static VXSkewTo* actionWithDuration(vxTime d, float skewX, float skewY);
    virtual bool initWithDuration(vxTime d, float skewX, float skewY);

    VXObject* copy() override;
    // The start X skew is reduced by 180, the Y skew by 360; each difference
    // is wrapped into [-180, 180].
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;

    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }
    float startSkewX() const { return startSkewX_; }
    float startSkewY() const { return startSkewY_; }
    float endSkewX() const { return endSkewX_; }
    float endSkewY() const { return endSkewY_; }
    float deltaX() const { return deltaX_; }
    float deltaY() const { return deltaY_; }

    VXSkewTo() = default;

protected:
    ~VXSkewTo() override = default;
    using VXActionInterval::initWithDuration;

    float skewX_ = 0.0f;
    float skewY_ = 0.0f;
    float startSkewX_ = 0.0f;
    float startSkewY_ = 0.0f;
    float endSkewX_ = 0.0f;
    float endSkewY_ = 0.0f;
    float deltaX_ = 0.0f;
    float deltaY_ = 0.0f;
};

// Skews by amounts. Every start rewrites the end skews (start + amount), and
// copies take the end skews as their amounts.
class VXSkewBy : public VXSkewTo {
public:
    static VXSkewBy* actionWithDuration(vxTime d, float skewX, float skewY);
    bool initWithDuration(vxTime d, float skewX, float skewY) override;

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // A skew by the negated amounts.
    VXFiniteTimeAction* reverse() override;

    VXSkewBy() = default;

protected:
    ~VXSkewBy() override = default;
};

// ---------------------------------------------------------------------------
// Jumps

// `jumps` parabolas of peak `height` above the straight line from the start
// to start + amount.
class VXJumpBy : public VXActionInterval {
public:
    static VXJumpBy* actionWithDuration(vxTime d, CGPoint position, float height, unsigned int jumps);
    virtual bool initWithDuration(vxTime d, CGPoint position, float height, unsigned int jumps);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // The receiver's class with the negated amount, the same height and jumps.
    VXFiniteTimeAction* reverse() override;

    CGPoint startPosition() const { return startPosition_; }
    CGPoint delta() const { return delta_; }
    float height() const { return height_; }
    unsigned int jumps() const { return jumps_; }

    VXJumpBy() = default;

protected:
    ~VXJumpBy() override = default;
    using VXActionInterval::initWithDuration;

    CGPoint startPosition_;
    CGPoint delta_;
    float height_ = 0.0f;
    unsigned int jumps_ = 0;
};

// Jumps to an end point, held in delta_ until the first start turns it into
// the amount from the start position (at every start, in place).
class VXJumpTo : public VXJumpBy {
public:
    static VXJumpTo* actionWithDuration(vxTime d, CGPoint position, float height, unsigned int jumps);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    VXFiniteTimeAction* reverse() override;

    VXJumpTo() = default;

protected:
    ~VXJumpTo() override = default;
};

// ---------------------------------------------------------------------------
// Bezier curves

// The end and the two control points; for a bezier-by they are relative to
// the position at which the action starts.
struct vxBezierConfig {
    CGPoint endPosition;
    CGPoint controlPoint_1;
    CGPoint controlPoint_2;
};

class VXBezierBy : public VXActionInterval {
public:
    static VXBezierBy* actionWithDuration(vxTime d, vxBezierConfig bezier);
    virtual bool initWithDuration(vxTime d, vxBezierConfig bezier);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // The receiver's class along the same curve backwards.
    VXFiniteTimeAction* reverse() override;

    vxBezierConfig config() const { return config_; }
    CGPoint startPosition() const { return startPosition_; }

    VXBezierBy() = default;

protected:
    ~VXBezierBy() override = default;
    using VXActionInterval::initWithDuration;

    vxBezierConfig config_;
    CGPoint startPosition_;
};

// Absolute points, made relative to the start position at every start (in
// place).
class VXBezierTo : public VXBezierBy {
public:
    static VXBezierTo* actionWithDuration(vxTime d, vxBezierConfig bezier);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    VXFiniteTimeAction* reverse() override;

    VXBezierTo() = default;

protected:
    ~VXBezierTo() override = default;
};

// ---------------------------------------------------------------------------
// Blink: each of `times` slices is hidden in its first half and shown in its
// second. The visibility before the action is not restored.
class VXBlink : public VXActionInterval {
public:
    static VXBlink* actionWithDuration(vxTime d, unsigned int blinks);
    virtual bool initWithDuration(vxTime d, unsigned int blinks);

    VXObject* copy() override;
    void update(vxTime t) override;
    VXFiniteTimeAction* reverse() override;

    unsigned int times() const { return times_; }

    VXBlink() = default;

protected:
    ~VXBlink() override = default;
    using VXActionInterval::initWithDuration;

    unsigned int times_ = 0;
};

// ---------------------------------------------------------------------------
// Fades and tints, on targets that offer VXRGBAProtocol. A float channel or
// opacity becomes a byte by truncation toward zero and its low 8 bits (a
// value that passes 255 or falls below 0 wraps around); values beyond the
// integer range are clamped to it first.

// Turns a computed channel value into a byte as above.
uint8_t vxByteFromFloat(float value);

class VXFadeIn : public VXActionInterval {
public:
    static VXFadeIn* actionWithDuration(vxTime d);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // Opacity 255 x t.
    void update(vxTime t) override;
    // A VXFadeOut of the same duration.
    VXFiniteTimeAction* reverse() override;

    VXFadeIn() = default;

protected:
    ~VXFadeIn() override = default;
};

class VXFadeOut : public VXActionInterval {
public:
    static VXFadeOut* actionWithDuration(vxTime d);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // Opacity 255 x (1 - t).
    void update(vxTime t) override;
    // A VXFadeIn of the same duration.
    VXFiniteTimeAction* reverse() override;

    VXFadeOut() = default;

protected:
    ~VXFadeOut() override = default;
};

class VXFadeTo : public VXActionInterval {
public:
    static VXFadeTo* actionWithDuration(vxTime d, uint8_t opacity);
    virtual bool initWithDuration(vxTime d, uint8_t opacity);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;

    uint8_t toOpacity() const { return toOpacity_; }

    VXFadeTo() = default;

protected:
    ~VXFadeTo() override = default;
    using VXActionInterval::initWithDuration;

    uint8_t toOpacity_ = 0;
    uint8_t fromOpacity_ = 0;
};

class VXTintTo : public VXActionInterval {
public:
    static VXTintTo* actionWithDuration(vxTime d, uint8_t red, uint8_t green, uint8_t blue);
    virtual bool initWithDuration(vxTime d, uint8_t red, uint8_t green, uint8_t blue);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;

    vxColor3B to() const { return to_; }
    vxColor3B from() const { return from_; }

    VXTintTo() = default;

protected:
    ~VXTintTo() override = default;
    using VXActionInterval::initWithDuration;

    vxColor3B to_;
    vxColor3B from_;
};

// Tints by signed amounts per channel; no clamping (channels wrap).
class VXTintBy : public VXActionInterval {
public:
    static VXTintBy* actionWithDuration(vxTime d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    virtual bool initWithDuration(vxTime d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // A VXTintBy with the amounts negated.
    VXFiniteTimeAction* reverse() override;

    int16_t deltaR() const { return deltaR_; }
    int16_t deltaG() const { return deltaG_; }
    int16_t deltaB() const { return deltaB_; }

    VXTintBy() = default;

protected:
    ~VXTintBy() override = default;
    using VXActionInterval::initWithDuration;

    int16_t deltaR_ = 0;
    int16_t deltaG_ = 0;
    int16_t deltaB_ = 0;
    int16_t fromR_ = 0;
    int16_t fromG_ = 0;
    int16_t fromB_ = 0;
};
