/*
 * Moves a keyed number of the target in a straight line between two values. The start must run
 * before the updates: it sets the difference they scale, and while that is still zero an update
 * writes the end value.
 */
#include "VXActionTween.h"

VXActionTween* VXActionTween::actionWithDuration(vxTime aDuration, const std::string& key, float from, float to) {
    return vxNewAutoreleased<VXActionTween>(
        [&](VXActionTween* a) { return a->initWithDuration(aDuration, key, from, to); });
}

bool VXActionTween::initWithDuration(vxTime aDuration, const std::string& key, float from, float to) {
    if (!VXActionInterval::initWithDuration(aDuration)) return false;
    key_ = key;
    to_ = to;
    from_ = from;
    return true;
}

VXObject* VXActionTween::copy() {
    VX_REQUIRE_EXACT_CLASS(VXActionTween, "copy");
    return vxNewInitialized<VXActionTween>(
        [this](VXActionTween* a) { return a->initWithDuration(duration_, key_, from_, to_); });
}

void VXActionTween::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    delta_ = to_ - from_;
}

void VXActionTween::update(vxTime t) {
    // Counting back from the end makes t = 1 land on `to` itself: from 10 to 30, t = 0.25 gives 30
    // - 20 x 0.75 = 15.
    if (target_) target_->setValueForKey(key_, to_ - delta_ * (1 - t));
}

VXFiniteTimeAction* VXActionTween::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXActionTween, "reverse");
    return VXActionTween::actionWithDuration(duration_, key_, to_, from_);
}
