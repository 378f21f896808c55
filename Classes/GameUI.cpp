/*
 * Derives shared layout choices from the main screen's portrait bounds and empties the caches of
 * unused entries.
 */
#include "GameUI.h"

#include "GameState.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureCache.h"

std::string backdropImageName() {
    return is4InchDimension(mainScreenBounds().size.height) ? "bg1-iphone5.png" : "bg1.png";
}

float buttonColumnX(CGSize screenSize) {
    const float width = mainScreenBounds().size.width;
    if (isTabletIdiom()) return static_cast<float>(static_cast<double>(width) * 1.1);
    if (is4InchSize(screenSize)) return width * 1.5f;
    return static_cast<float>(static_cast<double>(width) * 1.3);
}

void purgeUnusedCaches() {
    // Frames go first, since a cached frame can hold its texture and keep it in use for the second
    // purge.
    VXSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
    VXTextureCache::sharedTextureCache()->removeUnusedTextures();
}
