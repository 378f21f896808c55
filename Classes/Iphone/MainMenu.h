// MainMenu: the hub of the screen flow. The loading screen fades to it once
// per launch; the pause, game-over and shop screens lead back to it with a
// new MainMenu::scene(). Building it starts "gameplay.mp3" from its
// beginning when music is on and asks the root view controller to
// authenticate the local player.
//
// Layout (phone points, x by g_fx, y by g_fy; menu at (0, 0), so item
// positions are screen positions):
//   backdrop    "bg1.png" / "bg1-iphone5.png" (568 rule), anchor (0, 1) at
//               (0, window height), z 0
//   Play        "play button-1/2.png"       (column x, 180)  startGame
//   More games  "more game button-1/2.png"  (column x, 130)  openMoreApps
//   Shop        "shop button-1/2.png"       (column x, 80)   openShop, pulsing
//                                                            1.0 <-> 1.3 every 2 s
//   Leaderboard "game centre button-1/2.png" (30, 50)        openGameCenter
//   Music       "music button-1.png"        (390, 290)       switchBackSound
//   Sound       "sound button-1.png"        (444, 290)       switchEffectSound
//   "off" marks "soundoff.png" over Music and Sound, z 11, shown while off
// The column x is 416 on a phone, 480 on a 4-inch phone and 844.8 on a
// tablet (buttonColumnX). Every name passes through res. The menu lies at
// z 10.
//
// Play opens the how-to-play page the first time after each launch
// (shownHowToPlay), the run afterwards; Shop opens the shop (opened from
// here); both through a 0.5 s fade.
#pragma once

#include "CGGeometry.h"
#include "VXLayer.h"

class VXMenu;
class VXMenuItemSprite;
class VXScene;
class VXSprite;

class MainMenu : public VXLayer {
public:
    // Layout constants, phone points.
    static constexpr float kPlayY = 180.0f, kMoreGamesY = 130.0f, kShopY = 80.0f;
    static constexpr float kLeaderboardX = 30.0f, kLeaderboardY = 50.0f;
    static constexpr float kMusicX = 390.0f, kSoundX = 444.0f, kSwitchY = 290.0f;
    static constexpr float kShopPulseScale = 1.3f, kShopPulseSeconds = 1.0f;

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
    // "gameplay.mp3" from its beginning, when music is on.
    void startMusicIfOn();
    // The root view controller authenticates the local player.
    void authenticateLocalPlayer();

    VXMenu* menu_ = nullptr;             // child
    VXSprite* backSoundoff_ = nullptr;   // child
    VXSprite* effectSoundoff_ = nullptr; // child
    CGSize screenSize_;
};
