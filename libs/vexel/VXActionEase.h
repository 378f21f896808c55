// Ease actions: wrappers that run another interval action (the inner action)
// at a changed pace. An ease lasts as long as its inner action did when the
// ease was made, is stepped by the action manager like any interval action
// and hands the inner action a reshaped progress through update(); the inner
// action itself is never stepped.
//
// Six families, each with an In, an Out and an In-Out form: by rate (power
// curves), exponential, sine, elastic, bounce and back. The reshaped value
// may leave [0, 1] (elastic, back); the motion actions apply such values
// unchanged.
#pragma once

#include "VXIntervalAction.h"

// ---------------------------------------------------------------------------
// VXActionEase: the base; its own reshaping is the identity.
class VXActionEase : public VXActionInterval {
public:
    // A new autoreleased ease around the action.
    static VXActionEase* actionWithAction(VXActionInterval* action);

    // A missing action fails "Ease: arguments must be non-nil". The duration
    // is the inner action's duration now; the inner action is retained.
    virtual bool initWithAction(VXActionInterval* action);

    // A new ease of the receiver's class around a copy of the inner action.
    VXObject* copy() override;
    // The interval start, then the inner action's start on the same target.
    void startWithTarget(VXObject* target) override;
    // The inner action's stop, then the base stop.
    void stop() override;
    // The inner action's update with the reshaped progress (unchanged here).
    void update(vxTime t) override;
    // A new ease of the receiver's class around the inner action's reverse.
    VXFiniteTimeAction* reverse() override;

    VXActionInterval* other() const { return other_.get(); }

    VXActionEase() = default;

protected:
    ~VXActionEase() override = default;
    using VXActionInterval::initWithDuration;

    // A new, uninitialised object of the receiver's own class, for copies
    // and reverses. Every ease class answers it; copy() checks the answer.
    virtual VXActionEase* makeBlank() const { return new VXActionEase; }
    // The inner action's reverse as an interval action (null when it has
    // none), autoreleased.
    VXActionInterval* otherReversed() const;
    // Initialises a blank made by makeBlank(): the new reference, or null.
    template <class Init>
    static VXActionEase* initBlank(VXActionEase* blank, Init&& init);
    // makeBlank(), checked to be of the receiver's class.
    VXActionEase* checkedBlank(const char* what) const;

    VXRef<VXActionInterval> other_;
};

// ---------------------------------------------------------------------------
// By rate: power curves.
class VXEaseRateAction : public VXActionEase {
public:
    // Rate 0.
    static VXEaseRateAction* actionWithAction(VXActionInterval* action);
    static VXEaseRateAction* actionWithAction(VXActionInterval* action, float rate);
    // initWithAction(), then the rate.
    virtual bool initWithAction(VXActionInterval* action, float rate);
    using VXActionEase::initWithAction;

    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

    // Same class, a copy of the inner action, the same rate.
    VXObject* copy() override;
    // Same class around the inner action's reverse, rate 1/rate.
    VXFiniteTimeAction* reverse() override;

    VXEaseRateAction() = default;

protected:
    ~VXEaseRateAction() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseRateAction; }
    // The receiver's class around the inner action's reverse, with the rate.
    VXFiniteTimeAction* reverseWithRate(float rate);

    float rate_ = 0.0f;
};

// powf(t, rate).
class VXEaseIn : public VXEaseRateAction {
public:
    static VXEaseIn* actionWithAction(VXActionInterval* action);
    static VXEaseIn* actionWithAction(VXActionInterval* action, float rate);
    void update(vxTime t) override;
    VXEaseIn() = default;

protected:
    ~VXEaseIn() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseIn; }
};

// powf(t, 1/rate).
class VXEaseOut : public VXEaseRateAction {
public:
    static VXEaseOut* actionWithAction(VXActionInterval* action);
    static VXEaseOut* actionWithAction(VXActionInterval* action, float rate);
    void update(vxTime t) override;
    VXEaseOut() = default;

protected:
    ~VXEaseOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseOut; }
};

// 0.5 powf(2t, rate) in the first half; the second half takes a power of
// (2t - 2), a negative base, so the curve is meant for whole-number rates.
class VXEaseInOut : public VXEaseRateAction {
public:
    static VXEaseInOut* actionWithAction(VXActionInterval* action);
    static VXEaseInOut* actionWithAction(VXActionInterval* action, float rate);
    void update(vxTime t) override;
    // Same class, same rate.
    VXFiniteTimeAction* reverse() override;
    VXEaseInOut() = default;

protected:
    ~VXEaseInOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseInOut; }
};

// ---------------------------------------------------------------------------
// Exponential.

// 0 at 0; else 2^(10 (t - 1)) - 0.001 (so 0.999 at 1).
class VXEaseExponentialIn : public VXActionEase {
public:
    static VXEaseExponentialIn* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseExponentialOut.
    VXFiniteTimeAction* reverse() override;
    VXEaseExponentialIn() = default;

protected:
    ~VXEaseExponentialIn() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseExponentialIn; }
};

// 1 at 1; else 1 - 2^(-10 t).
class VXEaseExponentialOut : public VXActionEase {
public:
    static VXEaseExponentialOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseExponentialIn.
    VXFiniteTimeAction* reverse() override;
    VXEaseExponentialOut() = default;

protected:
    ~VXEaseExponentialOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseExponentialOut; }
};

// No special ends: 0.00048828125 at 0, 0.99951171875 at 1.
class VXEaseExponentialInOut : public VXActionEase {
public:
    static VXEaseExponentialInOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    VXEaseExponentialInOut() = default;

protected:
    ~VXEaseExponentialInOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseExponentialInOut; }
};

// ---------------------------------------------------------------------------
// Sine.

class VXEaseSineIn : public VXActionEase {
public:
    static VXEaseSineIn* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseSineOut.
    VXFiniteTimeAction* reverse() override;
    VXEaseSineIn() = default;

protected:
    ~VXEaseSineIn() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseSineIn; }
};

class VXEaseSineOut : public VXActionEase {
public:
    static VXEaseSineOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseSineIn.
    VXFiniteTimeAction* reverse() override;
    VXEaseSineOut() = default;

protected:
    ~VXEaseSineOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseSineOut; }
};

class VXEaseSineInOut : public VXActionEase {
public:
    static VXEaseSineInOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    VXEaseSineInOut() = default;

protected:
    ~VXEaseSineInOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseSineInOut; }
};

// ---------------------------------------------------------------------------
// Elastic: a decaying oscillation of the given period (in units of
// progress). Exactly 0 and 1 pass through unchanged.
class VXEaseElastic : public VXActionEase {
public:
    // Period 0.3.
    static VXEaseElastic* actionWithAction(VXActionInterval* action);
    static VXEaseElastic* actionWithAction(VXActionInterval* action, float period);
    // Period 0.3.
    bool initWithAction(VXActionInterval* action) override;
    virtual bool initWithAction(VXActionInterval* action, float period);

    float period() const { return period_; }
    void setPeriod(float period) { period_ = period; }

    // Same class, a copy of the inner action, the same period.
    VXObject* copy() override;
    // Fails "Override me" and gives no action; the three forms override it.
    VXFiniteTimeAction* reverse() override;

    // The update of every form: exactly 0 and 1 pass through unchanged, any
    // other t through the form's curve.
    void update(vxTime t) override;

    VXEaseElastic() = default;

protected:
    ~VXEaseElastic() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseElastic; }
    // The receiver's class around the inner action's reverse, same period.
    VXFiniteTimeAction* reverseSameClass();
    // What the form passes on for a t strictly between 0 and 1: t itself
    // here; each form's curve at its period.
    virtual float curveAt(float t);

    float period_ = 0.0f;
};

// A period of 0 would divide by zero: the In and Out forms then oscillate
// with the default period 0.3 (the stored period stays 0).
class VXEaseElasticIn : public VXEaseElastic {
public:
    static VXEaseElasticIn* actionWithAction(VXActionInterval* action);
    static VXEaseElasticIn* actionWithAction(VXActionInterval* action, float period);
    // A VXEaseElasticOut with the same period.
    VXFiniteTimeAction* reverse() override;
    VXEaseElasticIn() = default;

protected:
    ~VXEaseElasticIn() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseElasticIn; }
    float curveAt(float t) override;
};

class VXEaseElasticOut : public VXEaseElastic {
public:
    static VXEaseElasticOut* actionWithAction(VXActionInterval* action);
    static VXEaseElasticOut* actionWithAction(VXActionInterval* action, float period);
    // A VXEaseElasticIn with the same period.
    VXFiniteTimeAction* reverse() override;
    VXEaseElasticOut() = default;

protected:
    ~VXEaseElasticOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseElasticOut; }
    float curveAt(float t) override;
};

// A period of 0 becomes 0.3 x 1.5 (0.45000002) at the first update strictly
// between 0 and 1, and stays in the object.
class VXEaseElasticInOut : public VXEaseElastic {
public:
    static VXEaseElasticInOut* actionWithAction(VXActionInterval* action);
    static VXEaseElasticInOut* actionWithAction(VXActionInterval* action, float period);
    // Same class, same period.
    VXFiniteTimeAction* reverse() override;
    VXEaseElasticInOut() = default;

protected:
    ~VXEaseElasticInOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseElasticInOut; }
    float curveAt(float t) override;
};

// ---------------------------------------------------------------------------
// Bounce.
class VXEaseBounce : public VXActionEase {
public:
    static VXEaseBounce* actionWithAction(VXActionInterval* action);
    // The bounce curve: 0 at 0, exactly 1 at 1, four arcs between.
    float bounceTime(float t);
    VXEaseBounce() = default;

protected:
    ~VXEaseBounce() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseBounce; }
};

class VXEaseBounceIn : public VXEaseBounce {
public:
    static VXEaseBounceIn* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseBounceOut.
    VXFiniteTimeAction* reverse() override;
    VXEaseBounceIn() = default;

protected:
    ~VXEaseBounceIn() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseBounceIn; }
};

class VXEaseBounceOut : public VXEaseBounce {
public:
    static VXEaseBounceOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseBounceIn.
    VXFiniteTimeAction* reverse() override;
    VXEaseBounceOut() = default;

protected:
    ~VXEaseBounceOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseBounceOut; }
};

class VXEaseBounceInOut : public VXEaseBounce {
public:
    static VXEaseBounceInOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    VXEaseBounceInOut() = default;

protected:
    ~VXEaseBounceInOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseBounceInOut; }
};

// ---------------------------------------------------------------------------
// Back: overshoots (the In form dips below 0 early, the Out form passes 1
// late).
class VXEaseBackIn : public VXActionEase {
public:
    static VXEaseBackIn* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseBackOut.
    VXFiniteTimeAction* reverse() override;
    VXEaseBackIn() = default;

protected:
    ~VXEaseBackIn() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseBackIn; }
};

class VXEaseBackOut : public VXActionEase {
public:
    static VXEaseBackOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    // A VXEaseBackIn.
    VXFiniteTimeAction* reverse() override;
    VXEaseBackOut() = default;

protected:
    ~VXEaseBackOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseBackOut; }
};

class VXEaseBackInOut : public VXActionEase {
public:
    static VXEaseBackInOut* actionWithAction(VXActionInterval* action);
    void update(vxTime t) override;
    VXEaseBackInOut() = default;

protected:
    ~VXEaseBackInOut() override = default;
    VXActionEase* makeBlank() const override { return new VXEaseBackInOut; }
};
