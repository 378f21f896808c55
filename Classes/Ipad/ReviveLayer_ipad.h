// ReviveLayer_ipad: the tablet run's revive offer. The run's ReviveLayer
// (the same countdown label, revive spent, and revive on a touch ending on
// the heart while paused) with a tablet layout of its own, points as they
// stand:
//   heart     "heart-hd.png", lower left at (910, 0); the touch area
//             (910, 0) 122 x 110
//   countdown Palatino 38 in 100 x 60, black, centred at (1007, 110)
//   revives   "x%d", Palatino 32 in 100 x 60, black, centred at (1018, 20)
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
