/*
 * Builds the tablet HUD's pictures and labels, then starts the inherited display timers. The base
 * class counts the score and hands the text back through setScoreText, so this class only decides
 * where it is shown.
 */
#include "HudLayer_ipad.h"

#include "GameState.h"
#include "ScreenSupport.h"
#include "VXTextureCache.h"

namespace {

// The tablet layout, points.
constexpr int kLifeIcons = 4;
constexpr float kLifeIconX = 20.0f;
constexpr float kLifeIconStep = 44.0f;
constexpr float kLifeIconY = 588.0f;
constexpr float kFontSize = 48.0f;
constexpr CGSize kLifeCountBox = {120.0f, 60.0f};
constexpr CGPoint kLifeCount = {80.0f, 600.0f};
constexpr CGPoint kScorePicture = {10.0f, 678.0f};
constexpr CGSize kScoreBox = {400.0f, 60.0f};
constexpr CGPoint kScore = {340.0f, 698.0f};
constexpr CGPoint kPause = {860.0f, 648.0f};

}  // namespace

VXScene* HudLayer_ipad::scene() { return sceneWithLayer<HudLayer_ipad>(); }

bool HudLayer_ipad::init() {
    if (!VXLayer::init()) return false;
    // Reset before the score label is made, so the label starts at "0".
    runMeter = 0;

    VXTexture2D* lifeTexture = VXTextureCache::sharedTextureCache()->addImage("cornlife-hd.png");
    for (int i = 0; i < kLifeIcons; ++i) {
        // A missing texture still yields a sprite, so tags 0 to 3 all exist. The icons stand at x
        // = 20, 64, 108 and 152.
        VXSprite* icon = lifeTexture ? VXSprite::spriteWithTexture(lifeTexture) : emptySprite();
        icon->setAnchorPoint(kAnchorBottomLeft);
        icon->setPosition(CGPointMake(kLifeIconX + kLifeIconStep * static_cast<float>(i), kLifeIconY));
        addChild(icon, 0, i);
    }

    lifeCnt_ = blackLabel(vxFormat("x%d", lifesLeft), "Palatino", kFontSize, kLifeCountBox, kLifeCount);
    if (lifeCnt_) {
        // Makes kLifeCount the box's lower-left corner, so it covers x 80 to 200 and y 600 to 660.
        lifeCnt_->setAnchorPoint(kAnchorBottomLeft);
        addChild(lifeCnt_, 0);
    }

    addChild(placedSprite("score-hd.png", kAnchorBottomLeft, kScorePicture), 0);

    scoreLabel_ = blackLabel(vxFormat("%d", runMeter), "Palatino", kFontSize, kScoreBox, kScore);
    if (scoreLabel_) addChild(scoreLabel_, 0);

    pauseButton_ = placedSprite("pause-hd.png", kAnchorBottomLeft, kPause);
    addChild(pauseButton_, 0);

    // Comes last, once the icons and labels that the display updates are in place.
    startDisplay();
    return true;
}

void HudLayer_ipad::setScoreText(const std::string& text) {
    if (scoreLabel_) scoreLabel_->setString(text);
}
