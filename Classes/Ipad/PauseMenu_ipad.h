// PauseMenu_ipad: the tablet pause overlay. The phone overlay's Resume,
// switches and their marks' behaviour, with a tablet layout of its own
// (points as they stand, fixed "-hd" and "-ipad" names):
//   backdrop  "pausebg-ipad.png", anchor (0, 1) at (0, H), z 0
//   heading   "gamepaused-hd.png" hung at (312, H - 40)
//   buttons   one image for both states, relative to the menu at the
//             window's centre: Main menu "mainmenu2-hd.png" (-150, -40),
//             Resume "resume-hd.png" (150, -40), Sound "ssoundon-hd.png"
//             (-80, -190), Music "bsoundon-hd.png" (80, -190); menu at z 10
//   marks     "soundoff-hd.png" hung at (373.5, H - 524) (sound) and
//             (533.5, H - 524) (music), z 11, shown while off
// Main menu fades to the tablet main menu.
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
