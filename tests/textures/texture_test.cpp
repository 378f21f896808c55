// Textures on the real GL context: images on power-of-two canvases, the
// packed 16-bit formats, masks, text, PVR files and raw PVRTC data, the
// refusals, filtering and drawing.
#include <cmath>

#include "pvrFixture.h"
#include "VXTexture2D.h"
#include "Support/vxPoint.h"
#include "vxText.h"
#include "textureFixture.h"

namespace {

using TextureTest = TextureFixture;

// Makes a texture with one reference and passes that reference to the VXRef, so a failed
// initWithImage drops the half-made texture on return. Callers get a null reference for a refused
// image. An exception from initWithImage passes straight through, which is why tests that expect
// one don't use this helper.
VXRef<VXTexture2D> textureFromImage(const vxp::Image* img) {
    VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    if (!t->initWithImage(img)) return nullptr;
    return t;
}

// The opaque colours read the same with or without premultiplied alpha, so they serve both as
// source pixels and as expected frame buffer values.
const VXRGBA kRed{255, 0, 0, 255};
const VXRGBA kBlue{0, 0, 255, 255};
const VXRGBA kClear{0, 0, 0, 0};

TEST_F(TextureTest, A100x60ImageSitsTopRowFirstOnA128x64Canvas) {
    // Top half red, bottom half blue, the last column half-transparent green.
    std::vector<uint8_t> px = fill(100, 60, kRed);
    // Rows count down from the top of the picture here, so the blue half is rows 30 to 59.
    for (uint32_t y = 30; y < 60; ++y)
        for (uint32_t x = 0; x < 100; ++x) set(px, 100, x, y, kBlue);
    // This must come after the blue fill, because the last column crosses both halves and has to
    // overwrite them.
    for (uint32_t y = 0; y < 60; ++y) set(px, 100, 99, y, VXRGBA{0, 255, 0, 128});
    std::unique_ptr<vxp::Image> img = image(100, 60, px);
    // The texture is built from the decoded file and not from the pixels in memory, so row order
    // and alpha must also survive the trip through PNG.
    ASSERT_TRUE(img->writePNGToFile(dir_.file("picture.png")));
    std::unique_ptr<vxp::Image> decoded = vxp::Image::imageWithContentsOfFile(dir_.file("picture.png"));
    ASSERT_NE(decoded, nullptr);

    VXRef<VXTexture2D> tex = textureFromImage(decoded.get());
    ASSERT_TRUE(tex);
    EXPECT_NE(tex->name(), 0u);
    EXPECT_EQ(tex->pixelsWide(), 128u);
    EXPECT_EQ(tex->pixelsHigh(), 64u);
    EXPECT_EQ(tex->contentSizeInPixels().width, 100.0f);
    EXPECT_EQ(tex->contentSizeInPixels().height, 60.0f);
    // The limits are the picture's share of the canvas: 100 / 128 = 0.78125 and 60 / 64 = 0.9375.
    // Both divisors are powers of two, so the floats are exact and can be compared for equality.
    EXPECT_EQ(tex->maxS(), 0.78125f);
    EXPECT_EQ(tex->maxT(), 0.9375f);
    EXPECT_TRUE(tex->hasPremultipliedAlpha());
    EXPECT_EQ(tex->pixelFormat(), VXPixelFormatRGBA8888);
    EXPECT_EQ(tex->bitsPerPixelForFormat(), 32u);

    // The canvas texel for texel, first row at the top of the frame buffer:
    // the image in the first 60 rows and 100 columns, the rest transparent.
    beginTextureDrawing();
    drawWholeTexture(tex);
    EXPECT_TRUE(vxNoGLError());
    // GL counts y up from the bottom, so image row r lies at y = 63 - r. Rows 0 to 29 fill y 34 to
    // 63, hence the start at 64 - 30. The width stops at 99 because column 99 is the green one.
    EXPECT_TRUE(vxRegionIs(0, 64 - 30, 99, 30, kRed, 0));        // rows 0..29 of the image
    EXPECT_TRUE(vxRegionIs(0, 64 - 60, 99, 30, kBlue, 0));       // rows 30..59
    // Green 255 at alpha 128 premultiplies to 128. The tolerance of 1 leaves room for rounding.
    // The strip starts at y 4 because the lowest four rows of the canvas hold no image.
    EXPECT_TRUE(vxRegionIs(99, 4, 1, 60, VXRGBA{0, 128, 0, 128}, 1));  // premultiplied
    EXPECT_TRUE(vxRegionIs(100, 0, 28, 64, kClear, 0));          // columns 100..127
    EXPECT_TRUE(vxRegionIs(0, 0, 128, 4, kClear, 0));            // rows 60..63

    // drawAtPoint shows the picture upright at its own size.
    glClear(GL_COLOR_BUFFER_BIT);
    tex->drawAtPoint(CGPointMake(10, 20));
    // Drawn at (10, 20), the picture covers x 10 to 109 and y 20 to 79, with blue up to y 49 and
    // red from y 50. The checks leave out the lowest row of each half and stop at x 98, short of
    // the green column at x 109.
    EXPECT_TRUE(vxRegionIs(10, 20 + 31, 89, 29, kRed, 0));
    EXPECT_TRUE(vxRegionIs(10, 21, 89, 29, kBlue, 0));
    // The clear strips start one pixel away from the picture's right and top edges, at x 111 and y
    // 81.
    EXPECT_TRUE(vxRegionIs(111, 20, 10, 60, kClear, 0));
    EXPECT_TRUE(vxRegionIs(10, 81, 100, 10, kClear, 0));

    // drawInRect stretches the picture over the rectangle.
    glClear(GL_COLOR_BUFFER_BIT);
    // The rectangle doubles the 100 x 60 picture, so the colours now meet at y 60. The samples at
    // y 100 and y 20 are well inside each half, and x 210 lies past the right edge at 200. If the
    // whole canvas were stretched instead of the picture, the meeting line would move.
    tex->drawInRect(CGRectMake(0, 0, 200, 120));
    EXPECT_TRUE(vxPixelNear(50, 100, kRed, 0));
    EXPECT_TRUE(vxPixelNear(50, 20, kBlue, 0));
    EXPECT_TRUE(vxPixelNear(210, 60, kClear, 0));
    endTextureDrawing();
    EXPECT_TRUE(vxNoGLError());

    // The coordinates are printed with two decimals, so 0.78125 shows as 0.78 and 0.9375 as 0.94.
    EXPECT_EQ(tex->description(),
              vxFormat("<VXTexture2D = %08X | Name = %i | Dimensions = 128x64 | Coordinates = (0.78, 0.94)>",
                       vxAddr(tex.get()), int(tex->name())));
}

TEST_F(TextureTest, CoordinateLimitsAndContentSizeInPoints) {
    struct Case {
        uint32_t w, h, potW, potH;
        float maxS, maxT;
    };
    // Each side is rounded up to a power of two by itself: 3 x 5 becomes 4 x 8, giving 3 / 4 and 5
    // / 8. Sides that are already powers of two, 1 among them, stay as they are, and 129 goes up
    // to 256.
    const Case cases[] = {
        {64, 64, 64, 64, 1.0f, 1.0f},
        {1, 1, 1, 1, 1.0f, 1.0f},
        {3, 5, 4, 8, 0.75f, 0.625f},
        {129, 2, 256, 2, 129 / 256.0f, 1.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<vxp::Image> img = image(c.w, c.h, fill(c.w, c.h, kRed));
        VXRef<VXTexture2D> tex = textureFromImage(img.get());
        ASSERT_TRUE(tex) << c.w << "x" << c.h;
        EXPECT_EQ(tex->pixelsWide(), c.potW);
        EXPECT_EQ(tex->pixelsHigh(), c.potH);
        EXPECT_EQ(tex->maxS(), c.maxS);
        EXPECT_EQ(tex->maxT(), c.maxT);
    }
    std::unique_ptr<vxp::Image> img = image(100, 60, fill(100, 60, kRed));
    VXRef<VXTexture2D> tex = textureFromImage(img.get());
    // The scale changes after the texture was made, so contentSize has to apply the scale in force
    // when it is called: 100 / 2 = 50 and 60 / 2 = 30 points.
    VXScaleGuard scale(2.0f);
    EXPECT_EQ(tex->contentSize().width, 50.0f);
    EXPECT_EQ(tex->contentSize().height, 30.0f);
    // The limits can be overridden by hand. They are then returned as set, whatever the content
    // size says.
    tex->setMaxS(0.5f);
    tex->setMaxT(0.25f);
    EXPECT_EQ(tex->maxS(), 0.5f);
    EXPECT_EQ(tex->maxT(), 0.25f);
}

// The packed values of the class default format, read back through GL,
// which widens each field to 8 bits (v * 255 / (2^bits - 1), rounded).
struct PackedCase {
    const char* what;
    VXPixelFormat format;
    VXRGBA source;          // premultiplied bytes (alpha 255: opaque)
    uint16_t packed;        // the value the conversion stores
};

// Adding max / 2 before the division rounds to the nearest value. For 16 in 5 bits this is (4080 +
// 15) / 31 = 132. The value must fit in the given number of bits, or the result passes 255 and the
// cast cuts it.
uint8_t widen(uint32_t v, int bits) {
    const uint32_t max = (1u << bits) - 1;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

// Splits a packed value from the top bit down into red, green, blue and alpha. RGB565 has no alpha
// field and reads back as 255. Any format other than the first two is taken as RGB5A1, so a new
// row of another format in the table needs a case of its own here.
VXRGBA unpack(VXPixelFormat format, uint16_t v) {
    switch (format) {
        case VXPixelFormatRGB565: return {widen(v >> 11, 5), widen((v >> 5) & 63, 6), widen(v & 31, 5), 255};
        case VXPixelFormatRGBA4444:
            return {widen(v >> 12, 4), widen((v >> 8) & 15, 4), widen((v >> 4) & 15, 4), widen(v & 15, 4)};
        default: return {widen(v >> 11, 5), widen((v >> 6) & 31, 5), widen((v >> 1) & 31, 5), uint8_t(v & 1 ? 255 : 0)};
    }
}

TEST_F(TextureTest, PackedFormatsHoldTheConvertedValues) {
    // Each packed value holds the top bits of each source byte. Orange in 4444 gives 255 >> 4 =
    // 15, 128 >> 4 = 8, 0 and 15, so 0xF80F. The faint grey in 5551 gives 100 >> 3 = 12 for each
    // colour and alpha bit 0: 0x6000 + 0x300 + 0x18 = 0x6318.
    const PackedCase cases[] = {
        {"4444 orange", VXPixelFormatRGBA4444, {255, 128, 0, 255}, 0xF80F},
        {"5551 orange", VXPixelFormatRGB5A1, {255, 128, 0, 255}, 0xFC01},
        {"565 orange", VXPixelFormatRGB565, {255, 128, 0, 255}, 0xFC00},
        // Half alpha: the premultiplied bytes are converted.
        {"4444 half", VXPixelFormatRGBA4444, {128, 64, 0, 128}, 0x8408},
        {"5551 half", VXPixelFormatRGB5A1, {128, 64, 0, 128}, 0x8201},
        // Alpha below 128 loses the one alpha bit.
        {"5551 faint", VXPixelFormatRGB5A1, {100, 100, 100, 100}, 0x6318},
        {"4444 white", VXPixelFormatRGBA4444, {255, 255, 255, 255}, 0xFFFF},
        {"565 grey", VXPixelFormatRGB565, {136, 68, 200, 255}, (17 << 11) | (17 << 5) | 25},
    };
    for (const PackedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The default format belongs to the class and not to a texture, so it has to be set before
        // the texture is made.
        VXTexture2D::setDefaultAlphaPixelFormat(c.format);
        // In this table the RGB565 rows alone end up as images without alpha. The opaque 4444 and
        // 5551 rows stay premultiplied, which is why the flag is expected for every format here
        // except RGB565.
        const bool opaque = c.source.a == 255;
        std::unique_ptr<vxp::Image> img =
            image(2, 2, fill(2, 2, c.source),
                  opaque && c.format == VXPixelFormatRGB565 ? vxp::ImageAlpha::None : vxp::ImageAlpha::Premultiplied);
        VXRef<VXTexture2D> tex = textureFromImage(img.get());
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->pixelFormat(), c.format);
        EXPECT_EQ(tex->bitsPerPixelForFormat(), 16u);
        EXPECT_EQ(tex->hasPremultipliedAlpha(), c.format != VXPixelFormatRGB565);
        beginTextureDrawing();
        drawWholeTexture(tex);
        endTextureDrawing();
        // All four texels are equal, so one pixel is enough. The tolerance of 1 allows for GL
        // rounding a widened field differently from widen().
        EXPECT_TRUE(vxPixelNear(1, 1, unpack(c.format, c.packed), 1));
        EXPECT_TRUE(vxNoGLError());
    }
}

TEST_F(TextureTest, FormatChoiceByKindOfImage) {
    // An opaque 8-bit JPEG takes the default format without premultiplied
    // alpha; so does an opaque 8-bit image.
    std::unique_ptr<vxp::Image> opaque = image(4, 4, fill(4, 4, kRed), vxp::ImageAlpha::None);
    ASSERT_TRUE(opaque->writeJPEGToFile(dir_.file("photo.jpg")));
    std::unique_ptr<vxp::Image> jpeg = vxp::Image::imageWithContentsOfFile(dir_.file("photo.jpg"));
    ASSERT_NE(jpeg, nullptr);
    // One capture covers the rest of the test, so a count of 1 also shows that the images loaded
    // before that point didn't log the same line.
    VXLogCapture log;
    VXRef<VXTexture2D> tex = textureFromImage(jpeg.get());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->pixelFormat(), VXPixelFormatRGBA8888);
    EXPECT_FALSE(tex->hasPremultipliedAlpha());
    beginTextureDrawing();
    drawWholeTexture(tex);
    // JPEG is lossy, so the colour isn't compared with kRed, just the alpha.
    EXPECT_EQ(vxPixelAt(1, 1).a, 255);  // opaque images read as opaque
    endTextureDrawing();

    // An opaque image of 5 bits a component becomes RGB565, logged.
    std::unique_ptr<vxp::Image> low = image(4, 4, fill(4, 4, kRed), vxp::ImageAlpha::None, 5);
    tex = textureFromImage(low.get());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->pixelFormat(), VXPixelFormatRGB565);
    EXPECT_FALSE(tex->hasPremultipliedAlpha());
    EXPECT_EQ(log.count("vexel: VXTexture2D: Using RGB565 texture since image has no alpha"), 1u);

    // A mask is A8 whatever the default, logged.
    VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA4444);
    // The bytes run row by row from the top: 0 and 100 in the first row, 200 and 255 in the
    // second. The first row is therefore expected at y 1 and the second at y 0, with white as the
    // colour and the mask byte as alpha.
    const uint8_t alpha[4] = {0, 100, 200, 255};
    std::unique_ptr<vxp::Image> mask = vxp::Image::maskWithBytes(alpha, 2, 2);
    tex = textureFromImage(mask.get());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->pixelFormat(), VXPixelFormatA8);
    EXPECT_FALSE(tex->hasPremultipliedAlpha());
    EXPECT_EQ(log.count("vexel: VXTexture2D: Using A8 texture since image is a mask"), 1u);
    beginTextureDrawing();
    drawWholeTexture(tex);
    endTextureDrawing();
    EXPECT_TRUE(vxPixelNear(0, 1, VXRGBA{255, 255, 255, 0}, 0));  // first row at the top
    EXPECT_TRUE(vxPixelNear(1, 1, VXRGBA{255, 255, 255, 100}, 0));
    EXPECT_TRUE(vxPixelNear(0, 0, VXRGBA{255, 255, 255, 200}, 0));
    EXPECT_TRUE(vxPixelNear(1, 0, VXRGBA{255, 255, 255, 255}, 0));

    // The default A8 takes an image's alpha.
    VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatA8);
    // An ordinary colour image this time, so the format comes from the default. No colour is kept
    // in A8, so the texture doesn't report premultiplied alpha although the source has alpha 77.
    std::unique_ptr<vxp::Image> half = image(2, 2, fill(2, 2, VXRGBA{255, 0, 0, 77}));
    tex = textureFromImage(half.get());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->pixelFormat(), VXPixelFormatA8);
    EXPECT_FALSE(tex->hasPremultipliedAlpha());
}

TEST_F(TextureTest, DefaultFormatsThatCantHoldImagesRaise) {
    std::unique_ptr<vxp::Image> img = image(2, 2, fill(2, 2, VXRGBA{10, 20, 30, 40}));
    for (VXPixelFormat f : {VXPixelFormatAI88, VXPixelFormatI8, VXPixelFormatPVRTC4, static_cast<VXPixelFormat>(0)}) {
        // The setter takes any value without complaint, and the getter returns it unchanged. A
        // default that can't hold an image shows up later, when initWithImage throws.
        VXTexture2D::setDefaultAlphaPixelFormat(f);
        EXPECT_EQ(VXTexture2D::defaultAlphaPixelFormat(), f);
        VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        try {
            tex->initWithImage(img.get());
            // Reached when initWithImage returns normally, whatever its result: for these formats
            // a false return is a failure too, because an exception is expected.
            ADD_FAILURE() << "no exception for format " << int(f);
        } catch (const VXException& e) {
            EXPECT_EQ(e.name(), VXInternalInconsistencyException);
            EXPECT_EQ(e.reason(), "Invalid pixel format");
        }
        // A name of 0 after the throw means the texture object holds no GL texture.
        EXPECT_EQ(tex->name(), 0u);  // nothing was made
    }
}

TEST_F(TextureTest, UploadTakesEachFormatAndRefusesTheRest) {
    struct Case {
        VXPixelFormat format;
        bool accepted;
    };
    const Case cases[] = {{VXPixelFormatRGBA8888, true}, {VXPixelFormatRGB565, true},   {VXPixelFormatA8, true},
                          {VXPixelFormatI8, false},      {VXPixelFormatAI88, true},     {VXPixelFormatRGBA4444, true},
                          {VXPixelFormatRGB5A1, true},   {VXPixelFormatPVRTC4, false},  {VXPixelFormatPVRTC2, false},
                          {static_cast<VXPixelFormat>(0), false}, {static_cast<VXPixelFormat>(10), false}};
    // 64 bytes are 16 texels at 32 bits, the widest accepted format, so the buffer is large enough
    // for every accepted row of the table.
    const uint8_t pixels[4 * 4 * 4] = {};
    for (const Case& c : cases) {
        VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        if (c.accepted) {
            // The content of 3 x 2 is smaller than the 4 x 4 texture, so the limits must come from
            // the content: 3 / 4 and 2 / 4. With 4 x 4 both would be 1 and a mix-up of the two
            // sizes would pass unseen.
            EXPECT_TRUE(tex->initWithData(pixels, c.format, 4, 4, CGSizeMake(3, 2))) << int(c.format);
            EXPECT_EQ(tex->pixelFormat(), c.format);
            EXPECT_EQ(tex->maxS(), 0.75f);
            EXPECT_EQ(tex->maxT(), 0.5f);
            EXPECT_FALSE(tex->hasPremultipliedAlpha());
            EXPECT_TRUE(glIsTexture(tex->name()));
            EXPECT_TRUE(vxNoGLError()) << int(c.format);
        } else {
            try {
                tex->initWithData(pixels, c.format, 4, 4, CGSizeMake(4, 4));
                ADD_FAILURE() << "no exception for format " << int(c.format);
            } catch (const VXException& e) {
                EXPECT_EQ(e.name(), VXInternalInconsistencyException);
                // The reason is empty here, unlike the "Invalid pixel format" raised on the image
                // path, so the two refusals can be told apart.
                EXPECT_EQ(e.reason(), "");
            }
            EXPECT_EQ(tex->name(), 0u);
        }
    }
    // No pixels at all: GL keeps the storage undefined, the texture exists.
    VXRef<VXTexture2D> empty = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    EXPECT_TRUE(empty->initWithData(nullptr, VXPixelFormatRGBA8888, 8, 8, CGSizeMake(8, 8)));
}

TEST_F(TextureTest, SidesThatAreZeroOrTooLargeAreRefusedBeforeAnything) {
    // A low injected limit lets small images reach the refusals, and fixes the number the messages
    // print, whatever the driver's own limit is.
    injectMaxTextureSize(128);
    VXLogCapture log;
    struct Case {
        uint32_t w, h;
    };
    // The cases cover zero on either side, one past the limit, the next power of two, and a width
    // whose byte count at 4 bytes a pixel would not fit in 32 bits. Each must be refused by its
    // sides, before any size is computed from them.
    for (Case c : {Case{0, 4}, Case{4, 0}, Case{129, 4}, Case{4, 256}, Case{0xFFFFFFFFu, 1}}) {
        VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        // A buffer far too small for the claimed sides: never read.
        const uint8_t tiny[4] = {};
        EXPECT_FALSE(tex->initWithData(tiny, VXPixelFormatRGBA8888, c.w, c.h, CGSizeMake(1, 1)));
        EXPECT_EQ(tex->name(), 0u);
        EXPECT_TRUE(log.contains(
            vxFormat("vexel: VXTexture2D: Invalid texture size %u x %u (the largest side is 128)", c.w, c.h)));
    }
    // The limit itself is still allowed: 128 x 128 passes where 129 x 4 failed.
    VXRef<VXTexture2D> edge = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    EXPECT_TRUE(edge->initWithData(nullptr, VXPixelFormatA8, 128, 128, CGSizeMake(128, 128)));

    // Images: a power-of-two side equal to the maximum is accepted, one
    // above it warns with the power-of-two sides.
    std::unique_ptr<vxp::Image> fits = image(100, 65, fill(100, 65, kRed));
    EXPECT_TRUE(textureFromImage(fits.get()));
    std::unique_ptr<vxp::Image> wide = image(129, 3, fill(129, 3, kRed));
    EXPECT_FALSE(textureFromImage(wide.get()));
    EXPECT_EQ(log.count("vexel: WARNING: Image (256 x 4) is bigger than the supported 128 x 128"), 1u);
    std::unique_ptr<vxp::Image> tall = image(3, 200, fill(3, 200, kRed));
    EXPECT_FALSE(textureFromImage(tall.get()));
    EXPECT_EQ(log.count("vexel: WARNING: Image (4 x 256) is bigger than the supported 128 x 128"), 1u);

    // No image.
    EXPECT_FALSE(textureFromImage(nullptr));
    EXPECT_EQ(log.count("vexel: VXTexture2D. Can't create Texture. UIImage is nil"), 1u);
}

TEST_F(TextureTest, BitsPerPixelOfEveryFormat) {
    // Entry f - 1 belongs to the format with the value f, so this table depends on the numeric
    // order of the enum and has to change with it.
    const uint32_t expected[] = {32, 16, 8, 8, 16, 16, 16, 4, 2};
    for (int f = 1; f <= 9; ++f)
        EXPECT_EQ(VXTexture2D::bitsPerPixelForFormat(static_cast<VXPixelFormat>(f)), expected[f - 1]) << f;
    EXPECT_VXASSERT(VXTexture2D::bitsPerPixelForFormat(static_cast<VXPixelFormat>(12)),
                    "bitsPerPixelForFormat: 12, unrecognised pixel format");
    EXPECT_VXASSERT(VXTexture2D::bitsPerPixelForFormat(static_cast<VXPixelFormat>(0)),
                    "bitsPerPixelForFormat: 0, unrecognised pixel format");
    // Past the assertion (a handler that returns): the log line and all bits set.
    vxSetAssertHandler([](const char*, int, const char*, const std::string&) {});
    VXLogCapture log;
    EXPECT_EQ(VXTexture2D::bitsPerPixelForFormat(static_cast<VXPixelFormat>(-3)), UINT32_MAX);
    // The handler outlives this test, so a throwing one is put back. Otherwise later assertions
    // would run on silently and the tests that expect them would fail. No ASSERT stands between
    // the two calls, so a failed check can't skip this line.
    vxSetAssertHandler([](const char*, int, const char*, const std::string& m) { throw VXAssertionFailure(m); });
    EXPECT_EQ(log.count("bitsPerPixelForFormat: -3, cannot give useful result"), 1u);
}

// ---------------------------------------------------------------------------
// Text

struct InkBox {
    // The start values are reversed on purpose, so the first inked pixel sets both ends of each
    // range. When nothing is inked, pixels stays 0 and the other fields mean nothing, so check
    // pixels first.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int pixels = 0;
};

// The inked pixels (alpha above 128) of the drawn texture's first rows,
// with y counted down from the texture's top.
InkBox inkOf(int texW, int texH, int rows) {
    // This reads the frame buffer and not the texture, so the texture must have been drawn from
    // the lower left corner at its own size just before.
    std::vector<uint8_t> px = vxReadPixels(0, 0, texW, texH);
    InkBox box;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < texW; ++x) {
            // Turns a row counted from the top into a GL row: with a height of 64, row 0 is GL row
            // 63. The caller must keep rows at or below texH, because a negative GL row would
            // index outside the pixels.
            const int glRow = texH - 1 - y;
            if (px[(size_t(glRow) * texW + x) * 4 + 3] > 128) {
                box.pixels++;
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
        }
    }
    return box;
}

TEST_F(TextureTest, TextIsDrawnWithWrappingAndAlignmentIntoAnA8Texture) {
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName("DejaVu Sans", 16.0f);
    ASSERT_NE(font, nullptr);
    const float line = font->lineHeight();
    const std::string words = "one two three four";
    // Wider than one line of 120 pixels, so it wraps at a word boundary.
    ASSERT_GT(font->sizeWithString(words).width, 120.0f);

    struct Case {
        VXTextAlignment alignment;
        const char* what;
    };
    // The array is indexed by the alignment's own value. The checks after the loop rely on left
    // being 0, centre 1 and right 2.
    InkBox boxes[3];
    for (Case c : {Case{VXTextAlignmentLeft, "left"}, Case{VXTextAlignmentCenter, "centre"},
                   Case{VXTextAlignmentRight, "right"}}) {
        SCOPED_TRACE(c.what);
        VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        ASSERT_TRUE(tex->initWithString(words, CGSizeMake(120, 60), c.alignment, VXLineBreakModeWordWrap, font.get()));
        EXPECT_EQ(tex->pixelFormat(), VXPixelFormatA8);
        EXPECT_EQ(tex->pixelsWide(), 128u);
        EXPECT_EQ(tex->pixelsHigh(), 64u);
        EXPECT_EQ(tex->contentSizeInPixels().width, 120.0f);
        EXPECT_EQ(tex->contentSizeInPixels().height, 60.0f);
        EXPECT_FALSE(tex->hasPremultipliedAlpha());
        beginTextureDrawing();
        drawWholeTexture(tex);
        endTextureDrawing();
        InkBox box = inkOf(128, 64, 64);
        // Enough ink must exist before the edges of the box say anything, so this stops the test
        // and doesn't just record a failure.
        ASSERT_GT(box.pixels, 50);
        // Two lines or more, from the top; nothing outside the rectangle.
        EXPECT_LT(box.minY, int(line));
        // Ink further down than 1.2 line heights can't belong to the first line, so it proves that
        // the text wrapped.
        EXPECT_GT(box.maxY, int(line * 1.2f));
        // The last column inside the rectangle is 119, so this allows one column of spill at the
        // right edge.
        EXPECT_LE(box.maxX, 120);
        boxes[c.alignment] = box;
    }
    EXPECT_LT(boxes[0].minX, 4);                     // left: flush at 0
    EXPECT_GT(boxes[2].maxX, 112);                   // right: flush at 120
    EXPECT_GT(boxes[2].minX, boxes[0].minX + 4);
    // The middle of the ink should lie at half the rectangle, 120 / 2 = 60. The margin of 6 is
    // there because glyphs don't fill their advance widths evenly.
    const int centre = (boxes[1].minX + boxes[1].maxX) / 2;
    EXPECT_NEAR(centre, 60, 6);

    // The same words unwrapped: one line only, cut at the rectangle.
    VXRef<VXTexture2D> clip = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    ASSERT_TRUE(clip->initWithString(words, CGSizeMake(120, 60), VXTextAlignmentLeft, VXLineBreakModeClip, font.get()));
    beginTextureDrawing();
    drawWholeTexture(clip);
    endTextureDrawing();
    // All ink stays above the first line's height, although the same words reached a second line
    // when wrapped.
    EXPECT_LT(inkOf(128, 64, 64).maxY, int(line));
}

TEST_F(TextureTest, TextTexturesByFontName) {
    VXLogCapture log;
    // Measured on one line: the texture is the string's size.
    VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    ASSERT_TRUE(tex->initWithString("Score 42", "DejaVu Sans", 20.0f));
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName("DejaVu Sans", 20.0f);
    const vxp::TextSize size = font->sizeWithString("Score 42");
    // The font measures the string again here, and the texture has to carry the same unrounded
    // size.
    EXPECT_EQ(tex->contentSizeInPixels().width, size.width);
    EXPECT_EQ(tex->contentSizeInPixels().height, size.height);
    // The measured width is cut to a whole number before it is rounded up to a power of two.
    EXPECT_EQ(tex->pixelsWide(), vxNextPOT(uint32_t(size.width)));
    beginTextureDrawing();
    drawWholeTexture(tex);
    endTextureDrawing();
    // The row count is limited to the measured height, so the unused rows below the text aren't
    // searched.
    EXPECT_GT(inkOf(int(tex->pixelsWide()), int(tex->pixelsHigh()), int(size.height)).pixels, 30);

    // Fractional dimensions: truncated for the canvas, kept as content size.
    tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    // The width 100.7 is cut to 100 for the canvas, which then grows to 128, and the height 20
    // grows to 32.
    ASSERT_TRUE(tex->initWithString("x", CGSizeMake(100.7f, 20), VXTextAlignmentLeft, "DejaVu Sans", 12.0f));
    EXPECT_EQ(tex->pixelsWide(), 128u);
    EXPECT_EQ(tex->pixelsHigh(), 32u);
    EXPECT_EQ(tex->contentSizeInPixels().width, 100.7f);
    EXPECT_EQ(tex->contentSizeInPixels().height, 20.0f);

    // Fonts that don't exist are reported, not replaced.
    tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    EXPECT_FALSE(tex->initWithString("x", "No Such Font Anywhere", 12.0f));
    EXPECT_EQ(log.count("vexel: Unable to load font No Such Font Anywhere"), 1u);
    // The overload that takes a rectangle words its message differently from the one that measures
    // the string, so each message is counted once.
    EXPECT_FALSE(tex->initWithString("x", CGSizeMake(10, 10), VXTextAlignmentLeft, VXLineBreakModeWordWrap,
                                     "No Such Font Anywhere", 12.0f));
    EXPECT_EQ(log.count("vexel: Texture2d: Invalid Font: No Such Font Anywhere. Verify the .ttf name"), 1u);
    EXPECT_EQ(tex->name(), 0u);

    // A null font pointer asserts, whereas a font name that can't be found is logged and returns
    // false.
    EXPECT_VXASSERT(tex->initWithString("x", CGSizeMake(10, 10), VXTextAlignmentLeft, VXLineBreakModeWordWrap,
                                        static_cast<const vxp::Font*>(nullptr)),
                    "Invalid font");
}

TEST_F(TextureTest, TextRectanglesWithoutACanvasAreRefused) {
    injectMaxTextureSize(256);
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName("DejaVu Sans", 12.0f);
    ASSERT_NE(font, nullptr);
    VXLogCapture log;
    // 0.5 is above zero but cuts to a width of 0. NaN and infinity have no integer value, and 1e12
    // is too large for 32 bits, so these must be caught while still floats. 300 is an ordinary
    // size that passes the injected limit of 256.
    const CGSize sizes[] = {{0, 10}, {10, 0}, {0.5f, 10}, {-20, 10}, {10, -1}, {NAN, 10}, {INFINITY, 10},
                            {300, 10}, {10, 1e12f}};
    for (CGSize s : sizes) {
        VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        EXPECT_FALSE(tex->initWithString("x", s, VXTextAlignmentLeft, VXLineBreakModeWordWrap, font.get()))
            << s.width << "x" << s.height;
        EXPECT_EQ(tex->name(), 0u);
    }
    // Each refusal logs exactly one line, so the number of lines equals the number of sizes.
    EXPECT_EQ(log.lines.size(), std::size(sizes));
    EXPECT_TRUE(log.contains("vexel: VXTexture2D: Can't make a text canvas of -20.00 x 10.00"));

    // A canvas of more pixels than an image may bring to a texture is
    // refused before it is allocated, whatever the largest side.
    injectMaxTextureSize(16384);
    // The earlier refusals are cleared because the next check compares the complete list of lines.
    log.lines.clear();
    VXRef<VXTexture2D> large = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    EXPECT_FALSE(large->initWithString("Hello", CGSizeMake(8192, 4096), VXTextAlignmentLeft, VXLineBreakModeWordWrap,
                                       font.get()));
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXTexture2D: Can't make a text canvas of 8192.00 x 4096.00 "
                                                  "(8192 x 4096 pixels, past the 16777216 a texture may take)"});
    EXPECT_EQ(large->name(), 0u);
    // An empty string measures 0 wide: no texture.
    VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    EXPECT_FALSE(tex->initWithString("", "DejaVu Sans", 12.0f));
}

// ---------------------------------------------------------------------------
// PVR

TEST_F(TextureTest, PVRFilesBecomeTexturesThatKeepTheReadersName) {
    VXTestPVR pvr;
    pvr.width = 2;
    pvr.height = 2;
    pvr.pixelType = 0x12;
    // Four bytes per pixel, row by row: red and green first, then blue and white. Four different
    // colours make a flip or a swap in either direction visible.
    pvr.payload = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path = dir_.write("tiles.pvr", pvr.bytes());

    // The same file is loaded twice, so the premultiplied flag has to come from the class setting
    // made just before. The order matters too: true comes last, and the check after the loop
    // expects to find it.
    for (bool premultiplied : {false, true}) {
        VXTexture2D::PVRImagesHavePremultipliedAlpha(premultiplied);
        VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        ASSERT_TRUE(tex->initWithPVRFile(path));
        // Draining the pool before glIsTexture shows that the GL name now belongs to the texture
        // and isn't deleted along with the reader.
        pool_.drain();  // the reader is gone
        EXPECT_TRUE(glIsTexture(tex->name()));
        EXPECT_EQ(tex->pixelsWide(), 2u);
        EXPECT_EQ(tex->pixelsHigh(), 2u);
        EXPECT_EQ(tex->contentSizeInPixels().width, 2.0f);
        EXPECT_EQ(tex->maxS(), 1.0f);
        EXPECT_EQ(tex->maxT(), 1.0f);
        EXPECT_EQ(tex->pixelFormat(), VXPixelFormatRGBA8888);
        EXPECT_EQ(tex->hasPremultipliedAlpha(), premultiplied);
        beginTextureDrawing();
        // Nearest filtering turns the 2 x 2 texels into flat blocks of 32 x 32 pixels. With linear
        // filtering a sample such as (16, 48) could blend in its neighbours and miss the exact
        // colours.
        tex->setAliasTexParameters();
        tex->drawInRect(CGRectMake(0, 0, 64, 64));
        endTextureDrawing();
        // The file's first row is the texture's t = 0, drawn at the top.
        EXPECT_TRUE(vxPixelNear(16, 48, kRed, 0));
        EXPECT_TRUE(vxPixelNear(48, 48, VXRGBA{0, 255, 0, 255}, 0));
        EXPECT_TRUE(vxPixelNear(16, 16, kBlue, 0));
        EXPECT_TRUE(vxPixelNear(48, 16, VXRGBA{255, 255, 255, 255}, 0));
    }
    EXPECT_TRUE(VXTexture2D::PVRImagesHavePremultipliedAlpha());

    VXLogCapture log;
    VXRef<VXTexture2D> bad = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    // Only the tag changes, so the rest of the file is still well formed and the refusal must come
    // from the tag.
    pvr.tag = "PVR?";
    const std::string badPath = dir_.write("bad.pvr", pvr.bytes());
    EXPECT_FALSE(bad->initWithPVRFile(badPath));
    EXPECT_EQ(log.count("vexel: Couldn't load PVR image: " + badPath), 1u);
}

TEST_F(TextureTest, RawPVRTCDataNeedsSupportAndEnoughBytes) {
    const std::vector<uint8_t> data(64, 0xAB);
    {
        VXLogCapture log;
        VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        // This block has to run before the extension is injected below, while PVRTC still counts
        // as unsupported.
        EXPECT_FALSE(tex->initWithPVRTCData(data.data(), 0, 4, true, 4, VXPixelFormatPVRTC4));
        EXPECT_EQ(log.count("vexel: WARNING: PVRTC images is not supported"), 1u);
        EXPECT_EQ(tex->name(), 0u);
    }
    // The injected extension string makes the configuration report support that the driver needn't
    // have, so the checks behind the support test can be reached.
    injectExtensions("GL_IMG_texture_compression_pvrtc");
    ASSERT_TRUE(VXConfiguration::sharedConfiguration()->supportsPVRTC());

    // The size is length x length x bits / 8, with at least 32 bytes. 8 x 8 at 2 bits gives 16 and
    // is raised to 32, and 256 x 256 at 4 bits gives 32768. A length of 0 stays 0 and isn't
    // raised.
    EXPECT_EQ(VXTexture2D::PVRTCDataSize(2, 8), 32u);  // 16 raised to 32
    EXPECT_EQ(VXTexture2D::PVRTCDataSize(4, 4), 32u);
    EXPECT_EQ(VXTexture2D::PVRTCDataSize(4, 256), 32768u);
    EXPECT_EQ(VXTexture2D::PVRTCDataSize(2, 0), 0u);

    VXLogCapture log;
    // Length 8 at 2 bits needs 32 bytes: 16 are refused before GL sees them.
    VXRef<VXTexture2D> shortData = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    EXPECT_FALSE(shortData->initWithPVRTCData(data.data(), 0, 2, true, 8, VXPixelFormatPVRTC2, 16));
    EXPECT_EQ(log.count("vexel: VXTexture2D: PVRTC data of 16 bytes is shorter than the 32 bytes of a 8 x 8 level"),
              1u);
    EXPECT_EQ(shortData->name(), 0u);

    VXRef<VXTexture2D> tex = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    // Exactly the 32 bytes needed are enough. The call returns true even when GL refuses the
    // upload, so the checks below cover the texture object's own fields and not its pixels.
    EXPECT_TRUE(tex->initWithPVRTCData(data.data(), 0, 2, false, 8, VXPixelFormatPVRTC2, 32));
    while (glGetError() != GL_NO_ERROR) {
    }  // Mesa has no PVRTC decoder: the upload itself is refused by GL
    EXPECT_NE(tex->name(), 0u);
    EXPECT_EQ(tex->pixelsWide(), 8u);
    EXPECT_EQ(tex->pixelsHigh(), 8u);
    EXPECT_EQ(tex->contentSizeInPixels().width, 8.0f);
    EXPECT_EQ(tex->maxS(), 1.0f);
    EXPECT_EQ(tex->pixelFormat(), VXPixelFormatPVRTC2);
    EXPECT_EQ(tex->bitsPerPixelForFormat(), 2u);

    // Zero, a negative length and a side of 1048576 are refused because of the length itself, and
    // no GL name is left behind.
    for (int length : {0, -8, 1 << 20}) {
        VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        EXPECT_FALSE(t->initWithPVRTCData(data.data(), 0, 4, true, length, VXPixelFormatPVRTC4)) << length;
        EXPECT_EQ(t->name(), 0u);
    }
}

// ---------------------------------------------------------------------------
// Filtering

TEST_F(TextureTest, FilteringParametersAndMipmaps) {
    std::unique_ptr<vxp::Image> img = image(4, 4, fill(4, 4, kRed));
    VXRef<VXTexture2D> tex = textureFromImage(img.get());
    ASSERT_TRUE(tex);
    // GL reports the parameters of the bound texture, so each read binds tex first. A read without
    // this could describe whichever texture was bound last.
    auto param = [&](GLenum p) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, tex->name());
        glGetTexParameteriv(GL_TEXTURE_2D, p, &v);
        return v;
    };
    // Every constructor leaves the anti-alias parameters.
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(param(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(param(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(param(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    tex->setAliasTexParameters();
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(param(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // The 4 x 4 texture has power-of-two sides, so repeating and mipmap filters are accepted.
    const vxTexParams repeat = {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    tex->setTexParameters(&repeat);
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(param(GL_TEXTURE_WRAP_S), GL_REPEAT);
    // Once the minifying filter uses mipmaps, GL treats the texture as incomplete until its
    // smaller levels exist, so they are generated after the filter is set.
    tex->generateMipmap();
    EXPECT_TRUE(vxNoGLError());

    // Non-power-of-two textures clamp and have no mipmaps.
    VXRef<VXTexture2D> npot = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    // Raw data keeps its sides as given, unlike images, which are placed on a power-of-two canvas.
    // That is how a texture 6 wide can exist at all.
    ASSERT_TRUE(npot->initWithData(nullptr, VXPixelFormatRGBA8888, 6, 4, CGSizeMake(6, 4)));
    // Clears any GL error left by the upload, so it can't be blamed on a later check.
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_VXASSERT(npot->setTexParameters(&repeat), "GL_CLAMP_TO_EDGE should be used in NPOT textures");
    EXPECT_VXASSERT(npot->generateMipmap(), "Mimpap texture only works in POT textures");
    const vxTexParams clamp = {GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    npot->setTexParameters(&clamp);  // allowed

    // Memory helpers.
    void* p = std::malloc(16);
    // keepData hands back the same pointer and not a copy. The block comes from malloc and goes
    // back through releaseData, with no free in the test itself.
    EXPECT_EQ(tex->keepData(p, 16), p);
    tex->releaseData(p);
}

TEST_F(TextureTest, ReleasingATextureDeletesItsName) {
    std::unique_ptr<vxp::Image> img = image(2, 2, fill(2, 2, kRed));
    // A plain pointer is used instead of a VXRef so that the test decides when the one reference
    // from new is dropped.
    VXTexture2D* tex = new VXTexture2D();
    ASSERT_TRUE(tex->initWithImage(img.get()));
    // The name is copied out first, because the object can't be asked for it after the release.
    const GLuint name = tex->name();
    EXPECT_TRUE(glIsTexture(name));
    tex->release();
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
