// The base of every action: an object that changes a target over time, driven
// by the action manager. VXFiniteTimeAction adds a duration and the reverse
// operation; the interval and instant actions derive from it.
#pragma once

#include <cstdint>
#include <string>

#include "Support/vxDebug.h"
#include "Support/vxObject.h"

// VX_REQUIRE_EXACT_CLASS (vxObject.h) guards the copy() and reverse() of
// every action.

// The contract, as the action manager drives it: startWithTarget() once when
// the action is added; then every frame step() with the frame's time step,
// followed by isDone(); once isDone() answers true, stop(), after which the
// manager drops its reference. An action may also be removed at any time
// without stop(). step() turns time into progress and calls update(), which
// applies a progress (0 to 1) to the target. An action object can be started
// again after it stopped.
class VXAction : public VXObject {
public:
    // A new autoreleased action made with init().
    static VXAction* action();

    // No target, tag -1.
    virtual bool init();
    // "<VXAction = 0x... | Tag = -1>".
    std::string description() const override;
    // A new reference to an action of the receiver's own class, made with
    // init(), carrying this action's tag. Subclasses with state of their own
    // override it (the base refuses to make a copy of the wrong class).
    VXObject* copy() override;

    // Sets both the target and the original target.
    virtual void startWithTarget(VXObject* target);
    // Forgets the target; the original target stays (the action manager finds
    // an action's record through it).
    virtual void stop();
    // True in the base: a plain action is finished at once.
    virtual bool isDone();
    // One frame's time step. The base only logs; subclasses turn time into
    // progress and call update().
    virtual void step(vxTime dt);
    // Applies a progress t from 0 to 1 to the target. The base only logs.
    void update(vxTime t) override;

    // The target the action was last started on (not retained).
    VXObject* originalTarget() const { return originalTarget_; }
    // The target while the action runs; null before the start and after stop.
    VXObject* target() const { return target_; }
    // Tag for lookups; -1 means none.
    int32_t tag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }

    VXAction() = default;

protected:
    ~VXAction() override = default;

    VXObject* originalTarget_ = nullptr;
    VXObject* target_ = nullptr;
    int32_t tag_ = -1;
};

// An action with a duration, which can make its own reverse.
class VXFiniteTimeAction : public VXAction {
public:
    // A new autoreleased finite-time action made with init() (duration 0).
    static VXFiniteTimeAction* action();

    bool init() override;
    VXObject* copy() override;

    // Seconds.
    vxTime duration() const { return duration_; }
    void setDuration(vxTime duration) { duration_ = duration; }

    // A new autoreleased action that undoes this one. The base logs and
    // returns null; subclasses that can be reversed override it.
    virtual VXFiniteTimeAction* reverse();

    VXFiniteTimeAction() = default;

protected:
    ~VXFiniteTimeAction() override = default;

    vxTime duration_ = 0.0f;
};

// The two operations through which a closure stands where the engine expects a
// target and an operation. Every object answers them (VXObject); on a closure
// object (VXCallbackBlock) they call the closure: vxCallbackBlock without
// arguments, vxCallbackBlockWithSender: with the sender. A block-based menu
// item keeps a copy of its closure as its target and uses
// VXBlocksAdditions::callbackBlockWithSender() as its operation.
struct VXBlocksAdditions {
    static VXSelVoid callbackBlock() { return vxSEL(VXObject, vxCallbackBlock); }
    static VXSelSender callbackBlockWithSender() { return vxSEL(VXObject, vxCallbackBlockWithSender); }
};
