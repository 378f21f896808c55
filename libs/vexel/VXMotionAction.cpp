/*
 * Changes a node's position, rotation, scale, skew, visibility, opacity or colour over a duration.
 * A factory makes an action and its initWithDuration stores the wanted end or amount;
 * startWithTarget then reads what it needs of the target's state, and update(t) sets the value for
 * progress t, where 0 is the start and 1 the end. The start has to come before the updates,
 * because most of them compute from the values it recorded and not from the previous step. The
 * absolute forms work out their change at the start, while the relative forms are given it.
 * Subclasses share their base's fields and often overwrite its results after calling it, so the
 * order inside the start methods matters.
 */
#include "VXMotionAction.h"

#include <cmath>
#include <cstdint>

#include "VXNode.h"
#include "VXProtocols.h"
#include "vxNumbers.h"
#include "Support/vxPoint.h"

using vxactiondetail::nodeOf;

namespace {

// The colour interface of a fade's or tint's target. A target that does not
// offer it fails the assertion (when asked to) and is left alone.
VXRGBAProtocol* colorTargetOf(const VXAction* action, VXObject* target, bool assertIfMissing) {
    // A missing target returns null without an assertion; only a target that exists but lacks the
    // interface can trip the one below.
    if (!target) return nullptr;
    // The protocol is not a base of VXObject, so only a run-time cast across the class hierarchy
    // can find it. Callers must handle null.
    auto* rgba = dynamic_cast<VXRGBAProtocol*>(target);
    if (!rgba && assertIfMissing) {
        VXAssert(false, "%@: the target %@ does not offer colour and opacity (VXRGBAProtocol)", action->className(),
                 target->className());
    }
    return rgba;
}

// The reductions of the rotate-to and skew-to starts: the remainder keeps the
// sign of the angle.
float reduceAngle(float angle, float by) { return angle > 0.0f ? std::fmod(angle, by) : std::fmod(angle, -by); }

// The shorter way round.
float wrapDifference(float diff) {
    // One correction by a full turn at most: 340 becomes -20 and -200 becomes 160, while exactly
    // 180 or -180 stays. The end angle is not reduced beforehand, so a difference of 720 still
    // leaves a turn of 360.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    return diff;
}

// The cubic Bezier form, computed with the power function.
float bezierAt(float a, float b, float c, float d, float t) {
    // The four weights add up to 1, so the result is a at t = 0 and d at t = 1. At t = 0.5 it is
    // 0.125a + 0.375b + 0.375c + 0.125d.
    return std::pow(1.0f - t, 3.0f) * a + 3.0f * t * std::pow(1.0f - t, 2.0f) * b +
           3.0f * std::pow(t, 2.0f) * (1.0f - t) * c + std::pow(t, 3.0f) * d;
}

}  // namespace

// Gives the byte that the fades and tints write. Fractions are dropped, so 127.5 gives 127. Values
// outside 0 to 255 wrap around instead of stopping at the limit: 300 gives 44 and -1 gives 255, so
// a caller that wants a limit must apply it first.
uint8_t vxByteFromFloat(float value) {
    // Truncation toward zero, then the low 8 bits. The float is first kept
    // inside the 32-bit integer range (NaN counts as 0), so the conversion is
    // always defined.
    const int32_t i = vxTruncateClamped<int32_t>(value);
    // Going through the unsigned type makes the low bits of a negative number well defined: -1
    // becomes 0xFFFFFFFF, and the mask leaves 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(i) & 0xFFu);
}

// ---------------------------------------------------------------------------
// VXMoveTo

VXMoveTo* VXMoveTo::actionWithDuration(vxTime d, CGPoint position) {
    // The closure runs the initialiser on the new object. The result is autoreleased, so a caller
    // that wants to keep it must retain it. The other factories here follow the same pattern.
    return vxNewAutoreleased<VXMoveTo>([&](VXMoveTo* a) { return a->initWithDuration(d, position); });
}

bool VXMoveTo::initWithDuration(vxTime d, CGPoint position) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    endPosition_ = position;
    return true;
}

// Builds a plain VXMoveTo from the duration and the end alone, which is why derived classes supply
// their own copy. The start position and delta are left out, since the copy works them out at its
// own start.
VXObject* VXMoveTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXMoveTo, "copy");
    return vxNewInitialized<VXMoveTo>([&](VXMoveTo* a) { return a->initWithDuration(duration_, endPosition_); });
}

void VXMoveTo::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    // Must come before the subtraction below, which needs the position the node has now. If the
    // target is no node, startPosition_ keeps the value it had.
    if (VXNode* node = nodeOf(target)) startPosition_ = node->position();
    delta_ = vxpSub(endPosition_, startPosition_);
}

void VXMoveTo::update(vxTime t) {
    // Computed from the recorded start each time, so rounding does not add up over many steps, but
    // a position set by other code during the move is overwritten.
    if (VXNode* node = nodeOf(target_))
        node->setPosition(CGPointMake(startPosition_.x + delta_.x * t, startPosition_.y + delta_.y * t));
}

// ---------------------------------------------------------------------------
// VXMoveBy

VXMoveBy* VXMoveBy::actionWithDuration(vxTime d, CGPoint position) {
    return vxNewAutoreleased<VXMoveBy>([&](VXMoveBy* a) { return a->initWithDuration(d, position); });
}

bool VXMoveBy::initWithDuration(vxTime d, CGPoint position) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    delta_ = position;
    return true;
}

VXObject* VXMoveBy::copy() {
    VX_REQUIRE_EXACT_CLASS(VXMoveBy, "copy");
    return vxNewInitialized<VXMoveBy>([&](VXMoveBy* a) { return a->initWithDuration(duration_, delta_); });
}

// The inherited start replaces delta_ with the way to endPosition_, which this class never sets.
// The given amount is therefore saved first and put back afterwards. With an amount of (50, 0) and
// a node at (100, 20), the move ends at (150, 20).
void VXMoveBy::startWithTarget(VXObject* target) {
    CGPoint amount = delta_;
    VXMoveTo::startWithTarget(target);
    delta_ = amount;
}

// An offset is reversed by its negation alone, so this can be called before the action has
// started.
VXFiniteTimeAction* VXMoveBy::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXMoveBy, "reverse");
    return VXMoveBy::actionWithDuration(duration_, CGPointMake(-delta_.x, -delta_.y));
}

// ---------------------------------------------------------------------------
// VXRotateTo

VXRotateTo* VXRotateTo::actionWithDuration(vxTime d, float angle) {
    return vxNewAutoreleased<VXRotateTo>([&](VXRotateTo* a) { return a->initWithDuration(d, angle); });
}

bool VXRotateTo::initWithDuration(vxTime d, float angle) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    dstAngle_ = angle;
    return true;
}

VXObject* VXRotateTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXRotateTo, "copy");
    return vxNewInitialized<VXRotateTo>([&](VXRotateTo* a) { return a->initWithDuration(duration_, dstAngle_); });
}

// Turns the shorter way round. A node at 370 starts from 10; with an end of 350 the difference of
// 340 becomes -20, and the node finishes at -10, the same direction as 350.
void VXRotateTo::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    VXNode* node = nodeOf(target);
    // Without this step a node that had already turned several times would keep a difference that
    // one wrap cannot bring into range.
    startAngle_ = reduceAngle(node ? node->rotation() : 0.0f, 360.0f);
    diffAngle_ = wrapDifference(dstAngle_ - startAngle_);
}

void VXRotateTo::update(vxTime t) {
    if (VXNode* node = nodeOf(target_)) node->setRotation(startAngle_ + diffAngle_ * t);
}

// ---------------------------------------------------------------------------
// VXRotateBy

VXRotateBy* VXRotateBy::actionWithDuration(vxTime d, float angle) {
    return vxNewAutoreleased<VXRotateBy>([&](VXRotateBy* a) { return a->initWithDuration(d, angle); });
}

bool VXRotateBy::initWithDuration(vxTime d, float angle) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    angle_ = angle;
    return true;
}

VXObject* VXRotateBy::copy() {
    VX_REQUIRE_EXACT_CLASS(VXRotateBy, "copy");
    return vxNewInitialized<VXRotateBy>([&](VXRotateBy* a) { return a->initWithDuration(duration_, angle_); });
}

// Neither the start nor the amount is reduced here, unlike in VXRotateTo: an amount of 720 makes
// two full turns, and a negative one turns the other way.
void VXRotateBy::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (VXNode* node = nodeOf(target)) startAngle_ = node->rotation();
}

void VXRotateBy::update(vxTime t) {
    if (VXNode* node = nodeOf(target_)) node->setRotation(startAngle_ + angle_ * t);
}

VXFiniteTimeAction* VXRotateBy::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXRotateBy, "reverse");
    return VXRotateBy::actionWithDuration(duration_, -angle_);
}

// ---------------------------------------------------------------------------
// VXScaleTo

VXScaleTo* VXScaleTo::actionWithDuration(vxTime d, float scale) {
    return vxNewAutoreleased<VXScaleTo>([&](VXScaleTo* a) { return a->initWithDuration(d, scale); });
}

VXScaleTo* VXScaleTo::actionWithDuration(vxTime d, float scaleX, float scaleY) {
    return vxNewAutoreleased<VXScaleTo>([&](VXScaleTo* a) { return a->initWithDuration(d, scaleX, scaleY); });
}

// One factor for both axes. VXScaleBy inherits both initialisers, so in that class the same two
// fields hold factors and not final scales.
bool VXScaleTo::initWithDuration(vxTime d, float scale) { return initWithDuration(d, scale, scale); }

bool VXScaleTo::initWithDuration(vxTime d, float scaleX, float scaleY) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    endScaleX_ = scaleX;
    endScaleY_ = scaleY;
    return true;
}

VXObject* VXScaleTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXScaleTo, "copy");
    return vxNewInitialized<VXScaleTo>(
        [&](VXScaleTo* a) { return a->initWithDuration(duration_, endScaleX_, endScaleY_); });
}

// The two axes are read and changed independently, so a node scaled unevenly reaches both ends at
// the same moment.
void VXScaleTo::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (VXNode* node = nodeOf(target)) {
        startScaleX_ = node->scaleX();
        startScaleY_ = node->scaleY();
    }
    deltaX_ = endScaleX_ - startScaleX_;
    deltaY_ = endScaleY_ - startScaleY_;
}

void VXScaleTo::update(vxTime t) {
    if (VXNode* node = nodeOf(target_)) {
        node->setScaleX(startScaleX_ + deltaX_ * t);
        node->setScaleY(startScaleY_ + deltaY_ * t);
    }
}

// ---------------------------------------------------------------------------
// VXScaleBy

VXScaleBy* VXScaleBy::actionWithDuration(vxTime d, float scale) {
    return vxNewAutoreleased<VXScaleBy>([&](VXScaleBy* a) { return a->initWithDuration(d, scale); });
}

VXScaleBy* VXScaleBy::actionWithDuration(vxTime d, float scaleX, float scaleY) {
    return vxNewAutoreleased<VXScaleBy>([&](VXScaleBy* a) { return a->initWithDuration(d, scaleX, scaleY); });
}

// The end scales are the given factors here, and no start changes them, so a copy of a running
// action has the same factors.
VXObject* VXScaleBy::copy() {
    VX_REQUIRE_EXACT_CLASS(VXScaleBy, "copy");
    return vxNewInitialized<VXScaleBy>(
        [&](VXScaleBy* a) { return a->initWithDuration(duration_, endScaleX_, endScaleY_); });
}

// Replaces the inherited deltas, which treat the factors as final scales. A start of 2 with a
// factor of 3 gives 2 * 3 - 2 = 4, so the scale ends at 6. Starting again multiplies the scale
// reached by then.
void VXScaleBy::startWithTarget(VXObject* target) {
    VXScaleTo::startWithTarget(target);
    deltaX_ = startScaleX_ * endScaleX_ - startScaleX_;
    deltaY_ = startScaleY_ * endScaleY_ - startScaleY_;
}

// Multiplying is undone by the reciprocal: a factor of 4 reverses to 0.25. Both factors must be
// non-zero for the result to be finite.
VXFiniteTimeAction* VXScaleBy::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXScaleBy, "reverse");
    return VXScaleBy::actionWithDuration(duration_, 1.0f / endScaleX_, 1.0f / endScaleY_);
}

// ---------------------------------------------------------------------------
// VXSkewTo

VXSkewTo* VXSkewTo::actionWithDuration(vxTime d, float skewX, float skewY) {
    return vxNewAutoreleased<VXSkewTo>([&](VXSkewTo* a) { return a->initWithDuration(d, skewX, skewY); });
}

bool VXSkewTo::initWithDuration(vxTime d, float skewX, float skewY) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    endSkewX_ = skewX;
    endSkewY_ = skewY;
    return true;
}

VXObject* VXSkewTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXSkewTo, "copy");
    return vxNewInitialized<VXSkewTo>(
        [&](VXSkewTo* a) { return a->initWithDuration(duration_, endSkewX_, endSkewY_); });
}

void VXSkewTo::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    VXNode* node = nodeOf(target);
    // X is reduced by 180, Y by 360.
    startSkewX_ = reduceAngle(node ? node->skewX() : 0.0f, 180.0f);
    // A skew of 200 starts from 20, so an end of 30 gives a change of 10. The first update then
    // writes values counted from 20, not from 200.
    deltaX_ = wrapDifference(endSkewX_ - startSkewX_);
    // The sign is kept: -400 starts from -40.
    startSkewY_ = reduceAngle(node ? node->skewY() : 0.0f, 360.0f);
    deltaY_ = wrapDifference(endSkewY_ - startSkewY_);
}

void VXSkewTo::update(vxTime t) {
    if (VXNode* node = nodeOf(target_)) {
        node->setSkewX(startSkewX_ + deltaX_ * t);
        node->setSkewY(startSkewY_ + deltaY_ * t);
    }
}

// ---------------------------------------------------------------------------
// VXSkewBy

VXSkewBy* VXSkewBy::actionWithDuration(vxTime d, float skewX, float skewY) {
    return vxNewAutoreleased<VXSkewBy>([&](VXSkewBy* a) { return a->initWithDuration(d, skewX, skewY); });
}

// The amounts are kept in fields of their own, because the inherited end skews are rewritten by
// the start.
bool VXSkewBy::initWithDuration(vxTime d, float skewX, float skewY) {
    if (!VXSkewTo::initWithDuration(d, skewX, skewY)) return false;
    skewX_ = skewX;
    skewY_ = skewY;
    return true;
}

VXObject* VXSkewBy::copy() {
    VX_REQUIRE_EXACT_CLASS(VXSkewBy, "copy");
    // The end skews, which every start rewrites, become the copy's amounts.
    return vxNewInitialized<VXSkewBy>(
        [&](VXSkewBy* a) { return a->initWithDuration(duration_, endSkewX_, endSkewY_); });
}

void VXSkewBy::startWithTarget(VXObject* target) {
    VXSkewTo::startWithTarget(target);
    // The inherited start has just wrapped its deltas into the shorter way round. Putting the
    // amounts back keeps them whole, so 200 stays 200 and does not become -160.
    deltaX_ = skewX_;
    deltaY_ = skewY_;
    endSkewX_ = startSkewX_ + deltaX_;
    endSkewY_ = startSkewY_ + deltaY_;
}

// Reads the stored amounts and not the end skews, so the result is the same before and after a
// start.
VXFiniteTimeAction* VXSkewBy::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXSkewBy, "reverse");
    return VXSkewBy::actionWithDuration(duration_, -skewX_, -skewY_);
}

// ---------------------------------------------------------------------------
// VXJumpBy

VXJumpBy* VXJumpBy::actionWithDuration(vxTime d, CGPoint position, float height, unsigned int jumps) {
    return vxNewAutoreleased<VXJumpBy>([&](VXJumpBy* a) { return a->initWithDuration(d, position, height, jumps); });
}

bool VXJumpBy::initWithDuration(vxTime d, CGPoint position, float height, unsigned int jumps) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    delta_ = position;
    height_ = height;
    jumps_ = jumps;
    return true;
}

VXObject* VXJumpBy::copy() {
    VX_REQUIRE_EXACT_CLASS(VXJumpBy, "copy");
    return vxNewInitialized<VXJumpBy>(
        [&](VXJumpBy* a) { return a->initWithDuration(duration_, delta_, height_, jumps_); });
}

// Only the start position is recorded; delta_ is already an offset from it, as update expects.
void VXJumpBy::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (VXNode* node = nodeOf(target)) startPosition_ = node->position();
}

void VXJumpBy::update(vxTime t) {
    VXNode* node = nodeOf(target_);
    if (!node) return;
    // The fraction of the current hop, from 0 up to 1. With 2 jumps, t = 0.25 is halfway through
    // the first. With 0 jumps it stays 0, and the node moves in a straight line.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // A parabola that is 0 at both ends of a hop and height_ in the middle: 4 * 0.5 * 0.5 = 1. At
    // t = 1 the fraction is 0 again, so the node lands exactly on the offset.
    float y = height_ * 4.0f * frac * (1.0f - frac);
    y += delta_.y * t;
    float x = delta_.x * t;
    node->setPosition(CGPointMake(startPosition_.x + x, startPosition_.y + y));
}

// The offset is negated but the height is kept, so the way back arcs to the same side as the way
// out.
VXFiniteTimeAction* VXJumpBy::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXJumpBy, "reverse");
    return VXJumpBy::actionWithDuration(duration_, CGPointMake(-delta_.x, -delta_.y), height_, jumps_);
}

// ---------------------------------------------------------------------------
// VXJumpTo

VXJumpTo* VXJumpTo::actionWithDuration(vxTime d, CGPoint position, float height, unsigned int jumps) {
    return vxNewAutoreleased<VXJumpTo>([&](VXJumpTo* a) { return a->initWithDuration(d, position, height, jumps); });
}

VXObject* VXJumpTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXJumpTo, "copy");
    return vxNewInitialized<VXJumpTo>(
        [&](VXJumpTo* a) { return a->initWithDuration(duration_, delta_, height_, jumps_); });
}

void VXJumpTo::startWithTarget(VXObject* target) {
    VXJumpBy::startWithTarget(target);
    // Needs the position the inherited start has just read. It turns the destination into the
    // offset that the inherited update works with: (100, 50) from a node at (30, 50) becomes (70,
    // 0).
    delta_ = vxpSub(delta_, startPosition_);
}

VXFiniteTimeAction* VXJumpTo::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXJumpTo, "reverse");
    return VXJumpTo::actionWithDuration(duration_, CGPointMake(-delta_.x, -delta_.y), height_, jumps_);
}

// ---------------------------------------------------------------------------
// VXBezierBy

VXBezierBy* VXBezierBy::actionWithDuration(vxTime d, vxBezierConfig bezier) {
    return vxNewAutoreleased<VXBezierBy>([&](VXBezierBy* a) { return a->initWithDuration(d, bezier); });
}

bool VXBezierBy::initWithDuration(vxTime d, vxBezierConfig bezier) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    config_ = bezier;
    return true;
}

VXObject* VXBezierBy::copy() {
    VX_REQUIRE_EXACT_CLASS(VXBezierBy, "copy");
    return vxNewInitialized<VXBezierBy>([&](VXBezierBy* a) { return a->initWithDuration(duration_, config_); });
}

void VXBezierBy::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (VXNode* node = nodeOf(target)) startPosition_ = node->position();
}

// The curve begins at (0, 0) and its points are offsets from the start position, which is added
// last. The node passes through the end point but in general not through the two control points.
void VXBezierBy::update(vxTime t) {
    VXNode* node = nodeOf(target_);
    if (!node) return;
    float x = bezierAt(0.0f, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t);
    float y = bezierAt(0.0f, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t);
    node->setPosition(vxpAdd(startPosition_, CGPointMake(x, y)));
}

namespace {
// The same curve run backwards, relative to its end.
vxBezierConfig reversedConfig(const vxBezierConfig& c) {
    // The control points swap places, and each is measured from the old end. Points (10, 20) and
    // (30, 20) with end (40, 0) become (-10, 20) and (-30, 20) with end (-40, 0).
    vxBezierConfig r;
    r.endPosition = vxpNeg(c.endPosition);
    r.controlPoint_1 = vxpAdd(c.controlPoint_2, vxpNeg(c.endPosition));
    r.controlPoint_2 = vxpAdd(c.controlPoint_1, vxpNeg(c.endPosition));
    return r;
}
}  // namespace

VXFiniteTimeAction* VXBezierBy::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXBezierBy, "reverse");
    return VXBezierBy::actionWithDuration(duration_, reversedConfig(config_));
}

// ---------------------------------------------------------------------------
// VXBezierTo

VXBezierTo* VXBezierTo::actionWithDuration(vxTime d, vxBezierConfig bezier) {
    return vxNewAutoreleased<VXBezierTo>([&](VXBezierTo* a) { return a->initWithDuration(d, bezier); });
}

VXObject* VXBezierTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXBezierTo, "copy");
    return vxNewInitialized<VXBezierTo>([&](VXBezierTo* a) { return a->initWithDuration(duration_, config_); });
}

// Changes the three points from positions in the parent's space into offsets from the node, the
// form the inherited update needs. The base must run first, because it records the position
// subtracted here.
void VXBezierTo::startWithTarget(VXObject* target) {
    VXBezierBy::startWithTarget(target);
    config_.controlPoint_1 = vxpSub(config_.controlPoint_1, startPosition_);
    config_.controlPoint_2 = vxpSub(config_.controlPoint_2, startPosition_);
    config_.endPosition = vxpSub(config_.endPosition, startPosition_);
}

VXFiniteTimeAction* VXBezierTo::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXBezierTo, "reverse");
    return VXBezierTo::actionWithDuration(duration_, reversedConfig(config_));
}

// ---------------------------------------------------------------------------
// VXBlink

VXBlink* VXBlink::actionWithDuration(vxTime d, unsigned int blinks) {
    return vxNewAutoreleased<VXBlink>([&](VXBlink* a) { return a->initWithDuration(d, blinks); });
}

bool VXBlink::initWithDuration(vxTime d, unsigned int blinks) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    times_ = blinks;
    return true;
}

VXObject* VXBlink::copy() {
    VX_REQUIRE_EXACT_CLASS(VXBlink, "copy");
    return vxNewInitialized<VXBlink>([&](VXBlink* a) { return a->initWithDuration(duration_, times_); });
}

void VXBlink::update(vxTime t) {
    VXNode* node = nodeOf(target_);
    // Once the action is done, visibility is left alone. Otherwise the last update could hide the
    // target: with 2 blinks, t = 1 leaves a remainder of 0.
    if (!node || isDone()) return;
    // With no blinks the slice is infinite and the target stays hidden.
    float slice = 1.0f / static_cast<float>(times_);
    // Each slice is one blink, hidden in its first half and shown in its second. With 2 blinks the
    // slice is 0.5, so the target is hidden up to t = 0.25 and shown after that until t = 0.5.
    float m = std::fmod(t, slice);
    node->setVisible(m > slice / 2.0f);
}

// The same number of blinks, again hidden first; the pattern is not mirrored.
VXFiniteTimeAction* VXBlink::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXBlink, "reverse");
    return VXBlink::actionWithDuration(duration_, times_);
}

// ---------------------------------------------------------------------------
// VXFadeIn

VXFadeIn* VXFadeIn::actionWithDuration(vxTime d) {
    return vxNewAutoreleased<VXFadeIn>([&](VXFadeIn* a) { return a->initWithDuration(d); });
}

VXObject* VXFadeIn::copy() {
    VX_REQUIRE_EXACT_CLASS(VXFadeIn, "copy");
    return vxNewInitialized<VXFadeIn>([&](VXFadeIn* a) { return a->initWithDuration(duration_); });
}

void VXFadeIn::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    // Called only for its assertion, so an unsuitable target is reported at the start. The updates
    // look the interface up again without asserting and do nothing if it is absent.
    colorTargetOf(this, target, true);
}

void VXFadeIn::update(vxTime t) {
    // Always runs from 0 towards 255, whatever opacity the target had: t = 0.5 gives 127.
    if (VXRGBAProtocol* rgba = colorTargetOf(this, target_, false)) rgba->setOpacity(vxByteFromFloat(255.0f * t));
}

// The duration is all there is to carry over, so the opposite fade is made directly and no exact
// class is required.
VXFiniteTimeAction* VXFadeIn::reverse() { return VXFadeOut::actionWithDuration(duration_); }

// ---------------------------------------------------------------------------
// VXFadeOut

VXFadeOut* VXFadeOut::actionWithDuration(vxTime d) {
    return vxNewAutoreleased<VXFadeOut>([&](VXFadeOut* a) { return a->initWithDuration(d); });
}

VXObject* VXFadeOut::copy() {
    VX_REQUIRE_EXACT_CLASS(VXFadeOut, "copy");
    return vxNewInitialized<VXFadeOut>([&](VXFadeOut* a) { return a->initWithDuration(duration_); });
}

void VXFadeOut::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    colorTargetOf(this, target, true);
}

void VXFadeOut::update(vxTime t) {
    // The mirror of the fade in: it begins at 255 even if the target was already half transparent,
    // so the first update can make it brighter.
    if (VXRGBAProtocol* rgba = colorTargetOf(this, target_, false))
        rgba->setOpacity(vxByteFromFloat(255.0f * (1.0f - t)));
}

VXFiniteTimeAction* VXFadeOut::reverse() { return VXFadeIn::actionWithDuration(duration_); }

// ---------------------------------------------------------------------------
// VXFadeTo

VXFadeTo* VXFadeTo::actionWithDuration(vxTime d, uint8_t opacity) {
    return vxNewAutoreleased<VXFadeTo>([&](VXFadeTo* a) { return a->initWithDuration(d, opacity); });
}

bool VXFadeTo::initWithDuration(vxTime d, uint8_t opacity) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    toOpacity_ = opacity;
    return true;
}

VXObject* VXFadeTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXFadeTo, "copy");
    return vxNewInitialized<VXFadeTo>([&](VXFadeTo* a) { return a->initWithDuration(duration_, toOpacity_); });
}

void VXFadeTo::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    // Unlike the two fades above, this one begins at the target's own opacity. Without the
    // interface the old value stays, and update does nothing.
    if (VXRGBAProtocol* rgba = colorTargetOf(this, target, true)) fromOpacity_ = rgba->opacity();
}

void VXFadeTo::update(vxTime t) {
    VXRGBAProtocol* rgba = colorTargetOf(this, target_, false);
    if (!rgba) return;
    // Signed arithmetic, because the target may have to get fainter: from 200 to 50 the difference
    // is -150, and t = 0.5 gives 125.
    int diff = static_cast<int>(toOpacity_) - static_cast<int>(fromOpacity_);
    rgba->setOpacity(vxByteFromFloat(static_cast<float>(fromOpacity_) + static_cast<float>(diff) * t));
}

// ---------------------------------------------------------------------------
// VXTintTo

VXTintTo* VXTintTo::actionWithDuration(vxTime d, uint8_t red, uint8_t green, uint8_t blue) {
    return vxNewAutoreleased<VXTintTo>([&](VXTintTo* a) { return a->initWithDuration(d, red, green, blue); });
}

bool VXTintTo::initWithDuration(vxTime d, uint8_t red, uint8_t green, uint8_t blue) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    to_ = vxc3(red, green, blue);
    return true;
}

VXObject* VXTintTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXTintTo, "copy");
    return vxNewInitialized<VXTintTo>([&](VXTintTo* a) { return a->initWithDuration(duration_, to_.r, to_.g, to_.b); });
}

// The colour is read at the start and not at creation, so in a sequence of tints each can continue
// from the colour the one before it left.
void VXTintTo::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (VXRGBAProtocol* rgba = colorTargetOf(this, target, true)) from_ = rgba->color();
}

namespace {
// Each channel moves on its own and loses its fraction: from 10 to 13, t = 0.5 gives 11.5 and so
// 11.
uint8_t tintChannel(uint8_t from, uint8_t to, float t) {
    int diff = static_cast<int>(to) - static_cast<int>(from);
    return vxByteFromFloat(static_cast<float>(from) + static_cast<float>(diff) * t);
}
}  // namespace

void VXTintTo::update(vxTime t) {
    VXRGBAProtocol* rgba = colorTargetOf(this, target_, false);
    if (!rgba) return;
    rgba->setColor(
        vxc3(tintChannel(from_.r, to_.r, t), tintChannel(from_.g, to_.g, t), tintChannel(from_.b, to_.b, t)));
}

// ---------------------------------------------------------------------------
// VXTintBy

VXTintBy* VXTintBy::actionWithDuration(vxTime d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return vxNewAutoreleased<VXTintBy>(
        [&](VXTintBy* a) { return a->initWithDuration(d, deltaRed, deltaGreen, deltaBlue); });
}

// The amounts are signed and wider than a byte, so that a channel can be lowered as well as
// raised.
bool VXTintBy::initWithDuration(vxTime d, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    if (!VXActionInterval::initWithDuration(d)) return false;
    deltaR_ = deltaRed;
    deltaG_ = deltaGreen;
    deltaB_ = deltaBlue;
    return true;
}

VXObject* VXTintBy::copy() {
    VX_REQUIRE_EXACT_CLASS(VXTintBy, "copy");
    return vxNewInitialized<VXTintBy>(
        [&](VXTintBy* a) { return a->initWithDuration(duration_, deltaR_, deltaG_, deltaB_); });
}

void VXTintBy::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (VXRGBAProtocol* rgba = colorTargetOf(this, target, true)) {
        // The channels are copied into separate signed fields, so that negative amounts can be
        // added without byte arithmetic.
        vxColor3B c = rgba->color();
        fromR_ = c.r;
        fromG_ = c.g;
        fromB_ = c.b;
    }
}

namespace {
// The sum has no limit of its own, so start plus amount should stay within 0 to 255: 200 with an
// amount of 100 reaches 300, which is written as 44.
uint8_t tintByChannel(int16_t from, int16_t delta, float t) {
    return vxByteFromFloat(static_cast<float>(delta) * t + static_cast<float>(from));
}
// -(-32768) does not fit a signed 16-bit amount; it stays at the largest one.
int16_t negated(int16_t v) { return v == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-v); }
}  // namespace

void VXTintBy::update(vxTime t) {
    VXRGBAProtocol* rgba = colorTargetOf(this, target_, false);
    if (!rgba) return;
    rgba->setColor(vxc3(tintByChannel(fromR_, deltaR_, t), tintByChannel(fromG_, deltaG_, t),
                        tintByChannel(fromB_, deltaB_, t)));
}

// The start leaves the amounts unchanged, so reversing a running tint gives the same result as
// reversing a new one.
VXFiniteTimeAction* VXTintBy::reverse() {
    return VXTintBy::actionWithDuration(duration_, negated(deltaR_), negated(deltaG_), negated(deltaB_));
}
