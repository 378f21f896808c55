/*
 * Feeds the tablet's own numbers to the inherited cloud code through three overrides: where each
 * cloud starts, and the margin and jump of its wrap. None of them is multiplied by g_fx or g_fy.
 */
#include "BackgroundLayer_ipad.h"

#include "ScreenSupport.h"

namespace {

// The clouds by tag (0 to 4): image, upper-left corner as (x, distance
// below the window's top), points.
struct Cloud {
    const char* image;
    CGPoint corner;
};
constexpr Cloud kClouds[5] = {{"cloud2-hd.png", {280.0f, 40.0f}},
                              {"cloud1-hd.png", {400.0f, 80.0f}},
                              {"cloud2-hd.png", {540.0f, 60.0f}},
                              {"cloud1-hd.png", {360.0f, 160.0f}},
                              {"cloud2-hd.png", {420.0f, 120.0f}}};
constexpr float kWrapMargin = 240.0f;
constexpr float kWrapJump = 1200.0f;

}  // namespace

VXScene* BackgroundLayer_ipad::scene() { return sceneWithLayer<BackgroundLayer_ipad>(); }

// The index i is also the tag and must be 0 to 4. In a window 768 high, cloud 0 lands at y = 768 -
// 40 = 728.
BackgroundLayer::CloudPlace BackgroundLayer_ipad::cloudPlace(int i, CGSize winSize) const {
    return CloudPlace{kClouds[i].image, i, belowTop(kClouds[i].corner, winSize.height)};
}

float BackgroundLayer_ipad::wrapMargin() const { return kWrapMargin; }

float BackgroundLayer_ipad::wrapJump() const { return kWrapJump; }
