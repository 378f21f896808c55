// MainMenu_ipad: the tablet main menu. The phone menu's actions (Play and
// Shop, the switches with their marks, the leaderboard, the achievements),
// music start and authentication, touch, entry and exit behaviour, with a
// tablet layout of its own (the table at the top of MainMenu_ipad.cpp,
// points as they stand, fixed "-hd" and "-ipad" names):
//   backdrop  "bg1-ipad.png" and the logo "logo1-hd.png", hung from the top
//             left
//   world     a MainBackLayer_ipad running behind the buttons
//   buttons   one image for both states, relative to the menu at the
//             window's centre, in this order: Play, More, News, Shop (no
//             pulse), Achievements, Leaderboard, Music, Sound
//   marks     "soundoff-hd.png" hung by the Music and Sound buttons, shown
//             while off
// A launch's first tablet menu clears the delegate's NagScreen flag. Play
// and Shop lead to the twins (flow()); More and News do nothing.
#pragma once

#include "MainMenu.h"

class MainMenu_ipad : public MainMenu {
public:
    static VXScene* scene();
    static MainMenu_ipad* node();

    MainMenu_ipad() = default;

    bool init() override;

    // ---- Buttons that do other than the phone's (the argument, the pressed
    // item, is not used): More and News do nothing. Play and Shop are the
    // phone's, leading to the twins through flow().
    void openMoreApps(VXObject* sender);
    void openNews(VXObject* sender);

    // What the nag screen shows: nothing.
    void AddNagScreen();

protected:
    const ScreenFlow& flow() const override;
};
