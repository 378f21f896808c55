// The main screen as the game's screens read it: its bounds in portrait
// points, as a phone or tablet reports them whichever way it is held
// (320 x 480 on a phone, 320 x 568 on a 4-inch phone, 768 x 1024 on a
// tablet).
//
// The game is played in landscape: the director's window size (480 x 320,
// 568 x 320, 1024 x 768) is these bounds turned. Layout rules that speak of
// the screen's width mean the portrait width (320 or 768); rules that
// speak of the window mean the landscape size.
#pragma once

#include "vxPlatformBase.h"

namespace vxp {

// The current device's screen (vxDevice.h) in portrait: the shorter side as
// the width.
Rect mainScreenBounds();

}  // namespace vxp
