/*
 * Mirrors a sprite in one step when the action starts, horizontally or vertically. The flag given
 * at creation is held until startWithTarget passes it to the target, so one action can be started
 * on several sprites in turn. Reversing negates the flag rather than reading the sprite, so the
 * reverse does not restore whatever mirroring the sprite had before.
 */
#include "VXFlipActions.h"

#include "VXIntervalAction.h"
#include "VXSprite.h"

// ---------------------------------------------------------------------------
// VXFlipX

VXFlipX* VXFlipX::actionWithFlipX(bool x) {
    return vxNewAutoreleased<VXFlipX>([x](VXFlipX* a) { return a->initWithFlipX(x); });
}

bool VXFlipX::initWithFlipX(bool x) {
    if (!VXActionInstant::init()) return false;
    flipX_ = x;
    return true;
}

VXObject* VXFlipX::copy() {
    VX_REQUIRE_EXACT_CLASS(VXFlipX, "copy");
    const bool x = flipX_;
    // Unlike the factory's result, the copy is not autoreleased, so the caller owns it.
    return vxNewInitialized<VXFlipX>([x](VXFlipX* a) { return a->initWithFlipX(x); });
}

void VXFlipX::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    // The cast gives null for a null target or another kind of object, which is then left as it
    // is.
    if (auto* sprite = dynamic_cast<VXSprite*>(target)) sprite->setFlipX(flipX_);
}

VXFiniteTimeAction* VXFlipX::reverse() { return VXFlipX::actionWithFlipX(!flipX_); }

// ---------------------------------------------------------------------------
// VXFlipY

VXFlipY* VXFlipY::actionWithFlipY(bool y) {
    return vxNewAutoreleased<VXFlipY>([y](VXFlipY* a) { return a->initWithFlipY(y); });
}

bool VXFlipY::initWithFlipY(bool y) {
    if (!VXActionInstant::init()) return false;
    flipY_ = y;
    return true;
}

VXObject* VXFlipY::copy() {
    VX_REQUIRE_EXACT_CLASS(VXFlipY, "copy");
    const bool y = flipY_;
    return vxNewInitialized<VXFlipY>([y](VXFlipY* a) { return a->initWithFlipY(y); });
}

void VXFlipY::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    if (auto* sprite = dynamic_cast<VXSprite*>(target)) sprite->setFlipY(flipY_);
}

VXFiniteTimeAction* VXFlipY::reverse() { return VXFlipY::actionWithFlipY(!flipY_); }
