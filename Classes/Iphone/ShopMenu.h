// ShopMenu: the shop, a scene of its own reached from the main menu and
// from the game-over screen. It shows the shop's pictures over the game's
// background and a back button that returns where the shop was opened from
// (kept in isFromMain, set when the scene is made): a new main menu, or a
// new game-over screen for the same finished run.
//
// The rate action opens the product's review page, records "rateapp" in the
// user defaults, reports the rating's achievement level and gives revives
// (both in ShopMenu.cpp's table); no button of the phone shop reaches it.
//
// Layout (the table at the top of ShopMenu.cpp, phone points times g_fx and
// g_fy, images through res): the heading hung below the window's top, two
// pictures centred at the left, one hung at the right, and the back button
// at its offset from the menu, which keeps its default place at the
// screen's centre. Back leads to the screens of flow().
#pragma once

#include "VXLayer.h"
#include "VXMenu.h"
#include "VXMenuItem.h"
#include "VXScene.h"

struct ScreenFlow;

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
    // Where back leads: the phone classes' menu and game-over screen (a twin
    // answers with the twins').
    virtual const ScreenFlow& flow() const;

    VXMenu* menu_ = nullptr;      // a child
    VXMenuItem* rate_ = nullptr;  // only the tablet shop has one
};
