#include "VXSpriteFrame.h"

#include "vxMacros.h"

VXSpriteFrame* VXSpriteFrame::frameWithTexture(VXTexture2D* texture, CGRect rect) {
    auto* frame = new VXSpriteFrame();
    return vxAutoreleased(frame, frame->initWithTexture(texture, rect));
}

VXSpriteFrame* VXSpriteFrame::frameWithTexture(VXTexture2D* texture, CGRect rectInPixels, bool rotated, CGPoint offset,
                                               CGSize originalSize) {
    auto* frame = new VXSpriteFrame();
    return vxAutoreleased(frame, frame->initWithTexture(texture, rectInPixels, rotated, offset, originalSize));
}

bool VXSpriteFrame::initWithTexture(VXTexture2D* texture, CGRect rect) {
    const CGRect rectInPixels = vxRectPointsToPixels(rect);
    return initWithTexture(texture, rectInPixels, false, CGPointZero, rectInPixels.size);
}

bool VXSpriteFrame::initWithTexture(VXTexture2D* texture, CGRect rectInPixels, bool rotated, CGPoint offset,
                                    CGSize originalSize) {
    texture_ = texture;
    setRectInPixels(rectInPixels);
    rotated_ = rotated;
    offsetInPixels_ = offset;
    originalSizeInPixels_ = originalSize;
    return true;
}

VXObject* VXSpriteFrame::copy() {
    auto* frame = new VXSpriteFrame();
    return vxInitialized(frame, frame->initWithTexture(texture_, rectInPixels_, rotated_, offsetInPixels_,
                                                       originalSizeInPixels_));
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
