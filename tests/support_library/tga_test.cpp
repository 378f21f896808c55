// The TGA reader: types 2, 3 and 10, and files it must refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "fileFixture.h"
#include "Support/vxTGA.h"

namespace {

// An 18-byte TGA header.
VXBytes tgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor = 0, uint8_t idLength = 0) {
    VXBytes b(18, 0);
    b[0] = idLength;
    b[2] = type;
    b[12] = static_cast<unsigned char>(w);
    b[13] = static_cast<unsigned char>(w >> 8);
    b[14] = static_cast<unsigned char>(h);
    b[15] = static_cast<unsigned char>(h >> 8);
    b[16] = depth;
    b[17] = descriptor;
    return b;
}

VXBytes cat(VXBytes a, const VXBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Loaded {
    explicit Loaded(const VXBytes& file) {
        path = dir.write("image.tga", file);
        tga = tgaLoad(path.c_str());
    }
    ~Loaded() { tgaDestroy(tga); }
    VXBytes pixels() const {
        size_t n = static_cast<size_t>(tga->width) * tga->height * (tga->pixelDepth / 8);
        return VXBytes(tga->imageData, tga->imageData + n);
    }
    VXTempDir dir;
    std::string path;
    sImageTGA* tga = nullptr;
};

TEST(TGA, TrueColourRowsComeBottomFirstInRGBOrder) {
    // 2 x 2, 24 bits: file pixels are B, G, R.
    VXBytes rows = {1, 2, 3, 4, 5, 6,  // first stored row
                    7, 8, 9, 10, 11, 12};
    Loaded bottomFirst(cat(tgaHeader(2, 2, 2, 24, 0x00), rows));
    ASSERT_EQ(bottomFirst.tga->status, VX_TGA_OK);
    EXPECT_EQ(bottomFirst.tga->flipped, 0);
    EXPECT_EQ(bottomFirst.pixels(), (VXBytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

    // Stored top row first: the rows come back reversed.
    Loaded topFirst(cat(tgaHeader(2, 2, 2, 24, 0x20), rows));
    ASSERT_EQ(topFirst.tga->status, VX_TGA_OK);
    EXPECT_EQ(topFirst.tga->flipped, 0);
    EXPECT_EQ(topFirst.pixels(), (VXBytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));

    // 32 bits: B, G, R, A becomes R, G, B, A.
    Loaded withAlpha(cat(tgaHeader(2, 1, 1, 32), VXBytes{10, 20, 30, 40}));
    ASSERT_EQ(withAlpha.tga->status, VX_TGA_OK);
    EXPECT_EQ(withAlpha.pixels(), (VXBytes{30, 20, 10, 40}));
    EXPECT_EQ(withAlpha.tga->type, 2);
    EXPECT_EQ(withAlpha.tga->pixelDepth, 32);
}

TEST(TGA, GreyScaleIsReadUnchanged) {
    Loaded grey(cat(tgaHeader(3, 3, 2, 8), VXBytes{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(grey.tga->status, VX_TGA_OK);
    EXPECT_EQ(grey.tga->width, 3);
    EXPECT_EQ(grey.tga->height, 2);
    EXPECT_EQ(grey.pixels(), (VXBytes{1, 2, 3, 4, 5, 6}));

    Loaded flipped(cat(tgaHeader(3, 3, 2, 8, 0x20), VXBytes{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(flipped.tga->status, VX_TGA_OK);
    EXPECT_EQ(flipped.pixels(), (VXBytes{4, 5, 6, 1, 2, 3}));
}

TEST(TGA, RunLengthPackets) {
    struct Case {
        const char* what;
        uint16_t w, h;
        VXBytes data;
        VXBytes pixels;
    } cases[] = {
        {"a run of four", 4, 1, {0x83, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"three raw pixels", 3, 1, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {"runs and raw across rows", 3, 2, {0x81, 1, 1, 1, 0x01, 2, 2, 2, 3, 3, 3, 0x81, 9, 8, 7},
         {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 7, 8, 9, 7, 8, 9}},
        // A packet running past the last pixel fills the image and stops.
        {"a run past the last pixel", 2, 2, {0x84, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0},
         {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"raw pixels past the last one", 1, 1, {0x01, 1, 2, 3, 4, 5, 6}, {3, 2, 1}},
        {"a raw packet cut short past the last pixel", 2, 1, {0x80, 1, 2, 3, 0x7f, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        Loaded l(cat(tgaHeader(10, c.w, c.h, 24), c.data));
        ASSERT_EQ(l.tga->status, VX_TGA_OK) << c.what;
        EXPECT_EQ(l.pixels(), c.pixels) << c.what;
    }

    // 32-bit runs keep their alpha; a top-first run-length image is flipped.
    Loaded alpha(cat(tgaHeader(10, 1, 2, 32, 0x20), VXBytes{0x00, 1, 2, 3, 4, 0x00, 5, 6, 7, 8}));
    ASSERT_EQ(alpha.tga->status, VX_TGA_OK);
    EXPECT_EQ(alpha.pixels(), (VXBytes{7, 6, 5, 8, 3, 2, 1, 4}));
}

// A run-length stream that ends before the last pixel stops there: the
// image is read, with the pixels it holds and the rest cleared.
TEST(TGA, ARunLengthStreamEndingEarlyStopsAndClearsTheRest) {
    struct Case {
        const char* what;
        uint16_t w, h;
        uint8_t descriptor;
        VXBytes data;
        VXBytes first;  // the pixels read, in the order delivered
    } cases[] = {
        {"inside a raw packet's pixel", 4, 4, 0, {0x83, 1, 2, 3, 0x02, 1, 2}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"at a packet header", 4, 4, 0, {0x83, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        {"after a raw packet's first pixel", 2, 2, 0, {0x03, 4, 5, 6, 7, 8}, {6, 5, 4}},
        {"a run's pixel cut short", 2, 2, 0, {0x81, 4, 5, 6, 0x81, 7}, {6, 5, 4, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l(cat(tgaHeader(10, c.w, c.h, 24, c.descriptor), c.data));
        ASSERT_EQ(l.tga->status, VX_TGA_OK);
        ASSERT_NE(l.tga->imageData, nullptr);
        VXBytes expected = c.first;
        expected.resize(size_t(c.w) * c.h * 3, 0);
        EXPECT_EQ(l.pixels(), expected);
    }

    // Top row first: the rows read and the cleared ones are flipped alike.
    Loaded topFirst(cat(tgaHeader(10, 2, 2, 24, 0x20), VXBytes{0x81, 4, 5, 6}));
    ASSERT_EQ(topFirst.tga->status, VX_TGA_OK);
    EXPECT_EQ(topFirst.tga->flipped, 0);
    EXPECT_EQ(topFirst.pixels(), (VXBytes{0, 0, 0, 0, 0, 0, 6, 5, 4, 6, 5, 4}));
}

TEST(TGA, AnImageIdFieldIsSkipped) {
    VXBytes file = tgaHeader(2, 1, 1, 24, 0, 5);
    file = cat(file, vxBytes("hello"));
    file = cat(file, VXBytes{1, 2, 3});
    Loaded l(file);
    ASSERT_EQ(l.tga->status, VX_TGA_OK);
    EXPECT_EQ(l.pixels(), (VXBytes{3, 2, 1}));
}

TEST(TGA, RefusedFilesGiveTheirStatusAndNoPixels) {
    VXBytes header = tgaHeader(2, 2, 2, 24);
    struct Case {
        const char* what;
        VXBytes file;
        int status;
    } cases[] = {
        {"indexed colour", cat(tgaHeader(1, 2, 2, 8), VXBytes(4, 0)), VX_TGA_ERROR_INDEXED_COLOR},
        {"type 9", cat(tgaHeader(9, 2, 2, 8), VXBytes(4, 0)), VX_TGA_ERROR_UNSUPPORTED_TYPE},
        {"type 0", tgaHeader(0, 2, 2, 24), VX_TGA_ERROR_UNSUPPORTED_TYPE},
        {"empty file", {}, VX_TGA_ERROR_READING_FILE},
        {"short header", VXBytes(header.begin(), header.begin() + 10), VX_TGA_ERROR_READING_FILE},
        {"zero width", cat(tgaHeader(2, 0, 2, 24), VXBytes(12, 0)), VX_TGA_ERROR_READING_FILE},
        {"negative width", cat(tgaHeader(2, 0xFFFF, 2, 24), VXBytes(12, 0)), VX_TGA_ERROR_READING_FILE},
        {"negative height", cat(tgaHeader(3, 2, 0x8000, 8), VXBytes(12, 0)), VX_TGA_ERROR_READING_FILE},
        {"depth 12", cat(tgaHeader(2, 2, 2, 12), VXBytes(12, 0)), VX_TGA_ERROR_READING_FILE},
        {"depth 0", cat(tgaHeader(10, 2, 2, 0), VXBytes(12, 0)), VX_TGA_ERROR_READING_FILE},
        {"grey of 24 bits", cat(tgaHeader(3, 2, 2, 24), VXBytes(12, 0)), VX_TGA_ERROR_READING_FILE},
        {"pixels cut short", cat(header, VXBytes(11, 0)), VX_TGA_ERROR_READING_FILE},
        {"huge sides, tiny file", cat(tgaHeader(2, 32767, 32767, 32), VXBytes(64, 0)), VX_TGA_ERROR_READING_FILE},
        {"huge run-length image", cat(tgaHeader(10, 32767, 32767, 32), VXBytes{0xff, 1, 2, 3, 4}),
         VX_TGA_ERROR_READING_FILE},
        {"ID field past the end", tgaHeader(2, 1, 1, 24, 0, 200), VX_TGA_ERROR_READING_FILE},
    };
    for (const Case& c : cases) {
        Loaded l(c.file);
        ASSERT_NE(l.tga, nullptr);
        EXPECT_EQ(l.tga->status, c.status) << c.what;
        EXPECT_EQ(l.tga->imageData, nullptr) << c.what;
    }

    sImageTGA* missing = tgaLoad("/nonexistent/folder/map.tga");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->status, VX_TGA_ERROR_FILE_OPEN);
    tgaDestroy(missing);
    tgaDestroy(nullptr);
}

// Through the file service: a FIFO in a map's place (which a plain open
// would wait on for ever, here given a good image by its writer) and a
// folder are not files to open; a file past what an image's file may hold
// is refused from its size, before a byte of it is read.
TEST(TGA, OnlyRegularFilesWithinTheCapAreRead) {
    VXTempDir dir;
    const VXBytes good = cat(tgaHeader(2, 1, 1, 24), VXBytes{1, 2, 3});
    {
        FifoWithWriter writer(dir.file("fifo.tga"), std::string(good.begin(), good.end()));
        ASSERT_TRUE(writer.made);
        sImageTGA* tga = tgaLoad(dir.file("fifo.tga").c_str());
        writer.release(dir.file("fifo.tga"));
        ASSERT_NE(tga, nullptr);
        EXPECT_EQ(tga->status, VX_TGA_ERROR_FILE_OPEN);
        EXPECT_EQ(tga->imageData, nullptr);
        tgaDestroy(tga);
    }
    sImageTGA* folder = tgaLoad(dir.path.c_str());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->status, VX_TGA_ERROR_FILE_OPEN);
    tgaDestroy(folder);

    // A good 1 x 1 image followed by nothing but a hole up to one byte past
    // the cap (a sparse file: no disk, and no memory as it is never read).
    const std::string large = dir.write("large.tga", good);
    ASSERT_EQ(::truncate(large.c_str(), off_t(kMaxTGAFileBytes + 1)), 0);
    sImageTGA* tga = tgaLoad(large.c_str());
    ASSERT_NE(tga, nullptr);
    EXPECT_EQ(tga->status, VX_TGA_ERROR_READING_FILE);
    EXPECT_EQ(tga->imageData, nullptr);
    tgaDestroy(tga);
}

TEST(TGA, TheStepsWorkOnAnOpenStream) {
    VXBytes file = cat(tgaHeader(2, 1, 2, 24, 0x20), VXBytes{1, 2, 3, 4, 5, 6});
    FILE* f = fmemopen(file.data(), file.size(), "rb");
    ASSERT_NE(f, nullptr);
    sImageTGA info{};
    ASSERT_TRUE(tgaLoadHeader(f, &info));
    EXPECT_EQ(info.flipped, 1);
    EXPECT_EQ(info.width, 1);
    EXPECT_EQ(info.height, 2);
    unsigned char pixels[6];
    info.imageData = pixels;
    ASSERT_TRUE(tgaLoadImageData(f, &info));
    tgaFlipImage(&info);
    EXPECT_EQ(info.flipped, 0);
    EXPECT_EQ(VXBytes(pixels, pixels + 6), (VXBytes{6, 5, 4, 3, 2, 1}));
    std::fclose(f);
}

}  // namespace
