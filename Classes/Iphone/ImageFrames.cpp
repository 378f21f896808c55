/*
 * Turns image names into textures, sprite frames and animations, each function building on the one
 * before. A failed image travels up as null and is dropped only when the animation is put
 * together, so one bad name shortens an animation instead of preventing it.
 */
#include "ImageFrames.h"

#include <memory>

#include "VXAnimation.h"
#include "Support/vxDebug.h"
#include "VXSpriteFrame.h"
#include "VXSpriteFrameCache.h"
#include "VXTexture2D.h"
#include "vxImage.h"
#include "vxResources.h"

VXTexture2D* newTextureOfImageNamed(const std::string& name) {
    const std::string path = vxp::pathForResource(name, "");
    std::unique_ptr<vxp::Image> image;
    // Within what a texture may hold: a larger image is refused from its header.
    if (!path.empty()) image = vxp::Image::imageWithContentsOfFile(path, VXTexture2D::imageLimits());
    if (!image) {
        vxLog("image not found: %@", name);
        return nullptr;
    }
    // The decoded image is only lent to the texture: the unique_ptr frees it when this function
    // returns.
    return vxNewInitialized<VXTexture2D>(
        [&image](VXTexture2D* texture) { return texture->initWithImage(image.get()); });
}

VXSpriteFrame* frameOfImageNamed(const std::string& name) {
    // The new texture arrives with a reference owned by the caller; adopt takes that one over, so
    // it is given back on return.
    VXRef<VXTexture2D> texture = VXRef<VXTexture2D>::adopt(newTextureOfImageNamed(name));
    if (!texture) return nullptr;
    CGSize size = texture->contentSize();
    return VXSpriteFrame::frameWithTexture(texture, CGRectMake(0, 0, size.width, size.height));
}

VXAnimation* animationOfFrames(FrameSource source, const std::vector<std::string>& names, float delay) {
    VXArray* frames = VXArray::arrayWithCapacity(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        VXSpriteFrame* frame = source == FrameSource::ImageFiles
                                   ? frameOfImageNamed(name)
                                   : VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
        // Eight names with one missing, at a delay of 0.1, give seven frames lasting 0.7 s.
        if (frame) frames->addObject(frame);
    }
    return VXAnimation::animationWithFrames(frames, delay);
}

VXAnimation* animationOfNumberedFrames(FrameSource source, const std::string& format, int count, float delay) {
    std::vector<std::string> names;
    // Numbering starts at 1: a count of 3 asks for 1, 2 and 3, and a count of 0 gives an empty
    // list.
    for (int i = 1; i <= count; ++i) names.push_back(vxFormat(format.c_str(), i));
    return animationOfFrames(source, names, delay);
}
