// Frame-by-frame animation data: VXAnimation, an ordered list of sprite
// frames shown for the same delay each, and VXAnimationCache, the shared
// store of animations by name. The action that plays an animation on a
// sprite is VXAnimate (VXAnimationAction.h).
#pragma once

#include <map>
#include <string>

#include "Support/CGGeometry.h"
#include "Support/vxArray.h"
#include "Support/vxObject.h"

class VXSpriteFrame;
class VXTexture2D;

class VXAnimation : public VXObject {
public:
    VXAnimation() = default;

    // New autoreleased animations; the caller does not hold them.
    static VXAnimation* animation();
    static VXAnimation* animationWithFrames(VXArray* frames);
    static VXAnimation* animationWithFrames(VXArray* frames, float delay);

    // No frames, delay 0.
    virtual bool init();
    virtual bool initWithFrames(VXArray* frames);
    // The delay, and a new array with the elements of `frames` (none gives an
    // empty list): later changes to the caller's array don't reach it.
    virtual bool initWithFrames(VXArray* frames, float delay);

    // Appends a frame (null: nothing).
    void addFrame(VXSpriteFrame* frame);
    // A frame of the whole image file's texture, loaded or found by the shared
    // texture cache; nothing when the texture can't be had.
    void addFrameWithFilename(const std::string& filename);
    // A frame of the texture and rect (points).
    void addFrameWithTexture(VXTexture2D* texture, CGRect rect);

    VXArray* frames() const { return frames_.get(); }
    void setFrames(VXArray* frames) { frames_ = frames; }
    float delay() const { return delay_; }
    void setDelay(float delay) { delay_ = delay; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // "<VXAnimation = 0x... | frames=%d, delay:%f>".
    std::string description() const override;

protected:
    ~VXAnimation() override = default;

    std::string name_;
    float delay_ = 0.0f;
    VXRef<VXArray> frames_;
};

class VXAnimationCache : public VXObject {
public:
    // The shared cache, made on first use; the purge releases it (and every
    // animation only it holds) and the next access makes a new, empty one.
    // The director's end and purge run the purge.
    static VXAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    // Fails "Attempted to allocate a second instance of a singleton." while
    // the shared cache exists.
    VXAnimationCache();
    virtual bool init();

    // Stores the animation under the name, replacing (and releasing) any
    // animation stored there. A null animation is not stored.
    void addAnimation(VXAnimation* animation, const std::string& name);
    // An empty name, or one not stored: nothing.
    void removeAnimationByName(const std::string& name);
    // The stored animation, or null (nothing is logged).
    VXAnimation* animationByName(const std::string& name);

    size_t count() const { return animations_.size(); }

    // "<VXAnimationCache = 0x... | num of animations =  %i>".
    std::string description() const override;

protected:
    ~VXAnimationCache() override;

private:
    std::map<std::string, VXRef<VXAnimation>> animations_;
};
