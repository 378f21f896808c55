// Splitting PVR files into mipmap levels, without GL.
#include <gtest/gtest.h>

#include <numeric>

#include "VXTexturePVR.h"
#include "pvrFixture.h"
#include "baseFixture.h"

namespace {

class PVRUnpackTest : public BaseFixture {
protected:
    PVRUnpackTest() : reader_(VXRef<VXTexturePVR>::adopt(new VXTexturePVR())) {}
    bool unpack(const VXTestPVR& pvr, const VXPVRConfigFlags& flags = vxAllFlags()) {
        data_ = pvr.bytes();
        return reader_->unpackPVRData(data_.data(), static_cast<unsigned>(data_.size()), flags);
    }
    std::vector<uint32_t> levelLengths() const {
        std::vector<uint32_t> v;
        for (int i = 0; i < reader_->numberOfMipmaps(); ++i) v.push_back(reader_->mipmap(i).len);
        return v;
    }
    VXRef<VXTexturePVR> reader_;
    VXBytes data_;
};

TEST_F(PVRUnpackTest, LevelLayouts) {
    struct Case {
        const char* what;
        uint32_t w, h, type, dataLength;
        std::vector<uint32_t> levels;
    } cases[] = {
        {"PVRTC 4 bpp, 256 x 256, 9 levels", 256, 256, 0x19, 43776,
         {32768, 8192, 2048, 512, 128, 32, 32, 32, 32}},
        {"RGBA8888 64 x 64, one level whatever the header says", 64, 64, 0x12, 16384, {16384}},
        {"a partial last level", 64, 64, 0x12, 16384 + 4096 + 100, {16384, 4096, 100}},
        {"PVRTC 2 bpp, 64 x 64", 64, 64, 0x18, 1024 + 256 + 64 + 32 + 32, {1024, 256, 64, 32, 32}},
        {"RGB565 8 x 4 to 1 x 1", 8, 4, 0x13, 64 + 16 + 8 + 8, {64, 16, 8, 8}},
        {"A8 4 x 4", 4, 4, 0x1B, 16 + 4 + 4, {16, 4, 4}},
    };
    for (const Case& c : cases) {
        VXTestPVR pvr;
        pvr.width = c.w;
        pvr.height = c.h;
        pvr.pixelType = c.type;
        pvr.mipmapCount = 7;
        pvr.payload = vxTestPattern(c.dataLength);
        VXLogCapture log;
        ASSERT_TRUE(unpack(pvr)) << c.what;
        EXPECT_TRUE(log.lines.empty()) << c.what;
        EXPECT_EQ(levelLengths(), c.levels) << c.what;
        // Levels follow one another from offset 52.
        size_t offset = 52;
        for (int i = 0; i < reader_->numberOfMipmaps(); ++i) {
            EXPECT_EQ(reader_->mipmap(i).address, data_.data() + offset) << c.what << " level " << i;
            offset += reader_->mipmap(i).len;
        }
        EXPECT_EQ(reader_->width(), c.w);
        EXPECT_EQ(reader_->height(), c.h);
    }
}

TEST_F(PVRUnpackTest, TheTableGivesFormatAndAlpha) {
    struct Case {
        uint32_t type;
        VXPixelFormat format;
        uint32_t bpp;
    } cases[] = {
        {0x10, VXPixelFormatRGBA4444, 16}, {0x11, VXPixelFormatRGB5A1, 16}, {0x12, VXPixelFormatRGBA8888, 32},
        {0x13, VXPixelFormatRGB565, 16},   {0x1B, VXPixelFormatA8, 8},      {0x16, VXPixelFormatI8, 8},
        {0x17, VXPixelFormatAI88, 16},     {0x18, VXPixelFormatPVRTC2, 2},  {0x19, VXPixelFormatPVRTC4, 4},
        {0x1A, VXPixelFormatRGBA8888, 32},
    };
    ASSERT_EQ(VXTexturePVR::tableFormatCount(), 10u);
    for (const Case& c : cases) {
        for (uint32_t alpha : {0u, 0xff000000u}) {
            VXTestPVR pvr;
            pvr.width = pvr.height = 8;
            pvr.pixelType = c.type;
            pvr.alphaMask = alpha;
            pvr.payload = vxTestPattern(64 * c.bpp / 8);
            ASSERT_TRUE(unpack(pvr)) << std::hex << c.type;
            EXPECT_EQ(reader_->format(), c.format);
            EXPECT_EQ(reader_->hasAlpha(), alpha != 0);
            EXPECT_EQ(VXTexturePVR::tableFormat(reader_->tableFormatIndex()).pixelType, c.type);
            EXPECT_EQ(VXTexturePVR::tableFormat(reader_->tableFormatIndex()).bpp, c.bpp);
        }
    }
}

TEST_F(PVRUnpackTest, HeaderWordsAreLittleEndian) {
    VXTestPVR pvr;
    pvr.width = 0x100;   // bytes 00 01 00 00
    pvr.height = 0x80;
    pvr.payload = vxTestPattern(0x100 * 0x80 * 4);
    ASSERT_TRUE(unpack(pvr));
    EXPECT_EQ(reader_->width(), 256u);
    EXPECT_EQ(reader_->height(), 128u);
    EXPECT_EQ(data_[9], 0x01);
}

TEST_F(PVRUnpackTest, RefusalsOfTheFormatAndTheDevice) {
    VXTestPVR bgra;
    bgra.pixelType = 0x1A;
    bgra.payload = vxTestPattern(64);
    {
        VXLogCapture log;
        EXPECT_FALSE(unpack(bgra, vxMesaLikeFlags()));
        EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: TexturePVR. BGRA8888 not supported on this device"});
    }
    EXPECT_TRUE(unpack(bgra, vxAllFlags()));

    VXTestPVR unknown;
    unknown.pixelType = 0x14;
    unknown.payload = vxTestPattern(64);
    {
        VXLogCapture log;
        EXPECT_FALSE(unpack(unknown));
        EXPECT_EQ(
            log.lines,
            std::vector<std::string>{
                "vexel: WARNING: Unsupported PVR Pixel Format: 0x14. Re-encode it with a OpenGL pixel format variant"});
    }

    VXTestPVR npot;
    npot.width = 6;
    npot.height = 4;
    npot.payload = vxTestPattern(96);
    {
        VXLogCapture log;
        EXPECT_FALSE(unpack(npot, vxMesaLikeFlags()));
        EXPECT_EQ(log.lines, std::vector<std::string>{
                                 "vexel: ERROR: Loding an NPOT texture (6x4) but is not supported on this device"});
    }
    EXPECT_TRUE(unpack(npot, vxAllFlags()));

    VXTestPVR tag;
    tag.tag = "PVR?";
    tag.payload = vxTestPattern(64);
    {
        VXLogCapture log;
        EXPECT_FALSE(unpack(tag));
        EXPECT_TRUE(log.lines.empty());
    }

    VXTestPVR flipped;
    flipped.extraFlags = 0x00010000;
    flipped.payload = vxTestPattern(64);
    {
        VXLogCapture log;
        EXPECT_TRUE(unpack(flipped));
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"vexel: WARNING: Image is flipped. Regenerate it using PVRTexTool"});
        EXPECT_EQ(reader_->format(), VXPixelFormatRGBA8888);
    }
}

TEST_F(PVRUnpackTest, FifteenLevelsLoadASixteenthIsRefused) {
    VXTestPVR pvr;
    pvr.pixelType = 0x1B;  // A8, 4 x 4: 16 bytes, then 4 bytes a level
    pvr.payload = vxTestPattern(16 + 14 * 4);
    ASSERT_TRUE(unpack(pvr));
    EXPECT_EQ(reader_->numberOfMipmaps(), 15);

    // The level count comes from the file: a line and a refusal, never an
    // assertion.
    pvr.payload = vxTestPattern(16 + 15 * 4);
    VXLogCapture log;
    EXPECT_FALSE(unpack(pvr));
    EXPECT_EQ(log.lines,
              std::vector<std::string>{
                  "vexel: TexturePVR: Maximum number of mimpaps reached. Increate the VX_PVRMIPMAP_MAX value"});
}

TEST_F(PVRUnpackTest, MalformedFilesAreRefusedWithALine) {
    VXTestPVR good;
    good.payload = vxTestPattern(64);
    VXBytes full = good.bytes();

    struct Case {
        const char* what;
        VXBytes data;
        std::string line;
    } cases[] = {
        {"empty", {}, "vexel: TexturePVR: Invalid PVR file: 0 bytes, fewer than its 52-byte header"},
        {"half a header", VXBytes(full.begin(), full.begin() + 30),
         "vexel: TexturePVR: Invalid PVR file: 30 bytes, fewer than its 52-byte header"},
        {"one byte short of a header", VXBytes(full.begin(), full.begin() + 51),
         "vexel: TexturePVR: Invalid PVR file: 51 bytes, fewer than its 52-byte header"},
    };
    for (const Case& c : cases) {
        VXLogCapture log;
        EXPECT_FALSE(reader_->unpackPVRData(c.data.data(), static_cast<unsigned>(c.data.size()), vxAllFlags()))
            << c.what;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.what;
    }

    struct HeaderCase {
        const char* what;
        VXTestPVR pvr;
        std::string line;
    };
    auto with = [&](auto change) {
        VXTestPVR p = good;
        change(p);
        return p;
    };
    HeaderCase headerCases[] = {
        {"data length past the end", with([](VXTestPVR& p) { p.dataLengthOverride = 65; }),
         "vexel: TexturePVR: Data length 65 runs past the end of the file (64 bytes after the header)"},
        {"huge data length", with([](VXTestPVR& p) { p.dataLengthOverride = 0xFFFFFFFF; }),
         "vexel: TexturePVR: Data length 4294967295 runs past the end of the file (64 bytes after the header)"},
        {"no data", with([](VXTestPVR& p) { p.payload.clear(); }), "vexel: TexturePVR: No image data"},
        {"zero width", with([](VXTestPVR& p) { p.width = 0; }),
         "vexel: TexturePVR: Unsupported texture size 0x4 (the largest side is 4096)"},
        {"zero height", with([](VXTestPVR& p) { p.height = 0; }),
         "vexel: TexturePVR: Unsupported texture size 4x0 (the largest side is 4096)"},
        {"oversized", with([](VXTestPVR& p) { p.width = 8192; }),
         "vexel: TexturePVR: Unsupported texture size 8192x4 (the largest side is 4096)"},
        {"absurd", with([](VXTestPVR& p) { p.height = 0x80000000u; }),
         "vexel: TexturePVR: Unsupported texture size 4x2147483648 (the largest side is 4096)"},
    };
    for (const HeaderCase& c : headerCases) {
        VXLogCapture log;
        EXPECT_FALSE(unpack(c.pvr)) << c.what;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.what;
    }
}

// No more pixels than an image file may give a texture (4096 x 4096),
// whatever the largest side.
TEST_F(PVRUnpackTest, NoMorePixelsThanAnImageFileMayGiveATexture) {
    struct Case {
        uint32_t width, height;
        bool unpacks;
    } cases[] = {{4096, 4096, true}, {16384, 1024, true}, {8192, 4096, false}, {16384, 1025, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        VXTestPVR pvr;
        pvr.width = c.width;
        pvr.height = c.height;
        pvr.pixelType = 0x1B;  // A8: a byte a pixel
        pvr.payload.assign(c.unpacks ? size_t(c.width) * c.height : 64, 0);
        VXLogCapture log;
        EXPECT_EQ(unpack(pvr, vxAllFlags(16384)), c.unpacks);
        if (c.unpacks) {
            EXPECT_EQ(levelLengths(), std::vector<uint32_t>{c.width * c.height});
        } else {
            EXPECT_EQ(log.lines, std::vector<std::string>{vxFormat(
                                     "vexel: TexturePVR: Unsupported texture size %ux%u (more than 16777216 pixels)",
                                     c.width, c.height)});
        }
    }
}

TEST_F(PVRUnpackTest, ALevelShorterThanItsPixelsIsRefusedBeforeAnyGLWork) {
    VXTestPVR pvr;
    pvr.width = pvr.height = 64;
    pvr.payload = vxTestPattern(16384 + 100);
    ASSERT_TRUE(unpack(pvr));
    ASSERT_EQ(levelLengths(), (std::vector<uint32_t>{16384, 100}));
    VXLogCapture log;
    EXPECT_FALSE(reader_->createGLTexture(vxAllFlags()));
    EXPECT_EQ(log.lines,
              std::vector<std::string>{
                  "vexel: TexturePVR: Mipmap level 1 holds 100 bytes, fewer than the 4096 of its 32x32 pixels"});
    EXPECT_EQ(reader_->name(), 0u);
}

}  // namespace
