// ShopMenu_ipad: the tablet shop. The phone shop's scene factory (isFromMain
// set the same way), back button behaviour and rate action, with a tablet
// layout of its own (points as they stand, fixed "-hd" and "-ipad" names):
//   backdrop  "pausebg-ipad.png", anchor (0, 1) at (0, H)
//   heading   "shop3-hd.png" hung at (366, H - 20)
//   pictures  "lives-hd.png" hung at (130, H - 192), "revive-hd.png" hung
//             at (590, H - 200)
//   back      "back-hd.png" for both states at (-430, 324) from the menu at
//             the window's centre
//   rate      "rate-hd.png" for both states at (336, 325) from the menu,
//             goToAppRate; in the menu only while "rateapp" is NO
// Back leads to the tablet main menu or the tablet game-over screen.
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
