/*
 * Builds the pause overlay from cached images and a single menu, and lifts the pause when Resume
 * is pressed. init() and the static position getters read the same table of phone points, so both
 * give the same places. The menu's items call back into this layer: Resume and Main menu lead away
 * from the overlay, while the two switches stay on it and pass their "off" mark to a shared
 * helper.
 */
#include "PauseMenu.h"

#include "FullLayer.h"
#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"

namespace {
// Phone points.
constexpr CGPoint kHeading = {240.0f, 210.0f};
constexpr CGPoint kMainMenu = {171.0f, 128.0f};
constexpr CGPoint kResume = {310.0f, 128.0f};
constexpr CGPoint kSound = {444.0f, 290.0f};
constexpr CGPoint kMusic = {390.0f, 290.0f};
}  // namespace

VXScene* PauseMenu::scene() { return sceneWithLayer<PauseMenu>(); }

CGPoint PauseMenu::mainMenuButtonPosition() { return scaledPoint(kMainMenu); }
CGPoint PauseMenu::resumeButtonPosition() { return scaledPoint(kResume); }
CGPoint PauseMenu::soundButtonPosition() { return scaledPoint(kSound); }
CGPoint PauseMenu::musicButtonPosition() { return scaledPoint(kMusic); }

bool PauseMenu::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    (void)VXDirector::sharedDirector()->winSize();

    VXSprite* heading = spriteOfCachedImage(res("gamepaused.png"));
    heading->setPosition(scaledPoint(kHeading));
    addChild(heading, 0);

    VXMenuItemSprite* mainMenu = buttonOfImages(res("main menu button-1.png"), res("main menu button-2.png"), this,
                                                vxSEL(PauseMenu, goToMenu));
    mainMenu->setPosition(scaledPoint(kMainMenu));
    VXMenuItemSprite* resume = buttonOfImages(res("resume button-1.png"), res("resume button-2.png"), this,
                                              vxSEL(PauseMenu, resumeGame));
    resume->setPosition(scaledPoint(kResume));

    // Both states use the same image, so the mark, not the button, tells whether sound is on.
    VXMenuItemSprite* sound = buttonOfImages(res("sound button-1.png"), res("sound button-1.png"), this,
                                             vxSEL(PauseMenu, switchEffectSound));
    sound->setPosition(scaledPoint(kSound));
    effectSoundoff_ = addOffMark(this, res("soundoff.png"), kAnchorCentre, scaledPoint(kSound), effectsoundOn);

    VXMenuItemSprite* music = buttonOfImages(res("music button-1.png"), res("music button-1.png"), this,
                                             vxSEL(PauseMenu, switchBackSound));
    music->setPosition(scaledPoint(kMusic));
    backSoundoff_ = addOffMark(this, res("soundoff.png"), kAnchorCentre, scaledPoint(kMusic), backSoundOn);

    menu_ = VXMenu::menuWithItems({mainMenu, resume, sound, music});
    menu_->setPosition(CGPointZero);
    addChild(menu_, kScreenMenuZ);
    return true;
}

PauseMenu::~PauseMenu() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

void PauseMenu::resumeGame(VXObject* sender) {
    (void)sender;
    playButtonSound();
    // Player::countDown reads this flag: left set, a resumed countdown would run on to the
    // game-over screen.
    isPaused = false;
    VXRef<PauseMenu> hold(this);  // removing itself from the container releases it
    // Done while the overlay is still attached, since the container is reached through parent().
    // Under a parent that isn't a FullLayer nothing is resumed, yet the overlay still goes.
    if (auto* full = dynamic_cast<FullLayer*>(parent())) full->resumeSchedulerAndActionsRecursive(full);
    removeFromParentAndCleanup(true);
}

const ScreenFlow& PauseMenu::flow() const { return phoneFlow(); }

void PauseMenu::goToMenu(VXObject* sender) {
    (void)sender;
    playButtonSound();
    // Unlike resumeGame, this neither resumes the container nor removes the overlay.
    fadeToScene(flow().mainMenu());
}

void PauseMenu::switchBackSound(VXObject* sender) {
    (void)sender;
    switchBackSoundWithMark(backSoundoff_);
}

void PauseMenu::switchEffectSound(VXObject* sender) {
    (void)sender;
    switchEffectSoundWithMark(effectSoundoff_);
}

// Asks for ended touches only, matching the one touch handler overridden here.
VXTouchSelectorMask PauseMenu::standardTouchSelectors() { return VXTouchSelectorEndedBit; }

void PauseMenu::vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    (void)touches;
    convertEndedTouches(event);
}
