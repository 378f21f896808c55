#include "FullLayer_ipad.h"

#include "ScreenSupport.h"
#include "GameLayer_ipad.h"
#include "HudLayer_ipad.h"
#include "VXDirector.h"

namespace {

// The tablet layout, points.
constexpr float kLoadingFontSize = 64.0f;
constexpr CGSize kLoadingBox = {300.0f, 80.0f};
constexpr CGPoint kLoading = {500.0f, 350.0f};
constexpr int32_t kHudZ = 1;

}  // namespace

VXScene* FullLayer_ipad::scene() { return sceneWithLayer<FullLayer_ipad>(); }

bool FullLayer_ipad::init() {
    if (!VXLayer::init()) return false;
    setRunStartValues();

    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    addChild(placedSprite("bg1-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, winSize.height)), 0);

    loading_ = blackLabel("Loading...", "Palatino", kLoadingFontSize, kLoadingBox, kLoading);
    if (loading_) addChild(loading_, 0);

    auto* run = new GameLayer_ipad();
    if (run->init()) {
        gameLayer_ = run;
        addChild(run, 0);
    }
    run->release();
    return true;
}

void FullLayer_ipad::addHudLayer_ipad() {
    if (loading_) loading_->setVisible(false);
    auto* hud = new HudLayer_ipad();
    if (hud->init()) addChild(hud, kHudZ);
    hud->release();
}
