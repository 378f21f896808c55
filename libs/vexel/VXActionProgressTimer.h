// The actions that animate a progress timer's percentage: VXProgressTo from
// wherever the timer stands to a target percentage, VXProgressFromTo between
// two given percentages.
//
// The target is any object that answers "percentage" by name
// (valueForKey / setValueForKey); in practice a VXProgressTimer. Another
// target fails the object's assertion for an unknown key.
#pragma once

#include "VXIntervalAction.h"

class VXProgressTo : public VXActionInterval {
public:
    static VXProgressTo* actionWithDuration(vxTime duration, float percent);
    virtual bool initWithDuration(vxTime duration, float percent);

    // The same class, duration and target percentage.
    VXObject* copy() override;
    // Starts from the target's percentage; a full timer (exactly 100)
    // starts from 0, so a repeated action fills it again from empty.
    void startWithTarget(VXObject* target) override;
    // from + (to - from) * t.
    void update(vxTime t) override;

    float to() const { return to_; }
    float from() const { return from_; }

    VXProgressTo() = default;

protected:
    ~VXProgressTo() override = default;
    using VXActionInterval::initWithDuration;

    float to_ = 0.0f;
    float from_ = 0.0f;
};

class VXProgressFromTo : public VXActionInterval {
public:
    static VXProgressFromTo* actionWithDuration(vxTime duration, float fromPercentage, float toPercentage);
    virtual bool initWithDuration(vxTime duration, float fromPercentage, float toPercentage);

    // The same class, duration and both percentages.
    VXObject* copy() override;
    // The same duration, from the target percentage back to the start one.
    VXFiniteTimeAction* reverse() override;
    // from + (to - from) * t.
    void update(vxTime t) override;

    float to() const { return to_; }
    float from() const { return from_; }

    VXProgressFromTo() = default;

protected:
    ~VXProgressFromTo() override = default;
    using VXActionInterval::initWithDuration;

    float to_ = 0.0f;
    float from_ = 0.0f;
};
