// HowToPlayLayer: one picture of instructions over the backdrop, shown
// before the first run of each launch (the main menu's Play sends the
// player here while shownHowToPlay is NO). Its close button starts the run.
//
// Layout (the table at the top of HowToPlayLayer.cpp, phone points times
// g_fx and g_fy; every name through res):
//   backdrop      the game's backdrop (addBackdrop)
//   instructions  "howto.png", centred on its point, z 0
//   close button  "delete button-1/2.png" at its offset from the menu's
//                 centre (a tablet's a little further right); the menu
//                 keeps its default position (the window's centre) at
//                 kScreenMenuZ.
#pragma once

#include "VXLayer.h"

struct ScreenFlow;
class VXMenu;
class VXMenuItemSprite;
class VXScene;

class HowToPlayLayer : public VXLayer {
public:
    static VXScene* scene();
    static HowToPlayLayer* node();

    bool init() override;
    // The close button: the run of flow() starts through the screens' fade.
    void goToPlay(VXObject* sender);

    VXMenu* menu() const { return menu_; }
    VXMenuItemSprite* closeButton() const;

protected:
    ~HowToPlayLayer() override;
    // Where the close button leads: the phone classes' run (a twin answers
    // with the twins').
    virtual const ScreenFlow& flow() const;

    VXMenu* menu_ = nullptr;  // child
};
