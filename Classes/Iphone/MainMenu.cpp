#include "MainMenu.h"

#include "AppDelegate.h"
#include "FullLayer.h"
#include "GameState.h"
#include "GameUI.h"
#include "HowToPlayLayer.h"
#include "ScreenSupport.h"
#include "ShopMenu.h"
#include "VXDirector.h"
#include "VXIntervalAction.h"
#include "VXMenu.h"
#include "VXMotionAction.h"
#include "VXRepeatSpeedFollow.h"
#include "VXScene.h"
#include "VXSprite.h"

namespace {

RootViewController* rootViewController() {
    AppDelegate* app = AppDelegate::get();
    return app ? app->viewController.get() : nullptr;
}

// A switch of one image at (x, 290) with its "off" mark centred on it,
// shown while the switch is off, laid on the layer at z 11.
VXMenuItemSprite* addSwitch(MainMenu* layer, const char* image, float x, VXSelSender action, bool on, VXSprite** mark) {
    const CGPoint at = CGPointMake(x * g_fx, MainMenu::kSwitchY * g_fy);
    VXMenuItemSprite* button = buttonOfImages(res(image), res(image), layer, action);
    button->setPosition(at);
    *mark = VXSprite::spriteWithFile(res("soundoff.png"));
    if (*mark) {
        (*mark)->setPosition(at);
        (*mark)->setVisible(!on);
        layer->addChild(*mark, 11);
    }
    return button;
}

}  // namespace

VXScene* MainMenu::scene() { return sceneWithLayer<MainMenu>(); }

MainMenu* MainMenu::node() {
    auto* layer = new MainMenu();
    return vxAutoreleased(layer, layer->init());
}

MainMenu::~MainMenu() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

bool MainMenu::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    screenSize_ = VXDirector::sharedDirector()->winSize();

    // The backdrop hangs from the upper-left corner.
    if (VXSprite* backdrop = VXSprite::spriteWithFile(res(backdropImageName()))) {
        backdrop->setAnchorPoint(CGPointMake(0.0f, 1.0f));
        backdrop->setPosition(CGPointMake(0.0f, screenSize_.height));
        addChild(backdrop, 0);
    }

    // Every visit starts the music from its beginning, when it is on.
    startMusicIfOn();

    const float column = buttonColumnX(screenSize_);
    VXMenuItemSprite* play = buttonOfImages(res("play button-1.png"), res("play button-2.png"), this,
                                            vxSEL(MainMenu, startGame));
    play->setPosition(CGPointMake(column, kPlayY * g_fy));
    VXMenuItemSprite* more = buttonOfImages(res("more game button-1.png"), res("more game button-2.png"), this,
                                            vxSEL(MainMenu, openMoreApps));
    more->setPosition(CGPointMake(column, kMoreGamesY * g_fy));
    VXMenuItemSprite* shop = buttonOfImages(res("shop button-1.png"), res("shop button-2.png"), this,
                                            vxSEL(MainMenu, openShop));
    shop->setPosition(CGPointMake(column, kShopY * g_fy));
    // Pulses as long as the menu shows (the action starts when it enters).
    shop->runAction(VXRepeatForever::actionWithAction(
        VXSequence::actionOne(VXScaleTo::actionWithDuration(kShopPulseSeconds, kShopPulseScale),
                              VXScaleTo::actionWithDuration(kShopPulseSeconds, 1.0f))));

    VXMenuItemSprite* leaderboard = buttonOfImages(res("game centre button-1.png"), res("game centre button-2.png"),
                                                   this, vxSEL(MainMenu, openGameCenter));
    leaderboard->setPosition(CGPointMake(kLeaderboardX * g_fx, kLeaderboardY * g_fy));

    VXMenuItemSprite* music = addSwitch(this, "music button-1.png", kMusicX, vxSEL(MainMenu, switchBackSound),
                                        backSoundOn, &backSoundoff_);
    VXMenuItemSprite* sound = addSwitch(this, "sound button-1.png", kSoundX, vxSEL(MainMenu, switchEffectSound),
                                        effectsoundOn, &effectSoundoff_);

    menu_ = VXMenu::menuWithItems({play, more, shop, leaderboard, music, sound});
    menu_->setPosition(CGPointZero);
    addChild(menu_, 10);

    authenticateLocalPlayer();
    return true;
}

void MainMenu::startMusicIfOn() {
    if (!backSoundOn) return;
    if (vxp::AudioEngine* audio = AppDelegate::get() ? AppDelegate::get()->m_pSoundEngine : nullptr)
        audio->playBackgroundMusic("gameplay.mp3", true);
}

void MainMenu::authenticateLocalPlayer() {
    if (RootViewController* controller = rootViewController()) controller->authenticate();
}

VXMenuItemSprite* MainMenu::button(int index) const {
    if (!menu_ || !menu_->children() || index < 0 || static_cast<uint32_t>(index) >= menu_->children()->count())
        return nullptr;
    return dynamic_cast<VXMenuItemSprite*>(menu_->children()->objectAtIndex(static_cast<uint32_t>(index)));
}

void MainMenu::startGame(VXObject*) {
    playButtonSound();
    VXScene* next = nullptr;
    if (shownHowToPlay) {
        next = FullLayer::scene();
    } else {
        shownHowToPlay = true;
        next = HowToPlayLayer::scene();
    }
    fadeToScene(next, 0.5f);
}

void MainMenu::openShop(VXObject*) {
    playButtonSound();
    fadeToScene(ShopMenu::scene(true), 0.5f);
}

void MainMenu::openGameCenter(VXObject*) {
    playButtonSound();
    if (RootViewController* controller = rootViewController()) controller->showLeaderboard();
}

void MainMenu::openMoreApps(VXObject*) {
    playButtonSound();
    if (AppDelegate* app = AppDelegate::get()) app->dispMoreGames();
}

void MainMenu::openAchievements(VXObject*) {
    playButtonSound();
    if (RootViewController* controller = rootViewController()) controller->showAchievements();
}

void MainMenu::switchBackSound(VXObject*) { switchBackSoundWithMark(backSoundoff_); }

void MainMenu::switchEffectSound(VXObject*) { switchEffectSoundWithMark(effectSoundoff_); }

VXTouchSelectorMask MainMenu::standardTouchSelectors() { return VXTouchSelectorEndedBit; }

void MainMenu::vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (!event) return;
    for (const auto& touch : event->allTouches) {
        if (!touch || touch->phase() != vxp::TouchPhase::Ended) continue;
        vxp::Point p = touch->locationInView();
        VXDirector::sharedDirector()->convertToGL(CGPointMake(p.x, p.y));  // nothing further is done with it
    }
    (void)touches;
}
