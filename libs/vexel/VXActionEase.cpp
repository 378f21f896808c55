/*
 * Bends the progress of another interval action: an ease lasts as long as the action inside it,
 * passes start and stop on to it, and hands it a remapped t on each update. The subclasses differ
 * mainly in that curve. Copying and same-class reversing share one path: make a blank of the
 * receiver's class, check it, then initialise it around a copied or reversed inner action.
 * One-sided curves such as sine-in reverse into their opposite, symmetric ones into their own
 * class. Elastic and back curves leave the range 0 to 1 on the way, so the inner action must cope
 * with such progress.
 */
#include "VXActionEase.h"

#include <cmath>
#include <typeinfo>

#include "vxNumbers.h"

using vxactiondetail::copyOf;

namespace {

// The elastic period of actionWithAction: / initWithAction:.
constexpr float kDefaultPeriod = 0.3f;
// The back eases' overshoot.
constexpr float kBackOvershoot = 1.70158f;

// The initialiser is looked up on T, so an elastic ease made without a period goes through the
// elastic one-argument form and picks up the default period there.
template <class T>
T* easeAround(VXActionInterval* action) {
    return vxNewAutoreleased<T>([action](T* e) { return e->initWithAction(action); });
}

// The value is a rate for the rate eases and a period for the elastic ones.
template <class T>
T* easeAround(VXActionInterval* action, float value) {
    return vxNewAutoreleased<T>([action, value](T* e) { return e->initWithAction(action, value); });
}

// The elastic forms oscillate with this period; 0 would divide by zero.
float usablePeriod(float period) { return period == 0.0f ? kDefaultPeriod : period; }

// The elastic curves, for a t strictly between 0 and 1 and a period p.
float elasticIn(float t, float p) {
    // The quarter-period shift makes the wave peak exactly at the end: at t = 1 the power is 1 and
    // the sine is sin(pi / 2), so the result is 1. Near t = 0 the power shrinks the swing to about
    // 0.001.
    float s = p / 4;
    t = t - 1;
    return powf(2, 10 * t) * sinf((t - s) * vxPI * -2 / p);
}

float elasticOut(float t, float p) {
    // Here the shift puts the trough at the beginning: at t = 0 the sine is -1, which gives -1 + 1
    // = 0. The swing around 1 then fades to about 0.001.
    float s = p / 4;
    return powf(2, -10 * t) * sinf((t - s) * vxPI * 2 / p) + 1;
}

float elasticInOut(float t, float p) {
    // The first half grows and the second fades, each at half height. They meet at t = 0.5, where
    // the shifted t is 0 and the sine is -1, so both formulas give 0.5.
    t = t * 2;
    float s = p / 4;
    t = t - 1;
    if (t < 0) return -0.5f * powf(2, 10 * t) * sinf((t - s) * vxPI * 2 / p);
    return powf(2, -10 * t) * sinf((t - s) * vxPI * 2 / p) * 0.5f + 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// VXActionEase

VXActionEase* VXActionEase::actionWithAction(VXActionInterval* action) { return easeAround<VXActionEase>(action); }

// The inner action's duration becomes the ease's own, so both cover the same time. Null is refused
// here, which is also how a reverse ends when the inner action has no interval action as its
// reverse.
bool VXActionEase::initWithAction(VXActionInterval* action) {
    VXAssert(action != nullptr, "Ease: arguments must be non-nil");
    if (!action) return false;
    if (!initWithDuration(action->duration())) return false;
    other_ = action;
    return true;
}

template <class Init>
VXActionEase* VXActionEase::initBlank(VXActionEase* blank, Init&& init) {
    return vxInitOrRelease(blank, std::forward<Init>(init));
}

// The blank sits in a VXRef while its class is checked, so leaving through a failed check releases
// it. After detach() the caller owns the reference and passes it on to initBlank().
VXActionEase* VXActionEase::checkedBlank(const char* what) const {
    VXRef<VXActionEase> blank = VXRef<VXActionEase>::adopt(makeBlank());
    if (blank) VX_REQUIRE_EXACT_CLASS(*blank, what);
    return blank.detach();
}

// Null when there is no inner action, when it can't be reversed, or when its reverse isn't an
// interval action. Callers leave that null to initWithAction() to refuse.
VXActionInterval* VXActionEase::otherReversed() const {
    if (!other_) return nullptr;
    return dynamic_cast<VXActionInterval*>(other_->reverse());
}

VXObject* VXActionEase::copy() {
    VXActionEase* blank = checkedBlank("copy");
    if (!blank) return nullptr;
    // The inner action is copied too, because it holds its own target and progress; sharing it
    // would let two running eases disturb each other. The VXRef takes over the new reference and
    // drops it on return.
    VXRef<VXActionInterval> inner = VXRef<VXActionInterval>::adopt(copyOf(other_.get()));
    return initBlank(blank, [&](VXActionEase* e) { return e->initWithAction(inner); });
}

void VXActionEase::startWithTarget(VXObject* target) {
    // The base must run first, because it sets the target_ that is passed on to the inner action.
    VXActionInterval::startWithTarget(target);
    if (other_) other_->startWithTarget(target_);
}

void VXActionEase::stop() {
    if (other_) other_->stop();
    VXActionInterval::stop();
}

// Without a curve of its own the ease passes t straight through; subclasses override this to bend
// it.
void VXActionEase::update(vxTime t) {
    if (other_) other_->update(t);
}

// Keeps the ease's class and reverses just the inner action. That plays the motion exactly
// backwards where the curve is symmetric, f(1 - t) = 1 - f(t), as for the sine and bounce in-out
// forms, which inherit this.
VXFiniteTimeAction* VXActionEase::reverse() {
    VXActionEase* blank = checkedBlank("reverse");
    if (!blank) return nullptr;
    VXActionInterval* reversed = otherReversed();
    VXActionEase* e = initBlank(blank, [&](VXActionEase* b) { return b->initWithAction(reversed); });
    if (e) e->autorelease();
    return e;
}

// ---------------------------------------------------------------------------
// VXEaseRateAction and its forms

VXEaseRateAction* VXEaseRateAction::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseRateAction>(action);
}

VXEaseRateAction* VXEaseRateAction::actionWithAction(VXActionInterval* action, float rate) {
    return easeAround<VXEaseRateAction>(action, rate);
}

bool VXEaseRateAction::initWithAction(VXActionInterval* action, float rate) {
    if (!initWithAction(action)) return false;
    setRate(rate);
    return true;
}

VXObject* VXEaseRateAction::copy() {
    VXActionEase* blank = checkedBlank("copy");
    if (!blank) return nullptr;
    VXRef<VXActionInterval> inner = VXRef<VXActionInterval>::adopt(copyOf(other_.get()));
    float rate = rate_;
    return initBlank(blank,
                     [&](VXActionEase* e) { return static_cast<VXEaseRateAction*>(e)->initWithAction(inner, rate); });
}

// The cast to the rate class relies on checkedBlank() having matched the blank with the receiver's
// class, so an ease-in yields an ease-in.
VXFiniteTimeAction* VXEaseRateAction::reverseWithRate(float rate) {
    VXActionEase* blank = checkedBlank("reverse");
    if (!blank) return nullptr;
    VXActionInterval* reversed = otherReversed();
    VXActionEase* e = initBlank(
        blank, [&](VXActionEase* b) { return static_cast<VXEaseRateAction*>(b)->initWithAction(reversed, rate); });
    if (e) e->autorelease();
    return e;
}

// The class stays and the rate is inverted: an ease-in of rate 2, which turns 0.5 into 0.25,
// reverses to one of rate 0.5, which turns 0.5 into about 0.71.
VXFiniteTimeAction* VXEaseRateAction::reverse() { return reverseWithRate(1 / rate_); }

VXEaseIn* VXEaseIn::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseIn>(action); }
VXEaseIn* VXEaseIn::actionWithAction(VXActionInterval* action, float rate) {
    return easeAround<VXEaseIn>(action, rate);
}

// A rate above 1 starts slowly: with rate 2, halfway through the time the inner action is at 0.25.
void VXEaseIn::update(vxTime t) {
    if (other_) other_->update(powf(t, rate_));
}

VXEaseOut* VXEaseOut::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseOut>(action); }
VXEaseOut* VXEaseOut::actionWithAction(VXActionInterval* action, float rate) {
    return easeAround<VXEaseOut>(action, rate);
}

// The inverse power ends slowly instead: with rate 2, t = 0.5 gives about 0.71.
void VXEaseOut::update(vxTime t) {
    if (other_) other_->update(powf(t, 1 / rate_));
}

VXEaseInOut* VXEaseInOut::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseInOut>(action); }
VXEaseInOut* VXEaseInOut::actionWithAction(VXActionInterval* action, float rate) {
    return easeAround<VXEaseInOut>(action, rate);
}

void VXEaseInOut::update(vxTime t) {
    if (!other_) return;
    // Even integer part (truncated toward zero): the sign flips. Worked out
    // on the float so that no rate (huge, NaN) makes an out-of-range integer
    // conversion; a NaN rate counts as odd.
    int sign = 1;
    // In the second half u - 2 is negative or 0, and an even power loses its sign, so the formula
    // must be flipped. At t = 0.75 rate 2 gives -0.5 * (0.25 - 2) = 0.875, and rate 3 gives 0.5 *
    // (-0.125 + 2) = 0.9375.
    if (fmodf(truncf(rate_), 2.0f) == 0.0f) sign = -1;

    float u = t * 2;
    if (u < 1) {
        other_->update(0.5f * powf(u, rate_));
    } else {
        other_->update(static_cast<float>(sign) * 0.5f * (powf(u - 2, rate_) + static_cast<float>(sign * 2)));
    }
}

// The rate isn't inverted as in the parent class, because for whole rates the halves mirror each
// other: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
VXFiniteTimeAction* VXEaseInOut::reverse() { return reverseWithRate(rate_); }

// ---------------------------------------------------------------------------
// Exponential

VXEaseExponentialIn* VXEaseExponentialIn::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseExponentialIn>(action);
}

void VXEaseExponentialIn::update(vxTime t) {
    // At t = 0 the formula would give 2^-10 - 0.001, a hair below 0, so the start is answered
    // exactly.
    if (other_) other_->update(t == 0 ? 0 : powf(2, 10 * (t - 1)) - 0.001f);
}

// The opposite ease's factory builds the result, so it is autoreleased and of exactly that class,
// even when the receiver is a subclass.
VXFiniteTimeAction* VXEaseExponentialIn::reverse() { return VXEaseExponentialOut::actionWithAction(otherReversed()); }

VXEaseExponentialOut* VXEaseExponentialOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseExponentialOut>(action);
}

void VXEaseExponentialOut::update(vxTime t) {
    // The power never reaches 0: at t = 1 the formula would stop at about 0.999, so the end is
    // answered exactly.
    if (other_) other_->update(t == 1 ? 1 : 1 - powf(2, -10 * t));
}

VXFiniteTimeAction* VXEaseExponentialOut::reverse() { return VXEaseExponentialIn::actionWithAction(otherReversed()); }

VXEaseExponentialInOut* VXEaseExponentialInOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseExponentialInOut>(action);
}

void VXEaseExponentialInOut::update(vxTime t) {
    if (!other_) return;
    // Each half of the time runs over a full unit of u and covers half the height; at t = 0.5, u
    // is 1 and the second formula gives 0.5 * (2 - 1) = 0.5.
    float u = t / 0.5f;
    if (u < 1)
        u = 0.5f * powf(2, 10 * (u - 1));
    else
        u = 0.5f * (2 - powf(2, -10 * (u - 1)));
    other_->update(u);
}

// ---------------------------------------------------------------------------
// Sine

VXEaseSineIn* VXEaseSineIn::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseSineIn>(action); }

void VXEaseSineIn::update(vxTime t) {
    if (other_) other_->update(1 - cosf(t * vxPIOver2));
}

// The sine pair are exact mirror images, 1 - sin((1 - t) * pi / 2) = 1 - cos(t * pi / 2), so
// swapping them around the reversed inner action retraces the motion.
VXFiniteTimeAction* VXEaseSineIn::reverse() { return VXEaseSineOut::actionWithAction(otherReversed()); }

VXEaseSineOut* VXEaseSineOut::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseSineOut>(action); }

void VXEaseSineOut::update(vxTime t) {
    if (other_) other_->update(sinf(t * vxPIOver2));
}

VXFiniteTimeAction* VXEaseSineOut::reverse() { return VXEaseSineIn::actionWithAction(otherReversed()); }

VXEaseSineInOut* VXEaseSineInOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseSineInOut>(action);
}

void VXEaseSineInOut::update(vxTime t) {
    // Half a cosine wave turned upside down: t = 0 gives 0, 0.25 about 0.146, 0.5 gives 0.5 and 1
    // gives 1.
    if (other_) other_->update(-0.5f * (cosf(vxPI * t) - 1));
}

// ---------------------------------------------------------------------------
// Elastic

VXEaseElastic* VXEaseElastic::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseElastic>(action); }

VXEaseElastic* VXEaseElastic::actionWithAction(VXActionInterval* action, float period) {
    return easeAround<VXEaseElastic>(action, period);
}

bool VXEaseElastic::initWithAction(VXActionInterval* action) { return initWithAction(action, kDefaultPeriod); }

bool VXEaseElastic::initWithAction(VXActionInterval* action, float period) {
    // The class name is needed: a plain initWithAction(action) would pick the one-argument form
    // above, which calls this one again without end.
    if (!VXActionEase::initWithAction(action)) return false;
    // A period of 0 is stored as it is; the curves replace it when they are evaluated.
    period_ = period;
    return true;
}

VXObject* VXEaseElastic::copy() {
    VXActionEase* blank = checkedBlank("copy");
    if (!blank) return nullptr;
    VXRef<VXActionInterval> inner = VXRef<VXActionInterval>::adopt(copyOf(other_.get()));
    float period = period_;
    return initBlank(blank,
                     [&](VXActionEase* e) { return static_cast<VXEaseElastic*>(e)->initWithAction(inner, period); });
}

VXFiniteTimeAction* VXEaseElastic::reverse() {
    VXAssert(false, "Override me");
    return nullptr;
}

void VXEaseElastic::update(vxTime t) {
    // The ends bypass the curve, which at its faded end comes merely within about 0.001 of 0 or 1;
    // the inner action thus starts and finishes exactly.
    if (other_) other_->update(t == 0 || t == 1 ? t : curveAt(t));
}

float VXEaseElastic::curveAt(float t) { return t; }

// Keeps both class and period, which suits a curve whose halves mirror each other.
VXFiniteTimeAction* VXEaseElastic::reverseSameClass() {
    VXActionEase* blank = checkedBlank("reverse");
    if (!blank) return nullptr;
    VXActionInterval* reversed = otherReversed();
    float period = period_;
    VXActionEase* e = initBlank(
        blank, [&](VXActionEase* b) { return static_cast<VXEaseElastic*>(b)->initWithAction(reversed, period); });
    if (e) e->autorelease();
    return e;
}

VXEaseElasticIn* VXEaseElasticIn::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseElasticIn>(action);
}

VXEaseElasticIn* VXEaseElasticIn::actionWithAction(VXActionInterval* action, float period) {
    return easeAround<VXEaseElasticIn>(action, period);
}

float VXEaseElasticIn::curveAt(float t) { return elasticIn(t, usablePeriod(period_)); }

// The stored period is passed on unchanged, so a 0 stays 0 and the opposite ease falls back to the
// same default.
VXFiniteTimeAction* VXEaseElasticIn::reverse() { return VXEaseElasticOut::actionWithAction(otherReversed(), period_); }

VXEaseElasticOut* VXEaseElasticOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseElasticOut>(action);
}

VXEaseElasticOut* VXEaseElasticOut::actionWithAction(VXActionInterval* action, float period) {
    return easeAround<VXEaseElasticOut>(action, period);
}

float VXEaseElasticOut::curveAt(float t) { return elasticOut(t, usablePeriod(period_)); }

VXFiniteTimeAction* VXEaseElasticOut::reverse() { return VXEaseElasticIn::actionWithAction(otherReversed(), period_); }

VXEaseElasticInOut* VXEaseElasticInOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseElasticInOut>(action);
}

VXEaseElasticInOut* VXEaseElasticInOut::actionWithAction(VXActionInterval* action, float period) {
    return easeAround<VXEaseElasticInOut>(action, period);
}

// Unlike the in and out forms this writes to period_, so a copy or reverse made after the curve
// was first evaluated carries 0.45, while one made earlier still carries 0.
float VXEaseElasticInOut::curveAt(float t) {
    // A period of 0 becomes 0.3 x 1.5 for good.
    if (period_ == 0) period_ = 0.3f * 1.5f;
    return elasticInOut(t, period_);
}

VXFiniteTimeAction* VXEaseElasticInOut::reverse() { return reverseSameClass(); }

// ---------------------------------------------------------------------------
// Bounce

VXEaseBounce* VXEaseBounce::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseBounce>(action); }

// Four parabolas of one steepness, 7.5625 = 2.75 * 2.75, which meet at the value 1. The first
// rises from 0 to 1 at t = 1 / 2.75; the others dip to 0.75, 0.9375 and 0.984375 and come back.
// For t = 0.5 the second applies: 7.5625 * 0.04545^2 + 0.75 = 0.765625.
float VXEaseBounce::bounceTime(float t) {
    // The thresholds are compared in double precision, the offsets are the
    // float quotients.
    if (static_cast<double>(t) < 1 / 2.75) {
        return 7.5625f * t * t;
    } else if (static_cast<double>(t) < 2 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    } else if (static_cast<double>(t) < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    // The last dip is centred so that t = 1 lands on 1: 7.5625 * (0.125 / 2.75)^2 is 0.015625,
    // which added to 0.984375 makes 1.
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

VXEaseBounceIn* VXEaseBounceIn::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseBounceIn>(action);
}

void VXEaseBounceIn::update(vxTime t) {
    // The bounce curve run backwards and upside down, so the small hops come first: t = 0.5 gives
    // 1 - 0.765625 = 0.234375.
    if (other_) other_->update(1 - bounceTime(1 - t));
}

VXFiniteTimeAction* VXEaseBounceIn::reverse() { return VXEaseBounceOut::actionWithAction(otherReversed()); }

VXEaseBounceOut* VXEaseBounceOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseBounceOut>(action);
}

void VXEaseBounceOut::update(vxTime t) {
    if (other_) other_->update(bounceTime(t));
}

VXFiniteTimeAction* VXEaseBounceOut::reverse() { return VXEaseBounceIn::actionWithAction(otherReversed()); }

VXEaseBounceInOut* VXEaseBounceInOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseBounceInOut>(action);
}

void VXEaseBounceInOut::update(vxTime t) {
    if (!other_) return;
    float newT;
    // Each half squeezes a whole bounce into half the time and height: t = 0.25 gives 0.234375 /
    // 2, about 0.117, and t = 0.75 gives 0.765625 / 2 + 0.5, about 0.883.
    if (t < 0.5f) {
        t = t * 2;
        newT = (1 - bounceTime(1 - t)) * 0.5f;
    } else {
        newT = bounceTime(t * 2 - 1) * 0.5f + 0.5f;
    }
    other_->update(newT);
}

// ---------------------------------------------------------------------------
// Back

VXEaseBackIn* VXEaseBackIn::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseBackIn>(action); }

void VXEaseBackIn::update(vxTime t) {
    if (!other_) return;
    float overshoot = kBackOvershoot;
    // The factor in brackets is negative while t is below about 0.63, so the inner action first
    // moves backwards: t = 0.5 gives about -0.088. At t = 1 the bracket is 1, which ends the curve
    // exactly.
    other_->update(t * t * ((overshoot + 1) * t - overshoot));
}

VXFiniteTimeAction* VXEaseBackIn::reverse() { return VXEaseBackOut::actionWithAction(otherReversed()); }

VXEaseBackOut* VXEaseBackOut::actionWithAction(VXActionInterval* action) { return easeAround<VXEaseBackOut>(action); }

void VXEaseBackOut::update(vxTime t) {
    if (!other_) return;
    float overshoot = kBackOvershoot;
    // With t shifted to run from -1 to 0 this is the mirror of the back-in curve: it passes the
    // goal, about 1.088 at t = 0.5, and settles back on 1.
    t = t - 1;
    other_->update(t * t * ((overshoot + 1) * t + overshoot) + 1);
}

VXFiniteTimeAction* VXEaseBackOut::reverse() { return VXEaseBackIn::actionWithAction(otherReversed()); }

VXEaseBackInOut* VXEaseBackInOut::actionWithAction(VXActionInterval* action) {
    return easeAround<VXEaseBackInOut>(action);
}

void VXEaseBackInOut::update(vxTime t) {
    if (!other_) return;
    // The halves below are scaled to half height, which would halve the dip as well. The larger
    // overshoot dips to about -0.2 before the halving, so about -0.1 remains, as deep as in the
    // one-sided back eases.
    float overshoot = kBackOvershoot * 1.525f;
    t = t * 2;
    if (t < 1) {
        other_->update((t * t * ((overshoot + 1) * t - overshoot)) / 2);
    } else {
        // Shifts the second half to run from -1 to 0; at its start the formula gives -1 / 2 + 1 =
        // 0.5, where the first half ends.
        t = t - 2;
        other_->update((t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1);
    }
}
