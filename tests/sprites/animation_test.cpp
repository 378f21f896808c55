// Animations, the animation cache and the animate action: frame indices
// over time (including progress out of range and animations without
// frames), the frame restored on stop, copies and reverses of the animate
// and flip actions, and the shared cache.
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

#include "VXAnimationAction.h"
#include "VXFlipActions.h"
#include "VXRepeatSpeedFollow.h"
#include "spriteFixture.h"

namespace {

// Checks the animate action by driving it in two ways: by hand, through startWithTarget, update
// with a progress and stop, or with runAction and ticks of the shared scheduler. The fixture cuts
// the animation's frames from the texture's row at y 0 and gives sprites a picture from y 16, so
// shownFrame can tell an animation frame from the sprite's own picture. The texture is made in
// SetUp after the base fixture is ready and let go before the base is torn down. Later tests cover
// copies and reverses, the flip actions, the frame list an animation holds and the shared cache.
class AnimationTest : public SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the texture would be made on a fixture that is not ready.
        if (HasFatalFailure()) return;
        tex_ = blankTexture(128, 32);
    }
    void TearDown() override {
        // Members are destroyed only after TearDown has returned, so the reference is dropped by
        // hand to let go of the texture before the base fixture ends.
        tex_ = nullptr;
        SpriteFixture::TearDown();
    }

    // n frames of 16 x 16 side by side in the texture's first row.
    VXAnimation* animation(uint32_t n, float delay) {
        VXArray* frames = VXArray::array();
        // Frame i starts at x = 16 * i, so the 128 pixel wide texture has room for n up to 8.
        for (uint32_t i = 0; i < n; ++i)
            frames->addObject(VXSpriteFrame::frameWithTexture(tex_, CGRectMake(16.0f * float(i), 0, 16, 16)));
        return VXAnimation::animationWithFrames(frames, delay);
    }
    static VXSpriteFrame* frameAt(VXAnimation* a, uint32_t i) {
        return static_cast<VXSpriteFrame*>(a->frames()->objectAtIndex(i));
    }
    // The index of the animation's frame the sprite shows, or -1.
    static int shownFrame(VXSprite* s, VXAnimation* a) {
        for (uint32_t i = 0; i < a->frames()->count(); ++i)
            if (s->isFrameDisplayed(frameAt(a, i))) return int(i);
        return -1;
    }
    // A sprite showing its own picture, not one of the animation's frames;
    // running, so that the action manager steps its actions.
    VXSprite* sprite() {
        // The rect is 32 wide and starts at y 16, while the animation's frames are 16 wide at y 0,
        // so shownFrame gives -1 until a frame is shown.
        VXSprite* s = VXSprite::spriteWithTexture(tex_, CGRectMake(0, 16, 32, 16));
        s->onEnter();
        return s;
    }
    static void tick(vxTime dt) { VXScheduler::sharedScheduler()->tick(dt); }

    VXRef<VXTexture2D> tex_;
};

TEST_F(AnimationTest, FramesOverTime) {
    VXAnimation* walk = animation(4, 0.1f);
    VXAnimate* animate = VXAnimate::actionWithAnimation(walk);
    EXPECT_FLOAT_EQ(animate->duration(), 4.0f * 0.1f);
    EXPECT_TRUE(animate->restoreOriginalFrame());
    VXSprite* s = sprite();
    animate->startWithTarget(s);
    // The times are progress from 0 to 1, not seconds. The index is t * 4 cut down to a whole
    // number: 0.49 gives 1.96 and so frame 1, 0.5 gives 2. At 1.0 the product is 4, one past the
    // end, and the last frame stays.
    const struct {
        float t;
        int frame;
    } table[] = {{0.0f, 0},  {0.24f, 0}, {0.25f, 1}, {0.49f, 1}, {0.5f, 2},
                 {0.74f, 2}, {0.75f, 3}, {0.99f, 3}, {1.0f, 3}};
    for (const auto& row : table) {
        animate->update(row.t);
        EXPECT_EQ(shownFrame(s, walk), row.frame) << "t = " << row.t;
    }
}

TEST_F(AnimationTest, OutOfRangeProgressIsClampedBeforeItBecomesAnIndex) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a negative, infinite or NaN float to an unsigned index is undefined in C++, so
    // the limits must be applied while the value is still a float. NaN compares false with
    // everything and has to end at 0. 0.999999 of 4 is 3.999996 and gives 3.
    const struct {
        float t;
        uint32_t n, index;
    } table[] = {{-0.5f, 4, 0},     {-inf, 4, 0}, {nan, 4, 0},  {1.5f, 4, 3},  {inf, 4, 3},    {1e30f, 4, 3},
                 {0.999999f, 4, 3}, {0.5f, 1, 0}, {1.0f, 1, 0}, {0.3f, 10, 3}, {1e-30f, 7, 0}, {0.5f, 1000, 500}};
    for (const auto& row : table)
        EXPECT_EQ(VXAnimate::frameIndexForProgress(row.t, row.n), row.index) << row.t << " of " << row.n;

    // Through the action: a progress past the end shows the last frame.
    VXAnimation* walk = animation(3, 0.1f);
    // Not restoring, so what the sprite shows comes from the updates alone.
    VXAnimate* animate = VXAnimate::actionWithAnimation(walk, false);
    VXSprite* s = sprite();
    animate->startWithTarget(s);
    animate->update(7.0f);
    EXPECT_EQ(shownFrame(s, walk), 2);
    animate->update(-3.0f);
    EXPECT_EQ(shownFrame(s, walk), 0);
}

TEST_F(AnimationTest, AGivenDurationSpreadsTheFramesEvenly) {
    VXAnimation* walk = animation(4, 0.1f);
    // The given 2 seconds replace the 4 * 0.1 the animation's delay would make, so each of the
    // four frames lasts 0.5 seconds.
    VXAnimate* animate = VXAnimate::actionWithDuration(2.0f, walk, false);
    EXPECT_FLOAT_EQ(animate->duration(), 2.0f);
    VXSprite* s = sprite();
    s->runAction(animate);
    tick(0);  // the first step counts no time
    // The time adds up over the rows: 0, 0.49, 0.51, 1.01, 1.51 and 2.00 seconds. At 0.51 the
    // progress is 0.255, times 4 is 1.02, which is frame 1.
    const struct {
        float dt;
        int frame;
    } steps[] = {{0.0f, 0}, {0.49f, 0}, {0.02f, 1}, {0.5f, 2}, {0.5f, 3}, {0.49f, 3}};
    for (const auto& step : steps) {
        // The first row looks at the state the zero tick above left, without stepping again.
        if (step.dt > 0) tick(step.dt);
        EXPECT_EQ(shownFrame(s, walk), step.frame) << "after " << step.dt;
    }
}

TEST_F(AnimationTest, TheOriginalFrameComesBackOnStop) {
    VXAnimation* walk = animation(4, 0.1f);
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restoring" : "not restoring");
        // Run to its end by the action manager.
        VXSprite* s = sprite();
        const CGRect original = s->textureRect();
        s->runAction(VXAnimate::actionWithAnimation(walk, restore));
        tick(0);
        // Ten steps make 0.5 seconds, past the 0.4 the animation lasts, so the manager ends and
        // removes the action itself.
        for (int i = 0; i < 10; ++i) tick(0.05f);
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
        if (restore) {
            EXPECT_TRUE(vxRectIs(s->textureRect(), original.origin.x, original.origin.y, original.size.width,
                                 original.size.height));
            EXPECT_EQ(shownFrame(s, walk), -1);
        } else {
            EXPECT_EQ(shownFrame(s, walk), 3);
        }

        // Stopped early.
        VXSprite* t = sprite();
        // The flip is set before the start to show that neither showing frames nor putting the old
        // one back changes it.
        t->setFlipX(true);
        VXAnimate* animate = VXAnimate::actionWithAnimation(walk, restore);
        animate->startWithTarget(t);
        // The frame to put back is captured at the start, and only when restoring was asked for.
        EXPECT_EQ(animate->origFrame() != nullptr, restore);
        // 0.6 * 4 is 2.4, frame 2.
        animate->update(0.6f);
        EXPECT_EQ(shownFrame(t, walk), 2);
        animate->stop();
        EXPECT_EQ(shownFrame(t, walk), restore ? -1 : 2);
        // y 16 is the row of the sprite's own picture, y 0 that of the animation's frames.
        EXPECT_EQ(t->textureRect().origin.y, restore ? 16.0f : 0.0f);
        EXPECT_TRUE(t->flipX());
    }
}

TEST_F(AnimationTest, AFrameAlreadyShownIsNotSetAgain) {
    VXAnimation* walk = animation(2, 0.1f);
    VXAnimate* animate = VXAnimate::actionWithAnimation(walk, false);
    VXSprite* s = sprite();
    animate->startWithTarget(s);
    // With two frames, 0.1 and 0.3 both fall on frame 0 (0.2 and 0.6), and 0.6 is the first to
    // reach frame 1 (1.2).
    animate->update(0.1f);
    ASSERT_EQ(shownFrame(s, walk), 0);
    // Change what showing the frame again would undo, keeping its rect.
    s->setTextureRectInPixels(s->textureRectInPixels(), false, CGSizeMake(99, 99));
    animate->update(0.3f);
    // Setting frame 0 again would have brought the size back to 16 x 16; the 99 x 99 shows it was
    // left alone.
    EXPECT_TRUE(vxNear2(s->contentSizeInPixels().width, s->contentSizeInPixels().height, 99, 99));
    animate->update(0.6f);
    EXPECT_EQ(shownFrame(s, walk), 1);
    EXPECT_TRUE(vxNear2(s->contentSizeInPixels().width, s->contentSizeInPixels().height, 16, 16));
}

TEST_F(AnimationTest, AnAnimationWithoutFramesShowsNothing) {
    VXAnimation* empty = VXAnimation::animation();
    EXPECT_EQ(empty->frames()->count(), 0u);
    EXPECT_EQ(empty->delay(), 0.0f);
    VXAnimate* animate = VXAnimate::actionWithAnimation(empty);
    // No frames, no time: the smallest duration instead of 0.
    EXPECT_FLOAT_EQ(animate->duration(), 1.1920929e-07f);
    VXSprite* s = sprite();
    const CGRect original = s->textureRect();
    s->runAction(animate);
    tick(0);
    tick(0.1f);
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
    EXPECT_TRUE(
        vxRectIs(s->textureRect(), original.origin.x, original.origin.y, original.size.width, original.size.height));
    // Updated by hand at any progress, still nothing.
    VXAnimate* again = VXAnimate::actionWithDuration(1.0f, empty, false);
    again->startWithTarget(s);
    // This action doesn't restore, so an unchanged rect means the updates themselves set nothing,
    // rather than that stop repaired it.
    for (float t : {0.0f, 0.5f, 1.0f, 2.0f}) again->update(t);
    again->stop();
    EXPECT_TRUE(
        vxRectIs(s->textureRect(), original.origin.x, original.origin.y, original.size.width, original.size.height));
    // With no frames the last index, n - 1, would wrap round to 4294967295. The 0 returned is not
    // a valid index either, so a caller has to check for an empty list itself.
    EXPECT_EQ(VXAnimate::frameIndexForProgress(0.5f, 0), 0u);
}

TEST_F(AnimationTest, ALoopCapturesTheFrameShownAtEachStartAndRestoresNone) {
    VXAnimation* walk = animation(2, 0.1f);
    VXSprite* s = sprite();
    VXAnimate* animate = VXAnimate::actionWithAnimation(walk, true);
    s->runAction(VXRepeatForever::actionWithAction(animate));
    tick(0);
    // One loop lasts 2 * 0.1 seconds and the seven steps make 0.35, so the action has started a
    // second time and is part of the way through.
    for (int i = 0; i < 7; ++i) tick(0.05f);
    // Restarted without a stop: the frame kept is the last one of the loop
    // before.
    ASSERT_NE(animate->origFrame(), nullptr);
    // x 16 is frame 1: the second start captured what the first loop left showing, and the
    // sprite's own picture is no longer kept.
    EXPECT_TRUE(vxRectIs(animate->origFrame()->rect(), 16, 0, 16, 16));
    // Whether or not stopping puts the kept frame back, the sprite ends on one of the animation's
    // frames.
    s->stopAllActions();
    EXPECT_NE(shownFrame(s, walk), -1);
}

TEST_F(AnimationTest, CopiesAndReversesOfTheAnimateAndFlipActions) {
    VXAnimation* walk = animation(3, 0.25f);
    // 1.5 differs from the natural 3 * 0.25 = 0.75, so a copy or reverse that worked out its
    // duration from the animation again would be caught.
    VXAnimate* animate = VXAnimate::actionWithDuration(1.5f, walk, false);
    animate->setTag(7);
    VXSprite* s = sprite();
    animate->startWithTarget(s);

    // The caller owns what copy returns; adopt takes that reference over, so it is released with
    // the variable. The results of reverse are used below as plain pointers and not released.
    VXRef<VXAnimate> copy = VXRef<VXAnimate>::adopt(static_cast<VXAnimate*>(animate->copy()));
    EXPECT_EQ(typeid(*copy.get()), typeid(VXAnimate));
    EXPECT_EQ(copy->animation(), walk);  // shared, not copied
    EXPECT_FLOAT_EQ(copy->duration(), 1.5f);
    EXPECT_FALSE(copy->restoreOriginalFrame());
    // The tag, target and captured frame belong to the action that was started, so the copy begins
    // without them.
    EXPECT_EQ(copy->tag(), -1);
    EXPECT_EQ(copy->target(), nullptr);
    EXPECT_EQ(copy->origFrame(), nullptr);

    VXFiniteTimeAction* reversed = animate->reverse();
    ASSERT_NE(reversed, nullptr);
    ASSERT_EQ(typeid(*reversed), typeid(VXAnimate));
    auto* r = static_cast<VXAnimate*>(reversed);
    EXPECT_FLOAT_EQ(r->duration(), 1.5f);
    EXPECT_FALSE(r->restoreOriginalFrame());
    EXPECT_NE(r->animation(), walk);
    EXPECT_FLOAT_EQ(r->animation()->delay(), 0.25f);
    ASSERT_EQ(r->animation()->frames()->count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        VXSpriteFrame* f = frameAt(r->animation(), i);
        // Frame i of the reverse matches frame 2 - i: 0 with 2, 1 with 1, 2 with 0. The frame
        // objects are new but share the texture.
        VXSpriteFrame* original = frameAt(walk, 2 - i);
        EXPECT_NE(f, original);  // copies (C', B', A')
        EXPECT_EQ(f->texture(), original->texture());
        EXPECT_TRUE(CGRectEqualToRect(f->rectInPixels(), original->rectInPixels()));
    }
    VXAnimate* restoring = VXAnimate::actionWithAnimation(walk);
    auto* rr = static_cast<VXAnimate*>(restoring->reverse());
    EXPECT_TRUE(rr->restoreOriginalFrame());
    EXPECT_FLOAT_EQ(rr->duration(), 0.75f);

    // The flips: a copy keeps the flag, a reverse negates it, both of the
    // receiver's exact class.
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        VXFlipX* fx = VXFlipX::actionWithFlipX(flag);
        fx->setTag(3);
        VXRef<VXObject> fxCopy = VXRef<VXObject>::adopt(fx->copy());
        ASSERT_EQ(typeid(*fxCopy.get()), typeid(VXFlipX));
        EXPECT_EQ(static_cast<VXFlipX*>(fxCopy.get())->flipX(), flag);
        EXPECT_EQ(static_cast<VXFlipX*>(fxCopy.get())->tag(), -1);
        VXFiniteTimeAction* fxRev = fx->reverse();
        ASSERT_EQ(typeid(*fxRev), typeid(VXFlipX));
        EXPECT_EQ(static_cast<VXFlipX*>(fxRev)->flipX(), !flag);
        EXPECT_EQ(fxRev->duration(), 0.0f);

        VXFlipY* fy = VXFlipY::actionWithFlipY(flag);
        VXRef<VXObject> fyCopy = VXRef<VXObject>::adopt(fy->copy());
        ASSERT_EQ(typeid(*fyCopy.get()), typeid(VXFlipY));
        EXPECT_EQ(static_cast<VXFlipY*>(fyCopy.get())->flipY(), flag);
        VXFiniteTimeAction* fyRev = fy->reverse();
        ASSERT_EQ(typeid(*fyRev), typeid(VXFlipY));
        EXPECT_EQ(static_cast<VXFlipY*>(fyRev)->flipY(), !flag);
    }
}

// A subclass that makes no copy of its own.
class MirrorOnce : public VXFlipX {
protected:
    // Being protected, it keeps instances off the stack and from being deleted directly; the test
    // lets its own go with release.
    ~MirrorOnce() override = default;
};

TEST_F(AnimationTest, TheFlipsReverseIntoTheirOwnClassWhateverTheReceiver) {
    auto* m = new MirrorOnce();
    ASSERT_TRUE(m->initWithFlipX(true));
    // The reverse is built as a plain VXFlipX and not through copy, so it works for a subclass
    // that copy refuses.
    VXFiniteTimeAction* r = m->reverse();
    EXPECT_EQ(typeid(*r), typeid(VXFlipX));
    EXPECT_FALSE(static_cast<VXFlipX*>(r)->flipX());
    // Copying it as a plain flip would lose its class: refused.
    EXPECT_VXASSERT(m->copy(), "MirrorOnce must override copy");
    m->release();
}

TEST_F(AnimationTest, FlipsMirrorTheTargetSpriteWhenTheyStart) {
    VXSprite* s = sprite();
    s->runAction(VXFlipX::actionWithFlipX(true));
    // No tick has run yet: the flip takes effect within runAction.
    EXPECT_TRUE(s->flipX());
    EXPECT_FALSE(s->flipY());
    s->runAction(VXFlipY::actionWithFlipY(true));
    EXPECT_TRUE(s->flipY());
    // The reverse undoes it.
    VXFlipX* flip = VXFlipX::actionWithFlipX(true);
    // Only the reverse runs here, never flip itself. It sets the flag to false, undoing the flip
    // run at the top.
    s->runAction(flip->reverse());
    EXPECT_FALSE(s->flipX());
    // Flips have no duration, so a step of no time is enough to finish them.
    tick(0);
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
    // Other targets are left alone.
    VXNode* plain = VXNode::node();
    plain->onEnter();
    plain->runAction(VXFlipX::actionWithFlipX(true));
    plain->runAction(VXAnimate::actionWithAnimation(animation(2, 0.1f)));
    tick(0);
    // One second is well past the 0.2 the animation lasts, so the action also ends on a node that
    // can't show frames.
    tick(1);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, AnimationsHoldACopyOfTheirFrameList) {
    VXArray* frames = VXArray::array();
    frames->addObject(VXSpriteFrame::frameWithTexture(tex_, CGRectMake(0, 0, 1, 1)));
    VXAnimation* a = VXAnimation::animationWithFrames(frames, 0.5f);
    // Added to the caller's array after the animation was made, so the animation must not see it.
    frames->addObject(VXSpriteFrame::frameWithTexture(tex_, CGRectMake(0, 0, 2, 2)));
    EXPECT_EQ(a->frames()->count(), 1u);
    EXPECT_EQ(VXAnimation::animationWithFrames(frames)->delay(), 0.0f);
    EXPECT_EQ(VXAnimation::animationWithFrames(nullptr, 1.0f)->frames()->count(), 0u);

    a->addFrame(VXSpriteFrame::frameWithTexture(tex_, CGRectMake(0, 0, 3, 3)));
    a->addFrameWithTexture(tex_, CGRectMake(4, 4, 4, 4));
    // A null frame is skipped, as is the file that can't be found below. The four counted are the
    // 1 x 1 from the start, the 3 x 3, the 4 x 4 and step.png.
    a->addFrame(nullptr);
    writePNG("step.png", 12, 6, VXRGBA{9, 9, 9, 255});
    a->addFrameWithFilename("step.png");
    {
        VXLogCapture log;
        a->addFrameWithFilename("missing.png");
    }
    ASSERT_EQ(a->frames()->count(), 4u);
    // Frames are appended in order, so the one from the file is last; its rect covers the whole 12
    // x 6 picture.
    VXSpriteFrame* fromFile = frameAt(a, 3);
    EXPECT_TRUE(vxRectIs(fromFile->rect(), 0, 0, 12, 6));
    EXPECT_NE(fromFile->texture(), nullptr);
    a->setName("walk");
    EXPECT_EQ(a->name(), "walk");
    EXPECT_EQ(a->description(), vxFormat("<VXAnimation = %08X | frames=4, delay:0.500000>", vxAddr(a)));

    EXPECT_VXASSERT(VXAnimate::actionWithAnimation(nullptr), "Animate: argument Animation must be non-nil");
    EXPECT_VXASSERT(VXAnimate::actionWithAnimation(nullptr, false), "Animate: argument Animation must be non-nil");
    EXPECT_VXASSERT(VXAnimate::actionWithDuration(1, nullptr, false), "Animate: argument Animation must be non-nil");
}

TEST_F(AnimationTest, TheAnimationCache) {
    VXAnimationCache* cache = VXAnimationCache::sharedAnimationCache();
    EXPECT_EQ(VXAnimationCache::sharedAnimationCache(), cache);
    EXPECT_VXASSERT(new VXAnimationCache(), "Attempted to allocate a second instance of a singleton.");

    // Captures from here on, to show that looking up or removing an unknown name is silent and has
    // no effect.
    VXLogCapture log;
    EXPECT_EQ(cache->animationByName("never"), nullptr);
    cache->removeAnimationByName("");
    cache->removeAnimationByName("never");
    EXPECT_TRUE(log.lines.empty());

    // The test's own reference keeps the animation alive once the cache lets go, so its count can
    // still be read.
    VXRef<VXAnimation> first = animation(2, 0.1f);
    cache->addAnimation(first, "run");
    EXPECT_EQ(cache->animationByName("run"), first.get());
    // Taken while the cache holds the animation. Adding another under the same name replaces it,
    // and the count drops by exactly the cache's one reference.
    const uint32_t held = first->retainCount();
    cache->addAnimation(animation(3, 0.1f), "run");
    EXPECT_EQ(first->retainCount(), held - 1);
    EXPECT_EQ(cache->animationByName("run")->frames()->count(), 3u);
    EXPECT_EQ(cache->description(), vxFormat("<VXAnimationCache = %08X | num of animations =  1>", vxAddr(cache)));
    cache->removeAnimationByName("run");
    EXPECT_EQ(cache->count(), 0u);

    cache->addAnimation(first, "keep");
    VXAnimationCache::purgeSharedAnimationCache();
    // Adding it again under "keep" brought the count back to held, and the purge released that
    // reference.
    EXPECT_EQ(first->retainCount(), held - 1);
    // The shared cache is asked for again after the purge, because the earlier pointer may no
    // longer be used.
    EXPECT_EQ(VXAnimationCache::sharedAnimationCache()->count(), 0u);
    EXPECT_EQ(VXAnimationCache::sharedAnimationCache()->animationByName("keep"), nullptr);
}

}  // namespace
