/*
 * Turns a node's movement into points on a child ribbon. Initialisation builds the ribbon and
 * schedules update, which then reads the node's world position, shifts the ribbon, adds a point
 * after a long enough move and steps the ribbon's clock. The texture and blend accessors pass
 * through to the ribbon.
 */
#include "VXMotionStreak.h"

#include "VXIntervalAction.h"
#include "Support/vxPoint.h"

VXMotionStreak* VXMotionStreak::streakWithFade(float fade, float minSeg, const std::string& image, float width,
                                               float length, vxColor4B color) {
    return vxNewAutoreleased<VXMotionStreak>(
        [&](VXMotionStreak* s) { return s->initWithFade(fade, minSeg, image, width, length, color); });
}

bool VXMotionStreak::initWithFade(float fade, float minSeg, const std::string& image, float width, float length,
                                  vxColor4B color) {
    if (!VXNode::init()) return false;
    segThreshold_ = minSeg;
    width_ = width;
    lastLocation_ = CGPointZero;
    ribbon_ = VXRibbon::ribbonWithWidth(width_, image, length, color, fade);
    if (!ribbon_) return false;
    addChild(ribbon_);
    schedule(vxSEL(VXMotionStreak, update), 0.0f);
    return true;
}

void VXMotionStreak::update(vxTime dt) {
    const CGPoint location = convertToWorldSpace(CGPointZero);
    ribbon_->setPosition(CGPointMake(-location.x, -location.y));
    // Strictly greater: with a threshold of 5, a move from (0, 0) to (3, 4) measures 5 and adds
    // nothing. Slow moves add up, as lastLocation_ changes only with a new point.
    if (vxpLength(vxpSub(lastLocation_, location)) > segThreshold_) {
        ribbon_->addPointAt(location, width_);
        lastLocation_ = location;
    }
    ribbon_->update(dt);
}

VXTexture2D* VXMotionStreak::texture() { return ribbon_ ? ribbon_->texture() : nullptr; }

void VXMotionStreak::setTexture(VXTexture2D* texture) {
    if (ribbon_) ribbon_->setTexture(texture);
}

vxBlendFunc VXMotionStreak::blendFunc() { return ribbon_ ? ribbon_->blendFunc() : vxBlendFunc{}; }

void VXMotionStreak::setBlendFunc(vxBlendFunc blendFunc) {
    if (ribbon_) ribbon_->setBlendFunc(blendFunc);
}
