// ShopMenu_ipad: the tablet shop. The phone shop's scene factory (isFromMain
// set the same way), back button and rate action, with a tablet layout of
// its own (the table at the top of ShopMenu_ipad.cpp, points as they stand,
// fixed "-hd" and "-ipad" names):
//   backdrop  "pausebg-ipad.png" hung from the top left
//   pictures  the heading "shop3-hd.png", "lives-hd.png" and
//             "revive-hd.png", hung
//   back      "back-hd.png" for both states, from the menu at the window's
//             centre
//   rate      "rate-hd.png" for both states, goToAppRate; in the menu only
//             while "rateapp" is NO
// Back leads to the tablet main menu or the tablet game-over screen (flow()).
#pragma once

#include "ShopMenu.h"

class ShopMenu_ipad : public ShopMenu {
public:
    // isFromMain := fromMain, then a new scene holding a new tablet shop.
    static VXScene* scene(bool fromMain);

    ShopMenu_ipad() = default;

    bool init() override;

protected:
    // Back leads to the tablet main menu (opened from it) or a new tablet
    // game-over screen.
    const ScreenFlow& flow() const override;
};
