#include "BackgroundLayer_ipad.h"

#include "ScreenSupport.h"

namespace {

// One cloud: image, tag, upper-left corner as (x, distance below the
// window's top), points.
struct CloudRow {
    const char* image;
    int32_t tag;
    float x;
    float belowTop;
};
constexpr CloudRow kClouds[5] = {
    {"cloud2-hd.png", 0, 280.0f, 40.0f},  {"cloud1-hd.png", 1, 400.0f, 80.0f},  {"cloud2-hd.png", 2, 540.0f, 60.0f},
    {"cloud1-hd.png", 3, 360.0f, 160.0f}, {"cloud2-hd.png", 4, 420.0f, 120.0f},
};
constexpr float kWrapMargin = 240.0f;
constexpr float kWrapJump = 1200.0f;

}  // namespace

VXScene* BackgroundLayer_ipad::scene() { return sceneWithLayer<BackgroundLayer_ipad>(); }

BackgroundLayer::CloudPlace BackgroundLayer_ipad::cloudPlace(int i, CGSize winSize) const {
    const CloudRow& row = kClouds[i];
    return CloudPlace{row.image, row.tag, CGPointMake(row.x, winSize.height - row.belowTop)};
}

float BackgroundLayer_ipad::wrapMargin() const { return kWrapMargin; }

float BackgroundLayer_ipad::wrapJump() const { return kWrapJump; }
