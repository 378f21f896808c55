/*
 * Plugs tablet parts into the inherited run container by overriding its creation hooks, while the
 * base class decides when each hook runs.
 */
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

}  // namespace

VXScene* FullLayer_ipad::scene() { return sceneWithLayer<FullLayer_ipad>(); }

void FullLayer_ipad::addBackdropAndLoading() {
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    addChild(placedSprite("bg1-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, winSize.height)), 0);

    // Added after the backdrop at the same z, so it draws over it; kept in loading_ so it can be
    // hidden later.
    loading_ = blackLabel("Loading...", "Palatino", kLoadingFontSize, kLoadingBox, kLoading);
    if (loading_) addChild(loading_, 0);
}

// Handed over straight from new, before init has run.
GameLayer* FullLayer_ipad::newRunLayer() { return new GameLayer_ipad(); }

HudLayer* FullLayer_ipad::newHud() { return new HudLayer_ipad(); }

void FullLayer_ipad::addHudLayer_ipad() { addHudLayer(); }
