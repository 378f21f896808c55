// PVR files uploaded into the real GL context and drawn back.
#include <gtest/gtest.h>
#include <unistd.h>

#include "VXConfiguration.h"
#include "VXTexturePVR.h"
#include "glFixture.h"
#include "pvrFixture.h"
#include "baseFixture.h"
#include "Support/vxZip.h"

namespace {

class PVRGLTest : public GLFixture {
protected:
    PVRGLTest() {
        glOptions.width = 64;
        glOptions.height = 64;
    }
    void SetUp() override {
        GLFixture::SetUp();
        // The shared configuration, read now so that its log lines don't mix
        // with the reader's.
        VXLogCapture quiet;
        VXConfiguration::sharedConfiguration();
    }
    void TearDown() override {
        pool_.drain();
        GLFixture::TearDown();
    }

    // Draws the texture over the whole frame buffer, texel for texel in
    // quadrants for a 2 x 2 texture, replacing the colour.
    void drawTexture(GLuint name) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const GLfloat vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }

    VXTexturePVR* load(const VXTestPVR& pvr, const std::string& name = "image.pvr") {
        std::string path = dir_.write(name, pvr.bytes());
        return VXTexturePVR::pvrTextureWithContentsOfFile(path);
    }

    VXAutoreleasePool pool_;
    VXTempDir dir_;
};

// A 2 x 2 image in each uncompressed pixel type, first texel bottom left.
struct TypeCase {
    const char* what;
    uint32_t type;
    VXBytes texels;     // the file's bytes for 2 x 2 texels
    VXRGBA expected[4];  // bottom left, bottom right, top left, top right
};

TEST_F(PVRGLTest, EveryUncompressedTypeUploadsAndDraws) {
    const TypeCase cases[] = {
        {"RGBA8888", 0x12, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        // Packed 16-bit values in the machine's (little-endian) order.
        {"RGB565", 0x13, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        {"RGBA4444", 0x10, {0x0F, 0xF0, 0x0F, 0x0F, 0xFF, 0x00, 0xF8, 0xFF},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 136}}},
        {"RGB5A1", 0x11, {0x01, 0xF8, 0xC1, 0x07, 0x3F, 0x00, 0xFE, 0xFF},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}}},
        {"A8", 0x1B, {0, 85, 170, 255},
         {{255, 255, 255, 0}, {255, 255, 255, 85}, {255, 255, 255, 170}, {255, 255, 255, 255}}},
        {"I8", 0x16, {0, 85, 170, 255},
         {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
        {"AI88", 0x17, {10, 20, 30, 40, 50, 60, 70, 80},
         {{10, 10, 10, 20}, {30, 30, 30, 40}, {50, 50, 50, 60}, {70, 70, 70, 80}}},
    };
    for (const TypeCase& c : cases) {
        VXTestPVR pvr;
        pvr.width = pvr.height = 2;
        pvr.pixelType = c.type;
        pvr.payload = c.texels;
        VXLogCapture log;
        VXTexturePVR* reader = load(pvr);
        ASSERT_NE(reader, nullptr) << c.what << (log.lines.empty() ? "" : ": " + log.lines[0]);
        EXPECT_NE(reader->name(), 0u);
        EXPECT_EQ(reader->numberOfMipmaps(), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawTexture(reader->name());
        EXPECT_TRUE(vxNoGLError()) << c.what;
        EXPECT_TRUE(vxPixelNear(16, 16, c.expected[0], 3)) << c.what;
        EXPECT_TRUE(vxPixelNear(48, 16, c.expected[1], 3)) << c.what;
        EXPECT_TRUE(vxPixelNear(16, 48, c.expected[2], 3)) << c.what;
        EXPECT_TRUE(vxPixelNear(48, 48, c.expected[3], 3)) << c.what;
    }
}

TEST_F(PVRGLTest, AllLevelsUploadWithTheNotSquaredWarnings) {
    // 128 x 64 RGBA8888 with every level by the reader's layout: each level a
    // colour of its own.
    VXTestPVR pvr;
    pvr.width = 128;
    pvr.height = 64;
    std::vector<uint32_t> sizes = vxPVRLevelSizes(128, 64, 32);
    ASSERT_EQ(sizes.size(), 8u);
    for (size_t level = 0; level < sizes.size(); ++level) {
        for (uint32_t i = 0; i < sizes[level]; i += 4) {
            pvr.payload.insert(pvr.payload.end(), {static_cast<unsigned char>(level * 30), 100, 200, 255});
        }
    }
    VXLogCapture log;
    VXTexturePVR* reader = load(pvr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numberOfMipmaps(), 8);
    std::vector<std::string> expected;
    const char* sides[] = {"64 != height=32", "32 != height=16", "16 != height=8", "8 != height=4", "4 != height=2",
                           "2 != height=1"};
    for (int i = 1; i <= 6; ++i) {
        expected.push_back(vxFormat(
            "vexel: TexturePVR. WARNING. Mipmap level %u is not squared. Texture won't render correctly. width=%s", i,
            sides[i - 1]));
    }
    EXPECT_EQ(log.lines, expected);

    // The smallest levels hold their own colour: draw with the 1 x 1 level.
    glBindTexture(GL_TEXTURE_2D, reader->name());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // A tiny quad samples the smallest level.
    const GLfloat vertices[] = {-1, -1, -1 + 2.0f / 64, -1, -1, -1 + 2.0f / 64, -1 + 2.0f / 64, -1 + 2.0f / 64};
    const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    EXPECT_TRUE(vxNoGLError());
    EXPECT_TRUE(vxPixelNear(0, 0, VXRGBA{210, 100, 200, 255}, 3));
}

TEST_F(PVRGLTest, CompressedFilesAreRefusedWithoutPVRTC) {
    VXTestPVR pvr;
    pvr.width = pvr.height = 8;
    pvr.pixelType = 0x19;
    pvr.payload = vxTestPattern(32);
    VXLogCapture log;
    EXPECT_EQ(load(pvr), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: WARNING: PVRTC images are not supported"});
}

TEST_F(PVRGLTest, WrappedFilesLoadThroughGzipAndVXZ) {
    VXTestPVR pvr;
    pvr.width = pvr.height = 2;
    pvr.payload = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string gz = dir_.write("image.pvr.gz", vxTestDeflate(pvr.bytes(), true));
    std::string vxz = dir_.write("image.PVR.VXZ", vxTestVXZ(pvr.bytes()));
    for (const std::string& path : {gz, vxz}) {
        VXTexturePVR* reader = VXTexturePVR::pvrTextureWithContentsOfFile(path);
        ASSERT_NE(reader, nullptr) << path;
        EXPECT_EQ(reader->width(), 2u);
        glClear(GL_COLOR_BUFFER_BIT);
        drawTexture(reader->name());
        EXPECT_TRUE(vxPixelNear(48, 16, VXRGBA{0, 255, 0, 255}, 2)) << path;
    }
    // A wrapper that doesn't hold a PVR file.
    std::string bad = dir_.write("bad.pvr.vxz", vxTestVXZ(vxBytes("not a texture at all, just words and more words")));
    EXPECT_EQ(VXTexturePVR::pvrTextureWithContentsOfFile(bad), nullptr);
    EXPECT_EQ(VXTexturePVR::pvrTextureWithContentsOfFile(dir_.file("missing.pvr")), nullptr);
}

// A VXZ wrapper that states more than its stream gives is refused, though
// the texture's own header asks for no more than the stream holds: here a
// 4 x 4 RGBA8888 file of 116 bytes under a wrapper stating 5,000.
TEST_F(PVRGLTest, AVXZWrapperStatingMoreThanItsStreamIsRefused) {
    VXTestPVR pvr;
    pvr.payload = vxTestPattern(64);
    VXBytes vxz = vxTestVXZ(pvr.bytes());
    ASSERT_EQ(pvr.bytes().size(), 116u);
    vxPutBE32(vxz, 12, 5000);
    const std::string path = dir_.write("short.pvr.vxz", vxz);
    VXLogCapture log;
    EXPECT_EQ(VXTexturePVR::pvrTextureWithContentsOfFile(path), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXZ: Failed to uncompress data"});
}

TEST_F(PVRGLTest, TheReaderDeletesItsTextureUnlessToldToKeepIt) {
    VXTestPVR pvr;
    pvr.width = pvr.height = 2;
    pvr.payload = vxTestPattern(16);
    std::string path = dir_.write("image.pvr", pvr.bytes());

    VXTexturePVR* dropped = new VXTexturePVR();
    ASSERT_TRUE(dropped->initWithContentsOfFile(path));
    GLuint droppedName = dropped->name();
    ASSERT_TRUE(glIsTexture(droppedName));
    dropped->release();
    EXPECT_FALSE(glIsTexture(droppedName));

    VXTexturePVR* kept = new VXTexturePVR();
    ASSERT_TRUE(kept->initWithContentsOfFile(path));
    GLuint keptName = kept->name();
    kept->setRetainName(true);
    kept->release();
    EXPECT_TRUE(glIsTexture(keptName));
    glDeleteTextures(1, &keptName);
}

TEST_F(PVRGLTest, URLsMustBeFileURLs) {
    VXTestPVR pvr;
    pvr.width = pvr.height = 2;
    pvr.payload = vxTestPattern(16);
    std::string path = dir_.write("my image.pvr", pvr.bytes());

    VXLogCapture log;
    EXPECT_NE(VXTexturePVR::pvrTextureWithContentsOfURL("file://" + dir_.file("my%20image.pvr")), nullptr);
    EXPECT_NE(VXTexturePVR::pvrTextureWithContentsOfURL("file://localhost" + path), nullptr);
    EXPECT_EQ(VXTexturePVR::pvrTextureWithContentsOfURL("http://example.invalid/image.pvr"), nullptr);
    EXPECT_TRUE(log.lines.empty());

    VXTexturePVR* reader = new VXTexturePVR();
    EXPECT_FALSE(reader->initWithContentsOfURL("http://example.invalid/image.pvr"));
    reader->release();
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXPVRTexture: Only files are supported"});
}

// The reader asks the shared configuration; these cases inject what it
// reports and leave it as GL answers.
class PVRConfiguredTest : public PVRGLTest {
protected:
    void SetUp() override {
        PVRGLTest::SetUp();
        resetConfiguration();
    }
    void TearDown() override {
        resetConfiguration();
        PVRGLTest::TearDown();
    }
    static void resetConfiguration() {
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::setInjectedExtensions(std::nullopt);
        VXConfiguration::setInjectedMaxTextureSize(0);
    }
};

TEST_F(PVRConfiguredTest, BGRA8888LoadsWhereTheConfigurationReportsIt) {
    const char* real = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!vxGLExtensionListHas(real, "GL_EXT_texture_format_BGRA8888")) GTEST_SKIP() << "GL takes no BGRA uploads";

    VXTestPVR pvr;
    pvr.width = pvr.height = 2;
    pvr.pixelType = 0x1A;
    pvr.payload = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};  // B, G, R, A
    {
        VXLogCapture log;
        EXPECT_EQ(load(pvr), nullptr);  // GL's own list names no BGRA8888 extension the reader knows
        EXPECT_EQ(log.count("vexel: TexturePVR. BGRA8888 not supported on this device"), 1u);
    }
    resetConfiguration();
    VXConfiguration::setInjectedExtensions(std::string(real) + " GL_IMG_texture_format_BGRA8888");
    VXTexturePVR* reader = load(pvr, "bgra.pvr");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->format(), VXPixelFormatRGBA8888);
    drawTexture(reader->name());
    EXPECT_TRUE(vxPixelNear(16, 16, VXRGBA{255, 0, 0, 255}));
    EXPECT_TRUE(vxPixelNear(16, 48, VXRGBA{0, 0, 255, 255}));
}

TEST_F(PVRConfiguredTest, SidesBeyondTheLargestTextureAreRefused) {
    VXConfiguration::setInjectedMaxTextureSize(2);
    VXTestPVR pvr;
    pvr.width = pvr.height = 4;
    pvr.payload = vxTestPattern(64);
    VXLogCapture log;
    EXPECT_EQ(load(pvr), nullptr);
    EXPECT_EQ(log.count("vexel: TexturePVR: Unsupported texture size 4x4 (the largest side is 2)"), 1u);
    pvr.width = pvr.height = 2;
    pvr.payload = vxTestPattern(16);
    EXPECT_NE(load(pvr, "small.pvr"), nullptr);
}

// A gzip or VXZ file is inflated only as far as its header says the texture
// goes: a header of more pixels than an image file may give a texture, or
// stating more data than the levels of its size can hold, is refused before
// the rest is inflated, and bytes past the stated data are never kept (a VXZ
// stream is inflated on to its own stated length, into scratch, to check
// it).
TEST_F(PVRConfiguredTest, WrappedFilesAreJudgedByTheirHeaderBeforeTheRestIsInflated) {
    VXConfiguration::setInjectedMaxTextureSize(16384);
    {
        VXLogCapture quiet;
        VXConfiguration::sharedConfiguration();
    }
    // Mostly zeros, with a byte of a pattern every 256: about 100 to 1 in
    // either wrapper (within what a VXZ header may state).
    auto filler = [](size_t n) {
        VXBytes b(n, 0);
        const VXBytes pattern = vxTestPattern(n / 256 + 1);
        for (size_t i = 0; i < n; i += 256) b[i] = pattern[i / 256];
        return b;
    };
    auto header = [](uint32_t width, uint32_t height, uint32_t type, uint32_t dataLength) {
        VXTestPVR pvr;
        pvr.width = width;
        pvr.height = height;
        pvr.pixelType = type;
        pvr.dataLengthOverride = long(dataLength);
        return pvr.bytes();
    };
    auto join = [](VXBytes a, const VXBytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    VXBytes texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    struct Case {
        const char* what;
        VXBytes contents;
        std::string line;  // empty: it loads
        size_t inflated;   // the buffer the inflation held at most
    };
    const Case cases[] = {
        {"8192 x 4096 A8, its 32 MiB held in a few hundred kilobytes",
         join(header(8192, 4096, 0x1B, 8192 * 4096), filler(8192 * 4096)),
         "vexel: TexturePVR: Unsupported texture size 8192x4096 (more than 16777216 pixels)", 52},
        {"64 x 64 A8 stating 200 MiB of data, 4 MiB given",
         join(header(64, 64, 0x1B, 200u << 20), filler(4u << 20)),
         "vexel: TexturePVR: Data length 209715200 runs past the end of the file (0 bytes after the header)", 52},
        {"2 x 2 RGBA8888 and a megabyte after its data", join(join(header(2, 2, 0x12, 16), texels), filler(1u << 20)),
         "", 52 + 16},
    };
    for (const Case& c : cases) {
        for (bool gzip : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (gzip ? ", gzip" : ", VXZ"));
            const std::string path = dir_.write(gzip ? "image.pvr.gz" : "image.pvr.vxz",
                                                gzip ? vxTestDeflate(c.contents, true) : vxTestVXZ(c.contents));
            VXLogCapture log;
            VXTexturePVR* reader = VXTexturePVR::pvrTextureWithContentsOfFile(path);
            EXPECT_EQ(reader != nullptr, c.line.empty());
            EXPECT_EQ(vxZipLastBufferCapacity(), c.inflated);
            if (reader) {
                EXPECT_TRUE(log.lines.empty());
                EXPECT_EQ(reader->width(), 2u);
                glClear(GL_COLOR_BUFFER_BIT);
                drawTexture(reader->name());
                EXPECT_TRUE(vxPixelNear(48, 16, VXRGBA{0, 255, 0, 255}, 2));
            } else {
                EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
            }
        }
    }
}

// A PVR file holds no more than its header and the levels of the largest
// texture it may give: past that (here a 2 x 2 texture followed by zeros,
// which the reader would pass over), plain or wrapped, it is refused from its
// size, unread. A plain file of the most it may hold still loads.
TEST_F(PVRGLTest, FilesPastTheMostAPVRFileMayHoldAreRefusedUnread) {
    VXTestPVR pvr;
    pvr.width = pvr.height = 2;
    pvr.payload = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const VXBytes plain = pvr.bytes();
    const struct Case {
        const char* name;
        VXBytes bytes;
        size_t size;
        bool loads;
        std::string line;  // "": none
    } cases[] = {
        {"image.pvr", plain, kMaxPVRFileBytes, true, ""},
        {"image.pvr", plain, kMaxPVRFileBytes + 1, false, ""},
        {"image.pvr.gz", vxTestDeflate(plain, true), kMaxPVRWrappedFileBytes + 1, false,
         "vexel: ZipUtils: error open gzip file: " + dir_.file("image.pvr.gz")},
        {"image.pvr.vxz", vxTestVXZ(plain), kMaxPVRWrappedFileBytes + 1, false,
         "vexel: Error loading VXZ compressed file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.size << " bytes");
        const std::string path = dir_.write(c.name, c.bytes);
        ASSERT_EQ(::truncate(path.c_str(), off_t(c.size)), 0);
        VXLogCapture log;
        VXTexturePVR* reader = VXTexturePVR::pvrTextureWithContentsOfFile(path);
        EXPECT_EQ(reader != nullptr, c.loads);
        EXPECT_EQ(log.lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        if (reader) {
            EXPECT_EQ(reader->width(), 2u);
        }
        ::unlink(path.c_str());
    }
}

}  // namespace
