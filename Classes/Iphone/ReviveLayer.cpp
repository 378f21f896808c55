#include "ReviveLayer.h"

#include "FullLayer.h"
#include "GameState.h"
#include "ScreenSupport.h"
#include "VXDirector.h"

namespace {

// The heart's lower-left corner and the touch area's size, phone points.
constexpr float kHeartX = 410.0f;
constexpr float kAreaWidth = 76.0f;
constexpr float kAreaHeight = 60.0f;
// The labels: box and font sizes, positions, phone points.
constexpr float kLabelWidth = 50.0f;
constexpr float kLabelHeight = 30.0f;
constexpr float kTimerFontSize = 20.0f;
constexpr float kTimerX = 468.0f;
constexpr float kTimerY = 55.0f;
constexpr float kReviveFontSize = 16.0f;
constexpr float kReviveX = 475.0f;
constexpr float kReviveY = 10.0f;
constexpr vxTime kCountInterval = 0.01f;
// The countdown's frames a second, and half of that to round the seconds.
constexpr int kFramesPerSecond = 100;

// A black Palatino label of the phone box, its font size scaled.
VXLabelTTF* countLabel(const std::string& text, float fontSize, CGPoint position) {
    return blackLabel(text, "Palatino", fontSize * g_fy, scaledSize(kLabelWidth, kLabelHeight), position);
}

}  // namespace

VXScene* ReviveLayer::scene() { return sceneWithLayer<ReviveLayer>(); }

CGRect ReviveLayer::touchArea() { return CGRectMake(kHeartX * g_fx, 0.0f, kAreaWidth * g_fx, kAreaHeight * g_fy); }

bool ReviveLayer::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);

    life_ = spriteOfCachedImage(res("heart.png"));
    life_->setAnchorPoint(CGPointZero);
    life_->setPosition(CGPointMake(kHeartX * g_fx, 0.0f));
    addChild(life_, 0);

    timerCnt_ = countLabel(vxFormat("%d", 2), kTimerFontSize, scaledPoint(kTimerX, kTimerY));
    if (timerCnt_) {
        timerCnt_->setVisible(false);
        addChild(timerCnt_, 0);
    }
    reviveCnt_ = countLabel(vxFormat("x%d", revivesLeft), kReviveFontSize, scaledPoint(kReviveX, kReviveY));
    if (reviveCnt_) addChild(reviveCnt_, 0);

    spendReviveAndCount();
    return true;
}

void ReviveLayer::spendReviveAndCount() {
    revivesLeft -= 1;
    schedule(vxSEL(ReviveLayer, countRevive), kCountInterval);
}

ReviveLayer::~ReviveLayer() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

void ReviveLayer::countRevive(vxTime dt) {
    (void)dt;
    if (isPlayerRunning || !timerCnt_) return;
    timerCnt_->setVisible(true);
    const std::string text = vxFormat("%d", (countTime2 + kFramesPerSecond / 2) / kFramesPerSecond);
    // The same text would only render the same texture again.
    if (timerCnt_->string() != text) timerCnt_->setString(text);
}

VXTouchSelectorMask ReviveLayer::standardTouchSelectors() { return VXTouchSelectorEndedBit; }

void ReviveLayer::vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    (void)touches;
    if (!event) return;
    VXRef<ReviveLayer> hold(this);  // removing itself from the container releases it
    for (const vxp::TouchPtr& touch : event->allTouches) {
        if (!touch || touch->phase() != vxp::TouchPhase::Ended) continue;
        const CGPoint location = glLocationOfTouch(*touch);
        if (!CGRectContainsPoint(heartArea(), location) || !isPaused) continue;

        playEffectIfOn("revive.mp3");
        isPaused = false;
        isPlayerRunning = true;
        VXNode* container = parent();
        if (auto* full = dynamic_cast<FullLayer*>(container)) full->resumeSchedulerAndActionsRecursive(full);
        removeFromParentAndCleanup(true);
    }
}
