// BackgroundLayer_ipad: the tablet run layer's drifting clouds. The run's
// BackgroundLayer (same sprites' tags, anchor (0, 1), z 11, drift factors
// and updates) with a tablet layout of its own, positions in points as they
// stand and fixed "-hd" names:
//   cloud1 "cloud2-hd.png" (280, H - 40)    cloud2 "cloud1-hd.png" (400, H - 80)
//   cloud3 "cloud2-hd.png" (540, H - 60)    cloud4 "cloud1-hd.png" (360, H - 160)
//   cloud5 "cloud2-hd.png" (420, H - 120)
// A sprite wraps once the player is 240 points past its right edge, 1200
// points (plus its width) ahead.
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
