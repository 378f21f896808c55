// LoadingLayer_ipad: the tablet loading screen. The phone screen's best
// score read, worker load, frames registered, "loading %@" line and fade
// through black, with a tablet layout of its own: the backdrop
// "bg1-ipad.png" (through the texture cache, as named) centred on the
// window, the sheet "stage4-hd.png" as written, and the tablet main menu
// next (flow()).
#pragma once

#include "LoadingLayer.h"

class LoadingLayer_ipad : public LoadingLayer {
public:
    static VXScene* scene();
    static LoadingLayer_ipad* node();

    LoadingLayer_ipad() = default;

protected:
    void placeBackdrop() override;
    std::string sheetImageName() const override;
    const ScreenFlow& flow() const override;
};
