// Bitmap fonts: the .fnt reader (values by position, the refusals of broken
// files, what it survives), the configuration cache, and the label's layout
// of lines, offsets, advances and kerning, glyph reuse, colour and what a
// viewer sees of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "memoryFixture.h"
#include "VXLabelBMFont.h"
#include "labelFixture.h"

namespace {

// The font's image: 64 x 32, glyph A red at (0, 0, 10, 16), B green at
// (10, 0, 8, 16), C blue at (20, 0, 12, 18), transparent elsewhere.
const VXRGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kNone{0, 0, 0, 0};

const char* const kFont =
    "info face=\"Test\" size=20 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=2,3,4,5 spacing=1,1\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"glyphs.png\"\n"
    "chars count=3\n"
    "char id=65   x=0     y=0     width=10    height=16    xoffset=1     yoffset=2     xadvance=12    page=0  chnl=15\n"
    "char id=66   x=10    y=0     width=8     height=16    xoffset=0     yoffset=2     xadvance=9     page=0  chnl=15\n"
    "char id=67   x=20    y=0     width=12    height=18    xoffset=2     yoffset=1     xadvance=14    page=0  chnl=15\n"
    "kernings count=2\n"
    "kerning first=65  second=66  amount=2\n"
    "kerning first=66  second=67  amount=-3\n";

class LabelBMFont : public LabelFixture {
protected:
    void SetUp() override {
        LabelFixture::SetUp();
        if (HasFatalFailure()) return;
        FNTConfigRemoveCache();
        writeGlyphs("glyphs.png");
    }
    void TearDown() override {
        FNTConfigRemoveCache();
        LabelFixture::TearDown();
    }
    void writeGlyphs(const std::string& name) {
        std::vector<uint8_t> px = fill(64, 32, kNone);
        auto box = [&](uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, VXRGBA c) {
            for (uint32_t y = y0; y < y0 + h; ++y)
                for (uint32_t x = x0; x < x0 + w; ++x) set(px, 64, x, y, c);
        };
        box(0, 0, 10, 16, kRed);
        box(10, 0, 8, 16, kGreen);
        box(20, 0, 12, 18, kBlue);
        std::unique_ptr<vxp::Image> img = image(64, 32, px);
        ASSERT_TRUE(img && img->writePNGToFile(dir_.file(name)));
    }
    std::string writeFont(const std::string& name, const std::string& text) { return dir_.write(name, text); }

    static VXSprite* glyph(VXLabelBMFont* label, int32_t tag) {
        return dynamic_cast<VXSprite*>(label->getChildByTag(tag));
    }
    static uint32_t childCount(VXNode* n) { return n->children() ? n->children()->count() : 0u; }
};

TEST_F(LabelBMFont, TheFileIsReadByPosition) {
    writeFont("fonts/big.fnt", kFont);
    VXBMFontConfiguration* c = FNTConfigLoadFile("fonts/big.fnt");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->commonHeight(), 20u);
    // The image beside the font file, with the name as given.
    EXPECT_EQ(c->atlasName(), "fonts/glyphs.png");
    const _BMFontDef& a = c->fontDef('A');
    EXPECT_EQ(a.charID, 65u);
    EXPECT_TRUE(vxRectIs(a.rect, 0, 0, 10, 16));
    EXPECT_EQ(a.xOffset, 1);
    EXPECT_EQ(a.yOffset, 2);
    EXPECT_EQ(a.xAdvance, 12);
    EXPECT_TRUE(vxRectIs(c->fontDef('C').rect, 20, 0, 12, 18));
    // What the file does not define stays zero; so does the padding, whose
    // line the reader skips.
    EXPECT_EQ(c->fontDef('D').xAdvance, 0);
    EXPECT_TRUE(vxRectIs(c->fontDef('D').rect, 0, 0, 0, 0));
    EXPECT_EQ(c->fontDef(5000).xAdvance, 0);
    EXPECT_EQ(c->padding().left, 0);
    EXPECT_EQ(c->kerningCount(), 2u);
    EXPECT_EQ(c->description(), vxFormat("<VXBMFontConfiguration = %08X | Kernings:2 | Image = fonts/glyphs.png>",
                                         vxAddr(c)));

    // The cache answers the same name with the same configuration.
    EXPECT_EQ(FNTConfigLoadFile("fonts/big.fnt"), c);

    // The padding, read from an info line on request: the eleventh value,
    // top, right, bottom, left in the file's order, logged left first.
    VXLogCapture log;
    c->parseInfoArguments(
        "info face=\"Test\" size=20 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
        "outline=0 padding=2,3,4,5 spacing=1,1");
    EXPECT_EQ(log.count("vexel: padding: 5,2,3,4"), 1u);
    EXPECT_EQ(c->padding().top, 2);
    EXPECT_EQ(c->padding().right, 3);
    EXPECT_EQ(c->padding().bottom, 4);
    EXPECT_EQ(c->padding().left, 5);
    // A short line reads its missing fields as 0.
    c->parseInfoArguments("info face=\"Test\"");
    EXPECT_EQ(c->padding().top, 0);

    c->purgeKerningDictionary();
    EXPECT_EQ(c->kerningDictionary(), nullptr);
    EXPECT_EQ(c->kerningCount(), 0u);
}

TEST_F(LabelBMFont, BrokenFilesGiveNoConfiguration) {
    const std::string common = "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\n";
    const std::string page = "page id=0 file=\"glyphs.png\"\n";
    struct Case {
        const char* what;
        std::string text;
        const char* line;  // the log line, or its beginning when it ends in "..."
    };
    const Case cases[] = {
        {"missing page line", common + "char id=65 x=0\n", "LabelBMFont file could not be found"},
        {"empty file", "", "LabelBMFont file could not be found"},
        {"page without quotes", common + "page id=0 file=glyphs.png\n", "LabelBMFont file could not be found"},
        {"page with one quote", common + "page id=0 file=\"glyphs.png\n", "LabelBMFont file could not be found"},
        {"page with an empty name", common + "page id=0 file=\"\"\n", "LabelBMFont file could not be found"},
        {"page outside the folder", common + "page id=0 file=\"../../etc/passwd\"\n",
         "LabelBMFont file could not be found"},
        {"page by absolute path", common + "page id=0 file=\"/etc/passwd\"\n", "LabelBMFont file could not be found"},
        {"page line without fields", common + "page id\n", "LabelBMFont file could not be found"},
        {"second page", common + "page id=1 file=\"glyphs.png\"\n", "XXX: LabelBMFont only supports 1 page"},
        {"two pages", "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=2 packed=0\n" + page,
         "VXBitfontAtlas: only supports 1 page"},
        {"common line without page count", "common lineHeight=20 base=16 scaleW=64\n" + page,
         "VXBitfontAtlas: only supports 1 page"},
        {"image too wide", "common lineHeight=20 base=16 scaleW=4096 scaleH=32 pages=1\n" + page,
         "VXLabelBMFont: page can't be larger than supported"},
        {"image too high", "common lineHeight=20 base=16 scaleW=64 scaleH=99999999999999999999 pages=1\n" + page,
         "VXLabelBMFont: page can't be larger than supported"},
        {"invalid UTF-8", common + page + "info face=\"\xC3\x28\"\n", "vexel: Error parsing FNTfile: ..."},
        {"a surrogate in UTF-8", common + page + "info face=\"\xED\xA0\x80\"\n", "vexel: Error parsing FNTfile: ..."},
    };
    injectMaxTextureSize(2048);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "broken" + std::to_string(n++) + ".fnt";
        writeFont(name, c.text);
        VXLogCapture log;
        EXPECT_EQ(FNTConfigLoadFile(name), nullptr);
        ASSERT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "" : log.lines[0]);
        const std::string want = c.line;
        if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0)
            EXPECT_EQ(log.lines[0].rfind(want.substr(0, want.size() - 3), 0), 0u) << log.lines[0];
        else
            EXPECT_EQ(log.lines[0], want);
    }
    // A file that isn't there.
    VXLogCapture log;
    EXPECT_EQ(FNTConfigLoadFile("absent.fnt"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("vexel: Error parsing FNTfile: ", 0), 0u) << log.lines[0];

    // A font file of the most it may hold is read; one byte more is refused
    // from its size, unread (sparse files: the font, then zeros).
    for (const size_t size : {kMaxBMFontFileBytes, kMaxBMFontFileBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string name = "large" + std::to_string(size) + ".fnt";
        ASSERT_EQ(::truncate(writeFont(name, common + page).c_str(), off_t(size)), 0);
        log.lines.clear();
        EXPECT_EQ(FNTConfigLoadFile(name) != nullptr, size == kMaxBMFontFileBytes);
        EXPECT_EQ(log.lines.size(), size == kMaxBMFontFileBytes ? 0u : 1u);
    }

    // The label says it has no font and is not made.
    log.lines.clear();
    EXPECT_EQ(VXLabelBMFont::labelWithString("AB", "broken0.fnt"), nullptr);
    EXPECT_EQ(log.count("Error creating config for LabelBMFont"), 1u);
    // A broken file is not cached: fixed, it is read again.
    writeFont("broken0.fnt", common + page);
    EXPECT_NE(FNTConfigLoadFile("broken0.fnt"), nullptr);
}

TEST_F(LabelBMFont, ThePageImageIsTheFontsFolderJoinedWithItsName) {
    ASSERT_EQ(::mkdir(dir_.file("images").c_str(), 0755), 0);
    writeGlyphs("images/glyphs.png");
    // kFont with other page lines.
    auto font = [](const std::string& pages) {
        std::string text = kFont;
        const std::string page = "page id=0 file=\"glyphs.png\"\n";
        return text.replace(text.find(page), page.size(), pages);
    };
    auto page = [](const std::string& name) { return "page id=0 file=\"" + name + "\"\n"; };
    VXTempDir elsewhere;  // outside the resources
    struct Case {
        const char* what;
        const VXTempDir* folder;  // the font opened by its full path in it; null: by its resource name
        std::string name;
        std::string pages;
        std::string atlasName;  // "" when refused
    };
    const Case cases[] = {
        {"a folder beside the font's", nullptr, "fonts/up.fnt", page("../images/glyphs.png"),
         "fonts/../images/glyphs.png"},
        {"up two and down again", nullptr, "fonts/deep/a.fnt", page("../../images/glyphs.png"),
         "fonts/deep/../../images/glyphs.png"},
        {"out of the resources", nullptr, "fonts/out.fnt", page("../../glyphs.png"), ""},
        {"down and out", nullptr, "fonts/sly.fnt", page("images/../../../glyphs.png"), ""},
        {"two page lines: the last stands", nullptr, "fonts/two.fnt",
         page("nothing.png") + page("../images/glyphs.png"), "fonts/../images/glyphs.png"},
        {"a second page line out of the resources", nullptr, "fonts/late.fnt",
         page("../images/glyphs.png") + page("../../glyphs.png"), ""},
        {"a full path among the resources", &dir_, "fonts/full.fnt", page("../images/glyphs.png"),
         dir_.file("fonts/../images/glyphs.png")},
        {"a full path outside: its own folder", &elsewhere, "f/own.fnt", page("sub/../glyphs.png"),
         elsewhere.file("f/sub/../glyphs.png")},
        {"a full path outside: above its folder", &elsewhere, "f/above.fnt", page("../glyphs.png"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (c.folder ? c.folder : &dir_)->write(c.name, font(c.pages));
        VXLogCapture log;
        VXBMFontConfiguration* config = FNTConfigLoadFile(c.folder ? c.folder->file(c.name) : c.name);
        if (c.atlasName.empty()) {
            EXPECT_EQ(config, nullptr);
            EXPECT_EQ(log.count("LabelBMFont file could not be found"), 1u);
        } else {
            ASSERT_NE(config, nullptr);
            EXPECT_EQ(config->atlasName(), c.atlasName);
            EXPECT_TRUE(log.lines.empty());
        }
    }

    // The image found there is the label's.
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("A", "fonts/two.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->texture(), nullptr);
    label->setAnchorPoint(CGPointZero);
    drawTree(label);
    EXPECT_TRUE(vxPixelNear(6, 10, kRed, 2));
}

// A page name is read from the font's file: a link among the resources
// that leads outside them gives no label. The program's own name of that
// link loads the image.
TEST_F(LabelBMFont, APageLinkedOutOfTheResourcesGivesNoLabel) {
    VXTempDir outside;
    ASSERT_EQ(::rename(dir_.file("glyphs.png").c_str(), outside.file("glyphs.png").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("glyphs.png").c_str(), dir_.file("glyphs.png").c_str()), 0);
    writeFont("linked.fnt", kFont);
    VXScaleGuard scale(1.0f);
    VXLogCapture log;
    EXPECT_EQ(VXLabelBMFont::labelWithString("A", "linked.fnt"), nullptr);
    EXPECT_EQ(log.count("vexel: VXFileUtils: Refusing a path outside the resources: glyphs.png"), 1u);
    EXPECT_EQ(VXTextureCache::sharedTextureCache()->textureForKey("glyphs.png"), nullptr);

    log.lines.clear();
    VXSprite* sprite = VXSprite::spriteWithFile("glyphs.png");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->contentSizeInPixels().width, 64.0f);
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
}

// A page a font names is found among the resources or nowhere: one they
// don't hold is not found (a line, no label) and never opened in the
// working directory, where a decoy of 2 x 2 pixels lies under each name;
// the file looked at is the file loaded (at scale 2 the "-hd" variant among
// them); a link among them that leads out is refused however the font is
// named. A font opened by its full path outside the resources may take a
// page in its own folder, but no link out of it.
TEST_F(LabelBMFont, APageIsFoundAmongTheResourcesOrNowhere) {
    VXTempDir work("vexel-work"), outside("vexel-outside"), elsewhere("vexel-elsewhere");
    const VXRGBA decoy{255, 0, 255, 255};
    auto font = [](const std::string& page) {
        std::string text = kFont;
        const std::string line = "page id=0 file=\"glyphs.png\"\n";
        return text.replace(text.find(line), line.size(), "page id=0 file=\"" + page + "\"\n");
    };
    writeGlyphs("p3-hd.png");
    writeGlyphs("p4.png");
    writePNG(outside, "p5.png", 64, 32, kRed);
    ASSERT_EQ(::symlink(outside.file("p5.png").c_str(), dir_.file("p5.png").c_str()), 0);
    writePNG(elsewhere, "p6.png", 64, 32, kRed);
    writePNG(outside, "p7.png", 64, 32, kRed);
    ASSERT_EQ(::symlink(outside.file("p7.png").c_str(), elsewhere.file("p7.png").c_str()), 0);
    for (const char* name : {"p1.png", "fonts/p2.png", "p3.png", "p3-hd.png", "p4.png", "p5.png"})
        writePNG(work, name, 2, 2, decoy);
    VXWorkingDirectoryGuard cwd(work.path);
    ASSERT_TRUE(cwd.changed());

    const std::string notFound = "vexel: VXFileUtils: A name read from a file is not found among the resources: ";
    const struct {
        const char* what;
        float scale;
        const VXTempDir* folder;  // the font opened by its full path in it; null: by its resource name
        std::string font;
        std::string page;
        std::string line;  // the resolution's line ("" for none)
        bool loads;        // a label on the 64 x 32 image
    } cases[] = {
        {"a page the resources lack", 1, nullptr, "f1.fnt", "p1.png", notFound + "p1.png", false},
        {"one they lack beside a font in a folder", 1, nullptr, "fonts/f2.fnt", "p2.png", notFound + "fonts/p2.png",
         false},
        {"at scale 2, only its -hd variant among them", 2, nullptr, "f3.fnt", "p3.png", "", true},
        {"one among them", 1, nullptr, "f4.fnt", "p4.png", "", true},
        {"a font by its full path, its page a link out of the resources", 1, &dir_, "f5.fnt", "p5.png",
         "vexel: VXFileUtils: Refusing a path outside the resources: " + dir_.file("p5.png"), false},
        {"a font by its full path outside them, its page beside it", 1, &elsewhere, "f6.fnt", "p6.png", "", true},
        {"a font by its full path outside them, its page a link out of its folder", 1, &elsewhere, "f7.fnt", "p7.png",
         "vexel: VXFileUtils: Refusing a path outside the folder of its file: " + elsewhere.file("p7.png"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VXScaleGuard scale(c.scale);
        (c.folder ? *c.folder : dir_).write(c.font, font(c.page));
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        VXLogCapture log;
        VXLabelBMFont* label = VXLabelBMFont::labelWithString("A", c.folder ? c.folder->file(c.font) : c.font);
        if (!c.line.empty()) {
            EXPECT_EQ(log.count(c.line), 1u) << ::testing::PrintToString(log.lines);
        }
        if (!c.loads) {
            EXPECT_EQ(label, nullptr);
            EXPECT_EQ(VXTextureCache::sharedTextureCache()->count(), 0u);
            continue;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->texture(), nullptr);
        EXPECT_EQ(label->texture()->contentSizeInPixels().width, 64.0f);
    }
}

TEST_F(LabelBMFont, OddLinesAreSurvived) {
    // Carriage returns, codes beyond the table (negative ones too), huge
    // numbers, lines cut short, a char id without a space after it and
    // lines of other kinds.
    const std::string text =
        "info face=\"Test\"\r\n"
        "common lineHeight=99999999999999999999999 base=16 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
        "page id=0 file=\"glyphs.png\"\r\n"
        "char id=65 x=1 y=2 width=3 height=4 xoffset=-5 yoffset=6 xadvance=-99999999999999999999\r\n"
        "char id=2048 x=1 y=1 width=1 height=1 xoffset=1 yoffset=1 xadvance=1\r\n"
        "char id=-1 x=1 y=1 width=1 height=1 xoffset=1 yoffset=1 xadvance=1\r\n"
        "char id=66 x=7\r\n"
        "char id=67\r\n"
        "char\r\n"
        "char id=2047 x=  +9 y=-x width=12abc height=\r\n"
        "kerning first=65\r\n"
        "kerning first=65 second=66 amount=4\r\n"
        "kerning first=65 second=66 amount=4\r\n"
        "\r\n"
        "some other line=1=2=3\r\n"
        "\x01\x02=\x7f\n"
        "common lineHeight=-7 base=1 scaleW=1 scaleH=1 pages=1";
    writeFont("odd.fnt", text);
    VXLogCapture log;
    VXBMFontConfiguration* c = FNTConfigLoadFile("odd.fnt");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(log.count("BitmpaFontAtlas: CharID bigger than supported"), 2u);
    EXPECT_EQ(log.lines.size(), 2u);
    // The last common line wins; a negative height reads as none.
    EXPECT_EQ(c->commonHeight(), 0u);
    EXPECT_EQ(c->atlasName(), "glyphs.png");
    const _BMFontDef& a = c->fontDef('A');
    EXPECT_TRUE(vxRectIs(a.rect, 1, 2, 3, 4));
    EXPECT_EQ(a.xOffset, -5);
    EXPECT_EQ(a.yOffset, 6);
    EXPECT_EQ(a.xAdvance, INT32_MIN);
    EXPECT_TRUE(vxRectIs(c->fontDef('B').rect, 7, 0, 0, 0));
    EXPECT_EQ(c->fontDef('C').charID, 67u);
    EXPECT_EQ(c->fontDef(0).charID, 0u);
    EXPECT_TRUE(vxRectIs(c->fontDef(2047).rect, 9, 0, 12, 0));
    // Both copies of the pair are kept, plus the cut-short one (0, 0).
    EXPECT_EQ(c->kerningCount(), 3u);
}

// A line is cut at no more '=' signs than a line kind has fields: a line of
// 2 MB of them takes little more than its text (the reader kept a field for
// every one: 16 bytes each and their growth, 400 MB for a 16 MB line), and
// its first fields read as ever.
TEST_F(LabelBMFont, ALineOfManyEqualsSignsCostsNoMoreThanItsText) {
    const std::string text =
        "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\n"
        "page id=0 file=\"glyphs.png\"\n"
        "char id=66 x=10 y=0 width=8 height=16 xoffset=0 yoffset=2 xadvance=9" +
        std::string(size_t(2) << 20, '=') + "\n";
    writeFont("equals.fnt", text);
    VXBMFontConfiguration* c = nullptr;
    const long grown = vxPeakGrowthMiB([&] { c = FNTConfigLoadFile("equals.fnt"); });
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(vxRectIs(c->fontDef('B').rect, 10, 0, 8, 16));
    EXPECT_EQ(c->fontDef('B').xAdvance, 9);
    if (grown < 0) GTEST_SKIP() << "no peak resident memory to read here";
    EXPECT_LT(grown, 24);
}

TEST_F(LabelBMFont, TwoLinesWithKerning) {
    writeFont("font.fnt", kFont);
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("AB\nC", "font.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "AB\nC");
    EXPECT_EQ(label->anchorPoint().x, 0.5f);
    EXPECT_EQ(label->opacity(), 255);
    EXPECT_EQ(label->color(), vxWHITE);
    EXPECT_TRUE(label->doesOpacityModifyRGB());
    EXPECT_EQ(label->kerningAmountForFirst('A', 'B'), 2);
    EXPECT_EQ(label->kerningAmountForFirst('B', 'C'), -3);
    EXPECT_EQ(label->kerningAmountForFirst('C', 'B'), 0);
    EXPECT_EQ(label->kerningAmountForFirst(0xFFFF, 'A'), 0);

    // Two lines of 20: A and B on the upper one (nextY 20), C on the lower.
    // C takes the kerning of B, C across the line break.
    struct Glyph {
        int32_t tag;
        float x, y, w, h;
    };
    const Glyph glyphs[] = {
        {0, 0 + 1 + 5.0f + 0, 20 + (20 - 2) - 8.0f, 10, 16},
        {1, 12 + 0 + 4.0f + 2, 20 + (20 - 2) - 8.0f, 8, 16},
        {3, 0 + 2 + 6.0f - 3, 0 + (20 - 1) - 9.0f, 12, 18},
    };
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.tag);
        VXSprite* s = glyph(label, g.tag);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->visible());
        EXPECT_EQ(s->zOrder(), 0);
        EXPECT_TRUE(vxNear2(s->positionInPixels().x, s->positionInPixels().y, g.x, g.y));
        EXPECT_EQ(s->textureRectInPixels().size.width, g.w);
        EXPECT_EQ(s->textureRectInPixels().size.height, g.h);
        EXPECT_EQ(s->batchNode(), label);
    }
    // No glyph for the line feed.
    EXPECT_EQ(label->getChildByTag(2), nullptr);
    EXPECT_EQ(childCount(label), 3u);
    // The longer line's pen advance (12 + 9 + 2) by two lines.
    EXPECT_EQ(label->contentSizeInPixels().width, 23.0f);
    EXPECT_EQ(label->contentSizeInPixels().height, 40.0f);

    // What a viewer sees, the label's corner at (10, 10).
    label->setAnchorPoint(CGPointZero);
    label->setPosition(CGPointMake(10, 10));
    drawTree(label);
    EXPECT_TRUE(vxPixelNear(10 + 6, 10 + 30, kRed, 2));
    EXPECT_TRUE(vxPixelNear(10 + 18, 10 + 30, kGreen, 2));
    EXPECT_TRUE(vxPixelNear(10 + 5, 10 + 10, kBlue, 2));
    // A's box is 10 x 16 pixels about its centre; nothing beside it.
    EXPECT_EQ(vxCountPixels(10 + 1, 10 + 22, 10, 16, kRed, 2), 160);
    EXPECT_TRUE(vxPixelNear(10 + 30, 10 + 10, kNone, 0));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(LabelBMFont, GlyphsAreReusedWhenTheStringShrinksAndGrows) {
    writeFont("font.fnt", kFont);
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("ABCA", "font.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(childCount(label), 4u);
    VXSprite* first = glyph(label, 0);
    VXSprite* last = glyph(label, 3);
    EXPECT_EQ(label->textureAtlas()->totalQuads(), 4u);

    label->setString("C");
    // The same sprite shows C now; the others stay children, hidden.
    EXPECT_EQ(glyph(label, 0), first);
    EXPECT_TRUE(first->visible());
    EXPECT_TRUE(vxRectIs(first->textureRectInPixels(), 20, 0, 12, 18));
    EXPECT_TRUE(vxNear2(first->positionInPixels().x, first->positionInPixels().y, 2 + 6.0f, 19 - 9.0f));
    EXPECT_EQ(childCount(label), 4u);
    for (int32_t t = 1; t < 4; ++t) EXPECT_FALSE(glyph(label, t)->visible()) << t;
    EXPECT_EQ(label->contentSizeInPixels().width, 14.0f);
    EXPECT_EQ(label->contentSizeInPixels().height, 20.0f);

    drawTree(label);
    label->setAnchorPoint(CGPointZero);
    drawTree(label);
    EXPECT_TRUE(vxPixelNear(8, 10, kBlue, 2));
    EXPECT_EQ(vxCountPixels(0, 0, 64, 40, kRed, 2), 0);

    // Longer again: the hidden glyphs come back; one new sprite for index 4.
    label->setString("BBBBB");
    EXPECT_EQ(childCount(label), 5u);
    EXPECT_EQ(glyph(label, 3), last);
    for (int32_t t = 0; t < 5; ++t) {
        EXPECT_TRUE(glyph(label, t)->visible());
        EXPECT_EQ(glyph(label, t)->opacity(), 255);
    }
    EXPECT_EQ(label->contentSizeInPixels().width, 45.0f);

    // An empty string hides everything and keeps the size.
    label->setString("");
    for (int32_t t = 0; t < 5; ++t) EXPECT_FALSE(glyph(label, t)->visible());
    EXPECT_EQ(label->contentSizeInPixels().width, 45.0f);
}

TEST_F(LabelBMFont, LineBreaksAndUndefinedCharacters) {
    writeFont("font.fnt", kFont);
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("A\n", "font.fnt");
    ASSERT_NE(label, nullptr);
    // A line feed in the last place adds no line.
    EXPECT_EQ(label->contentSizeInPixels().height, 20.0f);
    EXPECT_TRUE(vxNear2(glyph(label, 0)->positionInPixels().x, glyph(label, 0)->positionInPixels().y, 6, 10));

    // One in the first place makes an empty first line: A sits on the
    // second.
    label->setString("\nA");
    EXPECT_EQ(label->contentSizeInPixels().height, 40.0f);
    EXPECT_FALSE(glyph(label, 0)->visible());
    EXPECT_TRUE(vxNear2(glyph(label, 1)->positionInPixels().x, glyph(label, 1)->positionInPixels().y, 6, 10));

    // 'Z' is not in the font: an empty glyph taking no room, so B follows A
    // with the pen where A left it (no kerning between Z and B).
    label->setString("AZB");
    EXPECT_EQ(glyph(label, 1)->textureRectInPixels().size.width, 0.0f);
    EXPECT_TRUE(vxNear2(glyph(label, 2)->positionInPixels().x, glyph(label, 2)->positionInPixels().y, 12 + 4.0f, 10));
    EXPECT_EQ(label->contentSizeInPixels().width, 21.0f);

    // A character beyond the font's table comes from the text: skipped
    // with a line, and no assertion: B follows A, kerned to it (+2).
    VXLogCapture log;
    label->setString("A\xE2\x82\xAC" "B");
    EXPECT_EQ(log.lines, std::vector<std::string>{"LabelBMFont: character outside bounds"});
    EXPECT_FALSE(glyph(label, 1)->visible());
    EXPECT_TRUE(glyph(label, 2)->visible());
    EXPECT_TRUE(
        vxNear2(glyph(label, 2)->positionInPixels().x, glyph(label, 2)->positionInPixels().y, 12 + 4.0f + 2, 10));
    EXPECT_EQ(label->contentSizeInPixels().width, 23.0f);
}

TEST_F(LabelBMFont, KerningOfTheFirstGlyphAndOffsetsBelowTheLine) {
    // A pair with the first code 0xFFFF reaches the first glyph; a y offset
    // beyond the line height puts the glyph's top below the line's bottom.
    writeFont("edge.fnt",
              "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1\n"
              "page id=0 file=\"glyphs.png\"\n"
              "char id=65 x=0 y=0 width=10 height=16 xoffset=0 yoffset=14 xadvance=10\n"
              "kerning first=65535 second=65 amount=7\n");
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("A", "edge.fnt");
    ASSERT_NE(label, nullptr);
    VXSprite* a = glyph(label, 0);
    EXPECT_TRUE(vxNear2(a->positionInPixels().x, a->positionInPixels().y, 0 + 5.0f + 7, (10 - 14) - 8.0f));
    EXPECT_EQ(label->contentSizeInPixels().width, 17.0f);

    // A font without kerning lines gives 0 for every pair.
    writeFont("plain.fnt", "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"glyphs.png\"\n");
    VXLabelBMFont* plain = VXLabelBMFont::labelWithString("", "plain.fnt");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->configuration()->kerningDictionary(), nullptr);
    EXPECT_EQ(plain->kerningAmountForFirst('A', 'B'), 0);
    EXPECT_EQ(plain->kerningAmountForFirst(0xFFFF, 'A'), 0);
    EXPECT_EQ(childCount(plain), 0u);
}

TEST_F(LabelBMFont, TheAnchorPointLaysTheTextOutOnlyWhenItChanges) {
    writeFont("font.fnt", kFont);
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("A", "font.fnt");
    ASSERT_NE(label, nullptr);
    VXSprite* a = glyph(label, 0);
    a->setPositionInPixels(CGPointMake(100, 100));
    label->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    EXPECT_EQ(a->positionInPixels().x, 100.0f);
    label->setAnchorPoint(CGPointMake(0.0f, 0.5f));
    EXPECT_EQ(a->positionInPixels().x, 6.0f);
    EXPECT_EQ(label->anchorPoint().x, 0.0f);
}

TEST_F(LabelBMFont, ColourAndOpacityReachEveryGlyph) {
    writeFont("font.fnt", kFont);
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("ABC", "font.fnt");
    ASSERT_NE(label, nullptr);
    label->setString("A");  // B and C hidden
    label->setColor(vxc3(10, 20, 30));
    label->setOpacity(100);
    for (int32_t t = 0; t < 3; ++t) {
        EXPECT_EQ(glyph(label, t)->color(), vxc3(10, 20, 30)) << t;
        EXPECT_EQ(glyph(label, t)->opacity(), 100) << t;
    }
    label->setOpacityModifyRGB(false);
    for (int32_t t = 0; t < 3; ++t) EXPECT_FALSE(glyph(label, t)->doesOpacityModifyRGB()) << t;
    EXPECT_EQ(label->color(), vxc3(10, 20, 30));
    EXPECT_EQ(label->opacity(), 100);

    // A new layout gives the glyphs the label's values again.
    label->setString("ABC");
    for (int32_t t = 0; t < 3; ++t) {
        EXPECT_EQ(glyph(label, t)->opacity(), 100) << t;
        EXPECT_EQ(glyph(label, t)->color(), vxc3(10, 20, 30)) << t;
        EXPECT_FALSE(glyph(label, t)->doesOpacityModifyRGB());
    }
    // Drawn: red times the colour, at the opacity (not premultiplied).
    label->setString("A");
    label->setColor(vxc3(255, 255, 255));
    label->setOpacity(255);
    label->setAnchorPoint(CGPointZero);
    drawTree(label);
    EXPECT_TRUE(vxPixelNear(6, 10, kRed, 2));
}

TEST_F(LabelBMFont, LabelsShareTheCachedConfiguration) {
    writeFont("font.fnt", kFont);
    VXRef<VXLabelBMFont> one = VXLabelBMFont::labelWithString("A", "font.fnt");
    VXRef<VXLabelBMFont> two = VXLabelBMFont::labelWithString("B", "font.fnt");
    ASSERT_TRUE(one && two);
    pool_.drain();
    EXPECT_EQ(one->configuration(), two->configuration());
    VXBMFontConfiguration* shared = one->configuration();
    EXPECT_EQ(shared->retainCount(), 3u);  // the cache and two labels

    VXLabelBMFont::purgeCachedData();
    EXPECT_EQ(shared->retainCount(), 2u);
    one->setString("AB\nC");
    EXPECT_EQ(one->contentSizeInPixels().height, 40.0f);
    EXPECT_EQ(two->configuration(), shared);

    // The next label on the file reads it again.
    VXLabelBMFont* three = VXLabelBMFont::labelWithString("C", "font.fnt");
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three->configuration(), shared);
    EXPECT_EQ(FNTConfigLoadFile("font.fnt"), three->configuration());

    // A font whose image is missing gives no label.
    writeFont("noimage.fnt", "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"none.png\"\n");
    VXLogCapture log;
    EXPECT_EQ(VXLabelBMFont::labelWithString("A", "noimage.fnt"), nullptr);
}

TEST_F(LabelBMFont, TextIsCountedInCodeUnits) {
    EXPECT_EQ(vxUTF16FromUTF8("AB"), u"AB");
    EXPECT_EQ(vxUTF16FromUTF8("\xC3\xA9"), u"\u00E9");
    EXPECT_EQ(vxUTF16FromUTF8("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(vxUTF16FromUTF8("\xC3"), u"\uFFFD");
    EXPECT_EQ(vxUTF16FromUTF8("\xC0\x80"), u"\uFFFD\uFFFD");
    EXPECT_EQ(vxUTF16FromUTF8("a\xE2\x82"), u"a\uFFFD\uFFFD");

    // An é (233) is inside the table: one glyph, not two.
    writeFont("latin.fnt",
              "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"glyphs.png\"\n"
              "char id=233 x=0 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=11\n");
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("\xC3\xA9\xC3\xA9", "latin.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(childCount(label), 2u);
    EXPECT_EQ(label->contentSizeInPixels().width, 22.0f);
}

// A label's text is data: one of more glyphs than 16-bit indices reach
// (16,384 quads) is shown whole, whether the label is made with it or grows
// to it, its batch growing by its steps (from one glyph: ... 11624, 15500,
// 20668). Line feeds and characters beyond the table take no glyph.
struct LongText {
    const char* name;
    std::string first;  // the text the label is made with
    std::string then;   // set after ("" for none)
    uint32_t glyphs;    // children afterwards
    float width;        // content width in pixels
};

TEST_F(LabelBMFont, ATextOfMoreGlyphsThan16BitIndicesReachIsShownWhole) {
    writeFont("font.fnt", kFont);
    const LongText cases[] = {
        {"made longer", std::string(16400, 'A'), "", 16400, 16400 * 12.0f},
        {"made far longer", std::string(40000, 'A'), "", 40000, 40000 * 12.0f},
        {"grown past a step", "A", std::string(15501, 'A'), 15501, 15501 * 12.0f},
        {"grown past the step across 16,384", "A", std::string(20669, 'A'), 20669, 20669 * 12.0f},
        {"line feeds", std::string(20000, '\n') + "AB", "", 2, 12.0f + 2 + 9},
    };
    for (const LongText& c : cases) {
        SCOPED_TRACE(c.name);
        FNTConfigRemoveCache();
        VXLogCapture log;
        VXLabelBMFont* label = nullptr;
        try {
            label = VXLabelBMFont::labelWithString(c.first, "font.fnt");
            if (label && !c.then.empty()) label->setString(c.then);
        } catch (const VXAssertionFailure& e) {
            ADD_FAILURE() << "assertion: " << e.what();
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(childCount(label), c.glyphs);
        EXPECT_EQ(label->textureAtlas()->totalQuads(), c.glyphs);
        EXPECT_FALSE(log.contains("is cut at"));
        EXPECT_EQ(label->contentSizeInPixels().width, c.width);
        EXPECT_FALSE(log.contains("Not enough memory"));
        if (c.glyphs > 16384) {
            // The last glyph, from the atlas's last run, where it stands: the
            // label moved so that it is the first in view.
            label->setAnchorPoint(CGPointZero);
            label->setPosition(CGPointMake(-float(c.glyphs - 1) * 12.0f, 100));
            drawTree(label);
            EXPECT_EQ(vxCountPixels(0, 0, 12, 320, kRed, 0), 10 * 16);
            EXPECT_EQ(vxCountPixels(12, 0, 468, 320, kNone, 0), 468 * 320);
        }
        pool_.drain();
    }
}

// A label takes a shorter text and then a longer one again, reusing its
// glyphs; the one more it needs is made past the 16,384 it had.
TEST_F(LabelBMFont, ALabelReusesItsGlyphs) {
    writeFont("font.fnt", kFont);
    VXLabelBMFont* label = VXLabelBMFont::labelWithString(std::string(16384, 'B'), "font.fnt");
    ASSERT_NE(label, nullptr);
    label->setString("AB");
    EXPECT_EQ(label->contentSizeInPixels().width, 12.0f + 2 + 9);
    EXPECT_TRUE(glyph(label, 1)->visible());
    EXPECT_FALSE(glyph(label, 2)->visible());
    VXLogCapture log;
    // A line feed first: its place has a glyph but needs none, and the
    // last character needs one more.
    label->setString("\n" + std::string(16384, 'A'));
    EXPECT_EQ(childCount(label), 16385u);
    EXPECT_FALSE(log.contains("is cut at"));
    ASSERT_NE(glyph(label, 16384), nullptr);
    EXPECT_FALSE(glyph(label, 0)->visible());
    EXPECT_TRUE(glyph(label, 16383)->visible());
    EXPECT_TRUE(glyph(label, 16384)->visible());
    EXPECT_EQ(label->contentSizeInPixels().height, 40.0f);
}

// Characters beyond the font's table, however many, are one line a text.
TEST_F(LabelBMFont, ManyCharactersBeyondTheTableAreOneLine) {
    writeFont("font.fnt", kFont);
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "\xE2\x82\xAC";
    VXLogCapture log;
    VXLabelBMFont* label = VXLabelBMFont::labelWithString("A" + text + "B", "font.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"LabelBMFont: character outside bounds"});
    EXPECT_EQ(childCount(label), 2u);
    // B follows A, kerned to it.
    EXPECT_EQ(label->contentSizeInPixels().width, 12.0f + 2 + 9);
}

}  // namespace
