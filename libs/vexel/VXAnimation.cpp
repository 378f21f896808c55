/*
 * Builds lists of sprite frames with a delay, and keeps such lists by name in one shared store.
 * The factories and short initializers all end in the two-argument initWithFrames, and the ways of
 * adding a frame all end in addFrame. The lock covers the pointer to the shared store, not the map
 * inside it, so callers must keep uses of the map from overlapping across threads.
 */
#include "VXAnimation.h"

#include <mutex>

#include "VXSpriteFrame.h"
#include "VXTexture2D.h"
#include "VXTextureCache.h"

namespace {

VXAnimationCache* g_sharedAnimationCache = nullptr;
// Recursive because sharedAnimationCache holds it while the constructor, on the same thread, takes
// it again; a plain mutex would deadlock there.
std::recursive_mutex g_sharedLock;

}  // namespace

// ---------------------------------------------------------------------------
// VXAnimation

VXAnimation* VXAnimation::animation() {
    return vxNewAutoreleased<VXAnimation>([](VXAnimation* a) { return a->init(); });
}

VXAnimation* VXAnimation::animationWithFrames(VXArray* frames) {
    return vxNewAutoreleased<VXAnimation>([&](VXAnimation* a) { return a->initWithFrames(frames); });
}

VXAnimation* VXAnimation::animationWithFrames(VXArray* frames, float delay) {
    return vxNewAutoreleased<VXAnimation>([&](VXAnimation* a) { return a->initWithFrames(frames, delay); });
}

bool VXAnimation::init() { return initWithFrames(nullptr, 0.0f); }

bool VXAnimation::initWithFrames(VXArray* frames) { return initWithFrames(frames, 0.0f); }

bool VXAnimation::initWithFrames(VXArray* frames, float delay) {
    delay_ = delay;
    VXRef<VXArray> copy = VXRef<VXArray>::adopt(
        vxNewInitialized<VXArray>([frames](VXArray* a) { return frames ? a->initWithArray(frames) : a->init(); }));
    if (!copy) return false;
    setFrames(copy);
    return true;
}

void VXAnimation::addFrame(VXSpriteFrame* frame) {
    // Without a list, as before an init or after setFrames(nullptr), the frame is dropped
    // silently.
    if (!frame || !frames_) return;
    frames_->addObject(frame);
}

void VXAnimation::addFrameWithFilename(const std::string& filename) {
    VXTexture2D* texture = filename.empty() ? nullptr : VXTextureCache::sharedTextureCache()->addImage(filename);
    if (!texture) return;
    const CGSize size = texture->contentSize();
    // The rect starts at the origin and spans the content size: 64 x 32 gives (0, 0, 64, 32).
    addFrame(VXSpriteFrame::frameWithTexture(texture, CGRectMake(0.0f, 0.0f, size.width, size.height)));
}

void VXAnimation::addFrameWithTexture(VXTexture2D* texture, CGRect rect) {
    addFrame(VXSpriteFrame::frameWithTexture(texture, rect));
}

std::string VXAnimation::description() const {
    return vxFormat("<%@ = %08X | frames=%d, delay:%f>", className(), vxAddr(this),
                    frames_ ? int(frames_->count()) : 0, delay_);
}

// ---------------------------------------------------------------------------
// VXAnimationCache

VXAnimationCache* VXAnimationCache::sharedAnimationCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    if (!g_sharedAnimationCache) {
        g_sharedAnimationCache = vxNewInitialized<VXAnimationCache>([](VXAnimationCache* c) { return c->init(); });
    }
    return g_sharedAnimationCache;
}

void VXAnimationCache::purgeSharedAnimationCache() {
    VXAnimationCache* old = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
        old = g_sharedAnimationCache;
        g_sharedAnimationCache = nullptr;
    }
    // Released outside the lock and after the pointer is cleared, so teardown doesn't block other
    // threads, and a request for the shared cache meanwhile gets a new one.
    if (old) old->release();
}

VXAnimationCache::VXAnimationCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    // The shared instance passes this check itself, as the pointer is assigned only after
    // construction and init have finished.
    VXAssert(g_sharedAnimationCache == nullptr, "Attempted to allocate a second instance of a singleton.");
}

bool VXAnimationCache::init() {
    animations_.clear();
    return true;
}

VXAnimationCache::~VXAnimationCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    // After a purge the pointer is null or names a newer cache, which this comparison leaves
    // alone.
    if (g_sharedAnimationCache == this) g_sharedAnimationCache = nullptr;
}

void VXAnimationCache::addAnimation(VXAnimation* animation, const std::string& name) {
    if (!animation) return;
    animations_[name] = animation;
}

void VXAnimationCache::removeAnimationByName(const std::string& name) {
    if (name.empty()) return;
    animations_.erase(name);
}

VXAnimation* VXAnimationCache::animationByName(const std::string& name) {
    auto it = animations_.find(name);
    // The map keeps its own reference and the caller gets a bare pointer, so retain it if it must
    // outlive a replacement, removal or purge.
    return it == animations_.end() ? nullptr : it->second.get();
}

std::string VXAnimationCache::description() const {
    return vxFormat("<%@ = %08X | num of animations =  %i>", className(), vxAddr(this), int(animations_.size()));
}
