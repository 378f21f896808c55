#include "ShopMenu_ipad.h"

#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "vxUserDefaults.h"

namespace {

// The tablet layout, points (y of hung pictures below the window's top).
constexpr CGPoint kHeading = {366.0f, 20.0f};
constexpr CGPoint kLives = {130.0f, 192.0f};
constexpr CGPoint kRevive = {590.0f, 200.0f};
constexpr CGPoint kBack = {-430.0f, 324.0f};
constexpr CGPoint kRate = {336.0f, 325.0f};

}  // namespace

VXScene* ShopMenu_ipad::scene(bool fromMain) {
    isFromMain = fromMain;
    return sceneWithLayer<ShopMenu_ipad>();
}

bool ShopMenu_ipad::init() {
    if (!VXLayer::init()) return false;
    const float H = VXDirector::sharedDirector()->winSize().height;

    addChild(placedSprite("pausebg-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);
    addChild(placedSprite("shop3-hd.png", kAnchorTopLeft, belowTop(kHeading, H)), 0);
    addChild(placedSprite("lives-hd.png", kAnchorTopLeft, belowTop(kLives, H)), 0);
    addChild(placedSprite("revive-hd.png", kAnchorTopLeft, belowTop(kRevive, H)), 0);

    VXMenuItemSprite* back = oneImageButton("back-hd.png", kBack, this, vxSEL(ShopMenu, backToPrev));
    VXMenuItemSprite* rateButton = oneImageButton("rate-hd.png", kRate, this, vxSEL(ShopMenu, goToAppRate));
    // Once rated, the rate button is gone from every later shop. Only a
    // button in the menu is kept in `rate`: the menu is what holds it.
    if (vxp::UserDefaults::standardUserDefaults().boolForKey(kRateAppKey)) rateButton = nullptr;
    menu_ = VXMenu::menuWithItems({back, rateButton});
    rate_ = rateButton;
    addChild(menu_);
    return true;
}

const ScreenFlow& ShopMenu_ipad::flow() const { return tabletTwinFlow(); }
