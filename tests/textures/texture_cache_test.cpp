// The texture cache on the real GL context: one texture per key, the "-hd"
// keys, loaders by extension, removals, and asynchronous loads on worker
// threads reported through the main run loop.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "pvrFixture.h"
#include "Support/vxFileUtils.h"
#include "VXTextureCache.h"
#include "memoryFixture.h"
#include "vxPaths.h"
#include "vxRunLoop.h"
#include "textureFixture.h"

namespace {

class TextureCacheTest : public TextureFixture {
protected:
    void TearDown() override {
        VXTextureCache::setWorkerLoadedHookForTesting(nullptr);
        VXTextureCache::setThreadStarterForTesting(nullptr);
        vxp::RunLoop::main().setManualMode(false);
        TextureFixture::TearDown();
    }

    VXTextureCache* cache() { return VXTextureCache::sharedTextureCache(); }

    // Runs whole frames of the main run loop in its manual mode until
    // `done` holds. The deadline only keeps a broken load from hanging the
    // run: a loaded machine can take seconds to start a worker.
    bool runFramesUntil(const std::function<bool()>& done) {
        vxp::RunLoop& loop = vxp::RunLoop::main();
        loop.setManualMode(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            loop.advanceFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // A 1-bit grey PNG of w x h black pixels: a few dozen kilobytes for a
    // huge image.
    std::string writeOneBitPNG(const std::string& name, uint32_t w, uint32_t h) {
        VXBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        auto put32 = [](VXBytes* out, uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) out->push_back(uint8_t(v >> s));
        };
        auto chunk = [&](const char* type, const VXBytes& data) {
            put32(&png, uint32_t(data.size()));
            VXBytes body(type, type + 4);
            body.insert(body.end(), data.begin(), data.end());
            png.insert(png.end(), body.begin(), body.end());
            put32(&png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
        };
        VXBytes ihdr;
        put32(&ihdr, w);
        put32(&ihdr, h);
        ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});
        chunk("IHDR", ihdr);
        // The rows, each a filter byte and w bits, deflated row by row.
        const VXBytes row(1 + (w + 7) / 8, 0);
        z_stream z{};
        EXPECT_EQ(deflateInit(&z, 9), Z_OK);
        VXBytes idat;
        unsigned char out[65536];
        for (uint32_t y = 0; y <= h; ++y) {
            z.next_in = const_cast<Bytef*>(row.data());
            z.avail_in = y < h ? uInt(row.size()) : 0;
            const int flush = y < h ? Z_NO_FLUSH : Z_FINISH;
            do {
                z.next_out = out;
                z.avail_out = sizeof out;
                deflate(&z, flush);
                idat.insert(idat.end(), out, out + (sizeof out - z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        chunk("IDAT", idat);
        chunk("IEND", {});
        return dir_.write(name, png);
    }

    std::string pvrFile(const std::string& name, bool vxz) {
        VXTestPVR pvr;
        pvr.width = 2;
        pvr.height = 2;
        pvr.payload = VXBytes(16, 200);
        return dir_.write(name, vxz ? vxTestVXZ(pvr.bytes()) : pvr.bytes());
    }
};

TEST_F(TextureCacheTest, ThePathLoadedTwiceGivesOneTexture) {
    writePNG("hero.png", 10, 10, VXRGBA{255, 0, 0, 255});
    VXTexture2D* first = cache()->addImage("hero.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->retainCount(), 1u);  // the dictionary's reference only
    EXPECT_EQ(first->pixelsWide(), 16u);
    // The second call reads no file.
    ASSERT_EQ(::remove(dir_.file("hero.png").c_str()), 0);
    EXPECT_EQ(cache()->addImage("hero.png"), first);
    EXPECT_EQ(cache()->textureForKey("hero.png"), first);
    EXPECT_EQ(cache()->count(), 1u);

    // Another spelling of the same file is another key.
    writePNG("hero.png", 10, 10, VXRGBA{255, 0, 0, 255});
    VXTexture2D* other = cache()->addImage("./hero.png");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(cache()->count(), 2u);
    EXPECT_EQ(
        cache()->description(),
        vxFormat("<VXTextureCache = %08X | num of textures =  2 | keys: (./hero.png, hero.png)>", vxAddr(cache())));
}

// Assets are often laid out as links among the resources to images kept
// elsewhere: the program's own name of such a link is found among the
// resources and loads the image it leads to, as does a climbing name, which
// is the path as given.
TEST_F(TextureCacheTest, AResourceLinkedToAnImageElsewhereLoadsByTheProgramsName) {
    VXTempDir outside;
    writePNG("x.png", 6, 6, VXRGBA{0, 255, 0, 255});
    ASSERT_EQ(::rename(dir_.file("x.png").c_str(), outside.file("x.png").c_str()), 0);
    ASSERT_EQ(::mkdir(dir_.file("dir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.file("x.png").c_str(), dir_.file("dir/linked.png").c_str()), 0);
    VXScaleGuard scale(1.0f);
    VXLogCapture log;

    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("dir/linked.png"), dir_.file("dir/linked.png"));
    VXTexture2D* linked = cache()->addImage("dir/linked.png");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->contentSizeInPixels().width, 6.0f);
    EXPECT_EQ(cache()->textureForKey("dir/linked.png"), linked);
    // Through a worker alike.
    ASSERT_EQ(::symlink(outside.file("x.png").c_str(), dir_.file("dir/far.png").c_str()), 0);
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    cache()->addImageAsync("dir/far.png", receiver, vxSEL(VXLoadReceiver, loaded));
    ASSERT_TRUE(runFramesUntil([&] { return !receiver->textures.empty(); }));
    ASSERT_NE(receiver->textures[0], nullptr);
    EXPECT_EQ(receiver->textures[0]->contentSizeInPixels().width, 6.0f);

    // A name that climbs out of the resources, from a working folder where
    // it names the image.
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(::chdir(dir_.file("dir").c_str()), 0);
    const std::string climbing = "../../" + vxp::lastPathComponent(outside.path) + "/x.png";
    VXTexture2D* climbed = cache()->addImage(climbing);
    EXPECT_EQ(::chdir(saved), 0);
    std::free(saved);
    ASSERT_NE(climbed, nullptr);
    EXPECT_EQ(climbed->contentSizeInPixels().width, 6.0f);
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
}

TEST_F(TextureCacheTest, HighResolutionNamesShareTheirKey) {
    writePNG("a.png", 4, 4, VXRGBA{255, 0, 0, 255});
    writePNG("a-hd.png", 8, 8, VXRGBA{0, 0, 255, 255});
    {
        VXScaleGuard scale(2.0f);
        VXLogCapture log;
        VXTexture2D* hd = cache()->addImage("a-hd.png");
        ASSERT_NE(hd, nullptr);
        EXPECT_EQ(hd->pixelsWide(), 8u);  // the -hd file is the one read
        EXPECT_EQ(cache()->allKeys(), std::vector<std::string>{"a.png"});
        EXPECT_TRUE(log.contains("vexel: Filename(a-hd.png) contains -hd suffix. Removing it."));
        EXPECT_EQ(cache()->addImage("a.png"), hd);
        EXPECT_EQ(cache()->textureForKey("a-hd.png"), nullptr);  // keys are used as given

        // A name that is only the suffix leaves no key: refused, never asserted.
        log.lines.clear();
        EXPECT_EQ(cache()->addImage("-hd"), nullptr);
        EXPECT_EQ(cache()->addPVRImage("-hd"), nullptr);
        EXPECT_EQ(cache()->addPVRTCImage("-hd-hd", 4, true, 8), nullptr);
        EXPECT_EQ(log.count("vexel: Couldn't add image: in VXTextureCache"), 1u);
        EXPECT_EQ(log.count("vexel: Couldn't add PVRImage: in VXTextureCache"), 1u);
        EXPECT_EQ(log.count("vexel: Couldn't add PVRTCImage: in VXTextureCache"), 1u);
        EXPECT_EQ(cache()->count(), 1u);
    }
    cache()->removeAllTextures();
    // At scale 1 each name is its own key and file.
    VXTexture2D* sd = cache()->addImage("a.png");
    VXTexture2D* hd = cache()->addImage("a-hd.png");
    ASSERT_TRUE(sd && hd);
    EXPECT_NE(sd, hd);
    EXPECT_EQ(sd->pixelsWide(), 4u);
    EXPECT_EQ(hd->pixelsWide(), 8u);
}

TEST_F(TextureCacheTest, LoadersAreChosenByTheLowerCasedExtension) {
    pvrFile("sheet.PVR.VXZ", true);
    pvrFile("plain.pvr", false);
    dir_.write("packed.pvr.gz", vxTestDeflate(VXTestPVR{2, 2, 0x12, 0, 0xff, 0, "PVR!", VXBytes(16, 9)}.bytes(), true));
    pvrFile("archive.pvr.zip", false);

    VXLogCapture log;
    for (const char* name : {"sheet.PVR.VXZ", "plain.pvr", "packed.pvr.gz"}) {
        VXTexture2D* tex = cache()->addImage(name);
        ASSERT_NE(tex, nullptr) << name;
        EXPECT_EQ(tex->maxS(), 1.0f) << name;  // PVR textures cover their whole size
        EXPECT_EQ(tex->pixelsWide(), 2u);
        EXPECT_EQ(cache()->addPVRImage(name), tex);
    }
    // Not a PVR path: decoded as an image, which it isn't.
    EXPECT_EQ(cache()->addImage("archive.pvr.zip"), nullptr);
    EXPECT_EQ(log.count("vexel: Couldn't add image:archive.pvr.zip in VXTextureCache"), 1u);
    EXPECT_EQ(cache()->count(), 3u);

    EXPECT_EQ(cache()->addPVRImage("missing.pvr"), nullptr);
    EXPECT_EQ(log.count("vexel: Couldn't add PVRImage:missing.pvr in VXTextureCache"), 1u);
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
    EXPECT_EQ(log.count("vexel: Couldn't add image:missing.png in VXTextureCache"), 1u);
    EXPECT_EQ(cache()->count(), 3u);

    // JPEG files go through PNG data and come out opaque.
    std::unique_ptr<vxp::Image> photo = image(6, 6, fill(6, 6, VXRGBA{0, 255, 0, 255}), vxp::ImageAlpha::None);
    ASSERT_TRUE(photo->writeJPEGToFile(dir_.file("photo.JPEG")));
    VXTexture2D* jpeg = cache()->addImage("photo.JPEG");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->pixelFormat(), VXPixelFormatRGBA8888);
    EXPECT_FALSE(jpeg->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, ImagesAndPVRTCDataByKey) {
    std::unique_ptr<vxp::Image> img = image(3, 3, fill(3, 3, VXRGBA{1, 2, 3, 255}));
    VXLogCapture log;
    VXTexture2D* keyed = cache()->addCGImage(img.get(), "made");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache()->addCGImage(img.get(), "made"), keyed);
    EXPECT_EQ(cache()->textureForKey("made"), keyed);
    // Without a key: returned (held by the pool), not stored, logged.
    VXTexture2D* loose = cache()->addCGImage(img.get(), "");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->retainCount(), 1u);
    EXPECT_EQ(cache()->count(), 1u);
    EXPECT_EQ(log.count("vexel: Couldn't add CGImage in VXTextureCache"), 1u);
    EXPECT_VXASSERT(cache()->addCGImage(nullptr, "x"), "TextureCache: image MUST not be nill");

    EXPECT_VXASSERT(cache()->addImage(""), "TextureCache: fileimage MUST not be nill");
    EXPECT_VXASSERT(cache()->addPVRImage(""), "TextureCache: fileimage MUST not be nill");
    EXPECT_VXASSERT(cache()->addImageAsync("", nullptr, VXSelSender()), "TextureCache: fileimage MUST not be nill");
    EXPECT_VXASSERT(cache()->addPVRTCImage("a.pvrtc", 3, true, 8), "TextureCache: bpp must be either 2 or 4");

    // Raw PVRTC: refused without support; with it, a file shorter than its
    // level is refused before GL reads it.
    dir_.write("short.pvrtc", VXBytes(16, 1));
    dir_.write("whole.pvrtc", VXBytes(32, 1));
    EXPECT_EQ(cache()->addPVRTCImage("whole.pvrtc", 2, true, 8), nullptr);
    EXPECT_EQ(log.count("vexel: Couldn't add PVRTCImage:whole.pvrtc in VXTextureCache"), 1u);
    injectExtensions("GL_IMG_texture_compression_pvrtc");
    EXPECT_EQ(cache()->addPVRTCImage("short.pvrtc", 2, true, 8), nullptr);
    EXPECT_EQ(log.count("vexel: Couldn't add PVRTCImage:short.pvrtc in VXTextureCache"), 1u);
    VXTexture2D* pvrtc = cache()->addPVRTCImage("whole.pvrtc", 2, true, 8);
    while (glGetError() != GL_NO_ERROR) {
    }
    ASSERT_NE(pvrtc, nullptr);
    EXPECT_EQ(pvrtc->pixelFormat(), VXPixelFormatPVRTC2);
    EXPECT_EQ(cache()->addPVRTCImage("whole.pvrtc", 2, true, 8), pvrtc);
}

TEST_F(TextureCacheTest, RemovalsByTextureKeyAndAll) {
    std::unique_ptr<vxp::Image> img = image(2, 2, fill(2, 2, VXRGBA{1, 2, 3, 255}));
    VXTexture2D* a = cache()->addCGImage(img.get(), "a");
    VXTexture2D* b = cache()->addCGImage(img.get(), "b");
    ASSERT_TRUE(a && b);
    // removeTexture drops every key of the texture.
    VXRef<VXTexture2D> holdA(a);
    cache()->removeTexture(nullptr);
    cache()->removeTextureForKey("");
    EXPECT_EQ(cache()->count(), 2u);
    cache()->removeTexture(a);
    EXPECT_EQ(cache()->textureForKey("a"), nullptr);
    EXPECT_EQ(holdA->retainCount(), 1u);
    cache()->removeTextureForKey("b");
    EXPECT_EQ(cache()->count(), 0u);
    cache()->addCGImage(img.get(), "c");
    cache()->addCGImage(img.get(), "d");
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(TextureCacheTest, UnusedTexturesAreDroppedAtRetainCountOne) {
    writePNG("kept.png", 4, 4, VXRGBA{255, 0, 0, 255});
    writePNG("dropped.png", 4, 4, VXRGBA{0, 255, 0, 255});
    VXTexture2D* kept = cache()->addImage("kept.png");
    VXTexture2D* dropped = cache()->addImage("dropped.png");
    ASSERT_TRUE(kept && dropped);
    // A sprite holds the first texture; the second had sprites that are gone.
    kept->retain();
    dropped->retain();
    dropped->release();
    const GLuint droppedName = dropped->name();

    VXLogCapture log;
    cache()->removeUnusedTextures();
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXTextureCache: removing unused texture: dropped.png"});
    EXPECT_EQ(cache()->allKeys(), std::vector<std::string>{"kept.png"});
    EXPECT_FALSE(glIsTexture(droppedName));  // freed with its GL name
    EXPECT_EQ(kept->retainCount(), 2u);

    // Once the sprite lets go, the next sweep drops it too.
    kept->release();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(log.count("vexel: VXTextureCache: removing unused texture: kept.png"), 1u);
}

TEST_F(TextureCacheTest, DumpListsEveryTextureAndTheTotal) {
    std::unique_ptr<vxp::Image> img = image(64, 32, fill(64, 32, VXRGBA{1, 2, 3, 255}));
    VXTexture2D* big = cache()->addCGImage(img.get(), "big");
    VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA4444);
    VXTexture2D* small = cache()->addCGImage(img.get(), "small");
    ASSERT_TRUE(big && small);
    VXLogCapture log;
    cache()->dumpCachedTextureInfo();
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], vxFormat("vexel: \"big\" rc=1 id=%u 64 x 32 @ 32 bpp => 8 KB", big->name()));
    EXPECT_EQ(log.lines[1], vxFormat("vexel: \"small\" rc=1 id=%u 64 x 32 @ 16 bpp => 4 KB", small->name()));
    EXPECT_EQ(log.lines[2], "vexel: VXTextureCache dumpDebugInfo: 2 textures, for 12 KB (0.01 MB)");
}

TEST_F(TextureCacheTest, PurgeGivesANewEmptyCache) {
    std::unique_ptr<vxp::Image> img = image(2, 2, fill(2, 2, VXRGBA{1, 2, 3, 255}));
    VXTextureCache* first = cache();
    EXPECT_EQ(VXTextureCache::sharedTextureCache(), first);
    VXTexture2D* tex = first->addCGImage(img.get(), "x");
    VXRef<VXTexture2D> hold(tex);
    VXTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(hold->retainCount(), 1u);  // the cache's reference went with it
    VXTextureCache* second = cache();
    EXPECT_EQ(second->count(), 0u);
    EXPECT_EQ(second->textureForKey("x"), nullptr);
    // A second instance beside the shared one is refused.
    EXPECT_VXASSERT(new VXTextureCache(), "Attempted to allocate a second instance of a singleton.");
}

// ---------------------------------------------------------------------------
// Loading a large image into a texture holds at most one full-size copy of
// its pixels besides the texture: 2048 x 2048 pixels are 16 MiB a copy.
TEST_F(TextureCacheTest, ALargeImageLoadsWithOneCopyBesideTheTexture) {
    constexpr uint32_t kSide = 2048;
    std::vector<uint8_t> px = fill(kSide, kSide, VXRGBA{30, 60, 90, 255});
    for (uint32_t y = 0; y < kSide; y += 7) set(px, kSide, y, y, VXRGBA{250, 0, 0, 128});
    std::unique_ptr<vxp::Image> img = image(kSide, kSide, px);
    ASSERT_TRUE(img && img->writePNGToFile(dir_.file("big.png")));
    ASSERT_TRUE(img->writeJPEGToFile(dir_.file("big.jpg")));
    img.reset();
    std::vector<uint8_t>().swap(px);

    const struct {
        const char* file;
        VXPixelFormat format;
        long textureMiB;
    } cases[] = {
        {"big.png", VXPixelFormatRGBA8888, 16},
        {"big.png", VXPixelFormatRGBA4444, 8},
        {"big.jpg", VXPixelFormatRGBA8888, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.format));
        VXTexture2D::setDefaultAlphaPixelFormat(c.format);
        VXTexture2D* tex = nullptr;
        const long grown = vxPeakGrowthMiB([&] {
            tex = cache()->addImage(c.file);
            glFinish();
        });
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->pixelsWide(), kSide);
        if (grown < 0) GTEST_SKIP() << "no peak resident memory to read here";
        // The texture, one full copy and a little more (what is held at once
        // can't be told where freed memory stays resident).
        if (!vxFreedMemoryStaysResident) {
            EXPECT_LE(grown, c.textureMiB + 16 + 6);
        }
        cache()->removeAllTextures();
        pool_.drain();
    }
    // Still the picture it was.
    VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA8888);
    VXTexture2D* tex = cache()->addImage("big.png");
    ASSERT_NE(tex, nullptr);
    beginTextureDrawing();
    drawWholeTexture(tex, -float(kSide) + 200, -float(kSide) + 100);
    endTextureDrawing();
    EXPECT_TRUE(vxRegionIs(0, 0, 4, 4, VXRGBA{30, 60, 90, 255}, 2));
}

// An image file a texture could not take, or too many pixels for one, is
// refused from its header with a line saying why: a small file never costs
// the gigabyte its pixels would.
TEST_F(TextureCacheTest, ImagesBeyondTheTextureLimitsAreRefusedBeforeDecoding) {
    writeOneBitPNG("huge.png", 16384, 16384);
    writeOneBitPNG("many.png", 8192, 4096);
    writeOneBitPNG("fits.png", 4096, 4096);
    writePNG("wide.png", 100, 10, VXRGBA{1, 2, 3, 255});
    writePNG("narrow.png", 64, 10, VXRGBA{1, 2, 3, 255});
    struct stat st {};
    ASSERT_EQ(::stat(dir_.file("huge.png").c_str(), &st), 0);
    EXPECT_LT(st.st_size, 100000);

    VXLogCapture log;
    // A file refused with its line, or read into a texture of that width.
    auto refused = [&](const char* name, const char* size) {
        log.lines.clear();
        const bool none = cache()->addImage(name) == nullptr;
        return none && log.count("vexel: VXTextureCache: Can't read the image " + dir_.file(name) +
                                 ": PNG: unsupported image size " + size) == 1u;
    };
    auto loaded = [&](const char* name, uint32_t width) {
        VXTexture2D* tex = cache()->addImage(name);
        const bool ok = tex && tex->pixelsWide() == width;
        cache()->removeAllTextures();
        return ok;
    };
    bool hugeRefused = false;
    const long grown = vxPeakGrowthMiB([&] { hugeRefused = refused("huge.png", "16384x16384"); });
    EXPECT_TRUE(hugeRefused);
    EXPECT_EQ(log.count("vexel: Couldn't add image:huge.png in VXTextureCache"), 1u);
    if (grown >= 0) {
        EXPECT_LT(grown, 16);
    }
    EXPECT_TRUE(refused("many.png", "8192x4096"));
    EXPECT_TRUE(loaded("fits.png", 4096));

    // The side limit follows the context's: a side whose power of two
    // passes it is refused, below a limit that is no power of two as well.
    for (int32_t maxSide : {64, 96}) {
        SCOPED_TRACE(maxSide);
        injectMaxTextureSize(maxSide);
        EXPECT_EQ(VXTexture2D::imageLimits().maxSide, 64u);
        EXPECT_TRUE(refused("wide.png", "100x10"));
        EXPECT_TRUE(loaded("narrow.png", 64));
    }
}

// Asynchronous loading

TEST_F(TextureCacheTest, AnAsynchronousLoadReportsOnTheMainThread) {
    writePNG("far.png", 20, 10, VXRGBA{0, 0, 255, 255});
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    cache()->addImageAsync("far.png", receiver, vxSEL(VXLoadReceiver, loaded));
    // Returns before the call, which needs the main run loop.
    EXPECT_TRUE(receiver->textures.empty());
    EXPECT_GE(receiver->retainCount(), 2u);  // the request holds its target

    ASSERT_TRUE(runFramesUntil([&] { return !receiver->textures.empty(); }));
    ASSERT_EQ(receiver->textures.size(), 1u);
    EXPECT_TRUE(receiver->onMainThread[0]);
    VXTexture2D* tex = receiver->textures[0];
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(cache()->textureForKey("far.png"), tex);
    EXPECT_EQ(tex->pixelsWide(), 32u);

    // Made in the worker's context, complete, and drawable here.
    ASSERT_TRUE(context()->isCurrent());
    EXPECT_TRUE(glIsTexture(tex->name()));
    beginTextureDrawing();
    tex->setAliasTexParameters();
    tex->drawAtPoint(CGPointMake(0, 0));
    endTextureDrawing();
    EXPECT_TRUE(vxRegionIs(0, 0, 20, 10, VXRGBA{0, 0, 255, 255}, 0));
    EXPECT_TRUE(vxNoGLError());

    // Once reported, the target is held only by its owner again.
    runFramesUntil([&] { return receiver->retainCount() == 1; });
    EXPECT_EQ(receiver->retainCount(), 1u);

    // A cached path reports at once, before returning, on this thread.
    cache()->addImageAsync("far.png", receiver, vxSEL(VXLoadReceiver, loaded));
    ASSERT_EQ(receiver->textures.size(), 2u);
    EXPECT_EQ(receiver->textures[1], tex);
    EXPECT_TRUE(receiver->onMainThread[1]);
}

TEST_F(TextureCacheTest, WorkersLoadOneAfterAnotherWhileTheMainThreadUsesTheCache) {
    const char* names[] = {"w0.png", "w1.png", "w2.png", "w3.png"};
    for (int i = 0; i < 4; ++i) writePNG(names[i], 8, 8, VXRGBA{uint8_t(60 * i), 100, 0, 255});
    writePNG("main.png", 8, 8, VXRGBA{9, 9, 9, 255});
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    for (const char* n : names) cache()->addImageAsync(n, receiver, vxSEL(VXLoadReceiver, loaded));
    // The same path twice: the later worker finds it cached.
    cache()->addImageAsync("w0.png", receiver, vxSEL(VXLoadReceiver, loaded));
    // Meanwhile the main thread reads and loads.
    VXTexture2D* mainTex = cache()->addImage("main.png");
    ASSERT_NE(mainTex, nullptr);
    bool ok = runFramesUntil([&] {
        cache()->textureForKey("w1.png");
        cache()->allKeys();
        return receiver->textures.size() == 5;
    });
    ASSERT_TRUE(ok);
    for (size_t i = 0; i < receiver->textures.size(); ++i) {
        EXPECT_NE(receiver->textures[i], nullptr);
        EXPECT_TRUE(receiver->onMainThread[i]);
    }
    EXPECT_EQ(cache()->count(), 5u);
    // w0 was loaded once: both of its reports carry the same texture.
    int w0 = 0;
    for (VXTexture2D* t : receiver->textures) w0 += t == cache()->textureForKey("w0.png");
    EXPECT_EQ(w0, 2);
}

TEST_F(TextureCacheTest, AFailedAsynchronousLoadReportsNoTexture) {
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    VXLogCapture log;
    cache()->addImageAsync("absent.png", receiver, vxSEL(VXLoadReceiver, loaded));
    ASSERT_TRUE(runFramesUntil([&] { return !receiver->textures.empty(); }));
    EXPECT_EQ(receiver->textures[0], nullptr);
    EXPECT_TRUE(receiver->onMainThread[0]);
    EXPECT_EQ(log.count("vexel: Couldn't add image:absent.png in VXTextureCache"), 1u);

    // A closure stands in as the target.
    writePNG("block.png", 2, 2, VXRGBA{1, 1, 1, 255});
    VXObject* got = nullptr;
    bool called = false;
    VXCallbackBlock* block = VXCallbackBlock::blockWithSenderFunction([&](VXObject* t) {
        got = t;
        called = true;
    });
    cache()->addImageAsync("block.png", block, vxSEL(VXObject, vxCallbackBlockWithSender));
    pool_.drain();  // the request keeps the block alive
    ASSERT_TRUE(runFramesUntil([&] { return called; }));
    EXPECT_EQ(got, cache()->textureForKey("block.png"));
}

TEST_F(TextureCacheTest, WithoutAContextToShareTheWorkerReportsNoTexture) {
    writePNG("lonely.png", 2, 2, VXRGBA{1, 1, 1, 255});
    VXTextureCache::setViewGLContext(nullptr);
    vxp::GLContext::clearCurrent();
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    VXLogCapture log;
    cache()->addImageAsync("lonely.png", receiver, vxSEL(VXLoadReceiver, loaded));
    bool reported = runFramesUntil([&] { return !receiver->textures.empty(); });
    ASSERT_TRUE(context()->makeCurrent());
    ASSERT_TRUE(reported);
    EXPECT_EQ(receiver->textures[0], nullptr);
    EXPECT_EQ(log.count("vexel: TextureCache: Could not create EAGL context"), 1u);
    EXPECT_EQ(log.count("vexel: TetureCache: EAGLContext error"), 1u);
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(TextureCacheTest, AWorkerWhoseContextToShareIsGoneReportsNoTexture) {
    // The view's context named by the request is destroyed before the
    // worker's own context is made (on the main thread, by the frames below).
    writePNG("orphan.png", 2, 2, VXRGBA{1, 1, 1, 255});
    std::unique_ptr<vxp::GLContext> view = vxp::GLContext::create(window());
    ASSERT_NE(view, nullptr);
    VXTextureCache::setViewGLContext(view.get());
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    VXLogCapture log;
    cache()->addImageAsync("orphan.png", receiver, vxSEL(VXLoadReceiver, loaded));
    VXTextureCache::setViewGLContext(nullptr);
    view.reset();
    bool reported = runFramesUntil([&] { return !receiver->textures.empty(); });
    ASSERT_TRUE(context()->makeCurrent());
    ASSERT_TRUE(reported);
    EXPECT_EQ(receiver->textures[0], nullptr);
    EXPECT_EQ(log.count("vexel: TextureCache: Could not create EAGL context"), 1u);
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(TextureCacheTest, APurgeWhileAWorkerLoadsKeepsTheCacheUntilItReports) {
    writePNG("late.png", 4, 4, VXRGBA{1, 1, 1, 255});
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    cache()->addImageAsync("late.png", receiver, vxSEL(VXLoadReceiver, loaded));
    VXTextureCache::purgeSharedTextureCache();
    ASSERT_TRUE(runFramesUntil([&] { return !receiver->textures.empty(); }));
    // The report arrived from the old cache, which is gone with it; the new
    // cache is empty.
    EXPECT_NE(receiver->textures[0], nullptr);
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(TextureCacheTest, ARemovalRightAfterAWorkersLoadLeavesItsTextureAlive) {
    writePNG("raced.png", 4, 4, VXRGBA{200, 10, 10, 255});
    // The worker stops after its load, with the cache's lock free, until the
    // main thread has removed what it could.
    std::mutex m;
    std::condition_variable cv;
    bool loaded = false, removed = false;
    VXTextureCache::setWorkerLoadedHookForTesting([&](const std::string&) {
        std::unique_lock<std::mutex> lock(m);
        loaded = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(120), [&] { return removed; });
    });
    VXTexture2D* reported = nullptr;
    bool alive = false, called = false;
    GLuint name = 0;
    VXCallbackBlock* block = VXCallbackBlock::blockWithSenderFunction([&](VXObject* t) {
        called = true;
        reported = dynamic_cast<VXTexture2D*>(t);
        alive = name != 0 && glIsTexture(name);
    });
    cache()->addImageAsync("raced.png", block, vxSEL(VXObject, vxCallbackBlockWithSender));
    // (The worker's context is made on the main thread, by its run loop.)
    ASSERT_TRUE(runFramesUntil([&] {
        std::lock_guard<std::mutex> lock(m);
        return loaded;
    }));
    VXTexture2D* tex = cache()->textureForKey("raced.png");
    ASSERT_NE(tex, nullptr);
    name = tex->name();
    // The worker holds the texture for its report: it is in use.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 1u);
    cache()->removeAllTextures();
    {
        std::lock_guard<std::mutex> lock(m);
        removed = true;
        cv.notify_all();
    }
    ASSERT_TRUE(runFramesUntil([&] { return called; }));
    EXPECT_EQ(reported, tex);
    EXPECT_TRUE(alive) << "the reported texture was freed before its report";
}

TEST_F(TextureCacheTest, ManyLoadsRaceManyRemovals) {
    constexpr int kFiles = 6;
    constexpr int kLoads = 160;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back("race" + std::to_string(i) + ".png");
        writePNG(names.back(), 2, 2, VXRGBA{uint8_t(40 * i), 0, 0, 255});
    }
    int reports = 0, withTexture = 0, drawable = 0;
    VXCallbackBlock* block = VXCallbackBlock::blockWithSenderFunction([&](VXObject* t) {
        ++reports;
        auto* tex = dynamic_cast<VXTexture2D*>(t);
        if (!tex) return;
        ++withTexture;
        drawable += tex->retainCount() >= 1 && glIsTexture(tex->name());
    });
    for (int i = 0; i < kLoads; ++i) {
        cache()->addImageAsync(names[size_t(i % kFiles)], block, vxSEL(VXObject, vxCallbackBlockWithSender));
    }
    VXLogCapture log;  // the removals' lines
    int round = 0;
    ASSERT_TRUE(runFramesUntil([&] {
        // The main thread purges while the workers load and report.
        if (++round % 2) {
            cache()->removeUnusedTextures();
        } else {
            cache()->removeAllTextures();
        }
        cache()->addImage(names[size_t(round % kFiles)]);
        return reports == kLoads;
    }));
    EXPECT_EQ(withTexture, kLoads);
    EXPECT_EQ(drawable, kLoads);
    cache()->removeAllTextures();
}

// A thread a request; one the system can't start (past some 32,700 threads
// in flight) completes its request on the main thread, with no texture and
// one line, instead of ending the process with an uncaught exception.
TEST_F(TextureCacheTest, ARequestWhoseThreadCannotStartIsReportedWithNoTexture) {
    const char* names[] = {"t0.png", "t1.png", "t2.png", "t3.png"};
    for (const char* n : names) writePNG(n, 4, 4, VXRGBA{9, 90, 9, 255});
    // Every second thread can't be started.
    int asked = 0, started = 0;
    VXTextureCache::setThreadStarterForTesting([&](std::function<void()> body) {
        if (asked++ % 2) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        std::thread(std::move(body)).detach();
    });
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    VXLogCapture log;
    std::vector<std::string> order;
    try {
        for (const char* n : names) cache()->addImageAsync(n, receiver, vxSEL(VXLoadReceiver, loaded));
    } catch (const std::exception& e) {
        FAIL() << "addImageAsync threw: " << e.what();
    }
    EXPECT_EQ(asked, 4);  // one thread asked for a request
    EXPECT_EQ(started, 2);
    // Not reported before returning, even where no thread started.
    EXPECT_TRUE(receiver->textures.empty());
    ASSERT_TRUE(runFramesUntil([&] { return receiver->textures.size() == 4; }));
    for (bool onMain : receiver->onMainThread) EXPECT_TRUE(onMain);
    // t0 and t2 loaded; t1 and t3 reported with no texture, one line each.
    size_t none = 0;
    for (VXTexture2D* t : receiver->textures) none += t == nullptr;
    EXPECT_EQ(none, 2u);
    EXPECT_NE(cache()->textureForKey("t0.png"), nullptr);
    EXPECT_NE(cache()->textureForKey("t2.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("t1.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("t3.png"), nullptr);
    size_t lines = 0;
    for (const std::string& line : log.lines) lines += line.find("Could not start a thread") != std::string::npos;
    EXPECT_EQ(lines, 2u);
    EXPECT_TRUE(log.contains("vexel: TextureCache: Could not start a thread to load t1.png ("));
    EXPECT_TRUE(log.contains("vexel: TextureCache: Could not start a thread to load t3.png ("));
    // Every request let its target go.
    runFramesUntil([&] { return receiver->retainCount() == 1; });
    EXPECT_EQ(receiver->retainCount(), 1u);

    // Threads again: the failed path loads now.
    VXTextureCache::setThreadStarterForTesting(nullptr);
    cache()->addImageAsync("t1.png", receiver, vxSEL(VXLoadReceiver, loaded));
    ASSERT_TRUE(runFramesUntil([&] { return receiver->textures.size() == 5; }));
    EXPECT_NE(receiver->textures[4], nullptr);
}

// The key and the file of a request are those of the content scale it was
// made at: a switch of the scale while it loads (the director's, on the
// main thread) neither changes which file its worker reads nor is read by
// the worker at all.
TEST_F(TextureCacheTest, AScaleSwitchWhileALoadWaitsKeepsTheRequestsResolution) {
    writePNG("pic.png", 8, 8, VXRGBA{10, 10, 200, 255});
    writePNG("pic-hd.png", 16, 16, VXRGBA{10, 200, 10, 255});
    // The worker waits until the main thread has switched the scale.
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    VXTextureCache::setThreadStarterForTesting([&](std::function<void()> body) {
        std::thread([&m, &cv, &open, body = std::move(body)] {
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait_for(lock, std::chrono::seconds(120), [&] { return open; });
            }
            body();
        }).detach();
    });
    VXRef<VXLoadReceiver> receiver = VXRef<VXLoadReceiver>::adopt(new VXLoadReceiver());
    {
        VXScaleGuard scale(1.0f);
        cache()->addImageAsync("pic.png", receiver, vxSEL(VXLoadReceiver, loaded));
    }
    {
        VXScaleGuard scale(2.0f);
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
            cv.notify_all();
        }
        ASSERT_TRUE(runFramesUntil([&] { return receiver->textures.size() == 1; }));
    }
    ASSERT_NE(receiver->textures[0], nullptr);
    EXPECT_EQ(receiver->textures[0]->pixelsWide(), 8u) << "the file of the other scale was read";
    EXPECT_EQ(cache()->textureForKey("pic.png"), receiver->textures[0]);

    // A request at scale 2 reads the "-hd" file under its key, though the
    // scale is 1 again when it loads; and a name with "-hd" made at scale 2
    // has the key without it.
    VXTextureCache::setThreadStarterForTesting(nullptr);
    cache()->removeAllTextures();
    writePNG("icon.png", 4, 4, VXRGBA{10, 10, 200, 255});
    writePNG("icon-hd.png", 32, 32, VXRGBA{10, 200, 10, 255});
    {
        VXScaleGuard scale(2.0f);
        cache()->addImageAsync("icon.png", receiver, vxSEL(VXLoadReceiver, loaded));
        cache()->addImageAsync("pic-hd.png", receiver, vxSEL(VXLoadReceiver, loaded));
    }
    // The worker's context exists now: the workers need nothing of the main
    // thread before they load, and run while it sets the scale to 1 again.
    {
        VXScaleGuard scale(1.0f);
        ASSERT_TRUE(runFramesUntil([&] { return receiver->textures.size() == 3; }));
    }
    VXTexture2D* icon = cache()->textureForKey("icon.png");
    VXTexture2D* pic = cache()->textureForKey("pic.png");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(icon->pixelsWide(), 32u);
    EXPECT_EQ(pic->pixelsWide(), 16u);
    EXPECT_EQ(cache()->count(), 2u);
}

}  // namespace
