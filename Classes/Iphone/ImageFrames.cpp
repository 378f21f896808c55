#include "ImageFrames.h"

#include <memory>

#include "VXDebug.h"
#include "VXSpriteFrame.h"
#include "VXTexture2D.h"
#include "vxImage.h"
#include "vxResources.h"

VXTexture2D* newTextureOfImageNamed(const std::string& name) {
    const std::string path = vxPathForResource(name, "");
    std::unique_ptr<vxImage> image;
    if (!path.empty()) image = vxImage::imageWithContentsOfFile(path);
    if (!image) {
        vxLog("image not found: %@", name);
        return nullptr;
    }
    auto* texture = new VXTexture2D();
    return vxInitialized(texture, texture->initWithImage(image.get()));
}

VXSpriteFrame* frameOfImageNamed(const std::string& name) {
    VXRef<VXTexture2D> texture = VXRef<VXTexture2D>::adopt(newTextureOfImageNamed(name));
    if (!texture) return nullptr;
    CGSize size = texture->contentSize();
    return VXSpriteFrame::frameWithTexture(texture, CGRectMake(0, 0, size.width, size.height));
}
