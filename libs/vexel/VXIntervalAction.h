// Interval actions: the base of every action with a duration, and the
// composites built from other actions: VXSequence (one after the other),
// VXSpawn (both at once), VXRepeat (a fixed number of times), VXReverseTime
// (played backwards) and VXDelayTime (nothing, for a while).
//
// The action manager calls step() once per frame; the interval base turns the
// time that has passed into a fraction and hands it to update(), which every
// concrete interval action implements. The composites drive their parts only
// through startWithTarget(), update() and stop(); they never step them.
//
// The motion and appearance actions are in VXMotionAction.h.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "VXAction.h"
#include "Support/vxArray.h"
#include "Support/vxObject.h"

// Helpers shared by the action classes.
namespace vxactiondetail {

// A new reference to a copy of the action, of the same static type (null for
// no action).
template <class T>
T* copyOf(T* action) {
    if (!action) return nullptr;
    VXObject* c = action->copy();
    T* typed = dynamic_cast<T*>(c);
    if (c && !typed) {
        c->release();
        VXAssert(false, "%@: copy is not of the copied kind", action->className());
    }
    return typed;
}

// The target while it is a node, else null.
VXNode* nodeOf(VXObject* target);

}  // namespace vxactiondetail

// ---------------------------------------------------------------------------
// VXActionInterval: an action that runs for `duration` seconds.
//
// The duration is never 0 after initialisation: 0 is stored as
// 1.1920929e-07 (the single-precision machine epsilon), so elapsed/duration
// never divides by zero. A negative duration is stored unchanged.
class VXActionInterval : public VXFiniteTimeAction {
public:
    // A plain init is refused; the result is null.
    static VXActionInterval* action();
    static VXActionInterval* actionWithDuration(vxTime d);

    // Refused: "IntervalActionInit: Init not supported. Use InitWithDuration";
    // the result is false.
    bool init() override;
    // Duration d (0 replaced as above), elapsed 0, first tick pending.
    virtual bool initWithDuration(vxTime d);

    // A new, unstarted action of the receiver's class with the same duration
    // (tag -1).
    VXObject* copy() override;
    // The base start, then elapsed 0 and the first tick pending: every start
    // begins the action afresh.
    void startWithTarget(VXObject* target) override;
    // The first step after a start does not count its time step: elapsed is
    // set to 0 and update(0) applied. Later steps add dt; the fraction
    // elapsed/duration is clamped above at 1 (not below) and passed to
    // update().
    void step(vxTime dt) override;
    // elapsed >= duration.
    bool isDone() override;
    // Refused by the base: "VXIntervalAction: reverse not implemented." and
    // null. Subclasses that can be reversed override it.
    VXFiniteTimeAction* reverse() override;

    // The amplitude rate of the effects that have an amplitude (the grid
    // effects), which the amplitude wrappers set every update. Actions
    // without one raise "IntervalAction (Amplitude)" / "Abstract class
    // needs implementation".
    virtual void setAmplitudeRate(float amplitudeRate);
    virtual float getAmplitudeRate();

    // Seconds counted since the first step after the last start.
    vxTime elapsed() const { return elapsed_; }
    bool firstTick() const { return firstTick_; }

    VXActionInterval() = default;

protected:
    ~VXActionInterval() override = default;

    vxTime elapsed_ = 0.0f;
    bool firstTick_ = true;
};

// ---------------------------------------------------------------------------
// VXSequence: two actions, one after the other.
//
// Longer lists fold to the left: (a, b, c) is ((a, b), c). A part is always
// finished with update(1) and stop() before the other part starts, whichever
// way the fraction crosses the split.
class VXSequence : public VXActionInterval {
public:
    static VXSequence* actionOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two);
    // The list ends at its first null entry. One action comes back as itself,
    // unwrapped; a list whose first entry is null gives null.
    static VXFiniteTimeAction* actions(std::initializer_list<VXFiniteTimeAction*> actions);
    static VXFiniteTimeAction* actions(const std::vector<VXFiniteTimeAction*>& actions);
    // Element 0 folded with elements 1 to count - 1. An empty (or missing)
    // array gives null.
    static VXFiniteTimeAction* actionsWithArray(VXArray* actions);

    // Asserts "Sequence: arguments must be non-nil" and "Sequence: re-init
    // using the same parameters is not supported"; the duration is the sum.
    virtual bool initOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two);

    VXObject* copy() override;
    // The interval start, then the split (first duration / own duration).
    // Neither part is started here.
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // Stops both parts (started or not), then the base stop.
    void stop() override;
    // (reverse of the second, reverse of the first).
    VXFiniteTimeAction* reverse() override;

    VXFiniteTimeAction* first() const { return actions_[0]; }
    VXFiniteTimeAction* second() const { return actions_[1]; }
    float split() const { return split_; }
    // The part (0 or 1) that received the previous update; -1 for none since
    // the last start.
    int last() const { return last_; }

    VXSequence() = default;

protected:
    ~VXSequence() override = default;

    VXRef<VXFiniteTimeAction> actions_[2];
    float split_ = 0.0f;
    int last_ = -1;
};

// ---------------------------------------------------------------------------
// VXSpawn: two actions at the same time. The shorter one is padded with a
// delay so both last the spawn's duration.
class VXSpawn : public VXActionInterval {
public:
    static VXSpawn* actionOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two);
    // As VXSequence::actions, folding into spawns.
    static VXFiniteTimeAction* actions(std::initializer_list<VXFiniteTimeAction*> actions);
    static VXFiniteTimeAction* actions(const std::vector<VXFiniteTimeAction*>& actions);
    static VXFiniteTimeAction* actionsWithArray(VXArray* actions);

    // Asserts "Spawn: arguments must be non-nil" and "Spawn: reinit using
    // same parameters is not supported". The duration is the longer one; the
    // shorter part becomes a VXSequence of (part, VXDelayTime of the
    // difference).
    virtual bool initOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    void stop() override;
    VXFiniteTimeAction* reverse() override;

    // The two parts as held (padded where padding was needed).
    VXFiniteTimeAction* one() const { return one_; }
    VXFiniteTimeAction* two() const { return two_; }

    VXSpawn() = default;

protected:
    ~VXSpawn() override = default;

    VXRef<VXFiniteTimeAction> one_;
    VXRef<VXFiniteTimeAction> two_;
};

// ---------------------------------------------------------------------------
// VXRepeat: one action a fixed number of times. Done when the count of
// completed repetitions reaches `times`.
class VXRepeat : public VXActionInterval {
public:
    static VXRepeat* actionWithAction(VXFiniteTimeAction* action, unsigned int times);

    // Duration = inner duration x times. A missing action fails (false).
    virtual bool initWithAction(VXFiniteTimeAction* action, unsigned int times);

    VXObject* copy() override;
    // total 0, the interval start, then the inner action's start.
    void startWithTarget(VXObject* target) override;
    // Crosses at most one repetition boundary per update.
    void update(vxTime t) override;
    // total == times.
    bool isDone() override;
    void stop() override;
    VXFiniteTimeAction* reverse() override;

    VXFiniteTimeAction* innerAction() const { return innerAction_; }
    void setInnerAction(VXFiniteTimeAction* action) { innerAction_ = action; }
    unsigned int times() const { return times_; }
    // Repetitions completed since the last start.
    unsigned int total() const { return total_; }

    VXRepeat() = default;

protected:
    ~VXRepeat() override = default;

    unsigned int times_ = 0;
    unsigned int total_ = 0;
    VXRef<VXFiniteTimeAction> innerAction_;
};

// ---------------------------------------------------------------------------
// VXReverseTime: plays an action backwards (update t becomes 1 - t).
class VXReverseTime : public VXActionInterval {
public:
    static VXReverseTime* actionWithAction(VXFiniteTimeAction* action);

    // Asserts "VXReverseTime: action should not be nil" and "VXReverseTime:
    // re-init doesn't support using the same arguments".
    virtual bool initWithAction(VXFiniteTimeAction* action);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    void stop() override;
    // A plain copy of the wrapped action (no reverse-time wrapper).
    VXFiniteTimeAction* reverse() override;

    VXFiniteTimeAction* other() const { return other_; }

    VXReverseTime() = default;

protected:
    ~VXReverseTime() override = default;

    VXRef<VXFiniteTimeAction> other_;
};

// ---------------------------------------------------------------------------
// VXDelayTime: does nothing for its duration.
class VXDelayTime : public VXActionInterval {
public:
    static VXDelayTime* actionWithDuration(vxTime d);

    VXObject* copy() override;
    void update(vxTime t) override;
    // A new delay of the same duration.
    VXFiniteTimeAction* reverse() override;

    VXDelayTime() = default;

protected:
    ~VXDelayTime() override = default;
};
