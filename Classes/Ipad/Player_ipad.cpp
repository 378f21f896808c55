#include "Player_ipad.h"

#include <string>
#include <vector>

#include "ScreenFlow.h"
#include "GameState.h"
#include "TabletShapes.h"
#include "VXAnimation.h"
#include "VXAnimationAction.h"
#include "VXRepeatSpeedFollow.h"
#include "VXSpriteFrameCache.h"

namespace {

// The tablet layout's values (points and metres as they stand).
struct TabletRunner {
    const char* sheet;
    const char* runFormat;
    int runFrames;
    const char* jumpFormat;
    int jumpFrames;
    const char* hurtFrame;
    const char* firstFrame;
    float startX;          // m
    float dropAboveMiddle;  // points above the window's middle
    float jumpImpulse;     // kg m/s, also the hurt jump's
    float doubleJumpImpulse;
    float hurtLift;        // m
    float baseSpeed;       // m/s, plus the speed tier
    float cameraLead;      // points from the left edge
    float cameraY;         // points
    float footOffset;      // m
};
constexpr TabletRunner kRunner = {"corn-hd.plist", "skitvo_00%d.png", 8, "cornjump_00%d.png", 2, "cornhurt.png",
                                  "skitvo_001.png", 2.0f, 60.0f, 15.0f, 5.0f, 3.0f, 6.0f, 120.0f, 0.0f, 0.53f};

// The phone runner's frame delays, seconds.
constexpr float kRunFrameDelay = 0.08f;
constexpr float kJumpFrameDelay = 0.2f;
constexpr float kHurtFrameDelay = 0.1f;

// An animation of the sheet's frames by name (a missing one is skipped
// after the cache's log line).
VXAnimation* animationOfFrames(const std::vector<std::string>& names, float delay) {
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    VXArray* frames = VXArray::arrayWithCapacity(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        if (VXSpriteFrame* frame = cache->spriteFrameByName(name)) frames->addObject(frame);
    }
    return VXAnimation::animationWithFrames(frames, delay);
}

std::vector<std::string> numberedNames(const char* format, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(vxFormat(format, i));
    return names;
}

}  // namespace

bool Player_ipad::makeSpriteAndActions() {
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(kRunner.sheet);
    VXAnimation* run = animationOfFrames(numberedNames(kRunner.runFormat, kRunner.runFrames), kRunFrameDelay);
    VXAnimation* jump = animationOfFrames(numberedNames(kRunner.jumpFormat, kRunner.jumpFrames), kJumpFrameDelay);
    VXAnimation* hurt = animationOfFrames({kRunner.hurtFrame}, kHurtFrameDelay);

    // Without the sheet there is no sprite to make (the cache has logged why).
    VXSpriteFrame* first = cache->spriteFrameByName(kRunner.firstFrame);
    if (!first) return false;
    playerSprite_ = VXSprite::spriteWithSpriteFrame(first);
    if (!playerSprite_) return false;
    walkAction_ = VXRepeatForever::actionWithAction(VXAnimate::actionWithAnimation(run, false));
    jumpAction_ = VXAnimate::actionWithAnimation(jump, false);
    hurtAction_ = VXAnimate::actionWithAnimation(hurt, false);
    return true;
}

b2Vec2 Player_ipad::startPosition(CGSize winSize) const {
    return b2Vec2(kRunner.startX, (winSize.height / 2.0f + kRunner.dropAboveMiddle) / static_cast<float>(ptm_ratio));
}

b2PolygonShape Player_ipad::bodyPolygon() const { return unscaledPolygonOfOutline(kTabletPlayerOutline); }

float Player_ipad::jumpImpulse() const { return kRunner.jumpImpulse; }

float Player_ipad::doubleJumpImpulse() const { return kRunner.doubleJumpImpulse; }

float Player_ipad::hurtLift() const { return kRunner.hurtLift; }

float Player_ipad::runningSpeed() const { return kRunner.baseSpeed + static_cast<float>(additionalSpeed); }

float Player_ipad::cameraLead() const { return kRunner.cameraLead; }

float Player_ipad::cameraY() const { return kRunner.cameraY; }

float Player_ipad::footOffset() const { return kRunner.footOffset; }

const ScreenFlow& Player_ipad::flow() const { return tabletTwinFlow(); }
