// The image decoder, the canvas drawing and the encoders: PNG files built
// chunk by chunk here (so every colour type, depth and damage can be made),
// JPEG files written with libjpeg and with our encoder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>
#include <zlib.h>

#include "vxImage.h"
#include "memoryFixture.h"

using vxp::CanvasFormat;
using vxp::Image;
using vxp::ImageAlpha;
using vxp::ImageColorSpace;
using vxp::ImageFileFormat;
using vxp::ImageLimits;
using vxp::kMaxDefaultImagePixels;
using vxp::kMaxImageSidePixels;
using vxp::kMaxJPEGScans;

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes* out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out->push_back(uint8_t(v >> s));
}

void chunk(Bytes* png, const char* type, const Bytes& data) {
    put32(png, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png->insert(png->end(), body.begin(), body.end());
    put32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

struct PngSpec {
    uint32_t width = 0, height = 0;
    uint8_t depth = 8, colorType = 6, interlace = 0;
    Bytes plte, trns;
    Bytes scanlines;  // filter byte + packed samples, row after row (already in pass order when interlaced)
};

Bytes makePng(const PngSpec& s) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    put32(&ihdr, s.width);
    put32(&ihdr, s.height);
    ihdr.insert(ihdr.end(), {s.depth, s.colorType, 0, 0, s.interlace});
    chunk(&png, "IHDR", ihdr);
    if (!s.plte.empty()) chunk(&png, "PLTE", s.plte);
    if (!s.trns.empty()) chunk(&png, "tRNS", s.trns);
    uLongf size = compressBound(uLong(s.scanlines.size()));
    Bytes z(size);
    EXPECT_EQ(compress(z.data(), &size, s.scanlines.data(), uLong(s.scanlines.size())), Z_OK);
    z.resize(size);
    chunk(&png, "IDAT", z);
    chunk(&png, "IEND", {});
    return png;
}

// Rows with filter type 0 in front of each.
Bytes rows(std::initializer_list<Bytes> rs) {
    Bytes out;
    for (const auto& r : rs) {
        out.push_back(0);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

std::unique_ptr<Image> decode(const Bytes& b, std::string* error = nullptr) {
    return Image::imageWithData(b.data(), b.size(), error);
}

Bytes pixelOf(const Image& img, uint32_t x, uint32_t y) {
    const uint8_t* p = img.pixelAt(x, y);
    return Bytes(p, p + 4);
}

// A grey or RGB JPEG written with libjpeg itself (arithmetic-coded, and
// progressive, when asked).
Bytes writeJpeg(uint32_t w, uint32_t h, J_COLOR_SPACE space, int comps, const Bytes& samples, bool arithmetic = false,
                bool progressive = false) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = comps;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    if (space == JCS_CMYK) jpeg_set_colorspace(&c, JCS_CMYK);
    jpeg_set_quality(&c, 100, TRUE);
    c.arith_code = arithmetic ? TRUE : FALSE;
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < h) {
        JSAMPROW row = const_cast<uint8_t*>(samples.data()) + size_t(c.next_scanline) * w * comps;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}

std::string tempPath(const char* name) {
    return std::string(::testing::TempDir()) + "vx_media_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace

// Every colour type and depth the files may use becomes top-row-first RGBA
// bytes with the right alpha kind, colour space and precision.
TEST(MediaImage, PngKindsDecodeToRgba) {
    struct Case {
        const char* what;
        PngSpec spec;
        ImageAlpha alpha;
        ImageColorSpace space;
        uint32_t bits;
        std::vector<Bytes> expected;  // row-major pixels
    };
    std::vector<Case> cases;
    {
        PngSpec s{2, 2, 8, 6, 0, {}, {}, rows({{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 10, 20, 30, 40}})};
        cases.push_back({"RGBA 8", s, ImageAlpha::Straight, ImageColorSpace::RGB, 8,
                         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}}});
    }
    {
        PngSpec s{2, 1, 8, 2, 0, {}, {}, rows({{1, 2, 3, 250, 251, 252}})};
        cases.push_back(
            {"RGB 8", s, ImageAlpha::None, ImageColorSpace::RGB, 8, {{1, 2, 3, 255}, {250, 251, 252, 255}}});
    }
    {
        PngSpec s{3, 1, 8, 0, 0, {}, {}, rows({{0, 100, 255}})};
        cases.push_back({"grey 8", s, ImageAlpha::None, ImageColorSpace::Gray, 8,
                         {{0, 0, 0, 255}, {100, 100, 100, 255}, {255, 255, 255, 255}}});
    }
    {
        PngSpec s{2, 1, 8, 4, 0, {}, {}, rows({{200, 0, 50, 255}})};
        cases.push_back({"grey + alpha", s, ImageAlpha::Straight, ImageColorSpace::Gray, 8,
                         {{200, 200, 200, 0}, {50, 50, 50, 255}}});
    }
    {
        // 1-bit grey: 1,0,1 packed in the high bits.
        PngSpec s{3, 1, 1, 0, 0, {}, {}, rows({{0xA0}})};
        cases.push_back({"grey 1 bit", s, ImageAlpha::None, ImageColorSpace::Gray, 1,
                         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}});
    }
    {
        PngSpec s{2, 1, 8, 3, 0, {10, 20, 30, 40, 50, 60}, {}, rows({{1, 0}})};
        cases.push_back(
            {"palette", s, ImageAlpha::None, ImageColorSpace::RGB, 8, {{40, 50, 60, 255}, {10, 20, 30, 255}}});
    }
    {
        PngSpec s{2, 1, 4, 3, 0, {10, 20, 30, 40, 50, 60}, {0, 77}, rows({{0x01}})};
        cases.push_back({"palette 4 bit + tRNS", s, ImageAlpha::Straight, ImageColorSpace::RGB, 8,
                         {{10, 20, 30, 0}, {40, 50, 60, 77}}});
    }
    {
        // 16-bit RGB: 0xFFFF, 0x8080, 0x0000 scale to 255, 128, 0.
        PngSpec s{1, 1, 16, 2, 0, {}, {}, rows({{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00}})};
        cases.push_back({"RGB 16", s, ImageAlpha::None, ImageColorSpace::RGB, 16, {{255, 128, 0, 255}}});
    }
    {
        // Grey with a transparent grey level.
        PngSpec s{2, 1, 8, 0, 0, {}, {0, 9}, rows({{9, 10}})};
        cases.push_back({"grey + tRNS", s, ImageAlpha::Straight, ImageColorSpace::Gray, 8,
                         {{9, 9, 9, 0}, {10, 10, 10, 255}}});
    }
    {
        // Adam7 2x2 grey: pass 1 (0,0), pass 6 (1,0), pass 7 row 1.
        PngSpec s{2, 2, 8, 0, 1, {}, {}, rows({{11}, {22}, {33, 44}})};
        cases.push_back({"interlaced", s, ImageAlpha::None, ImageColorSpace::Gray, 8,
                         {{11, 11, 11, 255}, {22, 22, 22, 255}, {33, 33, 33, 255}, {44, 44, 44, 255}}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto img = decode(makePng(c.spec), &error);
        ASSERT_NE(img, nullptr) << error;
        EXPECT_EQ(img->width(), c.spec.width);
        EXPECT_EQ(img->height(), c.spec.height);
        EXPECT_EQ(img->alphaInfo(), c.alpha);
        EXPECT_EQ(img->colorSpace(), c.space);
        EXPECT_EQ(img->bitsPerComponent(), c.bits);
        EXPECT_EQ(img->sourceFormat(), ImageFileFormat::PNG);
        EXPECT_EQ(img->hasAlpha(), c.alpha == ImageAlpha::Straight);
        EXPECT_FALSE(img->isMask());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(pixelOf(*img, uint32_t(i % c.spec.width), uint32_t(i / c.spec.width)), c.expected[i])
                << "pixel " << i;
    }
}

TEST(MediaImage, JpegColourGreyAndCmyk) {
    // 16x8, left half red, right half blue.
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const Bytes c = x < 8 ? Bytes{255, 0, 0} : Bytes{0, 0, 255};
            rgb.insert(rgb.end(), c.begin(), c.end());
        }
    auto img = decode(writeJpeg(16, 8, JCS_RGB, 3, rgb));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width(), 16u);
    EXPECT_EQ(img->height(), 8u);
    EXPECT_EQ(img->alphaInfo(), ImageAlpha::None);
    EXPECT_EQ(img->colorSpace(), ImageColorSpace::RGB);
    EXPECT_EQ(img->bitsPerComponent(), 8u);
    EXPECT_EQ(img->sourceFormat(), ImageFileFormat::JPEG);
    const uint8_t* l = img->pixelAt(2, 4);
    const uint8_t* r = img->pixelAt(13, 4);
    EXPECT_GT(l[0], 240);
    EXPECT_LT(l[2], 15);
    EXPECT_LT(r[0], 15);
    EXPECT_GT(r[2], 240);
    EXPECT_EQ(l[3], 255);

    Bytes gray(8 * 8, 90);
    auto g = decode(writeJpeg(8, 8, JCS_GRAYSCALE, 1, gray));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->colorSpace(), ImageColorSpace::Gray);
    const uint8_t* p = g->pixelAt(3, 3);
    EXPECT_NEAR(p[0], 90, 2);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_EQ(p[3], 255);

    // CMYK with the Adobe marker stores inverted ink: (255,0,0,255) is red.
    Bytes cmyk;
    for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
    auto c = decode(writeJpeg(8, 8, JCS_CMYK, 4, cmyk));
    ASSERT_NE(c, nullptr);
    const uint8_t* q = c->pixelAt(4, 4);
    EXPECT_GT(q[0], 240);
    EXPECT_LT(q[1], 15);
    EXPECT_LT(q[2], 15);
    EXPECT_EQ(q[3], 255);
}

// Damaged data never crashes and never yields an image: every prefix of a
// good file, garbage, a bad checksum, impossible or oversized dimensions.
TEST(MediaImage, MalformedDataGivesNullAndReason) {
    PngSpec s{4, 3, 8, 6, 0, {}, {}, rows({Bytes(16, 7), Bytes(16, 8), Bytes(16, 9)})};
    const Bytes png = makePng(s);
    ASSERT_NE(decode(png), nullptr);
    for (size_t n = 0; n < png.size(); ++n) {
        std::string error;
        Bytes cut(png.begin(), png.begin() + long(n));
        EXPECT_EQ(Image::imageWithData(cut.data(), cut.size(), &error), nullptr) << "PNG prefix " << n;
        EXPECT_FALSE(error.empty()) << "PNG prefix " << n;
    }
    Bytes rgb(16 * 16 * 3, 128);
    const Bytes jpeg = writeJpeg(16, 16, JCS_RGB, 3, rgb);
    ASSERT_NE(decode(jpeg), nullptr);
    for (size_t n = 0; n + 2 < jpeg.size(); ++n) {  // a file cut before its end marker
        std::string error;
        Bytes cut(jpeg.begin(), jpeg.begin() + long(n));
        EXPECT_EQ(Image::imageWithData(cut.data(), cut.size(), &error), nullptr) << "JPEG prefix " << n;
        EXPECT_FALSE(error.empty()) << "JPEG prefix " << n;
    }

    struct Case {
        const char* what;
        Bytes data;
    };
    std::vector<Case> cases;
    cases.push_back({"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}});
    cases.push_back({"JPEG signature then garbage", Bytes{0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37, 0x42, 0x42}});
    {
        Bytes bad = png;
        bad[29] ^= 0x55;  // IHDR checksum
        cases.push_back({"bad IHDR checksum", bad});
    }
    {
        Bytes bad = png;
        bad[bad.size() - 20] ^= 0xFF;  // inside IDAT
        cases.push_back({"damaged IDAT", bad});
    }
    {
        PngSpec z = s;
        z.width = 0;
        cases.push_back({"zero width", makePng(z)});
    }
    {
        PngSpec big = s;
        big.width = 20000;
        big.height = 20000;
        cases.push_back({"oversized", makePng(big)});
    }
    {
        PngSpec depth = s;
        depth.depth = 3;
        cases.push_back({"impossible depth", makePng(depth)});
    }
    {
        PngSpec pal = s;
        pal.colorType = 3;  // palette without PLTE
        pal.scanlines = rows({Bytes(4, 0), Bytes(4, 0), Bytes(4, 0)});
        cases.push_back({"palette without PLTE", makePng(pal)});
    }
    {
        PngSpec shortRows = s;
        shortRows.scanlines = rows({Bytes(16, 7)});  // one row of three
        cases.push_back({"too few rows", makePng(shortRows)});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(decode(c.data, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_EQ(Image::imageWithData(nullptr, 0, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Image::imageWithData(png.data(), 0, &error), nullptr);
    EXPECT_EQ(Image::imageWithContentsOfFile(tempPath("does-not-exist.png"), &error), nullptr);
    EXPECT_NE(error.find("does-not-exist.png"), std::string::npos);
}

// The canvas the texture code uploads: the image in the top-left corner,
// rows from the top, premultiplied, zero elsewhere.
TEST(MediaImage, DrawInCanvasPremultipliesAndPads) {
    const Bytes px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,  // row 0
                      100, 100, 100, 255, 200, 100, 50, 51, 255, 255, 255, 255};
    auto img = Image::imageWithPixels(px.data(), 3, 2, 0, ImageAlpha::Straight);
    ASSERT_NE(img, nullptr);

    std::vector<uint8_t> canvas(4 * 4 * 4, 0xEE);
    ASSERT_TRUE(img->drawInCanvas(canvas.data(), 4, 4, CanvasFormat::RGBA8Premultiplied));
    auto at = [&](uint32_t x, uint32_t y) { return Bytes(&canvas[(y * 4 + x) * 4], &canvas[(y * 4 + x) * 4] + 4); };
    EXPECT_EQ(at(0, 0), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(at(1, 0), (Bytes{0, 128, 0, 128}));
    EXPECT_EQ(at(2, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(at(1, 1), (Bytes{40, 20, 10, 51}));
    EXPECT_EQ(at(3, 0), (Bytes{0, 0, 0, 0}));  // padding column
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(at(x, 2), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(at(x, 3), (Bytes{0, 0, 0, 0}));
    }

    std::vector<uint8_t> rgbx(4 * 2 * 4, 0xEE);
    ASSERT_TRUE(img->drawInCanvas(rgbx.data(), 4, 2, CanvasFormat::RGBX8));
    EXPECT_EQ(Bytes(&rgbx[4], &rgbx[8]), (Bytes{0, 128, 0, 255}));
    EXPECT_EQ(Bytes(&rgbx[12], &rgbx[16]), (Bytes{0, 0, 0, 0}));

    std::vector<uint8_t> a8(4 * 2, 0xEE);
    ASSERT_TRUE(img->drawInCanvas(a8.data(), 4, 2, CanvasFormat::A8));
    EXPECT_EQ(a8, (Bytes{255, 128, 0, 0, 255, 51, 255, 0}));
    // Bands of a taller canvas: from the image's second row, and below it.
    ASSERT_TRUE(img->drawInCanvas(a8.data(), 4, 2, CanvasFormat::A8, 0, 1));
    EXPECT_EQ(a8, (Bytes{255, 51, 255, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(img->drawInCanvas(a8.data(), 4, 2, CanvasFormat::A8, 0, 2));
    EXPECT_EQ(a8, Bytes(8, 0));

    // A mask: alpha only, no colour space.
    const Bytes m = {0, 128, 255, 7};
    auto mask = Image::maskWithBytes(m.data(), 2, 2);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->isMask());
    EXPECT_EQ(mask->alphaInfo(), ImageAlpha::Only);
    EXPECT_FALSE(mask->hasAlpha());
    std::vector<uint8_t> ma(2 * 2);
    ASSERT_TRUE(mask->drawInCanvas(ma.data(), 2, 2, CanvasFormat::A8));
    EXPECT_EQ(ma, m);

    // An opaque image reads as opaque everywhere it lies.
    const Bytes opaque = {9, 8, 7, 0};
    auto o = Image::imageWithPixels(opaque.data(), 1, 1, 0, ImageAlpha::None);
    std::vector<uint8_t> oc(2 * 1 * 4, 0xEE);
    ASSERT_TRUE(o->drawInCanvas(oc.data(), 2, 1, CanvasFormat::RGBA8Premultiplied));
    EXPECT_EQ(oc, (Bytes{9, 8, 7, 255, 0, 0, 0, 0}));

    // A canvas smaller than the image cuts it; one with short rows or none is refused.
    std::vector<uint8_t> small(2 * 1 * 4);
    ASSERT_TRUE(img->drawInCanvas(small.data(), 2, 1, CanvasFormat::RGBA8Premultiplied));
    EXPECT_EQ(small, (Bytes{255, 0, 0, 255, 0, 128, 0, 128}));
    EXPECT_FALSE(img->drawInCanvas(small.data(), 2, 1, CanvasFormat::RGBA8Premultiplied, 4));
    EXPECT_FALSE(img->drawInCanvas(nullptr, 2, 1, CanvasFormat::A8));
    EXPECT_FALSE(img->drawInCanvas(small.data(), 0, 1, CanvasFormat::A8));

    // Row padding of the canvas is left alone.
    std::vector<uint8_t> padded(2 * 6, 0xEE);
    ASSERT_TRUE(img->drawInCanvas(padded.data(), 2, 2, CanvasFormat::A8, 6));
    EXPECT_EQ(padded, (Bytes{255, 128, 0xEE, 0xEE, 0xEE, 0xEE, 255, 51, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(MediaImage, PixelsFromMemory) {
    // Rows given bottom-up (as read back from GL), with padding.
    const Bytes px = {1, 1, 1, 255, 0, 0, /* pad */ 2, 2, 2, 255, 0, 0};
    auto img = Image::imageWithPixels(px.data(), 1, 2, 6, ImageAlpha::None, ImageColorSpace::RGB, 5, true);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixelOf(*img, 0, 0), (Bytes{2, 2, 2, 255}));
    EXPECT_EQ(pixelOf(*img, 0, 1), (Bytes{1, 1, 1, 255}));
    EXPECT_EQ(img->bitsPerComponent(), 5u);
    EXPECT_EQ(Image::imageWithPixels(px.data(), 0, 2, 0, ImageAlpha::None), nullptr);
    EXPECT_EQ(Image::imageWithPixels(px.data(), 2, 1, 4, ImageAlpha::None), nullptr);
    EXPECT_EQ(Image::imageWithPixels(nullptr, 1, 1, 0, ImageAlpha::None), nullptr);
    EXPECT_EQ(Image::imageWithPixels(px.data(), 20000, 1, 0, ImageAlpha::None), nullptr);
}

// What render textures save comes back as it was written.
TEST(MediaImage, EncodersRoundTrip) {
    Bytes px;
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            px.insert(px.end(), {uint8_t(x * 30), uint8_t(y * 50), 77, uint8_t(40 + x * 20)});
    auto img = Image::imageWithPixels(px.data(), 7, 5, 0, ImageAlpha::Straight);
    ASSERT_NE(img, nullptr);

    Bytes png;
    std::string error;
    ASSERT_TRUE(img->encodePNG(&png, true, &error)) << error;
    EXPECT_EQ(Image::formatOfData(png.data(), png.size()), ImageFileFormat::PNG);
    auto back = decode(png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->alphaInfo(), ImageAlpha::Straight);
    EXPECT_EQ(Bytes(back->pixels(), back->pixels() + px.size()), px);

    // Without alpha: seen over black.
    ASSERT_TRUE(img->encodePNG(&png, false));
    back = decode(png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->alphaInfo(), ImageAlpha::None);
    EXPECT_EQ(pixelOf(*back, 6, 4), (Bytes{uint8_t((180 * 160 + 127) / 255), uint8_t((200 * 160 + 127) / 255),
                                           uint8_t((77 * 160 + 127) / 255), 255}));

    // Premultiplied pixels are written straight.
    const Bytes pm = {50, 25, 0, 100};
    auto p = Image::imageWithPixels(pm.data(), 1, 1, 0, ImageAlpha::Premultiplied);
    ASSERT_TRUE(p->encodePNG(&png));
    back = decode(png);
    EXPECT_EQ(pixelOf(*back, 0, 0), (Bytes{128, 64, 0, 100}));

    // JPEG through files.
    Bytes solid;
    for (int i = 0; i < 16 * 16; ++i) solid.insert(solid.end(), {20, 200, 90, 255});
    auto s = Image::imageWithPixels(solid.data(), 16, 16, 0, ImageAlpha::None);
    const std::string jpath = tempPath("solid.jpg");
    ASSERT_TRUE(s->writeJPEGToFile(jpath, 95, &error)) << error;
    auto j = Image::imageWithContentsOfFile(jpath, &error);
    ASSERT_NE(j, nullptr) << error;
    EXPECT_EQ(j->sourceFormat(), ImageFileFormat::JPEG);
    const uint8_t* q = j->pixelAt(8, 8);
    EXPECT_NEAR(q[0], 20, 4);
    EXPECT_NEAR(q[1], 200, 4);
    EXPECT_NEAR(q[2], 90, 4);
    std::remove(jpath.c_str());

    const std::string ppath = tempPath("img.png");
    ASSERT_TRUE(img->writePNGToFile(ppath, true, &error)) << error;
    back = Image::imageWithContentsOfFile(ppath);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Bytes(back->pixels(), back->pixels() + px.size()), px);
    std::remove(ppath.c_str());

    EXPECT_FALSE(img->writePNGToFile("/nonexistent-folder/x.png", true, &error));
    EXPECT_FALSE(error.empty());
}

namespace {

// A JPEG's start-of-frame segment (baseline or progressive): where its
// height and width stand.
size_t frameHeader(const Bytes& jpeg) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
    return 0;
}

}  // namespace

// A header of a few dozen bytes claiming 16384 x 16384 pixels costs only
// what its data holds: the decoder refuses it without a gigabyte of pixels.
TEST(MediaImage, HeadersClaimingHugeImagesCostWhatTheirDataHolds) {
    PngSpec png{kMaxImageSidePixels, kMaxImageSidePixels, 8, 6, 0, {}, {}, rows({Bytes(64, 7)})};
    Bytes jpeg = writeJpeg(16, 16, JCS_RGB, 3, Bytes(16 * 16 * 3, 90));
    const size_t sof = frameHeader(jpeg);
    ASSERT_GT(sof, 0u);
    for (size_t k : {5u, 7u}) {  // height, width
        jpeg[sof + k] = uint8_t(kMaxImageSidePixels >> 8);
        jpeg[sof + k + 1] = uint8_t(kMaxImageSidePixels);
    }
    // The same as a progressive file whose first scan holds the DC values.
    Bytes progressive = jpeg;
    progressive[sof + 1] = 0xC2;
    for (size_t i = 2; i + 4 < progressive.size(); ++i) {
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) {
            const size_t length = size_t(progressive[i + 2]) << 8 | progressive[i + 3];
            progressive[i + 2 + length - 2] = 0;  // spectral selection ends at 0
            break;
        }
    }
    // A 4096 x 4096 file with scan data enough for a few rows only, which
    // the decoder reads before it finds the data at an end.
    Bytes rowsShort(jpeg.begin(), jpeg.begin() + long(sof));
    {
        Bytes frame(jpeg.begin() + long(sof), jpeg.end());
        for (size_t k : {5u, 7u}) frame[k] = 0x10, frame[k + 1] = 0x00;
        size_t sos = 0;
        while (sos + 3 < frame.size() && !(frame[sos] == 0xFF && frame[sos + 1] == 0xDA)) ++sos;
        ASSERT_LT(sos + 3, frame.size());
        const size_t scan = sos + 2 + (size_t(frame[sos + 2]) << 8 | frame[sos + 3]);
        rowsShort.insert(rowsShort.end(), frame.begin(), frame.begin() + long(scan));
        for (size_t i = 0; i < 40000; ++i) rowsShort.push_back(uint8_t((i * 37) % 251));  // never 0xFF
        rowsShort.push_back(0xFF);
        rowsShort.push_back(0xD9);
    }
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {{"PNG", makePng(png)},
                 {"baseline JPEG", jpeg},
                 {"progressive JPEG", progressive},
                 {"JPEG with too little scan data", rowsShort}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.data.size(), 41000u);
        std::string error;
        std::unique_ptr<Image> image;
        const long grown = vxPeakGrowthMiB([&] { image = decode(c.data, &error); });
        EXPECT_EQ(image, nullptr);
        EXPECT_FALSE(error.empty());
        if (grown < 0) GTEST_SKIP() << "no peak resident memory to read here";
        EXPECT_LT(grown, 64) << error;
    }
}

// A caller's limits are met from the header alone: a file beyond them is
// refused with a reason before any pixel memory is taken, one within them
// decodes as before, and the plain decoders keep their own limits.
TEST(MediaImage, CallerLimitsRefuseFromTheHeader) {
    PngSpec spec{64, 32, 8, 2, 0, {}, {}, {}};
    for (int y = 0; y < 32; ++y) {
        spec.scanlines.push_back(0);
        for (int x = 0; x < 64 * 3; ++x) spec.scanlines.push_back(uint8_t(x + y));
    }
    const Bytes png = makePng(spec);
    const Bytes jpeg = writeJpeg(64, 32, JCS_RGB, 3, Bytes(64 * 32 * 3, 120));
    const struct {
        ImageLimits limits;
        bool accepted;
    } cases[] = {{{64, 2048}, true},   {{4096, 1 << 20}, true}, {{63, 1 << 20}, false},
                 {{32, 1 << 20}, false}, {{4096, 2047}, false},  {{0, 0}, false}};
    for (const Bytes* data : {&png, &jpeg}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (data == &png ? "PNG " : "JPEG ") << c.limits.maxSide << " side, "
                                            << c.limits.maxPixels << " pixels");
            std::string error;
            auto image = Image::imageWithData(data->data(), data->size(), c.limits, &error);
            EXPECT_EQ(image != nullptr, c.accepted) << error;
            if (image) {
                EXPECT_EQ(image->width(), 64u);
                EXPECT_EQ(image->height(), 32u);
            } else {
                EXPECT_NE(error.find("unsupported image size 64x32"), std::string::npos) << error;
            }
        }
        EXPECT_NE(Image::imageWithData(data->data(), data->size()), nullptr);
    }

    // The same through a file.
    const std::string path = tempPath("limits.png");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), f), png.size());
    std::fclose(f);
    EXPECT_EQ(Image::imageWithContentsOfFile(path, ImageLimits{32, 1 << 20}), nullptr);
    EXPECT_NE(Image::imageWithContentsOfFile(path, ImageLimits{64, 1 << 20}), nullptr);
    std::remove(path.c_str());
}

// A 1-bit grey 16384 x 16384 PNG holds its rows in a few dozen kilobytes and
// decodes, within the decoder's own limits, to a gigabyte of pixels; with a
// caller's limits below its size it costs next to nothing.
TEST(MediaImage, SmallFileOfAHugeImageIsRefusedWithinLimits) {
    PngSpec spec{kMaxImageSidePixels, kMaxImageSidePixels, 1, 0, 0, {}, {}, {}};
    spec.scanlines.assign(size_t(kMaxImageSidePixels) * (1 + kMaxImageSidePixels / 8), 0);
    const Bytes png = makePng(spec);
    spec.scanlines.clear();
    EXPECT_LT(png.size(), 100000u);
    std::string error;
    std::unique_ptr<Image> image;
    const long grown = vxPeakGrowthMiB([&] {
        image = Image::imageWithData(png.data(), png.size(), ImageLimits{4096, 1 << 24}, &error);
    });
    EXPECT_EQ(image, nullptr);
    EXPECT_NE(error.find("unsupported image size 16384x16384"), std::string::npos) << error;
    if (grown < 0) GTEST_SKIP() << "no peak resident memory to read here";
    EXPECT_LT(grown, 8) << error;
}

// Without limits of a caller's own the decoders allow what a texture may
// take from an image file: the same 1-bit file of 16384 x 16384 pixels is
// refused from its header, one of 8192 x 2048 (as many pixels as 4096 x
// 4096) decodes.
TEST(MediaImage, DefaultLimitsAreATexturesWorth) {
    const struct {
        uint32_t width, height;
        bool decodes;
    } cases[] = {{kMaxImageSidePixels, kMaxImageSidePixels, false}, {4096, 4097, false}, {8192, 2048, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        PngSpec spec{c.width, c.height, 1, 0, 0, {}, {}, {}};
        spec.scanlines.assign(size_t(c.height) * (1 + (c.width + 7) / 8), 0);
        const Bytes png = makePng(spec);
        std::string error;
        std::unique_ptr<Image> image = decode(png, &error);
        EXPECT_EQ(image != nullptr, c.decodes) << error;
        if (image) {
            EXPECT_EQ(image->width(), c.width);
            EXPECT_EQ(uint64_t(image->width()) * image->height(), kMaxDefaultImagePixels);
        } else {
            EXPECT_NE(error.find("unsupported image size " + std::to_string(c.width) + "x" + std::to_string(c.height)),
                      std::string::npos)
                << error;
        }
    }
}

namespace {

// The grey of a smooth ramp at (x, y).
uint8_t rampAt(uint32_t x, uint32_t y) { return uint8_t(x * 4 + y * 2); }

// A grey progressive JPEG of the ramp written with libjpeg: with `scans` 0
// as jpeg_simple_progression lays it out (6 scans), else of `scans` scans
// (64 to 127): the DC coefficients in one scan, each AC coefficient in one
// of its own, and the first `scans` - 64 of those in two (their high bits,
// then the last).
Bytes writeProgressiveJpeg(uint32_t w, uint32_t h, int scans) {
    const int refined = scans - 64;
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63; ++k) script.push_back({1, {0}, k, k, 0, k <= refined ? 1 : 0});
    for (int k = 1; k <= refined; ++k) script.push_back({1, {0}, k, k, 1, 0});
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    if (scans == 0) {
        jpeg_simple_progression(&c);
    } else {
        EXPECT_EQ(int(script.size()), scans);
        c.scan_info = script.data();
        c.num_scans = int(script.size());
    }
    jpeg_start_compress(&c, TRUE);
    Bytes row(w);
    while (c.next_scanline < h) {
        for (uint32_t x = 0; x < w; ++x) row[x] = rampAt(x, c.next_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    std::free(buf);
    return out;
}

// The file with its last scan given `copies` times more: each copy refines
// bits already known, which libjpeg reads with a warning.
Bytes withLastScanRepeated(const Bytes& jpeg, size_t copies) {
    size_t last = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i;
    EXPECT_GT(last, 0u);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    const Bytes scan(jpeg.begin() + long(last), jpeg.end() - 2);
    Bytes out(jpeg.begin(), jpeg.end() - 2);
    for (size_t i = 0; i < copies; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

}  // namespace

// Every scan of a progressive JPEG costs a pass over the whole image, so a
// small file of thousands of them would decode for minutes: a file of more
// than kMaxJPEGScans is refused when its decoding reaches the next.
TEST(MediaImage, JpegsOfTooManyScansAreRefused) {
    static_assert(kMaxJPEGScans == 100, "the cases count on it");
    const Bytes hundred = writeProgressiveJpeg(32, 16, 100);
    const struct {
        const char* what;
        Bytes jpeg;
        bool decodes;
    } cases[] = {
        {"libjpeg's own progression", writeProgressiveJpeg(32, 16, 0), true},
        {"100 scans", hundred, true},
        {"101 scans", writeProgressiveJpeg(32, 16, 101), false},
        {"20,000 scans", withLastScanRepeated(hundred, 19900), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::unique_ptr<Image> image = decode(c.jpeg, &error);
        EXPECT_EQ(image != nullptr, c.decodes) << error;
        if (image) {
            EXPECT_EQ(image->width(), 32u);
            EXPECT_EQ(image->height(), 16u);
            EXPECT_NEAR(image->pixelAt(5, 3)[0], rampAt(5, 3), 8);
        } else {
            EXPECT_EQ(error, "JPEG: more than 100 scans");
        }
    }
}

namespace {

// A PNG with the chunks put in front of its image data.
Bytes withChunksBeforeData(const Bytes& png, const std::vector<std::pair<const char*, Bytes>>& chunks) {
    size_t idat = 8;
    while (idat + 8 <= png.size() && std::memcmp(&png[idat + 4], "IDAT", 4) != 0)
        idat +=
            12 + (size_t(png[idat]) << 24 | size_t(png[idat + 1]) << 16 | size_t(png[idat + 2]) << 8 | png[idat + 3]);
    Bytes before(png.begin(), png.begin() + long(idat));
    for (const auto& c : chunks) chunk(&before, c.first, c.second);
    before.insert(before.end(), png.begin() + long(idat), png.end());
    return before;
}

Bytes deflated(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes z(size);
    EXPECT_EQ(compress2(z.data(), &size, data.data(), uLong(data.size()), 9), Z_OK);
    z.resize(size);
    return z;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

// Nothing here reads a PNG's ancillary chunks but its transparency: the
// library skips them unread, however much they inflate to (by its defaults
// up to a thousand text chunks of 8 MB each were kept: 250 of them in a
// 1.9 MB file cost 1.9 GB and 14 s) or state (a chunk had the memory its
// header states before its data was read: 1.9 GB for a file of 642 bytes).
// The image decodes as without them.
TEST(MediaImage, PngAncillaryChunksAreSkippedUnread) {
    // 7.9 MB of text in some 8 KB, within the library's own limit of a chunk.
    const Bytes text = deflated(Bytes(7900000, 'a'));
    auto many = [](const char* type, const Bytes& data, int count) {
        return std::vector<std::pair<const char*, Bytes>>(size_t(count), {type, data});
    };
    Bytes noise(3u << 20);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 2654435761u) >> 13);
    const Bytes png = makePng(PngSpec{1, 1, 8, 6, 0, {}, {}, rows({Bytes{10, 20, 30, 255}})});
    // A palette chunk whose header states 1.9 GB, and nothing after it.
    Bytes stating = withChunksBeforeData(png, {{"sPLT", {'p', 0, 8}}});
    stating.resize(8 + 25 + 4 + 4 + 3);
    stating[33] = 0x70, stating[34] = 0xBF, stating[35] = 0x00, stating[36] = 0x00;
    const struct {
        const char* what;
        Bytes file;
        bool decodes;
    } cases[] = {
        {"12 compressed text chunks", withChunksBeforeData(png, many("zTXt", joined({{'k', 0, 0}, text}), 12)), true},
        {"12 international text chunks",
         withChunksBeforeData(png, many("iTXt", joined({{'k', 0, 1, 0, 0, 0}, text}), 12)), true},
        {"a 3 MB colour profile", withChunksBeforeData(png, many("iCCP", joined({{'p', 0, 0}, deflated(noise)}), 1)),
         true},
        {"2,000 suggested palettes",
         withChunksBeforeData(png, many("sPLT", joined({{'p', 0, 8}, Bytes(600, 9)}), 2000)), true},
        {"a chunk stating 1.9 GB", stating, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.file.size(), Bytes::size_type(4u << 20));
        std::string error;
        std::unique_ptr<Image> image;
        const long grown = vxPeakGrowthMiB([&] { image = decode(c.file, &error); });
        EXPECT_EQ(image != nullptr, c.decodes) << error;
        if (image) {
            EXPECT_EQ(pixelOf(*image, 0, 0), (Bytes{10, 20, 30, 255}));
        }
        if (grown < 0) GTEST_SKIP() << "no peak resident memory to read here";
        EXPECT_LT(grown, 16);
    }
}

// Arithmetic coding, which nothing here writes, is refused from the header:
// it can give a block next to no bits and its decoder reads a missing stream
// as zeros without a warning, so that a 206-byte file claiming 4096 x 4096
// pixels decoded to a whole image (a quarter of a second and 100 MB, or as
// a texture two seconds and 250 MB).
TEST(MediaImage, ArithmeticCodedJpegsAreRefused) {
    const Bytes rgb(16 * 16 * 3, 90), cmyk(16 * 16 * 4, 90);
    Bytes claiming = writeJpeg(16, 16, JCS_RGB, 3, rgb, true);
    size_t sof = 0;
    for (size_t i = 2; sof == 0 && i + 9 < claiming.size(); ++i)
        if (claiming[i] == 0xFF && claiming[i + 1] == 0xC9) sof = i;
    ASSERT_GT(sof, 0u);
    for (size_t k : {5u, 7u}) claiming[sof + k] = 0x10, claiming[sof + k + 1] = 0x00;
    const struct {
        const char* what;
        Bytes jpeg;
    } cases[] = {
        {"baseline RGB", writeJpeg(16, 16, JCS_RGB, 3, rgb, true)},
        {"progressive CMYK", writeJpeg(16, 16, JCS_CMYK, 4, cmyk, true, true)},
        {"a header claiming 4096 x 4096", claiming},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(decode(c.jpeg, &error), nullptr);
        EXPECT_EQ(error, "JPEG: arithmetic coding is not supported");
    }
    // The same images coded with Huffman tables decode.
    EXPECT_NE(decode(writeJpeg(16, 16, JCS_RGB, 3, rgb, false, true)), nullptr);
}
