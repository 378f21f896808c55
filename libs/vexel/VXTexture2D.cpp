// Textures: uploads, images and text on power-of-two canvases, the packed
// 16-bit conversions, PVR files and raw PVRTC data.
#include "VXTexture2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "VXConfiguration.h"
#include "Support/vxDebug.h"
#include "VXTexturePVR.h"
#include "GL/vxGL.h"
#include "vxImage.h"
#include "Support/vxMacros.h"
#include "Support/vxPoint.h"
#include "vxStrings.h"
#include "vxText.h"

#ifndef GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
// These four PVRTC constants are defined only when the GL headers lack them, so that
// initWithPVRTCData compiles either way; a header's own definition is kept.
#define GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG 0x8C00
#endif
#ifndef GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG
#define GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG 0x8C01
#endif
#ifndef GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#endif
#ifndef GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif

namespace {

// Set on the main thread before loading starts, read by loader threads too.
std::atomic<int32_t> defaultAlphaPixelFormat_{VXPixelFormatRGBA8888};
// Copied into each texture as it is loaded from PVR or PVRTC data, so changing it later does not
// alter textures that already exist.
std::atomic<bool> PVRHaveAlphaPremultiplied_{false};

// A float side as an unsigned pixel count: truncated; negative, NaN and
// huge values become 0 (refused by the callers).
uint32_t sideFromFloat(float v) {
    // Both comparisons are negated so that NaN, which fails every comparison, lands in the refusal
    // too. The range is checked before the cast because converting a float outside the uint32
    // range is undefined in C++. 100.7 gives 100, and 0.5 gives 0.
    if (!(v >= 1.0f) || !(v < 4294967296.0f)) return 0;
    return static_cast<uint32_t>(v);
}

// A font name as a log line shows it: escaped, and cut with its length
// said when it is long.
std::string shownFontName(const std::string& name) {
    // The limit is tested on the raw bytes and the cut is made before escaping, so the work on a
    // very long name stays bounded. The size appended after the cut is that of the whole name.
    if (name.size() <= kMaxLoggedFontNameBytes) return vxPrintableText(name);
    return vxPrintableText(std::string_view(name).substr(0, kMaxLoggedFontNameBytes)) + "... (" +
           std::to_string(name.size()) + " bytes)";
}

// The text as the font lays it out (vxp::textWithinLayoutLimits), with one
// line when it had to be cut.
std::string laidOutText(const std::string& text) {
    // An empty `passed` means that nothing was cut; otherwise it names the limit that was exceeded
    // and ends up in the log line.
    std::string passed;
    std::string laidOut = vxp::textWithinLayoutLimits(text, &passed);
    if (!passed.empty())
        vxLog("vexel: VXTexture2D: Text of %lu bytes cut to its first %lu: more than %@", (unsigned long)text.size(),
              (unsigned long)laidOut.size(), passed);
    return laidOut;
}

// The GL format and type of an uncompressed pixel format.
void glFormatOf(VXPixelFormat pixelFormat, GLenum* glFormat, GLenum* glType) {
    // The pair describes the client memory as well as the texture, so initWithData and the band
    // uploads of initWithImage must both take it from here. The 16-bit types expect one packed
    // machine-order value a pixel, not separate bytes.
    switch (pixelFormat) {
        case VXPixelFormatRGBA8888: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_BYTE; break;
        case VXPixelFormatRGB565: *glFormat = GL_RGB; *glType = GL_UNSIGNED_SHORT_5_6_5; break;
        case VXPixelFormatA8: *glFormat = GL_ALPHA; *glType = GL_UNSIGNED_BYTE; break;
        case VXPixelFormatAI88: *glFormat = GL_LUMINANCE_ALPHA; *glType = GL_UNSIGNED_BYTE; break;
        case VXPixelFormatRGBA4444: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_SHORT_4_4_4_4; break;
        case VXPixelFormatRGB5A1: *glFormat = GL_RGBA; *glType = GL_UNSIGNED_SHORT_5_5_5_1; break;
        // Formats without an uncompressed upload here, such as PVRTC and I8, raise instead of
        // passing zeros to GL.
        default: vxRaise(VXInternalInconsistencyException, "");
    }
}

// Images are drawn and uploaded this many canvas bytes at a time (at least
// one row).
constexpr size_t kUploadBandBytes = size_t(1) << 20;

}  // namespace

// ---------------------------------------------------------------------------
// Class-wide state

void VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormat format) { defaultAlphaPixelFormat_ = format; }

VXPixelFormat VXTexture2D::defaultAlphaPixelFormat() {
    // Stored as an int32 in the atomic, hence the cast back to the enumeration.
    return static_cast<VXPixelFormat>(defaultAlphaPixelFormat_.load());
}

void VXTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    PVRHaveAlphaPremultiplied_ = haveAlphaPremultiplied;
}

bool VXTexture2D::PVRImagesHavePremultipliedAlpha() { return PVRHaveAlphaPremultiplied_.load(); }

int32_t VXTexture2D::maxTextureSize() { return VXConfiguration::sharedConfiguration()->maxTextureSize(); }

// ---------------------------------------------------------------------------
// Upload

bool VXTexture2D::initWithData(const void* data, VXPixelFormat pixelFormat, uint32_t width, uint32_t height,
                               CGSize contentSize) {
    // Sides GL can't take are refused before anything is made.
    const int32_t maxSize = maxTextureSize();
    // maxSize is tested for being positive before it is cast: a negative value would turn into a
    // huge unsigned limit and let any size through. Passing this test also means that both sides
    // fit the signed GLsizei casts below.
    if (width == 0 || height == 0 || maxSize <= 0 || width > uint32_t(maxSize) || height > uint32_t(maxSize)) {
        vxLog("vexel: VXTexture2D: Invalid texture size %u x %u (the largest side is %d)", width, height, maxSize);
        return false;
    }

    GLenum glFormat = 0, glType = 0;
    // Done before the GL name is generated, so an unsupported format raises without leaving a
    // texture behind.
    glFormatOf(pixelFormat, &glFormat, &glType);

    // Rows are tightly packed. With GL's default alignment of 4, an A8 row 2 pixels wide would be
    // read as 4 bytes, skewing the picture and running past the buffer. The setting stays in
    // force, and the band uploads of initWithImage rely on it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint n = 0;
    glGenTextures(1, &n);
    // Stored before the parameters are set, because setTexParameters binds name_. From here on the
    // destructor deletes the texture.
    name_ = n;
    glBindTexture(GL_TEXTURE_2D, name_);
    // GL's default minifying filter expects mipmaps, and a texture with only level 0 would be
    // incomplete under it. The linear filter set here makes the single level usable.
    setAntiAliasTexParameters();
    // OpenGL ES wants the internal format to equal the format, so glFormat is passed twice. A null
    // `data` reserves storage with undefined contents; initWithImage uses this and then fills
    // every row.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(glFormat), GLsizei(width), GLsizei(height), 0, glFormat, glType, data);

    size_ = contentSize;
    width_ = width;
    height_ = height;
    format_ = pixelFormat;
    // The share of the canvas that holds content: an image 100 pixels wide on a canvas of 128
    // gives 100 / 128 = 0.78125. Drawing stops at this coordinate, so the padding isn't shown.
    maxS_ = contentSize.width / static_cast<float>(width);
    maxT_ = contentSize.height / static_cast<float>(height);
    // Raw data counts as not premultiplied. A caller that knows better, as initWithImage does,
    // sets the flag after this method returns.
    hasPremultipliedAlpha_ = false;
    return true;
}

// ---------------------------------------------------------------------------
// Images

vxp::ImageLimits VXTexture2D::imageLimits() {
    // The largest side whose power of two the context takes.
    const int32_t maxSize = maxTextureSize();
    uint32_t side = 0;
    // A limit of 0 or less leaves the side at 0. Otherwise the loop finds the largest power of two
    // within the limit: for 3000 it compares with 1500, doubles 1024 to 2048 and stops; for 4096
    // it ends at 4096. Halving the limit instead of doubling the side in the test keeps the
    // arithmetic from overflowing.
    if (maxSize > 0) {
        side = 1;
        while (side <= uint32_t(maxSize) / 2) side *= 2;
    }
    return vxp::ImageLimits{side, kMaxTextureImagePixels};
}

bool VXTexture2D::initWithImage(const vxp::Image* image) {
    if (!image || image->width() == 0 || image->height() == 0) {
        vxLog("vexel: VXTexture2D. Can't create Texture. UIImage is nil");
        return false;
    }

    // The canvas sides are rounded up separately, so the canvas need not be square: an image of
    // 100 x 60 gets 128 x 64. The size check below is made on these rounded sides, not on the
    // image's own.
    const uint32_t POTWide = vxNextPOT(image->width());
    const uint32_t POTHigh = vxNextPOT(image->height());
    const int32_t maxSize = maxTextureSize();
    // A side beyond 2^31 has no power of two (0): too big as well.
    if (POTWide == 0 || POTHigh == 0 || maxSize <= 0 || uint32_t(maxSize) < POTHigh || uint32_t(maxSize) < POTWide) {
        vxLog("vexel: WARNING: Image (%lu x %lu) is bigger than the supported %ld x %ld", (unsigned long)POTWide,
              (unsigned long)POTHigh, (long)maxSize, (long)maxSize);
        return false;
    }

    const bool hasAlpha = image->hasAlpha();

    VXPixelFormat pixelFormat;
    // A mask becomes A8 whatever the default format is. Images with alpha, or with 8 or more bits
    // a component, take the class-wide default, so an opaque 8-bit image does too. Only opaque
    // images with fewer bits are forced to RGB565.
    if (image->colorSpace() == vxp::ImageColorSpace::None) {
        pixelFormat = VXPixelFormatA8;
        vxLog("vexel: VXTexture2D: Using A8 texture since image is a mask");
    } else if (hasAlpha || image->bitsPerComponent() >= 8) {
        pixelFormat = defaultAlphaPixelFormat();
    } else {
        pixelFormat = VXPixelFormatRGB565;
        vxLog("vexel: VXTexture2D: Using RGB565 texture since image has no alpha");
    }

    // The canvas: RGBA bytes (premultiplied, or with a skipped fourth byte)
    // or alpha bytes, cleared to zero.
    vxp::CanvasFormat canvasFormat;
    // Bytes of a canvas pixel, not of a texture pixel: the 16-bit formats are also drawn at 4
    // bytes and packed afterwards. Only the A8 canvas differs.
    size_t bytesPerPixel = 4;
    bool premultiplied = false;
    switch (pixelFormat) {
        case VXPixelFormatRGBA8888:
        case VXPixelFormatRGBA4444:
        case VXPixelFormatRGB5A1:
            canvasFormat = hasAlpha ? vxp::CanvasFormat::RGBA8Premultiplied : vxp::CanvasFormat::RGBX8;
            premultiplied = hasAlpha;
            break;
        // RGB565 has no room for alpha, so the fourth byte is skipped and `premultiplied` stays
        // false even if the image has alpha.
        case VXPixelFormatRGB565: canvasFormat = vxp::CanvasFormat::RGBX8; break;
        case VXPixelFormatA8:
            canvasFormat = vxp::CanvasFormat::A8;
            bytesPerPixel = 1;
            break;
        // Reached when the class-wide default is a format that images can't be drawn in, such as
        // AI88 or a PVRTC format.
        default: vxRaise(VXInternalInconsistencyException, "Invalid pixel format");
    }

    // The canvas is drawn and uploaded a band of rows at a time into a
    // texture made empty first, so that loading holds no full-size canvas
    // beside the image: the image's top-left pixel is the canvas's first,
    // rows run down from the top of the picture, the rest of the canvas
    // stays transparent black.
    const bool packs = pixelFormat == VXPixelFormatRGB565 || pixelFormat == VXPixelFormatRGBA4444 ||
                       pixelFormat == VXPixelFormatRGB5A1;
    // A canvas 1024 wide takes 4096 bytes a row, so a band holds 1048576 / 4096 = 256 rows, and a
    // height of 2048 takes 8 bands. If a single row exceeds the band size the division gives 0,
    // and the maximum raises it to 1 so that the loop below advances. Four bytes a pixel are
    // assumed even for A8, whose bands are therefore smaller in memory.
    const uint32_t bandRows =
        static_cast<uint32_t>(std::max<size_t>(1, std::min<size_t>(POTHigh, kUploadBandBytes / (size_t(POTWide) * 4))));
    std::vector<uint8_t> band(size_t(POTWide) * bandRows * bytesPerPixel);
    // The first band is drawn before the texture is made, so an image that can't be drawn fails
    // without a GL name having been generated. The loop below uploads this band as it is.
    if (!image->drawInCanvas(band.data(), POTWide, bandRows, canvasFormat)) {
        vxLog("vexel: VXTexture2D: Can't draw the image onto its %u x %u canvas", POTWide, POTHigh);
        return false;
    }
    const CGSize imageSize = CGSizeMake(static_cast<float>(image->width()), static_cast<float>(image->height()));
    // The content size is the image's own, not the canvas's, so maxS_ and maxT_ leave out the
    // padding. The call also leaves the new texture bound, which the uploads below need.
    if (!initWithData(nullptr, pixelFormat, POTWide, POTHigh, imageSize)) return false;

    GLenum glFormat = 0, glType = 0;
    glFormatOf(pixelFormat, &glFormat, &glType);
    // The packed 16-bit formats, one value a pixel in the machine's order.
    std::vector<uint16_t> packed(packs ? size_t(POTWide) * bandRows : 0);
    for (uint32_t y = 0; y < POTHigh; y += bandRows) {
        // The last band may be shorter; without this the upload would reach past the texture's
        // height.
        const uint32_t rows = std::min(bandRows, POTHigh - y);
        // Band 0 is already in the buffer. Later bands reuse it, with y as the canvas row they
        // start from.
        if (y > 0) image->drawInCanvas(band.data(), POTWide, rows, canvasFormat, 0, y);
        const void* upload = band.data();
        if (packs) {
            const size_t count = size_t(POTWide) * rows;
            const uint8_t* p = band.data();
            for (size_t i = 0; i < count; ++i, p += 4) {
                const uint32_t R = p[0], G = p[1], B = p[2], A = p[3];
                uint32_t v;
                if (pixelFormat == VXPixelFormatRGB565) {
                    // The low bits are dropped, keeping 5, 6 and 5 bits. R 255, G 128, B 0 gives
                    // 31 << 11 | 32 << 5 | 0 = 0xFC00.
                    v = ((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3);
                } else if (pixelFormat == VXPixelFormatRGBA4444) {
                    // The top four bits of each channel, red highest: R 255, G 128, B 0, A 255
                    // gives 0xF80F.
                    v = ((R >> 4) << 12) | ((G >> 4) << 8) | ((B >> 4) << 4) | (A >> 4);
                } else {
                    // Five bits a colour and one of alpha in the lowest bit. Alpha from 128 up
                    // becomes 1 and anything less becomes 0, so soft edges turn hard.
                    v = ((R >> 3) << 11) | ((G >> 3) << 6) | ((B >> 3) << 1) | (A >> 7);
                }
                packed[i] = static_cast<uint16_t>(v);
            }
            upload = packed.data();
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(y), GLsizei(POTWide), GLsizei(rows), glFormat, glType, upload);
    }
    // Set last, because initWithData has reset it to false.
    hasPremultipliedAlpha_ = premultiplied;
    return true;
}

// ---------------------------------------------------------------------------
// Text

bool VXTexture2D::initWithString(const std::string& text, CGSize dimensions, VXTextAlignment alignment,
                                 VXLineBreakMode lineBreakMode, const vxp::Font* font) {
    VXAssert(font != nullptr, "Invalid font");
    // A null font still ends in false where the assertion does not stop the program.
    if (!font) return false;

    // Fractions are cut before rounding up: 100.7 x 20 becomes 100 x 20 and gets a canvas of 128 x
    // 32. The font and the content size still receive the uncut dimensions.
    const uint32_t POTWide = vxNextPOT(sideFromFloat(dimensions.width));
    const uint32_t POTHigh = vxNextPOT(sideFromFloat(dimensions.height));
    const int32_t maxSize = maxTextureSize();
    // No canvas for an empty, negative or oversized rectangle: nothing is
    // allocated for it.
    if (POTWide == 0 || POTHigh == 0 || maxSize <= 0 || POTWide > uint32_t(maxSize) || POTHigh > uint32_t(maxSize)) {
        vxLog("vexel: VXTexture2D: Can't make a text canvas of %.2f x %.2f (the largest side is %d)",
              dimensions.width, dimensions.height, maxSize);
        return false;
    }
    // Nor for one of more pixels than an image may bring to a texture.
    if (uint64_t(POTWide) * POTHigh > kMaxTextureImagePixels) {
        vxLog("vexel: VXTexture2D: Can't make a text canvas of %.2f x %.2f (%u x %u pixels, past the %llu a "
              "texture may take)",
              dimensions.width, dimensions.height, POTWide, POTHigh, (unsigned long long)kMaxTextureImagePixels);
        return false;
    }

    // 8-bit grey, no alpha, rows from the top; white ink becomes the alpha.
    const std::string laidOut = laidOutText(text);
    // One byte a pixel, zeroed, so whatever the font does not ink stays fully transparent.
    std::vector<uint8_t> data(size_t(POTWide) * POTHigh, 0);
    std::string why;
    if (!font->drawString(laidOut, dimensions.width, dimensions.height, static_cast<int>(alignment),
                          static_cast<int>(lineBreakMode), data.data(), POTWide, POTHigh, 0, &why)) {
        vxLog("vexel: VXTexture2D: Can't make a text canvas of %.2f x %.2f: %@", dimensions.width, dimensions.height,
              why);
        return false;
    }
    // The grey bytes are uploaded directly as alpha. GL has copied them when the call returns, so
    // the local buffer may go.
    return initWithData(data.data(), VXPixelFormatA8, POTWide, POTHigh, dimensions);
}

bool VXTexture2D::initWithString(const std::string& text, const std::string& fontName, float fontSize) {
    // The platform's font of that name, else a font file the application
    // ships under that name (both answered by the font lookup).
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName(fontName, fontSize);
    // Tested before the font measures anything; the lookup gives null when no font can be had
    // under that name.
    if (!font) {
        vxLog("vexel: Unable to load font %@", shownFontName(fontName));
        return false;
    }
    // Cut once here, so that measuring and drawing take the same text and
    // a cut is said once.
    const std::string laidOut = laidOutText(text);
    vxp::TextSize measured = font->sizeWithString(laidOut);
    // Stops before the measured size is used, so no canvas is sized from text that passed the
    // layout limit.
    if (measured.tooWide || measured.tooTall) {
        vxLog("vexel: VXTexture2D: Can't make a text canvas: the text is too %s to lay out (past %d pixels)",
              measured.tooWide ? "wide" : "tall", int(vxp::kMaxTextLayoutPixels));
        return false;
    }
    // The canvas is made from the text's own measured size. The font is lent as a raw pointer, and
    // the shared pointer here keeps it alive until the call returns.
    return initWithString(laidOut, CGSizeMake(measured.width, measured.height), VXTextAlignmentCenter,
                          VXLineBreakModeWordWrap, font.get());
}

bool VXTexture2D::initWithString(const std::string& text, CGSize dimensions, VXTextAlignment alignment,
                                 const std::string& fontName, float fontSize) {
    // Forwards with word wrap, the line break mode of callers that don't choose one.
    return initWithString(text, dimensions, alignment, VXLineBreakModeWordWrap, fontName, fontSize);
}

bool VXTexture2D::initWithString(const std::string& text, CGSize dimensions, VXTextAlignment alignment,
                                 VXLineBreakMode lineBreakMode, const std::string& fontName, float fontSize) {
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName(fontName, fontSize);
    if (!font) {
        vxLog("vexel: Texture2d: Invalid Font: %@. Verify the .ttf name", shownFontName(fontName));
        return false;
    }
    return initWithString(text, dimensions, alignment, lineBreakMode, font.get());
}

// ---------------------------------------------------------------------------
// PVR

bool VXTexture2D::initWithPVRFile(const std::string& path) {
    // The loader is a temporary: it reads the file and makes the GL texture, then this object
    // takes over the name and the measurements. On failure name_ has not been touched.
    VXRef<VXTexturePVR> pvr = VXRef<VXTexturePVR>::adopt(
        vxNewInitialized<VXTexturePVR>([&](VXTexturePVR* p) { return p->initWithContentsOfFile(path); }));
    if (!pvr) {
        vxLog("vexel: Couldn't load PVR image: %@", path);
        return false;
    }
    // Tells the loader to leave the GL texture alone when it is released below. Without it the
    // name taken over on the next line would be deleted with the loader; with it, this object's
    // destructor is the one that deletes the texture.
    pvr->setRetainName(true);
    name_ = pvr->name();
    // No padding is assumed: the picture fills the whole texture, so both coordinates run to 1 and
    // the content size equals the pixel size.
    maxS_ = 1.0f;
    maxT_ = 1.0f;
    width_ = pvr->width();
    height_ = pvr->height();
    size_ = CGSizeMake(static_cast<float>(width_), static_cast<float>(height_));
    hasPremultipliedAlpha_ = PVRHaveAlphaPremultiplied_.load();
    format_ = pvr->format();
    pvr = nullptr;
    // Must follow the assignments above: it binds name_, and its assertion looks at width_ and
    // height_.
    setAntiAliasTexParameters();
    return true;
}

size_t VXTexture2D::PVRTCDataSize(int bpp, int length) {
    // Values of 0 or less are refused before the casts, which would turn negative ones into huge
    // sizes.
    if (length <= 0 || bpp <= 0) return 0;
    // Bits of a square level, divided into bytes, and at least 32. A side of 64 at 4 bits takes 4
    // x 64 x 64 / 8 = 2048 bytes; a side of 4 at 4 bits comes to 8 and is raised to 32.
    size_t size = size_t(bpp) * size_t(length) * size_t(length) / 8;
    return size < 32 ? 32 : size;
}

bool VXTexture2D::initWithPVRTCData(const void* data, int level, int bpp, bool hasAlpha, int length,
                                    VXPixelFormat pixelFormat) {
    // The computed size is passed as the length of the buffer, so the length check can only catch
    // a null pointer. Callers of this form must themselves guarantee that many bytes; those that
    // know the real length should pass it to the other overload.
    return initWithPVRTCData(data, level, bpp, hasAlpha, length, pixelFormat, PVRTCDataSize(bpp, length));
}

bool VXTexture2D::initWithPVRTCData(const void* data, int level, int bpp, bool hasAlpha, int length,
                                    VXPixelFormat pixelFormat, size_t dataLength) {
    if (!VXConfiguration::sharedConfiguration()->supportsPVRTC()) {
        vxLog("vexel: WARNING: PVRTC images is not supported");
        return false;
    }
    const int32_t maxSize = maxTextureSize();
    // With a maximum of 0 or less, every positive length is refused as well.
    if (length <= 0 || length > maxSize || level < 0) {
        vxLog("vexel: VXTexture2D: Invalid texture size %d x %d (the largest side is %d)", length, length, maxSize);
        return false;
    }
    // This size, not dataLength, is handed to GL, so extra bytes at the end of the buffer are
    // ignored.
    const size_t size = PVRTCDataSize(bpp, length);
    // GL reads the whole upload from the buffer.
    if (!data || dataLength < size) {
        vxLog("vexel: VXTexture2D: PVRTC data of %lu bytes is shorter than the %lu bytes of a %d x %d level",
              (unsigned long)(data ? dataLength : 0), (unsigned long)size, length, length);
        return false;
    }

    GLuint n = 0;
    glGenTextures(1, &n);
    name_ = n;
    glBindTexture(GL_TEXTURE_2D, name_);
    setAntiAliasTexParameters();

    GLenum internalFormat;
    // Only a bpp of 4 selects the 4-bit formats; anything else takes the 2-bit ones, so callers
    // should pass 4 or 2.
    if (hasAlpha) {
        internalFormat = bpp == 4 ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
    } else {
        internalFormat = bpp == 4 ? GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
    }
    glCompressedTexImage2D(GL_TEXTURE_2D, level, internalFormat, length, length, 0, GLsizei(size), data);

    size_ = CGSizeMake(static_cast<float>(length), static_cast<float>(length));
    width_ = height_ = static_cast<uint32_t>(length);
    maxS_ = maxT_ = 1.0f;
    hasPremultipliedAlpha_ = PVRHaveAlphaPremultiplied_.load();
    // Recorded as the caller gave it. It isn't derived from bpp, so the two have to agree for
    // bitsPerPixelForFormat to be right.
    format_ = pixelFormat;
    return true;
}

// ---------------------------------------------------------------------------
// Accessors

CGSize VXTexture2D::contentSize() const {
    // size_ is in pixels, and the result is divided by the content scale: 200 pixels at a scale of
    // 2 give 100.
    return CGSizeMake(size_.width / __vxContentScaleFactor, size_.height / __vxContentScaleFactor);
}

uint32_t VXTexture2D::bitsPerPixelForFormat() const { return bitsPerPixelForFormat(format_); }

uint32_t VXTexture2D::bitsPerPixelForFormat(VXPixelFormat format) {
    switch (format) {
        case VXPixelFormatRGBA8888: return 32;
        case VXPixelFormatRGB565: return 16;
        case VXPixelFormatA8: return 8;
        case VXPixelFormatI8: return 8;
        case VXPixelFormatAI88: return 16;
        case VXPixelFormatRGBA4444: return 16;
        case VXPixelFormatRGB5A1: return 16;
        case VXPixelFormatPVRTC4: return 4;
        case VXPixelFormatPVRTC2: return 2;
        default: break;
    }
    VXAssert(false, "bitsPerPixelForFormat: %ld, unrecognised pixel format", (long)format);
    vxLog("bitsPerPixelForFormat: %ld, cannot give useful result", (long)format);
    // An impossible bit count marks the failure where the assertion does not stop the program;
    // callers must not compute a size with it.
    return UINT32_MAX;
}

std::string VXTexture2D::description() const {
    return vxFormat("<%@ = %08X | Name = %i | Dimensions = %ix%i | Coordinates = (%.2f, %.2f)>", className(),
                    vxAddr(this), int(name_), int(width_), int(height_), maxS_, maxT_);
}

// The buffer must come from malloc or a relative of it, since it is given to free.
void VXTexture2D::releaseData(void* data) { std::free(data); }

void* VXTexture2D::keepData(void* data, unsigned int length) {
    (void)length;
    // The same pointer comes back and nothing is copied, so the length plays no part and ownership
    // does not change.
    return data;
}

// ---------------------------------------------------------------------------
// Filtering

bool VXTexture2D::isPOT() const { return vxNextPOT(width_) == width_ && vxNextPOT(height_) == height_; }

void VXTexture2D::setTexParameters(const vxTexParams* texParams) {
    if (!texParams) return;
    // OpenGL ES 1.1 does not generally allow repeat wrapping on sides that aren't powers of two;
    // such a texture may not be sampled correctly.
    VXAssert(isPOT() || (texParams->wrapS == GL_CLAMP_TO_EDGE && texParams->wrapT == GL_CLAMP_TO_EDGE),
             "GL_CLAMP_TO_EDGE should be used in NPOT textures");
    // The parameters belong to the bound texture object, so it has to be bound first. It stays
    // bound afterwards, replacing whatever texture the caller had bound.
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(texParams->minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(texParams->magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(texParams->wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(texParams->wrapT));
}

void VXTexture2D::setAntiAliasTexParameters() {
    // Linear filtering blends neighbouring texels, and clamping keeps the edges from picking up
    // the opposite side. Clamping also satisfies the assertion in setTexParameters for any size.
    const vxTexParams params = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

void VXTexture2D::setAliasTexParameters() {
    // The nearest texel is taken unblended, which keeps pixels sharp when scaled.
    const vxTexParams params = {GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

void VXTexture2D::generateMipmap() {
    VXAssert(isPOT(), "Mimpap texture only works in POT textures");
    // Repeats the assertion's test so that nothing is generated for other sizes where assertions
    // are off.
    if (!isPOT()) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    // This only builds the smaller levels. The linear filter set at loading doesn't read them; a
    // mipmap filter has to be chosen through setTexParameters.
    glGenerateMipmapOES(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------------------
// Drawing

void VXTexture2D::drawAtPoint(CGPoint point) {
    // Rows are uploaded from the top of the picture, so T is 0 at the top and maxT_ at the bottom.
    // The lower vertices therefore take maxT_, which keeps the picture upright when y points up.
    // The order matches the vertices: two at the low y, then two at the high y.
    const GLfloat coordinates[] = {0.0f, maxT_, maxS_, maxT_, 0.0f, 0.0f, maxS_, 0.0f};
    // Gives back the content size in pixels: 128 x 0.78125 = 100. The content scale is not applied
    // here.
    const GLfloat width = static_cast<GLfloat>(width_) * maxS_;
    const GLfloat height = static_cast<GLfloat>(height_) * maxT_;
    const GLfloat vertices[] = {
        point.x,         point.y,          0.0f,  //
        width + point.x, point.y,          0.0f,  //
        point.x,         height + point.y, 0.0f,  //
        width + point.x, height + point.y, 0.0f,
    };
    glBindTexture(GL_TEXTURE_2D, name_);
    // GL reads these local arrays during glDrawArrays, so they need only live until then. The
    // vertex and texture coordinate arrays must already be enabled by the caller, since nothing
    // here enables them.
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void VXTexture2D::drawInRect(CGRect rect) {
    const GLfloat coordinates[] = {0.0f, maxT_, maxS_, maxT_, 0.0f, 0.0f, maxS_, 0.0f};
    // The content is stretched to the rectangle whatever its own size. These vertices have two
    // components, so the pointer call below passes 2 where drawAtPoint passes 3.
    const GLfloat vertices[] = {
        rect.origin.x,                   rect.origin.y,                     //
        rect.origin.x + rect.size.width, rect.origin.y,                     //
        rect.origin.x,                   rect.origin.y + rect.size.height,  //
        rect.origin.x + rect.size.width, rect.origin.y + rect.size.height,
    };
    glBindTexture(GL_TEXTURE_2D, name_);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

VXTexture2D::~VXTexture2D() {
    // A name of 0 means that no texture was ever made, as after a refused init. Otherwise the name
    // belongs to this object, and deleting it needs the GL context that holds it to be current.
    if (name_ != 0) {
        GLuint n = name_;
        glDeleteTextures(1, &n);
    }
}
