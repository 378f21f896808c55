// VXSpriteFrame: a picture inside a texture: the rectangle it occupies,
// whether it is stored a quarter turn clockwise, and how it was trimmed out
// of a larger source image (the untrimmed size and the offset of the trimmed
// part's centre from the untrimmed centre, y upwards).
//
// The rectangle is kept in pixels (origin at the image's top-left corner, y
// downwards; for a rotated frame the size is the upright size of the
// picture) and in points, the two set together with points = pixels /
// __vxContentScaleFactor at the time of setting. The offset and the original
// size exist only in pixels.
#pragma once

#include <string>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "VXTexture2D.h"

class VXSpriteFrame : public VXObject {
public:
    VXSpriteFrame() = default;

    // New autoreleased frames from the initialisers of the same shape; null
    // when the initialisation fails.
    static VXSpriteFrame* frameWithTexture(VXTexture2D* texture, CGRect rect);
    static VXSpriteFrame* frameWithTexture(VXTexture2D* texture, CGRect rectInPixels, bool rotated, CGPoint offset,
                                           CGSize originalSize);

    // The rect in points, times the content scale, as the pixel rect; not
    // rotated, no offset, the original size the pixel rect's size.
    virtual bool initWithTexture(VXTexture2D* texture, CGRect rect);
    // The designated initialiser: holds the texture; every value in pixels.
    virtual bool initWithTexture(VXTexture2D* texture, CGRect rectInPixels, bool rotated, CGPoint offset,
                                 CGSize originalSize);

    // A new frame (owned by the caller) made with the designated initialiser
    // from the same texture (shared), pixel rect, rotation, offset and
    // original size; the point rect is recomputed at today's scale.
    VXObject* copy() override;

    // "<VXSpriteFrame = 0x... | TextureName=%d, Rect = (x,y,w,h)> rotated:%d".
    std::string description() const override;

    CGRect rect() const { return rect_; }
    // Points; the pixel rect follows.
    void setRect(CGRect rect);
    CGRect rectInPixels() const { return rectInPixels_; }
    // Pixels; the point rect follows.
    void setRectInPixels(CGRect rectInPixels);
    bool rotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    CGPoint offsetInPixels() const { return offsetInPixels_; }
    void setOffsetInPixels(CGPoint offset) { offsetInPixels_ = offset; }
    CGSize originalSizeInPixels() const { return originalSizeInPixels_; }
    void setOriginalSizeInPixels(CGSize size) { originalSizeInPixels_ = size; }
    VXTexture2D* texture() const { return texture_.get(); }
    void setTexture(VXTexture2D* texture) { texture_ = texture; }

protected:
    ~VXSpriteFrame() override = default;

    CGRect rect_;
    CGRect rectInPixels_;
    bool rotated_ = false;
    CGPoint offsetInPixels_;
    CGSize originalSizeInPixels_;
    VXRef<VXTexture2D> texture_;
};
