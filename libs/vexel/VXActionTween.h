// VXActionTween: drives a numeric property of its target, named by a key,
// from one value to another. The property is set through the target's
// setValueForKey(), so any object whose class offers the key can be tweened
// (nodes offer "rotation", "scale", "position.x" and the rest of their table);
// a key the target does not offer fails an assertion.
#pragma once

#include <string>

#include "VXIntervalAction.h"

class VXActionTween : public VXActionInterval {
public:
    static VXActionTween* actionWithDuration(vxTime aDuration, const std::string& key, float from, float to);
    virtual bool initWithDuration(vxTime aDuration, const std::string& key, float from, float to);

    // Same class, duration, key and end values.
    VXObject* copy() override;
    // The interval start, then delta := to - from.
    void startWithTarget(VXObject* target) override;
    // The property becomes to - delta x (1 - t).
    void update(vxTime t) override;
    // Same class, duration and key, from `to` back to `from`.
    VXFiniteTimeAction* reverse() override;

    const std::string& key() const { return key_; }
    float from() const { return from_; }
    float to() const { return to_; }
    float delta() const { return delta_; }

    VXActionTween() = default;

protected:
    ~VXActionTween() override = default;
    using VXActionInterval::initWithDuration;

    std::string key_;
    float from_ = 0.0f;
    float to_ = 0.0f;
    float delta_ = 0.0f;
};
