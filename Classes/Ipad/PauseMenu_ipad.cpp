/*
 * Builds the tablet pause overlay: two hung pictures, four buttons and two sound marks, with the
 * buttons running methods inherited from PauseMenu. Those methods stay shared, and flow() is the
 * hook that points them at the tablet screens.
 */
#include "PauseMenu_ipad.h"

#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"

namespace {

// The tablet layout, points (y of hung pictures below the window's top).
constexpr CGPoint kHeading = {312.0f, 40.0f};
constexpr CGPoint kMainMenu = {-150.0f, -40.0f};
constexpr CGPoint kResume = {150.0f, -40.0f};
constexpr CGPoint kSound = {-80.0f, -190.0f};
constexpr CGPoint kMusic = {80.0f, -190.0f};
// The marks take window points while the buttons take offsets from the menu, so a button and its
// mark must be moved together. In a 1024 x 768 window the Sound button's centre is (432, 194) and
// its mark's corner (373.5, 244), 58.5 to the left and 50 above.
constexpr CGPoint kSoundMark = {373.5f, 524.0f};
constexpr CGPoint kMusicMark = {533.5f, 524.0f};

}  // namespace

VXScene* PauseMenu_ipad::scene() { return sceneWithLayer<PauseMenu_ipad>(); }

bool PauseMenu_ipad::init() {
    // Calls VXLayer::init, not PauseMenu::init, so the phone layout is not built as well.
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    const float H = VXDirector::sharedDirector()->winSize().height;

    addChild(placedSprite("pausebg-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);
    addChild(placedSprite("gamepaused-hd.png", kAnchorTopLeft, belowTop(kHeading, H)), 0);

    VXMenuItemSprite* mainMenu = oneImageButton("mainmenu2-hd.png", kMainMenu, this, vxSEL(PauseMenu, goToMenu));
    VXMenuItemSprite* resume = oneImageButton("resume-hd.png", kResume, this, vxSEL(PauseMenu, resumeGame));

    VXMenuItemSprite* sound = oneImageButton("ssoundon-hd.png", kSound, this, vxSEL(PauseMenu, switchEffectSound));
    effectSoundoff_ = addOffMark(this, "soundoff-hd.png", kAnchorTopLeft, belowTop(kSoundMark, H), effectsoundOn);

    VXMenuItemSprite* music = oneImageButton("bsoundon-hd.png", kMusic, this, vxSEL(PauseMenu, switchBackSound));
    backSoundoff_ = addOffMark(this, "soundoff-hd.png", kAnchorTopLeft, belowTop(kMusicMark, H), backSoundOn);

    menu_ = VXMenu::menuWithItems({mainMenu, resume, sound, music});
    addChild(menu_, kScreenMenuZ);
    return true;
}

const ScreenFlow& PauseMenu_ipad::flow() const { return tabletTwinFlow(); }
