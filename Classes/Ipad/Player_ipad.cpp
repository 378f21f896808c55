#include "Player_ipad.h"

#include <string>
#include <vector>

#include "ScreenFlow.h"
#include "GameState.h"
#include "ImageFrames.h"
#include "TabletShapes.h"
#include "VXAnimation.h"
#include "VXAnimationAction.h"
#include "VXRepeatSpeedFollow.h"
#include "VXSpriteFrameCache.h"

namespace {

// The tablet runner's values (points and metres as they stand); the frame
// delays are the phone runner's.
struct TabletRunner {
    const char* sheet;
    const char* runFormat;
    int runFrames;
    const char* jumpFormat;
    int jumpFrames;
    const char* hurtFrame;
    const char* firstFrame;
    float startX;             // m
    float dropAboveMiddle;    // points above the window's middle
    float jumpImpulse;        // kg m/s, also the hurt jump's
    float doubleJumpImpulse;  // kg m/s
    float hurtLift;           // m
    float baseSpeed;          // m/s, plus the speed tier
    float cameraLead;         // points from the left edge
    float cameraY;            // points
    float footOffset;         // m
};
constexpr TabletRunner kRunner = {
    "corn-hd.plist",      // sheet
    "skitvo_00%d.png",    // runFormat
    8,                    // runFrames
    "cornjump_00%d.png",  // jumpFormat
    2,                    // jumpFrames
    "cornhurt.png",       // hurtFrame
    "skitvo_001.png",     // firstFrame
    2.0f,                 // startX, m
    60.0f,                // dropAboveMiddle, points
    15.0f,                // jumpImpulse, kg m/s
    5.0f,                 // doubleJumpImpulse, kg m/s
    3.0f,                 // hurtLift, m
    6.0f,                 // baseSpeed, m/s
    120.0f,               // cameraLead, points
    0.0f,                 // cameraY, points
    0.53f,                // footOffset, m
};

}  // namespace

bool Player_ipad::makeSpriteAndActions() {
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(kRunner.sheet);
    VXAnimation* run =
        animationOfNumberedFrames(FrameSource::SheetFrames, kRunner.runFormat, kRunner.runFrames, kRunFrameDelay);
    VXAnimation* jump = animationOfNumberedFrames(FrameSource::SheetFrames, kRunner.jumpFormat, kRunner.jumpFrames,
                                                  kJumpFrameDelay);
    VXAnimation* hurt = animationOfFrames(FrameSource::SheetFrames, {kRunner.hurtFrame}, kHurtFrameDelay);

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
