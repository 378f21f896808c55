/*
 * Holds the one shared scale value, starting at one pixel per point.
 */
#include "vxMacros.h"

float __vxContentScaleFactor = 1.0f;
