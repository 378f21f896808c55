// LoadingLayer_ipad: the tablet loading screen. The phone screen's best
// score read, worker load, frames registered, "loading %@" line and 3.0 s
// fade through black, with a tablet layout of its own: the backdrop
// "bg1-ipad.png" (through the texture cache, as named) centred at
// (512, 384), the sheet "stage4-hd.png" as written, and the tablet main
// menu next.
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
