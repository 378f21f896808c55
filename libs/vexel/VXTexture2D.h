// VXTexture2D: one OpenGL ES texture and what drawing code needs to know of
// it: its pixel size, the part of it that holds the picture (maxS, maxT),
// its pixel format and whether its colours are premultiplied by alpha.
//
// Textures are made from raw pixels, from a decoded image, from a string
// drawn with a font, from a PVR file or from raw PVRTC data. Images and text
// are placed on power-of-two canvases, top row first (t = 0 is the top of
// the picture). The texture keeps no copy of its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "VXPixelFormat.h"
#include "vxImage.h"
#include "Support/vxLimits.h"

namespace vxp {
class Font;
}

// Horizontal alignment of text in its rectangle.
enum VXTextAlignment : int32_t {
    VXTextAlignmentLeft = 0,
    VXTextAlignmentCenter = 1,
    VXTextAlignmentRight = 2,
};

// How text breaks into lines. 0 wraps at word boundaries; the other values
// are the platform text drawing's own modes and pass through unchanged.
enum VXLineBreakMode : int32_t {
    VXLineBreakModeWordWrap = 0,
    VXLineBreakModeCharacterWrap = 1,
    VXLineBreakModeClip = 2,
    VXLineBreakModeHeadTruncation = 3,
    VXLineBreakModeTailTruncation = 4,
    VXLineBreakModeMiddleTruncation = 5,
};

// Minifying filter, magnifying filter, wrap in s, wrap in t (GL values).
struct vxTexParams {
    uint32_t minFilter;
    uint32_t magFilter;
    uint32_t wrapS;
    uint32_t wrapT;
};

// The name of the exception raised for a pixel format an upload can't take.
constexpr const char* VXInternalInconsistencyException = "VXInternalInconsistencyException";

class VXTexture2D : public VXObject {
public:
    VXTexture2D() = default;

    // ---- Construction. Each returns false after logging when the texture
    // can't be made; the caller releases the object (vxNewInitialized does).

    // The designated initialiser: uploads `data` (may be null) as a
    // width x height texture of `pixelFormat` with the content size given in
    // pixels. Zero sides and sides above the configuration's largest texture
    // size are refused before any GL work. Formats 0, I8, PVRTC2/4 and
    // unknown values raise VXInternalInconsistencyException with an empty
    // reason.
    virtual bool initWithData(const void* data, VXPixelFormat pixelFormat, uint32_t width, uint32_t height,
                              CGSize contentSize);

    // A decoded image on a power-of-two canvas, in the class default format
    // (A8 for masks, RGB565 for opaque images of fewer than 8 bits a
    // component). Raises VXInternalInconsistencyException "Invalid pixel
    // format" when the default format can't hold an image.
    virtual bool initWithImage(const vxp::Image* image);
    // What an image file may hold to become a texture, for its decoder: no
    // side whose power of two passes the context's largest texture side, and
    // at most kMaxTextureImagePixels pixels. Larger images are refused from
    // their header, before any pixel memory is taken.
    static vxp::ImageLimits imageLimits();

    // A string drawn into `dimensions` (pixels) with the font, as coverage in
    // an A8 texture. Asserts "Invalid font" without a font.
    virtual bool initWithString(const std::string& text, CGSize dimensions, VXTextAlignment alignment,
                                VXLineBreakMode lineBreakMode, const vxp::Font* font);
    // Measured on one line, centred, word wrap.
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    virtual bool initWithString(const std::string& text, CGSize dimensions, VXTextAlignment alignment,
                                const std::string& fontName, float fontSize);
    virtual bool initWithString(const std::string& text, CGSize dimensions, VXTextAlignment alignment,
                                VXLineBreakMode lineBreakMode, const std::string& fontName, float fontSize);

    // A PVR file read by VXTexturePVR; the texture takes over its GL name.
    virtual bool initWithPVRFile(const std::string& path);
    // Raw PVRTC data of a square `length` x `length` level. The first form
    // trusts the buffer to hold the upload's bytes; the second is told the
    // buffer's length and refuses data shorter than the upload.
    virtual bool initWithPVRTCData(const void* data, int level, int bpp, bool hasAlpha, int length,
                                   VXPixelFormat pixelFormat);
    virtual bool initWithPVRTCData(const void* data, int level, int bpp, bool hasAlpha, int length,
                                   VXPixelFormat pixelFormat, size_t dataLength);

    // The bytes an upload of raw PVRTC data hands GL: bpp * length^2 / 8,
    // at least 32 (0 for a length that is not positive).
    static size_t PVRTCDataSize(int bpp, int length);

    // ---- Accessors.
    uint32_t name() const { return name_; }
    uint32_t pixelsWide() const { return width_; }
    uint32_t pixelsHigh() const { return height_; }
    VXPixelFormat pixelFormat() const { return format_; }
    float maxS() const { return maxS_; }
    void setMaxS(float s) { maxS_ = s; }
    float maxT() const { return maxT_; }
    void setMaxT(float t) { maxT_ = t; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    CGSize contentSizeInPixels() const { return size_; }
    // In points: the content size divided by the content scale factor.
    CGSize contentSize() const;

    // Bits per pixel of the texture's format, and of any format. An
    // unrecognised format fails the assertion "bitsPerPixelForFormat: %ld,
    // unrecognised pixel format"; past it, a log line and UINT32_MAX.
    uint32_t bitsPerPixelForFormat() const;
    static uint32_t bitsPerPixelForFormat(VXPixelFormat format);

    std::string description() const override;

    // ---- Pixel buffers of the creators.
    void releaseData(void* data);
    void* keepData(void* data, unsigned int length);

    // ---- Filtering; each binds the texture.
    // Asserts "GL_CLAMP_TO_EDGE should be used in NPOT textures".
    void setTexParameters(const vxTexParams* texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    // Asserts "Mimpap texture only works in POT textures".
    void generateMipmap();

    // ---- Drawing, for debugging and simple use. The caller has enabled the
    // vertex and texture-coordinate arrays.
    void drawAtPoint(CGPoint point);
    void drawInRect(CGRect rect);

    // ---- Class-wide state.
    static void setDefaultAlphaPixelFormat(VXPixelFormat format);
    static VXPixelFormat defaultAlphaPixelFormat();
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool PVRImagesHavePremultipliedAlpha();

protected:
    ~VXTexture2D() override;

private:
    // The texture's largest side, or 0 when there is no GL limit to be had.
    static int32_t maxTextureSize();
    bool isPOT() const;

    uint32_t name_ = 0;
    CGSize size_{};
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    VXPixelFormat format_ = static_cast<VXPixelFormat>(0);
    float maxS_ = 0.0f;
    float maxT_ = 0.0f;
    bool hasPremultipliedAlpha_ = false;
};
