/*
 * Animates the value under the key "percentage" on the target, by straight interpolation over the
 * action's running time. Both classes share one helper for the update; they differ in where the
 * start value comes from, VXProgressTo reading it from the target at each start and
 * VXProgressFromTo being given it.
 */
#include "VXActionProgressTimer.h"

namespace {

constexpr const char* kPercentage = "percentage";

// Both actions: from + (to - from) * t onto the target.
void setPercentageBetween(VXObject* target, float from, float to, vxTime t) {
    // From 20 to 80 at t = 0.25 this sets 35. Without a target it does nothing.
    if (target) target->setValueForKey(kPercentage, from + (to - from) * t);
}

}  // namespace

// ---------------------------------------------------------------------------
// VXProgressTo

VXProgressTo* VXProgressTo::actionWithDuration(vxTime duration, float percent) {
    return vxNewAutoreleased<VXProgressTo>([&](VXProgressTo* a) { return a->initWithDuration(duration, percent); });
}

bool VXProgressTo::initWithDuration(vxTime duration, float percent) {
    if (!VXActionInterval::initWithDuration(duration)) return false;
    to_ = percent;
    return true;
}

// from_ is left out, because startWithTarget() reads it anew.
VXObject* VXProgressTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXProgressTo, "copy");
    return vxNewInitialized<VXProgressTo>([&](VXProgressTo* a) { return a->initWithDuration(duration_, to_); });
}

void VXProgressTo::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (!target_) return;
    // Must follow the base class's start, after which target_ is checked and read.
    from_ = target_->valueForKey(kPercentage);
    // A full timer sent to 50 therefore runs from 0 up to 50, not from 100 down.
    if (from_ == 100.0f) from_ = 0.0f;
}

void VXProgressTo::update(vxTime t) { setPercentageBetween(target_, from_, to_, t); }

// ---------------------------------------------------------------------------
// VXProgressFromTo

VXProgressFromTo* VXProgressFromTo::actionWithDuration(vxTime duration, float fromPercentage, float toPercentage) {
    return vxNewAutoreleased<VXProgressFromTo>(
        [&](VXProgressFromTo* a) { return a->initWithDuration(duration, fromPercentage, toPercentage); });
}

bool VXProgressFromTo::initWithDuration(vxTime duration, float fromPercentage, float toPercentage) {
    if (!VXActionInterval::initWithDuration(duration)) return false;
    from_ = fromPercentage;
    to_ = toPercentage;
    return true;
}

VXObject* VXProgressFromTo::copy() {
    VX_REQUIRE_EXACT_CLASS(VXProgressFromTo, "copy");
    return vxNewInitialized<VXProgressFromTo>(
        [&](VXProgressFromTo* a) { return a->initWithDuration(duration_, from_, to_); });
}

VXFiniteTimeAction* VXProgressFromTo::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXProgressFromTo, "reverse");
    // An action from 20 to 80 gives one from 80 to 20.
    return VXProgressFromTo::actionWithDuration(duration_, to_, from_);
}

void VXProgressFromTo::update(vxTime t) { setPercentageBetween(target_, from_, to_, t); }
