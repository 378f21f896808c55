/*
 * Orders the device's two sides into portrait: 480 x 320 becomes 320 x 480.
 */
#include "vxScreen.h"

#include <algorithm>

#include "vxDevice.h"

namespace vxp {

Rect mainScreenBounds() {
    Size s = currentDevice().screenSize;
    return Rect{{0.0f, 0.0f}, {std::min(s.width, s.height), std::max(s.width, s.height)}};
}

}  // namespace vxp
