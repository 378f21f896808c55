#include "ShopMenu_ipad.h"

#include "GameOver_ipad.h"
#include "GameState.h"
#include "MainMenu_ipad.h"
#include "ScreenSupport.h"
#include "TabletUI.h"
#include "VXDirector.h"
#include "vxUserDefaults.h"

namespace {

// The tablet layout, points (y of hung pictures below the window's top).
constexpr CGPoint kHeading = {366.0f, 20.0f};
constexpr CGPoint kLives = {130.0f, 192.0f};
constexpr CGPoint kRevive = {590.0f, 200.0f};
constexpr CGPoint kBack = {-430.0f, 324.0f};
constexpr CGPoint kRate = {336.0f, 325.0f};
constexpr float kFade = 0.5f;

}  // namespace

VXScene* ShopMenu_ipad::scene(bool fromMain) {
    isFromMain = fromMain;
    VXScene* scene = VXScene::node();
    auto* layer = new ShopMenu_ipad();
    if (layer->init()) scene->addChild(layer);
    layer->release();
    return scene;
}

bool ShopMenu_ipad::init() {
    if (!VXLayer::init()) return false;
    const float H = VXDirector::sharedDirector()->winSize().height;

    addChild(placedSprite("pausebg-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);
    addChild(placedSprite("shop3-hd.png", kAnchorTopLeft, belowTop(kHeading, H)), 0);
    addChild(placedSprite("lives-hd.png", kAnchorTopLeft, belowTop(kLives, H)), 0);
    addChild(placedSprite("revive-hd.png", kAnchorTopLeft, belowTop(kRevive, H)), 0);

    VXMenuItemSprite* back = oneImageButton("back-hd.png", kBack, this, vxSEL(ShopMenu_ipad, backToPrev));
    VXMenuItemSprite* rateButton = oneImageButton("rate-hd.png", kRate, this, vxSEL(ShopMenu, goToAppRate));
    // Once rated, the rate button is gone from every later shop. Only a
    // button in the menu is kept in `rate`: the menu is what holds it.
    if (vxp::UserDefaults::standardUserDefaults().boolForKey(kRateAppKey)) rateButton = nullptr;
    menu_ = VXMenu::menuWithItems({back, rateButton});
    rate_ = rateButton;
    addChild(menu_);
    return true;
}

void ShopMenu_ipad::backToPrev(VXObject* sender) {
    (void)sender;
    playButtonSound();
    fadeToScene(isFromMain ? MainMenu_ipad::scene() : GameOver_ipad::scene(), kFade);
}
