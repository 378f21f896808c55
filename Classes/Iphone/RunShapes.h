// The outlines of the run's dynamic bodies, in phone points about each
// body's origin, counter-clockwise, and the one way they become physics
// polygons: x times g_fx and y times g_fy, divided by ptm_ratio into metres.
// Box2D builds the convex hull of what it is given; every outline here is
// convex, so the hull keeps each vertex (starting from its rightmost one).
#pragma once

#include <box2d/box2d.h>

#include <cstddef>

struct RunOutline {
    const float (*points)[2];
    int count;
};
// The outline of a table of points, counted from the table.
template <size_t N>
constexpr RunOutline outlineOf(const float (&points)[N][2]) {
    return RunOutline{points, static_cast<int>(N)};
}

// The player's solid and sensor fixtures.
constexpr float kPlayerOutlinePoints[][2] = {
    {-21.0f, -5.5f}, {-5.0f, -21.5f}, {19.0f, -10.5f}, {19.0f, 24.5f}, {4.0f, 24.5f}};
constexpr float kScarecrowOutlinePoints[][2] = {{-86.0f, -22.0f}, {86.0f, -22.0f}, {86.0f, 11.5f},
                                                {80.0f, 22.0f},   {-80.0f, 22.0f}, {-86.0f, 14.5f}};
constexpr float kCrowOutlinePoints[][2] = {
    {-23.5f, -3.0f}, {-0.5f, -16.0f}, {22.5f, -3.0f}, {17.5f, 18.0f}, {-8.5f, 19.0f}};
constexpr float kCornOutlinePoints[][2] = {{-11.5f, 9.4f}, {-9.7f, -6.5f}, {-0.9f, -13.3f}, {8.0f, -5.8f},
                                           {8.7f, 7.6f},   {4.1f, 17.9f},  {0.5f, 20.3f},   {-10.8f, 13.3f}};

constexpr RunOutline kPlayerOutline = outlineOf(kPlayerOutlinePoints);
constexpr RunOutline kScarecrowOutline = outlineOf(kScarecrowOutlinePoints);
constexpr RunOutline kCrowOutline = outlineOf(kCrowOutlinePoints);
constexpr RunOutline kCornOutline = outlineOf(kCornOutlinePoints);

// The collision group of the solid fixtures of the run's dynamic bodies (the
// player's and the spawned ones): a negative group, so they pass through one
// another; the player's sensor, in no group, still meets them.
constexpr int16_t kRunBodiesGroup = -3;

// The outline as a polygon in metres: x times fx and y times fy, divided by
// ptm_ratio.
b2PolygonShape polygonOfOutline(const RunOutline& outline, float fx, float fy);
// Scaled for the device (g_fx, g_fy).
b2PolygonShape polygonOfOutline(const RunOutline& outline);
