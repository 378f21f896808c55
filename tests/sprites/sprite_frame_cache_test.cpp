// Sprite frames and the sprite-sheet cache: the four sheet formats written
// as property lists into a temporary resource folder, the texture a sheet
// names (or is assumed to have), aliases, entries of the wrong types,
// refused formats, the removals (unused, by name, file, dictionary and
// texture), lookups, copies across content scales and the shared instance.
#include <unistd.h>

#include <string>

#include "VXTextureCache.h"
#include "spriteFixture.h"
#include "vxPaths.h"

namespace {

class SpriteFrameCacheTest : public SpriteFixture {
protected:
    static VXSpriteFrameCache* cache() { return VXSpriteFrameCache::sharedSpriteFrameCache(); }

    // A frame dictionary of format 0.
    static vxPlistPtr format0(double x, double y, double w, double h, vxPlistPtr ow, vxPlistPtr oh) {
        vxPlistPtr d = plDict();
        d->setObjectForKey("x", plReal(x));
        d->setObjectForKey("y", plReal(y));
        d->setObjectForKey("width", plReal(w));
        d->setObjectForKey("height", plReal(h));
        d->setObjectForKey("offsetX", plReal(1.5));
        d->setObjectForKey("offsetY", plInt(-2));
        if (ow) d->setObjectForKey("originalWidth", std::move(ow));
        if (oh) d->setObjectForKey("originalHeight", std::move(oh));
        return d;
    }

    // A sheet of format 0 without metadata, its frames "a.png" (original
    // width -40, height 30.7) and "b.png" (no original height).
    static vxPlistPtr sheet0() {
        return plDict("frames", plDict("a.png", format0(0, 0, 16, 8, plInt(-40), plReal(30.7)), "b.png",
                                       format0(16, 0, 8, 8, plInt(40), nullptr)));
    }

    static vxPlistPtr sheet2() {
        return plDict("metadata", plDict("format", plInt(2)), "frames",
                      plDict("run.png", plDict("frame", plStr("{{2,4},{30,40}}"), "offset", plStr("{1,-2}"),
                                               "sourceSize", plStr("{34,44}"), "rotated", plBool(true))));
    }

    static vxPlistPtr sheet3() {
        return plDict("metadata", plDict("format", plInt(3)), "frames",
                      plDict("a.png",
                             plDict("textureRect", plStr("{{10,10},{99,99}}"), "spriteSize", plStr("{20,30}"),
                                    "spriteOffset", plStr("{3,-4}"), "spriteSourceSize", plStr("{26,40}"),
                                    "textureRotated", plBool(true), "aliases", plArray(plStr("hero"), plStr("player"))),
                             "b.png", plDict("textureRect", plStr("{{40,10},{1,1}}"), "spriteSize", plStr("{8,8}"))));
    }

    static void expectFrame(VXSpriteFrame* f, CGRect px, bool rotated, CGPoint offset, CGSize original) {
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(vxRectIs(f->rectInPixels(), px.origin.x, px.origin.y, px.size.width, px.size.height));
        EXPECT_EQ(f->rotated(), rotated);
        EXPECT_TRUE(vxNear2(f->offsetInPixels().x, f->offsetInPixels().y, offset.x, offset.y));
        EXPECT_TRUE(vxNear2(f->originalSizeInPixels().width, f->originalSizeInPixels().height, original.width,
                            original.height));
    }
};

TEST_F(SpriteFrameCacheTest, FormatZeroFromAFileWithTheTextureNextToIt) {
    writePlist("sheets/run.plist", *sheet0());
    writePNG("sheets/run.png", 32, 16, VXRGBA{255, 0, 0, 255});
    VXLogCapture log;
    cache()->addSpriteFramesWithFile("sheets/run.plist");

    EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: Trying to use file "
                        "'sheets/run.png' as texture"),
              1u);
    // One warning: b.png has no original height.
    EXPECT_EQ(log.count("vexel: WARNING: originalWidth/Height not found on the "
                        "VXSpriteFrame. AnchorPoint won't work "
                        "as expected. Regenerate the .plist"),
              1u);
    ASSERT_EQ(cache()->count(), 2u);
    VXTexture2D* tex = VXTextureCache::sharedTextureCache()->textureForKey("sheets/run.png");
    ASSERT_NE(tex, nullptr);
    VXSpriteFrame* a = cache()->spriteFrameByName("a.png");
    expectFrame(a, CGRectMake(0, 0, 16, 8), false, CGPointMake(1.5f, -2), CGSizeMake(40, 30));
    EXPECT_EQ(a->texture(), tex);
    expectFrame(cache()->spriteFrameByName("b.png"), CGRectMake(16, 0, 8, 8), false, CGPointMake(1.5f, -2),
                CGSizeMake(40, 0));
    // The cache is each frame's only holder.
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(SpriteFrameCacheTest, TheMetadataNamesTheTextureRelativeToTheSheet) {
    vxPlistPtr sheet = sheet2();
    const_cast<vxp::PlistValue*>(sheet->dictionaryForKey("metadata"))
        ->setObjectForKey("textureFileName", plStr("run-atlas.png"));
    writePlist("sheets/run.plist", *sheet);
    writePNG("sheets/run-atlas.png", 32, 16, VXRGBA{0, 255, 0, 255});
    VXLogCapture log;
    cache()->addSpriteFramesWithFile("sheets/run.plist");
    EXPECT_TRUE(log.lines.empty());
    VXSpriteFrame* f = cache()->spriteFrameByName("run.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->texture(), VXTextureCache::sharedTextureCache()->textureForKey("sheets/run-atlas.png"));
}

TEST_F(SpriteFrameCacheTest, FormatsOneToThreeAndBinaryLists) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);

    // Format 2 as a binary list.
    writePlist("two.plist", *sheet2(), vxp::PlistFormat::Binary);
    cache()->addSpriteFramesWithFile("two.plist", tex.get());
    expectFrame(cache()->spriteFrameByName("run.png"), CGRectMake(2, 4, 30, 40), true, CGPointMake(1, -2),
                CGSizeMake(34, 44));

    // Format 1 ignores "rotated".
    vxPlistPtr one = sheet2();
    const_cast<vxp::PlistValue*>(one->dictionaryForKey("metadata"))->setObjectForKey("format", plInt(1));
    cache()->addSpriteFramesWithDictionary(one.get(), tex);
    expectFrame(cache()->spriteFrameByName("run.png"), CGRectMake(2, 4, 30, 40), false, CGPointMake(1, -2),
                CGSizeMake(34, 44));

    // Format 3 takes only the origin of "textureRect".
    cache()->addSpriteFramesWithDictionary(sheet3().get(), tex);
    expectFrame(cache()->spriteFrameByName("a.png"), CGRectMake(10, 10, 20, 30), true, CGPointMake(3, -4),
                CGSizeMake(26, 40));
    expectFrame(cache()->spriteFrameByName("b.png"), CGRectMake(40, 10, 8, 8), false, CGPointMake(0, 0),
                CGSizeMake(0, 0));
    EXPECT_EQ(cache()->count(), 3u);
}

TEST_F(SpriteFrameCacheTest, WithoutATextureEveryFrameIsStoredTextureLess) {
    VXLogCapture log;
    cache()->addSpriteFramesWithDictionary(sheet3().get(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(cache()->count(), 2u);
    VXSpriteFrame* a = cache()->spriteFrameByName("a.png");
    expectFrame(a, CGRectMake(10, 10, 20, 30), true, CGPointMake(3, -4), CGSizeMake(26, 40));
    EXPECT_EQ(a->texture(), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("player"), a);
    EXPECT_EQ(a->description(), vxFormat("<VXSpriteFrame = %08X | TextureName=0, Rect = (10.00,10.00,20.00,30.00)> "
                                         "rotated:1",
                                         vxAddr(a)));
    // The same through a sheet file given no texture.
    writePlist("two.plist", *sheet2());
    cache()->addSpriteFramesWithFile("two.plist", static_cast<VXTexture2D*>(nullptr));
    VXSpriteFrame* run = cache()->spriteFrameByName("run.png");
    expectFrame(run, CGRectMake(2, 4, 30, 40), true, CGPointMake(1, -2), CGSizeMake(34, 44));
    EXPECT_EQ(run->texture(), nullptr);
    EXPECT_EQ(cache()->count(), 3u);
    // Held by the cache alone, they go as unused frames do.
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(SpriteFrameCacheTest, ASheetOfFortyThousandFramesLoadsInLinearTime) {
    constexpr int kFrames = 40000;
    std::string xml = "<plist><dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
                      "<key>frames</key><dict>";
    for (int i = 0; i < kFrames; ++i) {
        xml += "<key>f" + std::to_string(i) + "</key><dict><key>frame</key><string>{{" + std::to_string(i % 200) +
               "," + std::to_string(i / 200) + "},{4,2}}</string><key>offset</key><string>{0,0}</string>"
               "<key>rotated</key><true/><key>sourceSize</key><string>{4,2}</string></dict>";
    }
    xml += "</dict></dict></plist>";
    dir_.write("big.plist", xml);
    VXRef<VXTexture2D> tex = blankTexture(256, 256);

    // The work per frame stays the same however many the sheet has: a few
    // key comparisons each, not one for every frame before it.
    const uint64_t before = vxp::plistKeyComparisons();
    cache()->addSpriteFramesWithFile("big.plist", tex.get());
    EXPECT_LT(vxp::plistKeyComparisons() - before, 64u * kFrames);
    ASSERT_EQ(cache()->count(), size_t(kFrames));
    expectFrame(cache()->spriteFrameByName("f39999"), CGRectMake(199, 199, 4, 2), true, CGPointMake(0, 0),
                CGSizeMake(4, 2));
    cache()->removeSpriteFramesFromFile("big.plist");
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(SpriteFrameCacheTest, FormatZeroOriginalSizesAreWholeAndNonNegative) {
    VXRef<VXTexture2D> tex = blankTexture(64, 64);
    struct Case {
        const char* name;
        vxPlistPtr (*ow)();
        vxPlistPtr (*oh)();
        float w, h;
        bool warns;
    } cases[] = {
        {"fraction", [] { return plInt(-40); }, [] { return plReal(30.7); }, 40, 30, false},
        {"missingHeight", [] { return plInt(-40); }, [] { return vxPlistPtr(); }, 40, 0, true},
        {"text", [] { return plStr("12.9"); }, [] { return plStr(" -7"); }, 12, 7, false},
        {"zeroWidth", [] { return plReal(0.4); }, [] { return plInt(5); }, 0, 5, true},
        {"wrongType", [] { return plArray(plInt(3)); }, [] { return plInt(5); }, 0, 5, true},
        {"mostNegative", [] { return plInt(-2147483648LL); }, [] { return plInt(-9000000000LL); }, 2147483648.0f,
         2147483648.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VXLogCapture log;
        vxPlistPtr sheet = plDict("frames", plDict("f", format0(1, 2, 3, 4, c.ow(), c.oh())));
        cache()->addSpriteFramesWithDictionary(sheet.get(), tex);
        expectFrame(cache()->spriteFrameByName("f"), CGRectMake(1, 2, 3, 4), false, CGPointMake(1.5f, -2),
                    CGSizeMake(c.w, c.h));
        EXPECT_EQ(log.contains("vexel: WARNING: originalWidth/Height not found"), c.warns);
    }
}

TEST_F(SpriteFrameCacheTest, FramesKeepPixelsAndPointsInStepWithTheScale) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);
    VXRef<VXSpriteFrame> atOne;
    {
        atOne = VXSpriteFrame::frameWithTexture(tex, CGRectMake(2, 4, 30, 40), true, CGPointMake(1, -2),
                                                CGSizeMake(34, 44));
    }
    VXScaleGuard scale(2.0f);
    // A format-2 frame read at scale 2.
    cache()->addSpriteFramesWithDictionary(sheet2().get(), tex);
    VXSpriteFrame* f = cache()->spriteFrameByName("run.png");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(vxRectIs(f->rectInPixels(), 2, 4, 30, 40));
    EXPECT_TRUE(vxRectIs(f->rect(), 1, 2, 15, 20));

    // A copy made now keeps the pixels and takes the new scale for points.
    EXPECT_TRUE(vxRectIs(atOne->rect(), 2, 4, 30, 40));
    VXRef<VXSpriteFrame> copy = VXRef<VXSpriteFrame>::adopt(static_cast<VXSpriteFrame*>(atOne->copy()));
    EXPECT_NE(copy.get(), atOne.get());
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->texture(), tex.get());
    EXPECT_TRUE(vxRectIs(copy->rectInPixels(), 2, 4, 30, 40));
    EXPECT_TRUE(vxRectIs(copy->rect(), 1, 2, 15, 20));
    EXPECT_TRUE(copy->rotated());
    EXPECT_TRUE(vxNear2(copy->offsetInPixels().x, copy->offsetInPixels().y, 1, -2));

    // The point setters and initialiser go through the scale.
    VXSpriteFrame* p = VXSpriteFrame::frameWithTexture(tex, CGRectMake(1, 1, 8, 4));
    EXPECT_TRUE(vxRectIs(p->rectInPixels(), 2, 2, 16, 8));
    EXPECT_TRUE(vxNear2(p->originalSizeInPixels().width, p->originalSizeInPixels().height, 16, 8));
    p->setRect(CGRectMake(0, 0, 1, 1));
    EXPECT_TRUE(vxRectIs(p->rectInPixels(), 0, 0, 2, 2));
    p->setRectInPixels(CGRectMake(4, 4, 6, 6));
    EXPECT_TRUE(vxRectIs(p->rect(), 2, 2, 3, 3));
}

TEST_F(SpriteFrameCacheTest, AliasesLeadToTheirFrameUntilItGoes) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);
    cache()->addSpriteFramesWithDictionary(sheet3().get(), tex);
    VXSpriteFrame* a = cache()->spriteFrameByName("a.png");
    EXPECT_EQ(cache()->spriteFrameByName("player"), a);
    EXPECT_EQ(cache()->spriteFrameByName("hero"), a);

    cache()->removeSpriteFrameByName("hero");
    EXPECT_EQ(cache()->count(), 1u);
    EXPECT_EQ(cache()->frameNameForAlias("hero"), "");
    // The other alias stays, and leads to nothing.
    EXPECT_EQ(cache()->frameNameForAlias("player"), "a.png");
    VXLogCapture log;
    EXPECT_EQ(cache()->spriteFrameByName("player"), nullptr);
    EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: Frame 'player' not found"), 1u);

    // A name that is no alias removes its frame; no name, nothing.
    cache()->removeSpriteFrameByName("");
    cache()->removeSpriteFrameByName("b.png");
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(SpriteFrameCacheTest, ADuplicateAliasReplacesTheOldOneAfterAWarning) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);
    vxPlistPtr sheet = sheet3();
    auto* frames = const_cast<vxp::PlistValue*>(sheet->dictionaryForKey("frames"));
    const_cast<vxp::PlistValue*>(frames->dictionaryForKey("b.png"))->setObjectForKey("aliases", plArray(plStr("hero")));
    VXLogCapture log;
    cache()->addSpriteFramesWithDictionary(sheet.get(), tex);
    EXPECT_EQ(log.count("vexel: WARNING: an alias with name hero already exists"), 1u);
    // The dictionary's own order decides: b.png comes last.
    EXPECT_EQ(cache()->frameNameForAlias("hero"), "b.png");
    EXPECT_EQ(cache()->frameNameForAlias("player"), "a.png");
}

TEST_F(SpriteFrameCacheTest, EntriesOfTheWrongTypesAreSkippedOneByOne) {
    VXRef<VXTexture2D> tex = blankTexture(64, 64);
    vxPlistPtr frames = plDict();
    frames->setObjectForKey("text.png", plStr("{{0,0},{4,4}}"));
    frames->setObjectForKey("good.png", format0(1, 1, 2, 2, plInt(2), plInt(2)));
    frames->setObjectForKey("list.png", plArray(plInt(1)));
    frames->setObjectForKey("number.png", plInt(7));
    frames->setObjectForKey("typed.png", plDict("x", plArray(), "width", plStr("6"), "height", plBool(true),
                                                "originalWidth", plDict(), "originalHeight", plInt(1)));
    vxPlistPtr sheet = plDict("metadata", plStr("not metadata"), "frames", std::move(frames));
    VXLogCapture log;
    cache()->addSpriteFramesWithDictionary(sheet.get(), tex);
    EXPECT_EQ(cache()->count(), 2u);
    expectFrame(cache()->spriteFrameByName("good.png"), CGRectMake(1, 1, 2, 2), false, CGPointMake(1.5f, -2),
                CGSizeMake(2, 2));
    // Values of the wrong types read as missing; the lenient numbers read.
    VXSpriteFrame* typed = cache()->spriteFrameByName("typed.png");
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(vxRectIs(typed->rectInPixels(), 0, 0, 6, 1));
    EXPECT_EQ(log.count("vexel: WARNING: originalWidth/Height not found on the "
                        "VXSpriteFrame. AnchorPoint won't work "
                        "as expected. Regenerate the .plist"),
              1u);

    // Strings of the wrong shape and aliases that are not strings, in format 3.
    vxPlistPtr three = plDict(
        "metadata", plDict("format", plStr("3")), "frames",
        plDict("odd.png",
               plDict("textureRect", plStr("{{1,2},{3}}"), "spriteSize", plInt(5), "spriteOffset", plStr("{1,2} tail"),
                      "spriteSourceSize", plStr("{7,8}"), "aliases", plArray(plInt(4), plStr("odd"), plDict())),
               "aliasText.png", plDict("spriteSize", plStr("{2,2}"), "aliases", plStr("x"))));
    cache()->addSpriteFramesWithDictionary(three.get(), tex);
    expectFrame(cache()->spriteFrameByName("odd.png"), CGRectMake(0, 0, 0, 0), false, CGPointMake(0, 0),
                CGSizeMake(7, 8));
    EXPECT_EQ(cache()->spriteFrameByName("odd"), cache()->spriteFrameByName("odd.png"));
    EXPECT_EQ(cache()->aliasCount(), 1u);
    EXPECT_NE(cache()->spriteFrameByName("aliasText.png"), nullptr);

    // "frames" of another type holds nothing.
    vxPlistPtr listed = plDict("frames", plArray(plStr("a.png")));
    cache()->removeSpriteFrames();
    cache()->addSpriteFramesWithDictionary(listed.get(), tex);
    EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(SpriteFrameCacheTest, AFormatOutsideZeroToThreeAddsNothing) {
    // The format comes from the file: a log line, never an assertion.
    VXRef<VXTexture2D> tex = blankTexture(64, 64);
    for (int64_t format : {4LL, -1LL, 99LL}) {
        SCOPED_TRACE(format);
        vxPlistPtr sheet = sheet0();
        sheet->setObjectForKey("metadata", plDict("format", plInt(format)));
        VXLogCapture log;
        cache()->addSpriteFramesWithDictionary(sheet.get(), tex);
        EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: WARNING: format is not supported for VXSpriteFrameCache "
                                                      "addSpriteFramesWithDictionary:texture:"});
        EXPECT_EQ(cache()->count(), 0u);
    }
}

TEST_F(SpriteFrameCacheTest, SheetsOrTexturesThatCannotBeReadAddNothing) {
    VXConfiguration::sharedConfiguration();
    {
        // No sheet file: the texture is still looked for, and cached.
        writePNG("lost.png", 8, 8, VXRGBA{1, 1, 1, 255});
        VXLogCapture log;
        cache()->addSpriteFramesWithFile("lost.plist");
        EXPECT_TRUE(log.contains("vexel: VXSpriteFrameCache: Trying to use file 'lost.png' as texture"));
        EXPECT_EQ(cache()->count(), 0u);
        EXPECT_NE(VXTextureCache::sharedTextureCache()->textureForKey("lost.png"), nullptr);
    }
    {
        // A sheet whose texture is missing.
        writePlist("bare.plist", *sheet0());
        VXLogCapture log;
        cache()->addSpriteFramesWithFile("bare.plist");
        EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: Couldn't load texture"), 1u);
        EXPECT_EQ(cache()->count(), 0u);
    }
    {
        VXLogCapture log;
        cache()->addSpriteFramesWithFile("bare.plist", std::string("nothing.png"));
        EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: couldn't load texture "
                            "file. File not found: nothing.png"),
                  1u);
        EXPECT_EQ(cache()->count(), 0u);
        EXPECT_VXASSERT(cache()->addSpriteFramesWithFile("bare.plist", std::string()), "Invalid texture file name");
    }
    {
        // With the texture file given.
        cache()->addSpriteFramesWithFile("bare.plist", std::string("lost.png"));
        EXPECT_EQ(cache()->count(), 2u);
        EXPECT_EQ(cache()->spriteFrameByName("a.png")->texture(),
                  VXTextureCache::sharedTextureCache()->textureForKey("lost.png"));
    }
    {
        // A file that is no property list, and one whose root is no dictionary.
        dir_.write("junk.plist", std::string("this is not a property list"));
        writePlist("list.plist", *plArray(plStr("frames")));
        cache()->removeSpriteFrames();
        cache()->addSpriteFramesWithFile("junk.plist", std::string("lost.png"));
        cache()->addSpriteFramesWithFile("list.plist", std::string("lost.png"));
        EXPECT_EQ(cache()->count(), 0u);
    }
    {
        // At content scale 2 a texture name that is only the "-hd" suffix
        // leaves the texture cache no key: refused with its lines.
        VXScaleGuard scale(2.0f);
        vxPlistPtr sheet = sheet0();
        sheet->setObjectForKey("metadata", plDict("textureFileName", plStr("-hd")));
        writePlist("suffix.plist", *sheet);
        VXLogCapture log;
        cache()->addSpriteFramesWithFile("suffix.plist");
        EXPECT_EQ(log.count("vexel: Couldn't add image: in VXTextureCache"), 1u);
        EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: Couldn't load texture"), 1u);
        EXPECT_EQ(cache()->count(), 0u);
    }
    {
        // A texture name that climbs out of the folder of a sheet opened by
        // its full path is not loaded.
        writePNG("outside.png", 4, 4, VXRGBA{1, 2, 3, 255});
        vxPlistPtr sheet = sheet0();
        sheet->setObjectForKey("metadata", plDict("textureFileName", plStr("../outside.png")));
        writePlist("deep/sheet.plist", *sheet);
        VXLogCapture log;
        cache()->addSpriteFramesWithFile(dir_.file("deep/sheet.plist"));
        EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: Couldn't load texture"), 1u);
        // The line before it says why.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"vexel: VXSpriteFrameCache: Refusing a texture outside the "
                                                       "folder of the sheet " +
                                                           dir_.file("deep/sheet.plist") + ": ../outside.png",
                                                       "vexel: VXSpriteFrameCache: Couldn't load texture"}));
        EXPECT_EQ(cache()->count(), 0u);
        // Inside the resources, relative to the sheet, it is fine.
        cache()->addSpriteFramesWithFile("deep/sheet.plist");
        EXPECT_EQ(cache()->count(), 2u);
        EXPECT_EQ(cache()->spriteFrameByName("b.png")->texture(),
                  VXTextureCache::sharedTextureCache()->textureForKey("deep/../outside.png"));
    }
}

// The texture name a sheet opened by its resource name gives is read from a
// file: one that climbs out of the resources, or a link among them that
// leads outside them, is not loaded. The program's own name of that link
// is: the texture given with the sheet, or the one named after the sheet.
TEST_F(SpriteFrameCacheTest, ASheetsTextureNameLeavingTheResourcesIsRefused) {
    VXTempDir outside;
    writePNG("x.png", 32, 16, VXRGBA{1, 2, 3, 255});
    ASSERT_EQ(::rename(dir_.file("x.png").c_str(), outside.file("x.png").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("x.png").c_str(), dir_.file("linked.png").c_str()), 0);
    // From a sheet at the top of the resources: the image outside, beside them.
    const std::string climbing = "../" + vxp::lastPathComponent(outside.path) + "/x.png";
    writePNG("inside.png", 32, 16, VXRGBA{1, 2, 3, 255});
    VXScaleGuard scale(1.0f);

    const struct {
        std::string texture;
        bool refused;
    } cases[] = {{"linked.png", true}, {climbing, true}, {"inside.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        vxPlistPtr sheet = sheet0();
        sheet->setObjectForKey("metadata", plDict("textureFileName", plStr(c.texture)));
        writePlist("sheet.plist", *sheet);
        cache()->removeSpriteFrames();
        VXLogCapture log;
        cache()->addSpriteFramesWithFile("sheet.plist");
        EXPECT_EQ(cache()->count(), c.refused ? 0u : 2u);
        EXPECT_EQ(log.count("vexel: VXFileUtils: Refusing a path outside the resources: " + c.texture),
                  c.refused ? 1u : 0u);
        EXPECT_EQ(VXTextureCache::sharedTextureCache()->textureForKey(c.texture) != nullptr, !c.refused);
    }

    cache()->removeSpriteFrames();
    writePlist("linked.plist", *sheet0());
    VXLogCapture log;
    cache()->addSpriteFramesWithFile("linked.plist");
    ASSERT_EQ(cache()->count(), 2u);
    VXTexture2D* linked = VXTextureCache::sharedTextureCache()->textureForKey("linked.png");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("a.png")->texture(), linked);
    cache()->removeSpriteFrames();
    VXTextureCache::sharedTextureCache()->removeAllTextures();
    cache()->addSpriteFramesWithFile("sheet.plist", std::string("linked.png"));
    EXPECT_EQ(cache()->count(), 2u);
    EXPECT_EQ(log.count("vexel: VXFileUtils: Refusing a path outside the resources: linked.png"), 0u);
}

// A texture a sheet names is found among the resources or nowhere: one they
// don't hold is not found (a line, no frames) and never opened in the
// working directory, where a decoy of 2 x 2 pixels lies under each name;
// the file looked at is the file loaded (at scale 2 the "-hd" variant among
// them); a link among them that leads out is refused however the sheet is
// named. A sheet opened by its full path outside the resources may take a
// texture in its own folder, but no link out of it.
TEST_F(SpriteFrameCacheTest, ASheetsTextureIsFoundAmongTheResourcesOrNowhere) {
    VXTempDir work("vexel-work"), outside("vexel-outside"), elsewhere("vexel-elsewhere");
    const VXRGBA right{0, 200, 0, 255}, decoy{255, 0, 255, 255};
    writePNG("c-hd.png", 32, 16, right);
    writePNG("d.png", 32, 16, right);
    writePNG(outside, "e.png", 32, 16, right);
    ASSERT_EQ(::symlink(outside.file("e.png").c_str(), dir_.file("e.png").c_str()), 0);
    writePNG(elsewhere, "f.png", 32, 16, right);
    writePNG(outside, "g.png", 32, 16, right);
    ASSERT_EQ(::symlink(outside.file("g.png").c_str(), elsewhere.file("g.png").c_str()), 0);
    for (const char* name : {"stage4.png", "sheets/b.png", "c-hd.png", "c.png", "d.png", "e.png"})
        writePNG(work, name, 2, 2, decoy);
    VXWorkingDirectoryGuard cwd(work.path);
    ASSERT_TRUE(cwd.changed());

    const std::string notFound = "vexel: VXFileUtils: A name read from a file is not found among the resources: ";
    const struct {
        const char* what;
        float scale;
        const VXTempDir* folder;  // the sheet opened by its full path in it; null: by its resource name
        std::string sheet;
        std::string texture;
        std::string line;  // the resolution's line ("" for none)
        bool loads;        // the sheet's frames on the 32 x 16 image
    } cases[] = {
        {"a texture the resources lack", 1, nullptr, "a.plist", "stage4.png", notFound + "stage4.png", false},
        {"one they lack beside a sheet in a folder", 1, nullptr, "sheets/b.plist", "b.png", notFound + "sheets/b.png",
         false},
        {"at scale 2, only its -hd variant among them", 2, nullptr, "c.plist", "c.png", "", true},
        {"one among them", 1, nullptr, "d.plist", "d.png", "", true},
        {"a sheet by its full path, its texture a link out of the resources", 1, &dir_, "e.plist", "e.png",
         "vexel: VXFileUtils: Refusing a path outside the resources: " + dir_.file("e.png"), false},
        {"a sheet by its full path outside them, its texture beside it", 1, &elsewhere, "f.plist", "f.png", "", true},
        {"a sheet by its full path outside them, its texture a link out of its folder", 1, &elsewhere, "g.plist",
         "g.png", "vexel: VXFileUtils: Refusing a path outside the folder of its file: " + elsewhere.file("g.png"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VXScaleGuard scale(c.scale);
        vxPlistPtr sheet = sheet0();
        sheet->setObjectForKey("metadata", plDict("textureFileName", plStr(c.texture)));
        const std::string name = c.folder ? c.folder->file(c.sheet) : c.sheet;
        std::string error;
        ASSERT_TRUE(vxp::propertyListWriteFile(*sheet, (c.folder ? *c.folder : dir_).write(c.sheet, std::string()),
                                               vxp::PlistFormat::XML, &error))
            << error;
        cache()->removeSpriteFrames();
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        VXLogCapture log;
        cache()->addSpriteFramesWithFile(name);
        if (!c.line.empty()) {
            EXPECT_EQ(log.count(c.line), 1u) << ::testing::PrintToString(log.lines);
        }
        if (!c.loads) {
            EXPECT_EQ(cache()->count(), 0u);
            EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: Couldn't load texture"), 1u);
            EXPECT_EQ(VXTextureCache::sharedTextureCache()->count(), 0u);
            continue;
        }
        ASSERT_EQ(cache()->count(), 2u);
        VXTexture2D* texture = cache()->spriteFrameByName("a.png")->texture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->contentSizeInPixels().width, 32.0f);
    }
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoOneLineEachWhileHeldOnesStay) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);
    cache()->addSpriteFramesWithDictionary(sheet3().get(), tex);
    cache()->addSpriteFramesWithDictionary(sheet0().get(), tex);  // replaces a.png, adds b.png again
    ASSERT_EQ(cache()->count(), 2u);
    VXLogCapture log;
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: removing unused frame: a.png"), 1u);
    EXPECT_EQ(log.count("vexel: VXSpriteFrameCache: removing unused frame: b.png"), 1u);
    EXPECT_EQ(log.lines.size(), 2u);

    // A frame an animation holds stays; one a sprite shows does not (the
    // sprite keeps only its values and its texture).
    cache()->addSpriteFramesWithDictionary(sheet0().get(), tex);
    VXAnimation* walk = VXAnimation::animation();
    walk->addFrame(cache()->spriteFrameByName("a.png"));
    VXSprite* shown = VXSprite::spriteWithSpriteFrame(cache()->spriteFrameByName("b.png"));
    log.lines.clear();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameNames(), std::vector<std::string>{"a.png"});
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXSpriteFrameCache: removing unused frame: b.png"});
    EXPECT_EQ(shown->texture(), tex.get());
}

TEST_F(SpriteFrameCacheTest, RemovingByFileDictionaryAndTexture) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);
    VXRef<VXTexture2D> twin = blankTexture(128, 128);
    writePlist("three.plist", *sheet3());
    cache()->addSpriteFramesWithFile("three.plist", tex.get());
    cache()->addSpriteFrame(VXSpriteFrame::frameWithTexture(twin, CGRectMake(0, 0, 1, 1)), "mine");
    ASSERT_EQ(cache()->count(), 3u);

    // A texture equal in content is not that texture.
    VXRef<VXTexture2D> lookalike = blankTexture(128, 128);
    cache()->removeSpriteFramesFromTexture(lookalike);
    EXPECT_EQ(cache()->count(), 3u);

    cache()->removeSpriteFramesFromFile("three.plist");
    EXPECT_EQ(cache()->spriteFrameNames(), std::vector<std::string>{"mine"});
    // Aliases stay.
    EXPECT_EQ(cache()->aliasCount(), 2u);

    cache()->addSpriteFramesWithDictionary(sheet3().get(), tex);
    cache()->removeSpriteFramesFromTexture(tex);
    EXPECT_EQ(cache()->spriteFrameNames(), std::vector<std::string>{"mine"});
    cache()->addSpriteFramesWithDictionary(sheet3().get(), tex);
    cache()->removeSpriteFramesFromDictionary(sheet3().get());
    EXPECT_EQ(cache()->spriteFrameNames(), std::vector<std::string>{"mine"});
    cache()->removeSpriteFramesFromTexture(twin);
    EXPECT_EQ(cache()->count(), 0u);

    cache()->addSpriteFramesWithDictionary(sheet3().get(), tex);
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(cache()->aliasCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, StoringReplacesAndReleases) {
    VXRef<VXTexture2D> tex = blankTexture(8, 8);
    VXRef<VXSpriteFrame> first = VXSpriteFrame::frameWithTexture(tex, CGRectMake(0, 0, 1, 1));
    cache()->addSpriteFrame(first, "f");
    EXPECT_EQ(first->retainCount(), 3u);  // ours, the pool's, the cache's
    cache()->addSpriteFrame(VXSpriteFrame::frameWithTexture(tex, CGRectMake(0, 0, 2, 2)), "f");
    EXPECT_EQ(first->retainCount(), 2u);
    EXPECT_TRUE(vxRectIs(cache()->spriteFrameByName("f")->rect(), 0, 0, 2, 2));
    cache()->addSpriteFrame(nullptr, "f");
    EXPECT_NE(cache()->spriteFrameByName("f"), nullptr);

    // A frame releases its texture with it.
    const uint32_t texRefs = tex->retainCount();
    cache()->removeSpriteFrameByName("f");
    pool_.drain();
    EXPECT_EQ(tex->retainCount(), texRefs - 1);
}

TEST_F(SpriteFrameCacheTest, TheSharedInstance) {
    VXSpriteFrameCache* shared = cache();
    EXPECT_EQ(cache(), shared);
    EXPECT_VXASSERT(new VXSpriteFrameCache(), "Attempted to allocate a second instance of a singleton.");
    EXPECT_EQ(shared->description(),
              vxFormat("<VXSpriteFrameCache = %08X | num of sprite frames =  0>", vxAddr(shared)));

    VXRef<VXTexture2D> tex = blankTexture(8, 8);
    cache()->addSpriteFramesWithDictionary(sheet3().get(), tex);
    VXRef<VXSpriteFrame> held = cache()->spriteFrameByName("a.png");
    EXPECT_EQ(held->description(), vxFormat("<VXSpriteFrame = %08X | TextureName=%d, Rect = "
                                            "(10.00,10.00,20.00,30.00)> rotated:1",
                                            vxAddr(held.get()), int(tex->name())));
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_EQ(cache()->aliasCount(), 0u);
    VXLogCapture log;
    EXPECT_EQ(cache()->spriteFrameByName("a.png"), nullptr);
}

}  // namespace
