/*
 * Lays out the heart and its two labels in inherited fields, then starts the offer through the
 * inherited spendReviveAndCount.
 */
#include "ReviveLayer_ipad.h"

#include "ScreenSupport.h"
#include "GameState.h"

namespace {

// The tablet layout, points.
constexpr CGPoint kHeart = {910.0f, 0.0f};
constexpr CGSize kArea = {122.0f, 110.0f};
constexpr CGSize kLabelBox = {100.0f, 60.0f};
constexpr float kTimerFontSize = 38.0f;
// The label's box is centred here but its text is left-aligned, so the text starts at x 1007 - 50
// = 957.
constexpr CGPoint kTimer = {1007.0f, 110.0f};
constexpr float kReviveFontSize = 32.0f;
constexpr CGPoint kRevive = {1018.0f, 20.0f};

}  // namespace

VXScene* ReviveLayer_ipad::scene() { return sceneWithLayer<ReviveLayer_ipad>(); }

// Starts at the heart's own corner, so changing kHeart moves picture and touch area together.
CGRect ReviveLayer_ipad::tabletTouchArea() { return CGRectMake(kHeart.x, kHeart.y, kArea.width, kArea.height); }

bool ReviveLayer_ipad::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);

    life_ = placedSprite("heart-hd.png", kAnchorBottomLeft, kHeart);
    addChild(life_, 0);

    timerCnt_ = blackLabel(vxFormat("%d", 2), "Palatino", kTimerFontSize, kLabelBox, kTimer);
    if (timerCnt_) {
        timerCnt_->setVisible(false);
        addChild(timerCnt_, 0);
    }
    reviveCnt_ = blackLabel(vxFormat("x%d", revivesLeft), "Palatino", kReviveFontSize, kLabelBox, kRevive);
    if (reviveCnt_) addChild(reviveCnt_, 0);

    // Comes last, once the labels exist; the "x" label was filled from revivesLeft as it stood
    // before this call.
    spendReviveAndCount();
    return true;
}
