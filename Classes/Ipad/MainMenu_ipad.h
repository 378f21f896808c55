// MainMenu_ipad: the tablet main menu. The phone menu's actions (the
// switches with their marks, the leaderboard, the achievements), music
// start and authentication, touch, entry and exit behaviour, with a tablet
// layout of its own (points as they stand, fixed "-hd" and "-ipad" names):
//   backdrop  "bg1-ipad.png", anchor (0, 1) at (0, H), z 0; the logo
//             "logo1-hd.png" hung at the same corner, z 0
//   world     a MainBackLayer_ipad running behind the buttons, z 5
//   buttons   one image for both states, relative to the menu at the
//             window's centre, in this order:
//               Play "play-hd.png" (100, 90)              startGame
//               More "more-hd.png" (390, -50)             openMoreApps
//               News "news-hd.png" (230, 60)              openNews
//               Shop "shop1-hd.png" (230, -60)            openShop (no pulse)
//               Achievements "achievements-hd.png" (110, -170)
//               Leaderboard "gicon-hd.png" (210, -170)
//               Music "bsoundon-hd.png" (310, -170)
//               Sound "ssoundon-hd.png" (420, -170)
//             the menu at z 10
//   marks     "soundoff-hd.png" hung at (753.5, H - 504) (music) and
//             (873.5, H - 504) (sound), z 11, shown while off
// A launch's first tablet menu clears the delegate's NagScreen flag. Play
// leads to the tablet how-to-play page (the first time after each launch)
// or the tablet run, Shop to the tablet shop; More and News do nothing.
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
