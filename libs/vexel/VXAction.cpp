/*
 * Gives concrete actions their default behaviour: starting records a target, stopping clears it,
 * and an action counts as finished at once. Stepping and updating do no more than log, so a
 * subclass supplies both the timing and the effect. The finite-time form adds a duration, which
 * init() resets to zero.
 */
#include "VXAction.h"


// ---------------------------------------------------------------------------
// VXAction

VXAction* VXAction::action() {
    return vxNewAutoreleased<VXAction>([](VXAction* a) { return a->init(); });
}

bool VXAction::init() {
    originalTarget_ = nullptr;
    target_ = nullptr;
    tag_ = -1;
    return true;
}

std::string VXAction::description() const {
    return vxFormat("<%@ = %08X | Tag = %i>", className(), vxAddr(this), tag_);
}

// The targets aren't carried over: init() leaves them null, so the copy of a running action has
// still to be started. The caller owns the returned reference, unlike the autoreleased result of
// action().
VXObject* VXAction::copy() {
    // A subclass that keeps state of its own must make its own copy; a plain
    // VXAction here would be a copy of the wrong class.
    VX_REQUIRE_EXACT_CLASS(VXAction, "copy");
    auto* a = vxNewInitialized<VXAction>([](VXAction* made) { return made->init(); });
    if (a) a->setTag(tag_);
    return a;
}

void VXAction::startWithTarget(VXObject* target) {
    originalTarget_ = target;
    target_ = target;
}

void VXAction::stop() { target_ = nullptr; }

bool VXAction::isDone() { return true; }

void VXAction::step(vxTime dt) {
    (void)dt;
    vxLog("[Action step]. override me");
}

void VXAction::update(vxTime t) {
    (void)t;
    vxLog("[Action update]. override me");
}

// ---------------------------------------------------------------------------
// VXFiniteTimeAction

VXFiniteTimeAction* VXFiniteTimeAction::action() {
    return vxNewAutoreleased<VXFiniteTimeAction>([](VXFiniteTimeAction* a) { return a->init(); });
}

bool VXFiniteTimeAction::init() {
    // The base goes first, since it clears the targets and the tag; if it fails, the duration is
    // left as it was.
    if (!VXAction::init()) return false;
    duration_ = 0.0f;
    return true;
}

VXObject* VXFiniteTimeAction::copy() {
    VX_REQUIRE_EXACT_CLASS(VXFiniteTimeAction, "copy");
    auto* a = vxNewInitialized<VXFiniteTimeAction>([](VXFiniteTimeAction* made) { return made->init(); });
    if (a) a->setTag(tag_);
    return a;
}

VXFiniteTimeAction* VXFiniteTimeAction::reverse() {
    vxLog("vexel: FiniteTimeAction#reverse: Implement me");
    return nullptr;
}
