// HowToPlayLayer_ipad: the tablet how-to-play page. The phone page with a
// tablet layout of its own (the table at the top of
// HowToPlayLayer_ipad.cpp): the backdrop "bg1-ipad.png" hung at the top
// left, the instructions "howto-hd.png" centred, and the close button
// "close-hd.png" (for both states) from the menu at the window's centre,
// which starts the tablet run (flow()).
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
