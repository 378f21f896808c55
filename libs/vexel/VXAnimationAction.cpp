/*
 * Turns an interval action's progress into frame changes on a sprite. The factories and shorter
 * initialisers all end in the three-argument initWithDuration, which stores the animation and the
 * restore flag. A start must come before update and stop, because it captures the frame that stop
 * puts back. Each update reads the animation's frame list afresh, so a swapped animation shows at
 * the next update while the duration stays as it was.
 */
#include "VXAnimationAction.h"

#include "VXSprite.h"

namespace {

uint32_t frameCount(const VXAnimation* animation) {
    VXArray* frames = animation ? animation->frames() : nullptr;
    return frames ? frames->count() : 0u;
}

}  // namespace

VXAnimate* VXAnimate::actionWithAnimation(VXAnimation* animation) {
    return vxNewAutoreleased<VXAnimate>([&](VXAnimate* a) { return a->initWithAnimation(animation); });
}

VXAnimate* VXAnimate::actionWithAnimation(VXAnimation* animation, bool restoreOriginalFrame) {
    return vxNewAutoreleased<VXAnimate>(
        [&](VXAnimate* a) { return a->initWithAnimation(animation, restoreOriginalFrame); });
}

VXAnimate* VXAnimate::actionWithDuration(vxTime duration, VXAnimation* animation, bool restoreOriginalFrame) {
    return vxNewAutoreleased<VXAnimate>(
        [&](VXAnimate* a) { return a->initWithDuration(duration, animation, restoreOriginalFrame); });
}

bool VXAnimate::initWithAnimation(VXAnimation* animation) { return initWithAnimation(animation, true); }

bool VXAnimate::initWithAnimation(VXAnimation* animation, bool restoreOriginalFrame) {
    VXAssert(animation != nullptr, "Animate: argument Animation must be non-nil");
    if (!animation) return false;
    // Four frames with a delay of 0.25 give a duration of 1.0; no frames give 0.
    const vxTime duration = static_cast<float>(frameCount(animation)) * animation->delay();
    return initWithDuration(duration, animation, restoreOriginalFrame);
}

bool VXAnimate::initWithDuration(vxTime duration, VXAnimation* animation, bool restoreOriginalFrame) {
    VXAssert(animation != nullptr, "Animate: argument Animation must be non-nil");
    if (!animation) return false;
    if (!VXActionInterval::initWithDuration(duration)) return false;
    restoreOriginalFrame_ = restoreOriginalFrame;
    animation_ = animation;
    origFrame_ = nullptr;
    return true;
}

VXObject* VXAnimate::copy() {
    // The copy below is built as a plain VXAnimate, so a subclass going through here would lose
    // its type and its own fields.
    VX_REQUIRE_EXACT_CLASS(VXAnimate, "copy");
    const vxTime d = duration_;
    VXAnimation* animation = animation_.get();
    const bool restore = restoreOriginalFrame_;
    return vxNewInitialized<VXAnimate>([&](VXAnimate* a) { return a->initWithDuration(d, animation, restore); });
}

void VXAnimate::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);

    // Cleared first, so a restart on a target that isn't a sprite can't keep the frame of an
    // earlier one.
    origFrame_ = nullptr;
    if (restoreOriginalFrame_) {
        if (auto* sprite = dynamic_cast<VXSprite*>(target)) origFrame_ = sprite->displayedFrame();
    }
}

uint32_t VXAnimate::frameIndexForProgress(vxTime t, uint32_t n) {
    if (n == 0) return 0;
    // With n = 4, t = 0.5 gives 2.0 and index 2, while t = 1 gives 4.0, which the end check turns
    // into 3.
    const float position = t * static_cast<float>(n);
    // Not above zero (NaN included): the first frame. At or past the end:
    // the last. In between the product fits the index type.
    if (!(position > 0.0f)) return 0;
    if (position >= static_cast<float>(n)) return n - 1;
    const uint32_t index = static_cast<uint32_t>(position);
    return index < n ? index : n - 1;
}

void VXAnimate::update(vxTime t) {
    auto* sprite = dynamic_cast<VXSprite*>(target_);
    VXArray* frames = animation_ ? animation_->frames() : nullptr;
    const uint32_t n = frames ? frames->count() : 0u;
    // Nothing to show.
    if (!sprite || n == 0) return;

    const uint32_t index = frameIndexForProgress(t, n);
    // The index is below n, so the direct array access stays in bounds. An entry that isn't a
    // sprite frame leaves the sprite as it is.
    auto* frame = dynamic_cast<VXSpriteFrame*>(frames->data->items[index]);
    if (!frame) return;
    // A frame already displayed is not set again.
    if (!sprite->isFrameDisplayed(frame)) sprite->setDisplayFrame(frame);
}

void VXAnimate::stop() {
    if (restoreOriginalFrame_ && origFrame_) {
        // Done before the base stop, so the restore doesn't depend on what that leaves in target_.
        if (auto* sprite = dynamic_cast<VXSprite*>(target_)) sprite->setDisplayFrame(origFrame_);
    }
    VXActionInterval::stop();
}

VXFiniteTimeAction* VXAnimate::reverse() {
    VX_REQUIRE_EXACT_CLASS(VXAnimate, "reverse");
    VXArray* frames = animation_ ? animation_->frames() : nullptr;
    const uint32_t n = frames ? frames->count() : 0u;

    VXArray* reversed = VXArray::arrayWithCapacity(n);
    // The test comes before the decrement, so the unsigned counter never indexes below 0: n = 3
    // visits 2, 1, 0, and n = 0 visits nothing.
    for (uint32_t i = n; i-- > 0;) {
        VXObject* copy = frames->data->items[i]->copy();
        if (!copy) continue;
        reversed->addObject(copy);
        // The array holds its own reference; this drops the one copy() handed over.
        copy->release();
    }

    VXAnimation* animation = VXAnimation::animationWithFrames(reversed, animation_ ? animation_->delay() : 0.0f);
    // The duration is passed on rather than worked out from the delay: three frames of delay 0.1
    // stretched over 2 seconds also take 2 seconds in reverse.
    return VXAnimate::actionWithDuration(duration_, animation, restoreOriginalFrame_);
}
