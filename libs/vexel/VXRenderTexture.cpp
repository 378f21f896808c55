// The render texture: its frame buffer and texture, the redirection of
// drawing, and the exports.
#include "VXRenderTexture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "VXConfiguration.h"
#include "VXDirector.h"
#include "Support/vxFileUtils.h"
#include "vxFiles.h"
#include "vxImage.h"
#include "Support/vxMacros.h"
#include "vxNumbers.h"
#include "Support/vxPoint.h"

namespace {

constexpr const char* kNotEnoughMemory = "vexel: VXRenderTexture#getUIImageFromBuffer: not enough memory";

// A side in points to whole pixels, truncated toward zero and held within
// an int (NaN as 0).
int32_t pixelSide(int32_t points) {
    return vxTruncateClamped<int32_t>(static_cast<float>(points) * __vxContentScaleFactor);
}

// The power-of-two side of a side in pixels: 0 for a side of no pixels.
uint32_t powerOfTwoSide(int32_t pixels) { return pixels > 0 ? vxNextPOT(static_cast<uint32_t>(pixels)) : 0u; }

// A zero-filled block, or null when there is no memory for it.
std::unique_ptr<uint8_t[], decltype(&std::free)> zeroBlock(size_t bytes) {
    return {static_cast<uint8_t*>(std::calloc(bytes, 1)), &std::free};
}

// A buffer of `bytes`; false when there is no memory for it.
bool allocate(std::vector<uint8_t>* buffer, size_t bytes) {
    try {
        buffer->resize(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

VXRenderTexture* VXRenderTexture::renderTextureWithWidth(int32_t width, int32_t height, VXPixelFormat format) {
    return vxNewAutoreleased<VXRenderTexture>(
        [&](VXRenderTexture* rt) { return rt->initWithWidth(width, height, format); });
}

VXRenderTexture* VXRenderTexture::renderTextureWithWidth(int32_t width, int32_t height) {
    return renderTextureWithWidth(width, height, VXPixelFormatRGBA8888);
}

bool VXRenderTexture::initWithWidth(int32_t width, int32_t height) {
    return initWithWidth(width, height, VXPixelFormatRGBA8888);
}

bool VXRenderTexture::initWithWidth(int32_t width, int32_t height, VXPixelFormat format) {
    if (!VXNode::init()) return false;

    VXAssert(format != VXPixelFormatA8, "only RGB and RGBA formats are valid for a render texture");

    const int32_t w = pixelSide(width);
    const int32_t h = pixelSide(height);
    const uint32_t powW = powerOfTwoSide(w);
    const uint32_t powH = powerOfTwoSide(h);
    const int32_t maxSize = VXConfiguration::sharedConfiguration()->maxTextureSize();
    const auto tooLarge = [&](int32_t side, uint32_t pow) {
        return side > 0 && (maxSize <= 0 || side > maxSize || pow > static_cast<uint32_t>(maxSize));
    };
    // Refused: the block below would be out of proportion before GL refuses the side.
    if (tooLarge(w, powW) || tooLarge(h, powH)) {
        vxLog("vexel: VXRenderTexture: Invalid size %d x %d points (%d x %d pixels; the largest texture side is %d)",
              width, height, w, h, maxSize);
        return false;
    }

    oldFBO_ = vxBoundFrameBuffer();

    // Four bytes a pixel whatever the format: enough for every one of them.
    // A side of no pixels has nothing to fill (and the texture can't be
    // made of it).
    const size_t blockBytes = size_t(powW) * size_t(powH) * 4u;
    auto block = zeroBlock(blockBytes);
    if (blockBytes > 0 && !block) {
        vxLog("vexel: VXRenderTexture: not enough memory for a %u x %u texture", powW, powH);
        return false;
    }
    pixelFormat_ = format;
    // Any format but A8 is the texture's to take or raise on.
    VXRef<VXTexture2D> texture = VXRef<VXTexture2D>::adopt(vxNewInitialized<VXTexture2D>([&](VXTexture2D* t) {
        return t->initWithData(block.get(), format, powW, powH,
                               CGSizeMake(static_cast<float>(w), static_cast<float>(h)));
    }));
    block.reset();

    // No texture leaves nothing to attach: the frame buffer can't be
    // complete. attach() leaves the binding found in force and deletes the
    // frame buffer when it is incomplete.
    if (!texture || !fbo_.attach(texture->name())) vxRaise("Render Texture", "Could not attach texture to framebuffer");

    texture->setAliasTexParameters();

    VXSprite* sprite = VXSprite::spriteWithTexture(texture);
    if (!sprite) return false;
    sprite_ = sprite;
    texture_ = texture.get();  // the sprite holds it from now on
    sprite_->setScaleY(-1.0f);
    addChild(sprite_);
    sprite_->setBlendFunc(vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    return true;
}

// ---------------------------------------------------------------------------
// Drawing into the texture

void VXRenderTexture::begin() {
    glPushMatrix();

    const CGSize texSize = texture_ ? texture_->contentSizeInPixels() : CGSizeZero;
    const CGSize size = VXDirector::sharedDirector()->displaySizeInPixels();
    float widthRatio = size.width / texSize.width;
    float heightRatio = size.height / texSize.height;
    // Without a display to squeeze, the texture is the drawing space.
    if (!(widthRatio > 0.0f) || std::isinf(widthRatio)) widthRatio = 1.0f;
    if (!(heightRatio > 0.0f) || std::isinf(heightRatio)) heightRatio = 1.0f;

    glOrthof(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio, 1.0f / heightRatio, -1.0f, 1.0f);
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    fbo_.begin();
    oldFBO_ = fbo_.previous();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

void VXRenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    GLfloat saved[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

void VXRenderTexture::end() {
    fbo_.end();
    glPopMatrix();
    const CGSize size = VXDirector::sharedDirector()->displaySizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
}

void VXRenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// ---------------------------------------------------------------------------
// Exports

bool VXRenderTexture::readContent(std::vector<uint8_t>* out, int* width, int* height) {
    const CGSize s = texture_ ? texture_->contentSizeInPixels() : CGSizeZero;
    const int tx = static_cast<int>(s.width);
    const int ty = static_cast<int>(s.height);
    if (!allocate(out, size_t(4) * size_t(tx) * size_t(ty))) {
        vxLog(kNotEnoughMemory);
        return false;
    }
    begin();
    vxGLReadPixelsRGBA(0, 0, tx, ty, out->data());
    end();
    *width = tx;
    *height = ty;
    return true;
}

std::optional<std::vector<uint8_t>> VXRenderTexture::getUIImageAsDataFromBuffer(int32_t format) {
    VXAssert(pixelFormat_ == VXPixelFormatRGBA8888, "only RGBA8888 can be saved as image");
    if (pixelFormat_ != VXPixelFormatRGBA8888) return std::nullopt;

    if (format == VXSavedImageRaw) {
        std::vector<uint8_t> pixels;
        int tx = 0, ty = 0;
        if (!readContent(&pixels, &tx, &ty)) return std::nullopt;
        // GL gives the bottom row first; the export starts with the top
        // one. The rows are exchanged in place.
        const size_t bytesPerRow = size_t(4) * size_t(tx);
        for (int y = 0; y < ty / 2; ++y) {
            uint8_t* a = pixels.data() + size_t(y) * bytesPerRow;
            uint8_t* b = pixels.data() + size_t(ty - 1 - y) * bytesPerRow;
            std::swap_ranges(a, a + bytesPerRow, b);
        }
        return pixels;
    }

    std::unique_ptr<vxp::Image> image = getUIImageFromBuffer();
    if (!image) return std::nullopt;
    std::vector<uint8_t> encoded;
    std::string error;
    const bool ok = format == VXSavedImagePNG ? image->encodePNG(&encoded, true, &error)
                                              : image->encodeJPEG(&encoded, 100, &error);
    if (!ok) {
        vxLog("vexel: VXRenderTexture: can't encode the image: %@", error);
        return std::nullopt;
    }
    return encoded;
}

std::unique_ptr<vxp::Image> VXRenderTexture::getUIImageFromBuffer() {
    VXAssert(pixelFormat_ == VXPixelFormatRGBA8888, "only RGBA8888 can be saved as image");
    if (pixelFormat_ != VXPixelFormatRGBA8888) return nullptr;

    std::vector<uint8_t> read;
    int tx = 0, ty = 0;
    if (!readContent(&read, &tx, &ty)) return nullptr;
    try {
        // The image keeps its rows top first: GL's bottom-up rows are turned.
        return vxp::Image::imageWithPixels(read.data(), static_cast<uint32_t>(tx), static_cast<uint32_t>(ty),
                                           size_t(4) * size_t(tx), vxp::ImageAlpha::Premultiplied,
                                           vxp::ImageColorSpace::RGB, 8, true);
    } catch (const std::bad_alloc&) {
        vxLog(kNotEnoughMemory);
        return nullptr;
    }
}

bool VXRenderTexture::saveBuffer(const std::string& name) { return saveBuffer(name, VXSavedImageJPEG); }

bool VXRenderTexture::saveBuffer(const std::string& name, int32_t format) {
    const std::string path = VXFileUtils::fullPathFromRelativePath(name);
    if (path.empty()) {
        vxLog("vexel: VXRenderTexture#saveBuffer: no file to write for '%@'", name);
        return false;
    }
    std::optional<std::vector<uint8_t>> data = getUIImageAsDataFromBuffer(format);
    if (!data) return false;
    // Written in one piece: the file is either the old one or the whole new
    // one, with the mode an ordinary new file gets.
    int number = 0;
    if (!vxp::writeFileAtomically(path, data->data(), data->size(), vxp::AtomicWriteOptions::plainFile(), nullptr,
                                  &number)) {
        vxLog("vexel: VXRenderTexture#saveBuffer: can't write %@: %@", path, std::string(std::strerror(number)));
        return false;
    }
    return true;
}
