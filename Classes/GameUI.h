// Layout rules several screens share (the sounds, cached sprites, buttons
// and fades are in ScreenSupport.h): the backdrop of the 568 rule, the
// right-hand button column, and the cache purge a screen does when it goes.
#pragma once

#include <string>

#include "CGGeometry.h"

// The backdrop's name by the 568 rule (the main screen's portrait bounds
// height): "bg1-iphone5.png" on a 4-inch phone, else "bg1.png"; not yet
// through res().
std::string backdropImageName();

// The x of the right-hand button column of the main menu and the game-over
// screen, from the main screen's portrait width: on a tablet 1.1 x width in
// double precision (844.8); on a 4-inch phone (`screenSize`, the window
// size, has a side of 568) 1.5 x width (480); otherwise 1.3 x width in
// double precision (416).
float buttonColumnX(CGSize screenSize);

// What a screen does when it goes: the sprite-frame cache and the texture
// cache drop every entry that nothing else holds.
void purgeUnusedCaches();
