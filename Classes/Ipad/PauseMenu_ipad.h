// PauseMenu_ipad: the tablet pause overlay. The phone overlay's buttons and
// their marks' behaviour, with a tablet layout of its own (the table at the
// top of PauseMenu_ipad.cpp, points as they stand, fixed "-hd" and "-ipad"
// names):
//   backdrop  "pausebg-ipad.png" hung from the top left
//   heading   "gamepaused-hd.png", hung
//   buttons   one image for both states, relative to the menu at the
//             window's centre: Main menu, Resume, Sound, Music
//   marks     "soundoff-hd.png" hung by the switches, shown while off
// Main menu fades to the tablet main menu (flow()).
#pragma once

#include "PauseMenu.h"

class PauseMenu_ipad : public PauseMenu {
public:
    // A new scene holding a new tablet overlay (nothing uses it).
    static VXScene* scene();

    PauseMenu_ipad() = default;

    bool init() override;

protected:
    // Main menu leads to the tablet main menu.
    const ScreenFlow& flow() const override;
};
