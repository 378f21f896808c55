// HowToPlayLayer: one picture of instructions over the backdrop, shown
// before the first run of each launch (the main menu's Play sends the
// player here while shownHowToPlay is NO). Its close button starts the run.
//
// Layout (phone points; every name through res):
//   backdrop      "bg1.png" / "bg1-iphone5.png" (568 rule), anchor (0, 1)
//                 at (0, window height), z 0
//   instructions  "howto.png", centred at (220 g_fx, 160 g_fy), z 0
//   close button  "delete button-1/2.png" at (175 g_fx, 91 g_fy) from the
//                 menu's centre on a phone, (195 g_fx, 91 g_fy) on a tablet;
//                 the menu keeps its default position (the screen centre)
//                 at z 10, so on a 480 x 320 phone the button's centre is
//                 (415, 251).
#pragma once

#include "VXLayer.h"

class VXMenu;
class VXMenuItemSprite;
class VXScene;

class HowToPlayLayer : public VXLayer {
public:
    static constexpr float kInstructionsX = 220.0f, kInstructionsY = 160.0f;
    static constexpr float kCloseXPhone = 175.0f, kCloseXTablet = 195.0f, kCloseY = 91.0f;

    static VXScene* scene();
    static HowToPlayLayer* node();

    bool init() override;
    // The close button: the run starts through a 0.5 s fade.
    void goToPlay(VXObject* sender);

    VXMenu* menu() const { return menu_; }
    VXMenuItemSprite* closeButton() const;

protected:
    ~HowToPlayLayer() override;

    VXMenu* menu_ = nullptr;  // child
};
