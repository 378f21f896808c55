/*
 * Lays out the phone shop and carries out its back and rate actions. scene() stores where the shop
 * was opened from in the global isFromMain, and backToPrev() reads it only when pressed, so the
 * flag must not change while the shop is open. Destinations come from the virtual flow(), so a
 * subclass can keep the back action and lead to its own screens.
 */
#include "ShopMenu.h"

#include "AppDelegate.h"
#include "GameSettings.h"
#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "vxBrowser.h"
#include "vxUserDefaults.h"

namespace {
// Phone points.
constexpr float kHeadingX = 183.0f;
constexpr float kHeadingBelowTop = 10.0f;
constexpr CGPoint kDragonLives = {153.0f, 175.0f};
constexpr CGPoint kTenLives = {153.0f, 127.0f};
constexpr float kReviveXFraction = 0.6f;
constexpr float kReviveBelowTop = 120.0f;
constexpr CGPoint kBackFromCentre = {-200.0f, 127.0f};
constexpr int kRevivesForRating = 3;
constexpr int kRatingAchievementLevel = 9;
}  // namespace

VXScene* ShopMenu::scene(bool fromMain) {
    isFromMain = fromMain;
    return sceneWithLayer<ShopMenu>();
}

CGPoint ShopMenu::backButtonPosition() {
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    const CGPoint fromCentre = scaledPoint(kBackFromCentre);
    // init() gives the button only the offset, since its menu sits at the centre; adding half the
    // window gives the same point. At scale 1 in a 480 by 320 window: (240 - 200, 160 + 127) =
    // (40, 287).
    return CGPointMake(winSize.width / 2.0f + fromCentre.x, winSize.height / 2.0f + fromCentre.y);
}

bool ShopMenu::init() {
    if (!VXLayer::init()) return false;
    const CGSize winSize = VXDirector::sharedDirector()->winSize();

    addBackdrop(this);

    VXSprite* heading = spriteOfCachedImage(res("shop3.png"));
    heading->setAnchorPoint(kAnchorTopLeft);
    heading->setPosition(belowTop(scaledPoint(kHeadingX, kHeadingBelowTop), winSize.height));
    addChild(heading, 0);

    VXSprite* dragon = spriteOfCachedImage(res("dragon live.png"));
    dragon->setPosition(scaledPoint(kDragonLives));
    addChild(dragon, 0);

    VXSprite* tenLives = spriteOfCachedImage(res("start with 10 lives.png"));
    tenLives->setPosition(scaledPoint(kTenLives));
    addChild(tenLives, 0);

    VXSprite* revive = spriteOfCachedImage(res("revive.png"));
    revive->setAnchorPoint(kAnchorTopLeft);
    // x is a share of the window's width and takes no g_fx; only the drop from the top is scaled.
    // At 480 by 320 with g_fy 1 this is (288, 200).
    revive->setPosition(CGPointMake(kReviveXFraction * winSize.width, winSize.height - kReviveBelowTop * g_fy));
    addChild(revive, 0);

    VXMenuItemSprite* back =
        buttonOfImages(res("back.png"), res("back_clicked.png"), this, vxSEL(ShopMenu, backToPrev));
    back->setPosition(scaledPoint(kBackFromCentre));

    // Read, as the tablet shop reads it to hide its rate button; nothing on
    // this screen depends on it.
    (void)vxp::UserDefaults::standardUserDefaults().boolForKey(kRateAppKey);

    menu_ = VXMenu::menuWithItems({back});
    addChild(menu_);
    return true;
}

ShopMenu::~ShopMenu() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

const ScreenFlow& ShopMenu::flow() const { return phoneFlow(); }

void ShopMenu::backToPrev(VXObject* sender) {
    (void)sender;
    playButtonSound();
    fadeToScene(isFromMain ? flow().mainMenu() : flow().gameOver());
}

void ShopMenu::goToAppRate(VXObject* sender) {
    (void)sender;
    vxp::openURL(GameSettings::reviewURL());
    vxp::UserDefaults::standardUserDefaults().setBoolForKey(true, kRateAppKey);
    if (AppDelegate* app = AppDelegate::get()) {
        // Level 9 selects the rating's own achievement in checkAchievements(); levels 1 to 8 would
        // report the other one.
        if (app->viewController) app->viewController->checkAchievements(kRatingAchievementLevel);
    }
    // Null in this class's own layout, which makes no rate button.
    if (rate_) rate_->setVisible(false);
    revivesLeft += kRevivesForRating;
}
