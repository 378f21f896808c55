// ReviveLayer_ipad: the tablet run's revive offer. The run's ReviveLayer
// (the same countdown label, revive spent, and revive on a touch ending on
// the heart while paused) with a tablet layout of its own (the table at the
// top of ReviveLayer_ipad.cpp, points as they stand): the heart
// "heart-hd.png" at the lower right with its touch area, and the countdown
// and revives as black Palatino labels.
#pragma once

#include "ReviveLayer.h"

class ReviveLayer_ipad : public ReviveLayer {
public:
    // A new scene holding a new tablet offer (the game never uses it).
    static VXScene* scene();
    // Where a touch ending revives.
    static CGRect tabletTouchArea();

    ReviveLayer_ipad() = default;

    bool init() override;

protected:
    CGRect heartArea() const override { return tabletTouchArea(); }
};
