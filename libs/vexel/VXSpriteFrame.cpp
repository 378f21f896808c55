/*
 * Builds sprite frames from a texture and a rectangle, and keeps the rectangle in points and in
 * pixels in step. The factories and the copy end in the five-argument initialiser, which works in
 * pixels and sets both rectangles through one setter.
 */
#include "VXSpriteFrame.h"

#include "Support/vxMacros.h"

VXSpriteFrame* VXSpriteFrame::frameWithTexture(VXTexture2D* texture, CGRect rect) {
    return vxNewAutoreleased<VXSpriteFrame>(
        [&](VXSpriteFrame* frame) { return frame->initWithTexture(texture, rect); });
}

VXSpriteFrame* VXSpriteFrame::frameWithTexture(VXTexture2D* texture, CGRect rectInPixels, bool rotated, CGPoint offset,
                                               CGSize originalSize) {
    return vxNewAutoreleased<VXSpriteFrame>([&](VXSpriteFrame* frame) {
        return frame->initWithTexture(texture, rectInPixels, rotated, offset, originalSize);
    });
}

bool VXSpriteFrame::initWithTexture(VXTexture2D* texture, CGRect rect) {
    // At a content scale of 2, a rect of (5, 5, 10, 20) points becomes (10, 10, 20, 40) pixels
    // with an original size of 20 x 40; the other initialiser then derives the points again.
    const CGRect rectInPixels = vxRectPointsToPixels(rect);
    return initWithTexture(texture, rectInPixels, false, CGPointZero, rectInPixels.size);
}

bool VXSpriteFrame::initWithTexture(VXTexture2D* texture, CGRect rectInPixels, bool rotated, CGPoint offset,
                                    CGSize originalSize) {
    texture_ = texture;
    // Set through the setter, not the field, so that the point rect is filled in as well.
    setRectInPixels(rectInPixels);
    rotated_ = rotated;
    offsetInPixels_ = offset;
    originalSizeInPixels_ = originalSize;
    return true;
}

VXObject* VXSpriteFrame::copy() {
    return vxNewInitialized<VXSpriteFrame>([this](VXSpriteFrame* frame) {
        return frame->initWithTexture(texture_, rectInPixels_, rotated_, offsetInPixels_, originalSizeInPixels_);
    });
}

void VXSpriteFrame::setRect(CGRect rect) {
    rect_ = rect;
    rectInPixels_ = vxRectPointsToPixels(rect);
}

void VXSpriteFrame::setRectInPixels(CGRect rectInPixels) {
    rectInPixels_ = rectInPixels;
    rect_ = vxRectPixelsToPoints(rectInPixels);
}

std::string VXSpriteFrame::description() const {
    return vxFormat("<%@ = %08X | TextureName=%d, Rect = (%.2f,%.2f,%.2f,%.2f)> rotated:%d", className(), vxAddr(this),
                    texture_ ? int(texture_->name()) : 0, rect_.origin.x, rect_.origin.y, rect_.size.width,
                    rect_.size.height, rotated_);
}
