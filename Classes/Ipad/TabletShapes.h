// The outlines of the tablet twins' dynamic bodies: pixels of their "-hd"
// images about each body's origin, counter-clockwise, unscaled (the tablet
// layout names them as they stand), and the one way they become physics
// polygons: divided by ptm_ratio into metres.
#pragma once

#include <box2d/box2d.h>

#include "RunShapes.h"

constexpr float kTabletPlayerOutlinePoints[][2] = {{-33.5f, -17.0f}, {-6.5f, -43.0f}, {34.5f, -11.0f}, {31.5f, 41.0f},
                                                   {6.5f, 45.0f}};
constexpr float kTabletScarecrowOutlinePoints[][2] = {{-212.0f, 23.5f}, {-214.0f, -62.5f}, {212.0f, -62.5f},
                                                      {215.0f, 21.5f},  {184.0f, 63.5f},   {-174.0f, 62.5f}};
constexpr float kTabletCrowOutlinePoints[][2] = {{-36.5f, -6.5f}, {-1.5f, -29.5f}, {28.5f, -14.5f},
                                                 {39.5f, 11.5f},  {-14.5f, 29.5f}, {-38.5f, 22.5f}};
constexpr float kTabletCornOutlinePoints[][2] = {{-19.5f, -14.0f}, {-1.5f, -26.0f}, {13.5f, -18.0f}, {17.5f, 18.0f},
                                                 {3.5f, 40.0f},    {-21.5f, 28.0f}, {-24.5f, 24.0f}};

constexpr RunOutline kTabletPlayerOutline = outlineOf(kTabletPlayerOutlinePoints);
constexpr RunOutline kTabletScarecrowOutline = outlineOf(kTabletScarecrowOutlinePoints);
constexpr RunOutline kTabletCrowOutline = outlineOf(kTabletCrowOutlinePoints);
constexpr RunOutline kTabletCornOutline = outlineOf(kTabletCornOutlinePoints);

// The outline as a polygon in metres, unscaled.
inline b2PolygonShape unscaledPolygonOfOutline(const RunOutline& outline) {
    return polygonOfOutline(outline, 1.0f, 1.0f);
}
