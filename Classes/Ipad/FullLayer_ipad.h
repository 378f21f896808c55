// FullLayer_ipad: the tablet run container. The run's FullLayer (the same
// run-start values, recursive pause and resume, children and z orders) with
// a tablet layout of its own (the table at the top of FullLayer_ipad.cpp):
//   backdrop  the cached texture "bg1-ipad.png" hung from the top left
//   loading   a black "Loading..." label, hidden when the HUD comes
//   run       a GameLayer_ipad; its HUD, added by addHudLayer_ipad, a
//             HudLayer_ipad
#pragma once

#include "FullLayer.h"

class GameLayer_ipad;

class FullLayer_ipad : public FullLayer {
public:
    // A new scene whose only child is a new tablet run container.
    static VXScene* scene();

    FullLayer_ipad() = default;

    // Hides the loading label and adds a HudLayer_ipad (addHudLayer).
    void addHudLayer_ipad();

protected:
    void addBackdropAndLoading() override;
    GameLayer* newRunLayer() override;
    HudLayer* newHud() override;
};
