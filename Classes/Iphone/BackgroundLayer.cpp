/*
 * Places five sprites from a table and moves them whenever the player's previous and current
 * positions are fed in. One update either wraps a sprite ahead or drifts it by the factor its tag
 * selects, not both. Places, wrap margin and wrap jump come from virtual methods, so a subclass
 * can change the layout and keep the movement.
 */
#include "BackgroundLayer.h"

#include "VXTextureCache.h"
#include "GameState.h"
#include "ScreenSupport.h"
#include "VXDirector.h"

namespace {

// One decoration: image, tag (its drift class), upper-left corner as
// (x, distance below the window's top), phone points.
struct CloudRow {
    const char* image;
    int32_t tag;
    float x;
    float belowTop;
};
constexpr CloudRow kClouds[5] = {
    {"flower1.png", 0, 140.0f, 40.0f},
    {"flower1.png", 1, 200.0f, 70.0f},
    {"flower2.png", 2, 270.0f, 100.0f},
    {"flower2.png", 3, 180.0f, 120.0f},
    {"flower3.png", 4, 210.0f, 150.0f},
};
// Drift factor by tag.
constexpr float kDrift[5] = {0.85f, 0.87f, 0.90f, 0.92f, 0.88f};
constexpr int32_t kCloudZ = 11;
// How far past a sprite's right edge the player gets before it wraps, and
// how far it jumps ahead then (plus its own width), phone points.
constexpr float kWrapMargin = 120.0f;
constexpr float kWrapJump = 480.0f;

}  // namespace

VXScene* BackgroundLayer::scene() { return sceneWithLayer<BackgroundLayer>(); }

bool BackgroundLayer::init() {
    if (!VXLayer::init()) return false;
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    VXSprite** fields[5] = {&cloud1, &cloud2, &cloud3, &cloud4, &cloud5};
    for (int i = 0; i < 5; ++i) {
        const CloudPlace place = cloudPlace(i, winSize);
        VXSprite* cloud = VXSprite::spriteWithTexture(VXTextureCache::sharedTextureCache()->addImage(place.image));
        // Stopping here leaves the remaining cloud fields null, which updateCloudPosition skips.
        if (!cloud) return false;
        *fields[i] = cloud;
        cloud->setTag(place.tag);
        cloud->setAnchorPoint(kAnchorTopLeft);
        cloud->setPosition(place.upperLeft);
        addChild(cloud, kCloudZ);
    }
    return true;
}

// The index is not checked and must be 0 to 4. The distance from the top is scaled before it is
// taken from the window's height: with both scale factors 1 and a height of 320, row 0 lands at
// (140, 280).
BackgroundLayer::CloudPlace BackgroundLayer::cloudPlace(int i, CGSize winSize) const {
    const CloudRow& row = kClouds[i];
    return CloudPlace{res(row.image), row.tag, belowTop(scaledPoint(row.x, row.belowTop), winSize.height)};
}

BackgroundLayer::~BackgroundLayer() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

float BackgroundLayer::wrapMargin() const { return kWrapMargin * g_fx; }

float BackgroundLayer::wrapJump() const { return kWrapJump * g_fx; }

// An unknown tag gets the player's full movement, so such a sprite keeps its distance from the
// player.
float BackgroundLayer::driftFactorForTag(int32_t tag) { return tag >= 0 && tag < 5 ? kDrift[tag] : 1.0f; }

void BackgroundLayer::updateWithPlayerPosition(CGPoint previous, CGPoint current) {
    for (VXSprite* cloud : {cloud1, cloud2, cloud3, cloud4, cloud5}) updateCloudPosition(cloud, previous, current);
}

void BackgroundLayer::updateCloudPosition(VXSprite* cloud, CGPoint previous, CGPoint current) {
    if (!cloud) return;
    const CGPoint p = cloud->position();
    const float width = cloud->contentSize().width;
    // With g_fx at 1, a sprite 50 wide at x 100 gives 270. A player at 270 still drifts it; one at
    // 271 wraps it to 100 + 480 + 50 = 630.
    const float rightEdge = p.x + width + wrapMargin();
    if (rightEdge < current.x) {
        cloud->setPosition(CGPointMake(p.x + wrapJump() + width, p.y));
        return;
    }
    // A factor below 1 lets the sprite fall behind: when the player moves 10 points, tag 0 moves
    // 8.5 and loses 1.5.
    const float f = driftFactorForTag(cloud->tag());
    cloud->setPosition(CGPointMake(p.x + (current.x - previous.x) * f, p.y));
}
