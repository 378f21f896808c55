// BackgroundLayer_ipad: the tablet run layer's drifting clouds. The run's
// BackgroundLayer (the same sprites' tags, anchor, z, drift factors and
// updates) with a tablet layout of its own: the clouds' "-hd" images and
// upper-left corners (points as they stand, below the window's top), and
// the wrap's margin and jump, all in the table at the top of
// BackgroundLayer_ipad.cpp.
#pragma once

#include "BackgroundLayer.h"

class BackgroundLayer_ipad : public BackgroundLayer {
public:
    // A new scene holding a new tablet background layer (nothing uses it).
    static VXScene* scene();

    BackgroundLayer_ipad() = default;

protected:
    CloudPlace cloudPlace(int i, CGSize winSize) const override;
    float wrapMargin() const override;
    float wrapJump() const override;
};
