// VXAnimate: the interval action that plays an animation on a sprite, one
// frame per equal slice of its duration, and can put back the frame the
// sprite showed before it started. A looping animation is a VXAnimate inside
// a repeat-forever action.
#pragma once

#include "VXAnimation.h"
#include "VXIntervalAction.h"
#include "VXSpriteFrame.h"

class VXAnimate : public VXActionInterval {
public:
    VXAnimate() = default;

    // New autoreleased actions. Without a duration the duration is the
    // number of frames times the animation's delay, taken now; restoring is
    // on unless said.
    static VXAnimate* actionWithAnimation(VXAnimation* animation);
    static VXAnimate* actionWithAnimation(VXAnimation* animation, bool restoreOriginalFrame);
    // The frames spread evenly over the duration, whatever the delay.
    static VXAnimate* actionWithDuration(vxTime duration, VXAnimation* animation, bool restoreOriginalFrame);

    // Each asserts "Animate: argument Animation must be non-nil".
    virtual bool initWithAnimation(VXAnimation* animation);
    virtual bool initWithAnimation(VXAnimation* animation, bool restoreOriginalFrame);
    using VXActionInterval::initWithDuration;
    virtual bool initWithDuration(vxTime duration, VXAnimation* animation, bool restoreOriginalFrame);

    // A new, unstarted action of the same class with the same duration, the
    // same animation (shared) and flag.
    VXObject* copy() override;
    // The interval start; with restoring on, the sprite's displayed frame is
    // kept.
    void startWithTarget(VXObject* target) override;
    // Shows frame floor(t * n), the last one from t = (n - 1) / n on. An
    // animation without frames shows nothing.
    void update(vxTime t) override;
    // With restoring on, the kept frame goes back; then the base stop.
    void stop() override;
    // Copies of the frames from last to first, same delay, duration and flag.
    VXFiniteTimeAction* reverse() override;

    VXAnimation* animation() const { return animation_.get(); }
    void setAnimation(VXAnimation* animation) { animation_ = animation; }
    bool restoreOriginalFrame() const { return restoreOriginalFrame_; }
    // The frame kept by the last start (null when restoring is off).
    VXSpriteFrame* origFrame() const { return origFrame_.get(); }

    // The frame index an update of progress t shows among n frames: t * n
    // cut toward zero, clamped to 0 .. n - 1 (negative or NaN progress gives
    // 0). n must not be 0.
    static uint32_t frameIndexForProgress(vxTime t, uint32_t n);

protected:
    ~VXAnimate() override = default;

    VXRef<VXAnimation> animation_;
    VXRef<VXSpriteFrame> origFrame_;
    bool restoreOriginalFrame_ = false;
};
