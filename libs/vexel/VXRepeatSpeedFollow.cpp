/*
 * Forwards start and step calls from two wrapper actions to the interval action they hold, and
 * scrolls a node so that another one stays in view. A wrapper has to be started before it is
 * stepped, because starting also hands the target to the inner action. Reversing or copying builds
 * a new wrapper around a reversed or copied inner action. The follow action fixes its window size
 * and scroll limits at initialisation; after that, a step only reads the followed node's position,
 * subtracts it from half the window and, with a world set, clamps the result.
 */
#include "VXRepeatSpeedFollow.h"

#include "VXDirector.h"
#include "VXIntervalAction.h"
#include "VXNode.h"
#include "Support/vxPoint.h"

using vxactiondetail::copyOf;

namespace {

// The reverse of an interval action, as an interval action (null when the
// action cannot be reversed or reverses into another kind).
VXActionInterval* intervalReverseOf(VXActionInterval* action) {
    if (!action) return nullptr;
    return dynamic_cast<VXActionInterval*>(action->reverse());
}

}  // namespace

// ---------------------------------------------------------------------------
// VXRepeatForever

VXRepeatForever* VXRepeatForever::actionWithAction(VXActionInterval* action) {
    return vxNewAutoreleased<VXRepeatForever>([action](VXRepeatForever* a) { return a->initWithAction(action); });
}

bool VXRepeatForever::initWithAction(VXActionInterval* action) {
    if (!VXAction::init()) return false;
    innerAction_ = action;
    return true;
}

VXRepeatForever::~VXRepeatForever() = default;

// The new action is only stored, not started: one swapped in while the wrapper runs is stepped
// without a startWithTarget() from here.
void VXRepeatForever::setInnerAction(VXActionInterval* action) { innerAction_ = action; }

VXObject* VXRepeatForever::copy() {
    VX_REQUIRE_EXACT_CLASS(VXRepeatForever, "copy");
    // The local reference takes over the one copyOf() hands out and drops it on return, leaving
    // the copy held by the new wrapper.
    VXRef<VXActionInterval> inner = VXRef<VXActionInterval>::adopt(copyOf(innerAction_.get()));
    return vxNewInitialized<VXRepeatForever>([&](VXRepeatForever* a) { return a->initWithAction(inner); });
}

void VXRepeatForever::startWithTarget(VXObject* target) {
    VXAction::startWithTarget(target);
    if (innerAction_) innerAction_->startWithTarget(target);
}

void VXRepeatForever::step(vxTime dt) {
    if (!innerAction_) return;
    // This second reference keeps the action alive to the end of the method, even if something its
    // step sets off replaces innerAction_.
    VXRef<VXActionInterval> inner = innerAction_;
    inner->step(dt);
    if (inner->isDone()) {
        // What is left of dt after the step overshot the end; the restarted
        // action's first step does not count it.
        vxTime diff = inner->duration() + dt - inner->elapsed();
        inner->startWithTarget(target_);
        inner->step(diff);
    }
}

bool VXRepeatForever::isDone() { return false; }

VXRepeatForever* VXRepeatForever::reverse() {
    VXActionInterval* r = intervalReverseOf(innerAction_);
    // Without this test the result would be an empty wrapper, which does nothing when stepped and
    // still never reports done.
    if (!r) return nullptr;
    return VXRepeatForever::actionWithAction(r);
}

// ---------------------------------------------------------------------------
// VXSpeed

VXSpeed* VXSpeed::actionWithAction(VXActionInterval* action, float speed) {
    return vxNewAutoreleased<VXSpeed>([action, speed](VXSpeed* a) { return a->initWithAction(action, speed); });
}

bool VXSpeed::initWithAction(VXActionInterval* action, float speed) {
    if (!VXAction::init()) return false;
    innerAction_ = action;
    speed_ = speed;
    return true;
}

VXSpeed::~VXSpeed() = default;

void VXSpeed::setInnerAction(VXActionInterval* action) { innerAction_ = action; }

VXObject* VXSpeed::copy() {
    VX_REQUIRE_EXACT_CLASS(VXSpeed, "copy");
    VXRef<VXActionInterval> inner = VXRef<VXActionInterval>::adopt(copyOf(innerAction_.get()));
    float speed = speed_;
    return vxNewInitialized<VXSpeed>([&](VXSpeed* a) { return a->initWithAction(inner, speed); });
}

void VXSpeed::startWithTarget(VXObject* target) {
    VXAction::startWithTarget(target);
    if (innerAction_) innerAction_->startWithTarget(target);
}

void VXSpeed::stop() {
    if (innerAction_) innerAction_->stop();
    VXAction::stop();
}

void VXSpeed::step(vxTime dt) {
    // With speed 2 a dt of 0.25 reaches the inner action as 0.5; with speed 0 it is stepped by 0
    // and gains no time.
    if (innerAction_) innerAction_->step(speed_ * dt);
}

// An empty wrapper reports done, unlike an empty VXRepeatForever.
bool VXSpeed::isDone() { return innerAction_ ? innerAction_->isDone() : true; }

VXSpeed* VXSpeed::reverse() {
    VXActionInterval* r = intervalReverseOf(innerAction_);
    if (!r) return nullptr;
    return VXSpeed::actionWithAction(r, speed_);
}

// ---------------------------------------------------------------------------
// VXFollow

namespace {

// One source shared by all follows, empty until set. Being a local static, it is constructed at
// first use, so it can be set even during static initialisation.
VXFollow::WinSizeSource& winSizeSource() {
    static VXFollow::WinSizeSource source;
    return source;
}

}  // namespace

void VXFollow::setWinSizeSource(WinSizeSource source) { winSizeSource() = std::move(source); }

CGSize VXFollow::winSize() {
    const WinSizeSource& source = winSizeSource();
    if (source) return source();
    VXDirector* director = VXDirector::sharedDirector();
    return director ? director->winSize() : CGSizeZero;
}

VXFollow* VXFollow::actionWithTarget(VXNode* followedNode) {
    return vxNewAutoreleased<VXFollow>([followedNode](VXFollow* a) { return a->initWithTarget(followedNode); });
}

VXFollow* VXFollow::actionWithTarget(VXNode* followedNode, CGRect rect) {
    return vxNewAutoreleased<VXFollow>(
        [followedNode, rect](VXFollow* a) { return a->initWithTarget(followedNode, rect); });
}

VXFollow::~VXFollow() = default;

// Has to run before the limits are worked out: it zeroes them and reads the window size they are
// computed from.
bool VXFollow::initFollowing(VXNode* followedNode) {
    if (!VXAction::init()) return false;
    followedNode_ = followedNode;
    boundarySet_ = false;
    boundaryFullyCovered_ = false;
    leftBoundary_ = rightBoundary_ = topBoundary_ = bottomBoundary_ = 0.0f;

    CGSize size = winSize();
    fullScreenSize_ = CGPointMake(size.width, size.height);
    halfScreenSize_ = vxpMult(fullScreenSize_, 0.5f);
    return true;
}

// Limits that cross mean the world is smaller than the window on that axis. A world 400 wide at x
// 0 in a window 480 wide gives left 80 and right 0; both become 40, leaving equal margins. If only
// one axis collapses, the clamp in step() pins it there while the other still scrolls.
void VXFollow::settleBoundaries() {
    // A world narrower (shorter) than the window stays centred on that axis.
    if (rightBoundary_ < leftBoundary_) rightBoundary_ = leftBoundary_ = (leftBoundary_ + rightBoundary_) / 2.0f;
    if (topBoundary_ < bottomBoundary_) topBoundary_ = bottomBoundary_ = (topBoundary_ + bottomBoundary_) / 2.0f;

    // Without a world all four stay 0: such a follow counts as covered too,
    // so that switching boundarySet on later leaves the target where it is.
    if (topBoundary_ == bottomBoundary_ && leftBoundary_ == rightBoundary_) boundaryFullyCovered_ = true;
}

bool VXFollow::initWithTarget(VXNode* followedNode) {
    if (!initFollowing(followedNode)) return false;
    settleBoundaries();
    return true;
}

bool VXFollow::initWithTarget(VXNode* followedNode, CGRect rect) {
    if (!initFollowing(followedNode)) return false;
    boundarySet_ = true;

    float W = fullScreenSize_.x;
    float H = fullScreenSize_.y;
    // The limits are target positions, so they run opposite to the world's coordinates. For a 480
    // x 320 window and a 960 x 640 world at the origin, x may go from -480 to 0 and y from -320 to
    // 0.
    leftBoundary_ = -((rect.origin.x + rect.size.width) - W);
    rightBoundary_ = -rect.origin.x;
    topBoundary_ = -rect.origin.y;
    bottomBoundary_ = -((rect.origin.y + rect.size.height) - H);

    settleBoundaries();
    return true;
}

VXObject* VXFollow::copy() {
    VX_REQUIRE_EXACT_CLASS(VXFollow, "copy");
    // A copy follows the same node inside the same world, with the window
    // sizes the original was made with.
    VXFollow* c = vxNewInitialized<VXFollow>([&](VXFollow* a) { return a->initFollowing(followedNode_); });
    if (!c) return nullptr;
    // initFollowing() has just read the current window size and cleared the limits, so the
    // original's values must be written over them afterwards.
    c->tag_ = tag_;
    c->boundarySet_ = boundarySet_;
    c->boundaryFullyCovered_ = boundaryFullyCovered_;
    c->halfScreenSize_ = halfScreenSize_;
    c->fullScreenSize_ = fullScreenSize_;
    c->leftBoundary_ = leftBoundary_;
    c->rightBoundary_ = rightBoundary_;
    c->topBoundary_ = topBoundary_;
    c->bottomBoundary_ = bottomBoundary_;
    return c;
}

void VXFollow::step(vxTime dt) {
    (void)dt;
    // The target is held as a plain object; one that is not a node, or is null after stop(), makes
    // the step do nothing.
    VXNode* target = dynamic_cast<VXNode*>(target_);
    if (!target || !followedNode_) return;

    // The covered flag counts only inside this branch: a follow made without a world has it set
    // too, yet still moves its target below.
    if (boundarySet_) {
        // A world no larger than the window: nothing moves.
        if (boundaryFullyCovered_) return;
        // Continuing the 480 x 320 example, a followed node at (700, 100) gives (240 - 700, 160 -
        // 100) = (-460, 60), which is clamped to (-460, 0).
        CGPoint p = vxpSub(halfScreenSize_, followedNode_->position());
        target->setPosition(
            CGPointMake(clampf(p.x, leftBoundary_, rightBoundary_), clampf(p.y, bottomBoundary_, topBoundary_)));
    } else {
        target->setPosition(vxpSub(halfScreenSize_, followedNode_->position()));
    }
}

// Also true while the followed node has not started running yet.
bool VXFollow::isDone() { return !followedNode_ || !followedNode_->isRunning(); }

void VXFollow::stop() {
    target_ = nullptr;
    VXAction::stop();
}
