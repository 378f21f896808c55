// MainMenu: the hub of the screen flow. The loading screen fades to it once
// per launch; the pause, game-over and shop screens lead back to it with a
// new MainMenu::scene(). Building it starts "gameplay.mp3" from its
// beginning when music is on and asks the root view controller to
// authenticate the local player.
//
// Layout (the values are the table at the top of MainMenu.cpp, phone points
// scaled by g_fx and g_fy; every name through res):
//   backdrop    the game's backdrop (addBackdrop)
//   Play        "play button-1/2.png" in the right-hand column  startGame
//   More games  "more game button-1/2.png" below it             openMoreApps
//   Shop        "shop button-1/2.png" below that, pulsing       openShop
//   Leaderboard "game centre button-1/2.png" at the lower left  openGameCenter
//   Music       "music button-1.png" at the upper right         switchBackSound
//   Sound       "sound button-1.png" beside it                  switchEffectSound
//   "off" marks "soundoff.png" over Music and Sound, shown while off
// The column stands where buttonColumnX says (further right on a 4-inch
// phone). The menu lies at kScreenMenuZ, the marks above it.
//
// Play opens the how-to-play page the first time after each launch
// (shownHowToPlay), the run afterwards; Shop opens the shop (opened from
// here); both through the screens' fade, to the screens of flow().
#pragma once

#include "Support/CGGeometry.h"
#include "VXLayer.h"

struct ScreenFlow;
class VXMenu;
class VXMenuItemSprite;
class VXScene;
class VXSprite;

class MainMenu : public VXLayer {
public:
    static VXScene* scene();
    static MainMenu* node();

    bool init() override;

    // ---- Buttons (the argument, the pressed item, is not used).
    void startGame(VXObject* sender);
    void openMoreApps(VXObject* sender);
    void openShop(VXObject* sender);
    void openGameCenter(VXObject* sender);
    void switchBackSound(VXObject* sender);
    void switchEffectSound(VXObject* sender);
    // Reached by no button.
    void openAchievements(VXObject* sender);

    // Touches ending on the layer are converted and not used further.
    VXTouchSelectorMask standardTouchSelectors() override;
    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override;

    VXMenu* menu() const { return menu_; }
    VXSprite* backSoundoff() const { return backSoundoff_; }
    VXSprite* effectSoundoff() const { return effectSoundoff_; }
    CGSize screenSize() const { return screenSize_; }
    // The buttons, for tests and tools: Play, More games, Shop,
    // Leaderboard, Music, Sound.
    VXMenuItemSprite* button(int index) const;

protected:
    // Purges the caches and removes the children with clean-up.
    ~MainMenu() override;
    // The screens Play and Shop lead to: the phone classes' (a twin answers
    // with the twins').
    virtual const ScreenFlow& flow() const;
    // "gameplay.mp3" from its beginning, when music is on.
    void startMusicIfOn();
    // The root view controller authenticates the local player.
    void authenticateLocalPlayer();

    VXMenu* menu_ = nullptr;             // child
    VXSprite* backSoundoff_ = nullptr;   // child
    VXSprite* effectSoundoff_ = nullptr; // child
    CGSize screenSize_;
};
