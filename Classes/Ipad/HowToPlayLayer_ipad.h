// HowToPlayLayer_ipad: the tablet how-to-play page. The phone page with a
// tablet layout of its own: the backdrop "bg1-ipad.png" hung at the top
// left, the instructions "howto-hd.png" centred at (512, 384), and the
// close button "close-hd.png" (for both states) at (330, 210) from the menu
// at the window's centre, which starts the tablet run through a 0.5 s fade.
#pragma once

#include "HowToPlayLayer.h"

class HowToPlayLayer_ipad : public HowToPlayLayer {
public:
    static VXScene* scene();
    static HowToPlayLayer_ipad* node();

    HowToPlayLayer_ipad() = default;

    bool init() override;

protected:
    // The close button leads to the tablet run.
    const ScreenFlow& flow() const override;
};
