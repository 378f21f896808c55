#include "PauseMenu_ipad.h"

#include "GameState.h"
#include "MainMenu_ipad.h"
#include "ScreenSupport.h"
#include "TabletUI.h"
#include "VXDirector.h"

namespace {

// The tablet layout, points (y of hung pictures below the window's top).
constexpr CGPoint kHeading = {312.0f, 40.0f};
constexpr CGPoint kMainMenu = {-150.0f, -40.0f};
constexpr CGPoint kResume = {150.0f, -40.0f};
constexpr CGPoint kSound = {-80.0f, -190.0f};
constexpr CGPoint kMusic = {80.0f, -190.0f};
constexpr CGPoint kSoundMark = {373.5f, 524.0f};
constexpr CGPoint kMusicMark = {533.5f, 524.0f};
constexpr int32_t kMenuZ = 10;
constexpr float kFade = 0.5f;

}  // namespace

VXScene* PauseMenu_ipad::scene() { return sceneWithLayer<PauseMenu_ipad>(); }

bool PauseMenu_ipad::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    const float H = VXDirector::sharedDirector()->winSize().height;

    addChild(placedSprite("pausebg-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);
    addChild(placedSprite("gamepaused-hd.png", kAnchorTopLeft, belowTop(kHeading, H)), 0);

    VXMenuItemSprite* mainMenu = oneImageButton("mainmenu2-hd.png", kMainMenu, this, vxSEL(PauseMenu_ipad, goToMenu));
    VXMenuItemSprite* resume = oneImageButton("resume-hd.png", kResume, this, vxSEL(PauseMenu, resumeGame));

    VXMenuItemSprite* sound = oneImageButton("ssoundon-hd.png", kSound, this, vxSEL(PauseMenu, switchEffectSound));
    effectSoundoff_ = addOffMark(this, belowTop(kSoundMark, H), effectsoundOn);

    VXMenuItemSprite* music = oneImageButton("bsoundon-hd.png", kMusic, this, vxSEL(PauseMenu, switchBackSound));
    backSoundoff_ = addOffMark(this, belowTop(kMusicMark, H), backSoundOn);

    menu_ = VXMenu::menuWithItems({mainMenu, resume, sound, music});
    addChild(menu_, kMenuZ);
    return true;
}

void PauseMenu_ipad::goToMenu(VXObject* sender) {
    (void)sender;
    playButtonSound();
    fadeToScene(MainMenu_ipad::scene(), kFade);
}
