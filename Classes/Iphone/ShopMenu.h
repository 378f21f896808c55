// ShopMenu: the shop, a scene of its own reached from the main menu and
// from the game-over screen. It shows the shop's pictures over the game's
// background and a back button that returns where the shop was opened from
// (kept in isFromMain, set when the scene is made): a new main menu, or a
// new game-over screen for the same finished run.
//
// The rate action opens the product's review page, records "rateapp" in the
// user defaults, reports achievement level 9 and gives three revives; no
// button of the phone shop reaches it.
//
// Layout (phone points times g_fx and g_fy, images through res): heading
// hung at (183, H - 10); pictures centred at (153, 175) and (153, 127) and
// hung at (0.6 W, H - 120); the back button at (-200, 127) from the menu,
// which keeps its default place at the screen's centre.
#pragma once

#include "VXLayer.h"
#include "VXMenu.h"
#include "VXMenuItem.h"
#include "VXScene.h"

class ShopMenu : public VXLayer {
public:
    // isFromMain := fromMain, then a new scene holding a new shop.
    static VXScene* scene(bool fromMain);

    ShopMenu() = default;

    bool init() override;

    // The back button: back to the main menu or the game-over screen.
    void backToPrev(VXObject* sender);
    // The rate action.
    void goToAppRate(VXObject* sender);

    VXMenu* menu() const { return menu_; }
    VXMenuItem* rate() const { return rate_; }
    // The back button's centre in the window, points.
    static CGPoint backButtonPosition();

protected:
    // Drops the unused cached frames and textures, then the children.
    ~ShopMenu() override;

    VXMenu* menu_ = nullptr;      // a child
    VXMenuItem* rate_ = nullptr;  // only the tablet shop has one
};
