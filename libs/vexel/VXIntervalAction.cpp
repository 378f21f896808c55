/*
 * Turns elapsed time into a fraction and passes it down a tree of actions. step() runs only on the
 * outermost action; a composite's update() converts the fraction it receives and calls update() on
 * its parts, so the fraction is the only clock the parts see. A composite starts a part before
 * updating it and stops it afterwards, and restarting a part begins it afresh. Factories return
 * autoreleased objects, while copy() returns a reference the caller must release. Composites take
 * durations from their parts at initialisation, so changing a part's duration later does not reach
 * the parent.
 */
#include "VXIntervalAction.h"

#include <cfloat>
#include <cmath>

#include "VXNode.h"

using vxactiondetail::copyOf;

// The cast yields null both for a null target and for an object that is not a node, so callers
// need a single null check.
VXNode* vxactiondetail::nodeOf(VXObject* target) { return dynamic_cast<VXNode*>(target); }

namespace {

// The left fold of a list that ends at its first null entry: a, b, c gives
// C(C(a, b), c); one action is returned as itself.
template <class C>
VXFiniteTimeAction* foldList(const VXFiniteTimeAction* const* items, size_t n) {
    // Only entries before the first null count: a, b, null, c gives C(a, b), and c is ignored.
    if (n == 0 || !items[0]) return nullptr;
    VXFiniteTimeAction* result = const_cast<VXFiniteTimeAction*>(items[0]);
    for (size_t i = 1; i < n && items[i]; ++i) result = C::actionOne(result, const_cast<VXFiniteTimeAction*>(items[i]));
    return result;
}

// The same over an object array: element 0, then elements 1 to count - 1.
// An element that is not a finite-time action fails the pairing's
// missing-argument assertion.
template <class C>
VXFiniteTimeAction* foldArray(VXArray* actions) {
    if (!actions || actions->count() == 0) return nullptr;
    // With one element no pairing takes place, so a single element of the wrong kind gives null
    // without any assertion.
    VXFiniteTimeAction* result = dynamic_cast<VXFiniteTimeAction*>(actions->objectAtIndex(0));
    for (uint32_t i = 1; i < actions->count(); ++i)
        result = C::actionOne(result, dynamic_cast<VXFiniteTimeAction*>(actions->objectAtIndex(i)));
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// VXActionInterval

VXActionInterval* VXActionInterval::action() {
    return vxNewAutoreleased<VXActionInterval>([](VXActionInterval* a) { return a->init(); });
}

VXActionInterval* VXActionInterval::actionWithDuration(vxTime d) {
    return vxNewAutoreleased<VXActionInterval>([d](VXActionInterval* a) { return a->initWithDuration(d); });
}

bool VXActionInterval::init() {
    VXAssert(false, "IntervalActionInit: Init not supported. Use InitWithDuration");
    return false;
}

bool VXActionInterval::initWithDuration(vxTime d) {
    // The qualified call goes to the base initialisation on purpose: this class's own init()
    // refuses and returns false.
    if (!VXFiniteTimeAction::init()) return false;
    // A duration of 0 would divide by zero in step(); the smallest step above
    // it stands in. Negative durations are kept as they are.
    duration_ = (d == 0.0f) ? FLT_EPSILON : d;
    elapsed_ = 0.0f;
    firstTick_ = true;
    return true;
}

VXObject* VXActionInterval::copy() {
    // The code below builds a plain VXActionInterval, so a subclass needs its own copy() to keep
    // its class and its extra state.
    VX_REQUIRE_EXACT_CLASS(VXActionInterval, "copy");
    vxTime d = duration_;
    return vxNewInitialized<VXActionInterval>([d](VXActionInterval* a) { return a->initWithDuration(d); });
}

void VXActionInterval::startWithTarget(VXObject* target) {
    VXFiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
    firstTick_ = true;
}

void VXActionInterval::step(vxTime dt) {
    // The first step reports fraction 0 whatever dt is, so time that passed before the start is
    // not counted. With duration 2 and steps of 0.5, update() receives 0, 0.25, 0.5, 0.75 and 1.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0.0f;
    } else {
        elapsed_ += dt;
    }
    float t = elapsed_ / duration_;
    // Limits the overshoot of the last frame. It also covers a duration stored as FLT_EPSILON: the
    // first step gives 0, and a second step of 0.016 gives a huge quotient that becomes 1.
    if (1.0f < t) t = 1.0f;
    update(t);
}

// Meaningful only for an action that is itself stepped. A part inside a composite receives
// update() alone, so its elapsed time stays at 0. With a negative duration the test already holds
// at elapsed 0.
bool VXActionInterval::isDone() { return elapsed_ >= duration_; }

VXFiniteTimeAction* VXActionInterval::reverse() {
    VXAssert(false, "VXIntervalAction: reverse not implemented.");
    return nullptr;
}

void VXActionInterval::setAmplitudeRate(float amplitudeRate) {
    (void)amplitudeRate;
    vxRaise("IntervalAction (Amplitude)", "Abstract class needs implementation");
}

float VXActionInterval::getAmplitudeRate() {
    // There is no return statement here, so the function depends on vxRaise not returning.
    vxRaise("IntervalAction (Amplitude)", "Abstract class needs implementation");
}

// ---------------------------------------------------------------------------
// VXSequence

VXSequence* VXSequence::actionOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two) {
    return vxNewAutoreleased<VXSequence>([one, two](VXSequence* s) { return s->initOne(one, two); });
}

VXFiniteTimeAction* VXSequence::actions(std::initializer_list<VXFiniteTimeAction*> actions) {
    return foldList<VXSequence>(actions.begin(), actions.size());
}

VXFiniteTimeAction* VXSequence::actions(const std::vector<VXFiniteTimeAction*>& actions) {
    return foldList<VXSequence>(actions.data(), actions.size());
}

VXFiniteTimeAction* VXSequence::actionsWithArray(VXArray* actions) { return foldArray<VXSequence>(actions); }

bool VXSequence::initOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two) {
    VXAssert(one != nullptr && two != nullptr, "Sequence: arguments must be non-nil");
    if (!one || !two) return false;
    // On a fresh object both slots are null and the arguments are not, so this can only be true
    // when an already initialised sequence is initialised again.
    bool reused = one == actions_[0] || one == actions_[1] || two == actions_[0] || two == actions_[1];
    VXAssert(!reused, "Sequence: re-init using the same parameters is not supported");
    if (reused) return false;

    if (!initWithDuration(one->duration() + two->duration())) return false;
    actions_[0] = one;
    actions_[1] = two;
    return true;
}

VXObject* VXSequence::copy() {
    VX_REQUIRE_EXACT_CLASS(VXSequence, "copy");
    // copyOf returns an owned reference and adopt takes it over without adding another. The locals
    // drop theirs on return, which leaves the copied parts to the new sequence.
    VXRef<VXFiniteTimeAction> one = VXRef<VXFiniteTimeAction>::adopt(copyOf(actions_[0].get()));
    VXRef<VXFiniteTimeAction> two = VXRef<VXFiniteTimeAction>::adopt(copyOf(actions_[1].get()));
    return vxNewInitialized<VXSequence>([&](VXSequence* s) { return s->initOne(one, two); });
}

void VXSequence::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    // The division is sound because initWithDuration never stores 0. Parts of 1 and 3 seconds give
    // a split of 0.25; an instant first part gives 0.
    split_ = actions_[0] ? actions_[0]->duration() / duration_ : 0.0f;
    last_ = -1;
}

void VXSequence::update(vxTime t) {
    if (!actions_[0] || !actions_[1]) return;

    int found;
    float new_t;
    // Rescales t to the chosen part's own range. With a split of 0.25, t = 0.125 gives the first
    // part 0.5, and t = 0.5 gives the second part 0.25 / 0.75, about 0.33.
    if (t >= split_) {
        found = 1;
        // A split of 1 means the second part takes no time, for instance an instant action at the
        // end. It is reached only at t = 1, where the formula would be 0 / 0.
        new_t = (split_ == 1.0f) ? 1.0f : (t - split_) / (1.0f - split_);
    } else {
        found = 0;
        new_t = (split_ != 0.0f) ? t / split_ : 1.0f;
    }

    // The first update already lies past the split: the first part runs to
    // its end before the second starts.
    if (last_ == -1 && found == 1) {
        actions_[0]->startWithTarget(target_);
        actions_[0]->update(1.0f);
        actions_[0]->stop();
    }

    // Runs only when the active part changes. last_ is -1 until the first update, so it must be
    // checked before it serves as an index.
    if (found != last_) {
        if (last_ != -1) {
            actions_[last_]->update(1.0f);
            actions_[last_]->stop();
        }
        actions_[found]->startWithTarget(target_);
    }

    actions_[found]->update(new_t);
    last_ = found;
}

void VXSequence::stop() {
    // A part that update() has already finished is stopped a second time here, so a part's stop()
    // has to tolerate repeated calls.
    if (actions_[0]) actions_[0]->stop();
    if (actions_[1]) actions_[1]->stop();
    VXActionInterval::stop();
}

VXFiniteTimeAction* VXSequence::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXSequence, "reverse");
    if (!actions_[0] || !actions_[1]) return nullptr;
    // A part that cannot be reversed yields null, and the pairing below then fails its non-nil
    // assertion.
    VXFiniteTimeAction* second = actions_[1]->reverse();
    VXFiniteTimeAction* first = actions_[0]->reverse();
    return VXSequence::actionOne(second, first);
}

// ---------------------------------------------------------------------------
// VXSpawn

VXSpawn* VXSpawn::actionOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two) {
    return vxNewAutoreleased<VXSpawn>([one, two](VXSpawn* s) { return s->initOne(one, two); });
}

VXFiniteTimeAction* VXSpawn::actions(std::initializer_list<VXFiniteTimeAction*> actions) {
    return foldList<VXSpawn>(actions.begin(), actions.size());
}

VXFiniteTimeAction* VXSpawn::actions(const std::vector<VXFiniteTimeAction*>& actions) {
    return foldList<VXSpawn>(actions.data(), actions.size());
}

VXFiniteTimeAction* VXSpawn::actionsWithArray(VXArray* actions) { return foldArray<VXSpawn>(actions); }

bool VXSpawn::initOne(VXFiniteTimeAction* one, VXFiniteTimeAction* two) {
    VXAssert(one != nullptr && two != nullptr, "Spawn: arguments must be non-nil");
    if (!one || !two) return false;
    bool reused = one == one_ || one == two_ || two == one_ || two == two_;
    VXAssert(!reused, "Spawn: reinit using same parameters is not supported");
    if (reused) return false;

    vxTime d1 = one->duration();
    vxTime d2 = two->duration();
    if (!initWithDuration(d1 < d2 ? d2 : d1)) return false;

    // Both parts last the spawn's duration: the shorter one waits at its end.
    VXRef<VXFiniteTimeAction> first = one;
    VXRef<VXFiniteTimeAction> second = two;
    // Parts of 1 and 3 seconds give a spawn of 3 seconds, with the first part wrapped as a
    // sequence of itself and a delay of 2. Equal durations need no wrapping.
    if (d1 > d2) {
        second = VXSequence::actionOne(two, VXDelayTime::actionWithDuration(d1 - d2));
    } else if (d1 < d2) {
        first = VXSequence::actionOne(one, VXDelayTime::actionWithDuration(d2 - d1));
    }
    if (!first || !second) return false;
    // The members are assigned only after both locals are known to exist, so a failed padding
    // leaves no half-filled pair.
    one_ = first;
    two_ = second;
    return true;
}

VXObject* VXSpawn::copy() {
    VX_REQUIRE_EXACT_CLASS(VXSpawn, "copy");
    // The held parts already include their padding, so their durations normally match and initOne
    // adds no further delay.
    VXRef<VXFiniteTimeAction> one = VXRef<VXFiniteTimeAction>::adopt(copyOf(one_.get()));
    VXRef<VXFiniteTimeAction> two = VXRef<VXFiniteTimeAction>::adopt(copyOf(two_.get()));
    return vxNewInitialized<VXSpawn>([&](VXSpawn* s) { return s->initOne(one, two); });
}

void VXSpawn::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    // Both parts start at once, unlike in a sequence. A padded part is itself a sequence, so the
    // action inside it starts only at the first update.
    if (one_) one_->startWithTarget(target);
    if (two_) two_->startWithTarget(target);
}

void VXSpawn::update(vxTime t) {
    // The same fraction suits both parts only because initOne made their durations equal.
    if (one_) one_->update(t);
    if (two_) two_->update(t);
}

void VXSpawn::stop() {
    if (one_) one_->stop();
    if (two_) two_->stop();
    VXActionInterval::stop();
}

VXFiniteTimeAction* VXSpawn::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXSpawn, "reverse");
    if (!one_ || !two_) return nullptr;
    // Reversing a padded part puts its delay first. A 1-second part in a 3-second spawn runs from
    // 0 to 1 forwards and from 2 to 3 in the reverse.
    VXFiniteTimeAction* one = one_->reverse();
    VXFiniteTimeAction* two = two_->reverse();
    return VXSpawn::actionOne(one, two);
}

// ---------------------------------------------------------------------------
// VXRepeat

VXRepeat* VXRepeat::actionWithAction(VXFiniteTimeAction* action, unsigned int times) {
    return vxNewAutoreleased<VXRepeat>([action, times](VXRepeat* r) { return r->initWithAction(action, times); });
}

bool VXRepeat::initWithAction(VXFiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    // With times 0 the product is 0 and is stored as FLT_EPSILON; isDone() is then true from the
    // start, since total_ equals times_.
    if (!initWithDuration(action->duration() * static_cast<float>(times))) return false;
    times_ = times;
    setInnerAction(action);
    total_ = 0;
    return true;
}

VXObject* VXRepeat::copy() {
    VX_REQUIRE_EXACT_CLASS(VXRepeat, "copy");
    VXRef<VXFiniteTimeAction> inner = VXRef<VXFiniteTimeAction>::adopt(copyOf(innerAction_.get()));
    unsigned int times = times_;
    return vxNewInitialized<VXRepeat>([&](VXRepeat* r) { return r->initWithAction(inner, times); });
}

void VXRepeat::startWithTarget(VXObject* target) {
    total_ = 0;
    VXActionInterval::startWithTarget(target);
    // The first repetition is started here; update() restarts the inner action only when it
    // crosses a boundary.
    if (innerAction_) innerAction_->startWithTarget(target);
}

void VXRepeat::update(vxTime t) {
    if (!innerAction_) return;
    // Keep the inner action alive should a call-back inside it replace it.
    VXRef<VXFiniteTimeAction> inner = innerAction_;

    // T counts in repetitions. With times 3 and none completed, t = 0.5 gives T = 1.5: the first
    // repetition is finished, total_ becomes 1, and the restarted inner action receives 0.5.
    float T = t * static_cast<float>(times_);
    if (T > static_cast<float>(total_ + 1)) {
        // One repetition boundary per update; a fraction past several gives
        // the inner action a value above 1, the next updates cross the rest.
        inner->update(1.0f);
        total_++;
        inner->stop();
        inner->startWithTarget(target_);
        if (total_ == times_) {
            inner->update(0.0f);
        } else {
            inner->update(T - static_cast<float>(total_));
        }
    } else {
        float r = std::fmod(T, 1.0f);
        // At the end T is a whole number and fmod gives 0, which would throw the inner action back
        // to its start. The fraction is forced to 1 instead, and the last repetition is counted.
        if (t == 1.0f) {
            r = 1.0f;
            total_++;
        }
        inner->update(r < 1.0f ? r : 1.0f);
    }
}

// Counts repetitions instead of time, because a large jump can use up the duration too early. With
// times 3 and total_ 1, an update at t = 1 only raises total_ to 2; the next one raises it to 3
// and ends the action.
bool VXRepeat::isDone() { return total_ == times_; }

void VXRepeat::stop() {
    if (innerAction_) innerAction_->stop();
    VXActionInterval::stop();
}

VXFiniteTimeAction* VXRepeat::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXRepeat, "reverse");
    if (!innerAction_) return nullptr;
    // If the inner action cannot be reversed, initWithAction receives null and fails, so the
    // result is null.
    return VXRepeat::actionWithAction(innerAction_->reverse(), times_);
}

// ---------------------------------------------------------------------------
// VXReverseTime

VXReverseTime* VXReverseTime::actionWithAction(VXFiniteTimeAction* action) {
    return vxNewAutoreleased<VXReverseTime>([action](VXReverseTime* r) { return r->initWithAction(action); });
}

bool VXReverseTime::initWithAction(VXFiniteTimeAction* action) {
    VXAssert(action != nullptr, "VXReverseTime: action should not be nil");
    if (!action) return false;
    VXAssert(action != other_, "VXReverseTime: re-init doesn't support using the same arguments");
    if (action == other_) return false;
    if (!initWithDuration(action->duration())) return false;
    other_ = action;
    return true;
}

VXObject* VXReverseTime::copy() {
    VX_REQUIRE_EXACT_CLASS(VXReverseTime, "copy");
    VXRef<VXFiniteTimeAction> other = VXRef<VXFiniteTimeAction>::adopt(copyOf(other_.get()));
    return vxNewInitialized<VXReverseTime>([&](VXReverseTime* r) { return r->initWithAction(other); });
}

void VXReverseTime::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (other_) other_->startWithTarget(target);
}

void VXReverseTime::update(vxTime t) {
    // The wrapped action is started normally but first sees 1, its end state, and then runs down
    // to 0.
    if (other_) other_->update(1.0f - t);
}

void VXReverseTime::stop() {
    if (other_) other_->stop();
    VXActionInterval::stop();
}

VXFiniteTimeAction* VXReverseTime::reverse() {
    // copyOf hands over an owned reference, so it is autoreleased to match what the other
    // reverse() methods return.
    VXFiniteTimeAction* c = copyOf(other_.get());
    if (c) c->autorelease();
    return c;
}

// ---------------------------------------------------------------------------
// VXDelayTime

VXDelayTime* VXDelayTime::actionWithDuration(vxTime d) {
    return vxNewAutoreleased<VXDelayTime>([d](VXDelayTime* a) { return a->initWithDuration(d); });
}

VXObject* VXDelayTime::copy() {
    VX_REQUIRE_EXACT_CLASS(VXDelayTime, "copy");
    vxTime d = duration_;
    return vxNewInitialized<VXDelayTime>([d](VXDelayTime* a) { return a->initWithDuration(d); });
}

// Nothing to apply: a delay ends through the elapsed time counted in step(), or, inside a
// composite, through the share its duration takes.
void VXDelayTime::update(vxTime t) { (void)t; }

VXFiniteTimeAction* VXDelayTime::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXDelayTime, "reverse");
    return VXDelayTime::actionWithDuration(duration_);
}
