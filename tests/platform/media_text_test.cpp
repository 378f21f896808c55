// Text rasterising: fonts found by family and by shipped file, missing fonts
// reported, strings measured, and drawn with wrapping and alignment, checked
// by where the ink lands in the coverage buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fileFixture.h"
#include "vxText.h"

using vxp::Font;
using vxp::kMaxFontSizePixels;
using vxp::LineBreakClip;
using vxp::LineBreakTailTruncation;
using vxp::LineBreakWordWrap;
using vxp::TextAlignCenter;
using vxp::TextAlignLeft;
using vxp::TextAlignRight;
using vxp::textLoadFontConfiguration;
using vxp::textRegisterFontFile;
using vxp::textResetFontConfiguration;
using vxp::textSetFontFileResolver;
using vxp::TextSize;

namespace {

const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The bounding box of the ink (bytes above a threshold); empty when none.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
    float centreX() const { return 0.5f * float(minX + maxX); }
};

Ink inkOf(const std::vector<uint8_t>& a8, uint32_t w, uint32_t h, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = int(w);
    if (y1 < 0) y1 = int(h);
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a8[size_t(y) * w + size_t(x)] > 64) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// Rows of the canvas that carry ink, grouped into bands (lines of text).
int inkBands(const std::vector<uint8_t>& a8, uint32_t w, uint32_t h) {
    int bands = 0;
    bool inBand = false;
    for (uint32_t y = 0; y < h; ++y) {
        bool any = false;
        for (uint32_t x = 0; x < w && !any; ++x) any = a8[size_t(y) * w + x] > 64;
        if (any && !inBand) ++bands;
        inBand = any;
    }
    return bands;
}

std::string makeTempDir(const char* name) {
    std::string dir = std::string(::testing::TempDir()) + "vx_text_" + std::to_string(::getpid()) + "_" + name;
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

void copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class MediaText : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font_ = Font::fontWithName("DejaVu Sans", 20.0f, &error);
        ASSERT_NE(font_, nullptr) << error;
    }
    std::vector<uint8_t> draw(const std::string& text, float w, float h, int align, int mode, uint32_t cw,
                              uint32_t ch) {
        std::vector<uint8_t> a8(size_t(cw) * ch, 0);
        EXPECT_TRUE(font_->drawString(text, w, h, align, mode, a8.data(), cw, ch));
        return a8;
    }
    std::shared_ptr<Font> font_;
};

}  // namespace

TEST_F(MediaText, FindsFamilyAndReportsMissingFonts) {
    EXPECT_EQ(font_->fontName(), "DejaVu Sans");
    EXPECT_EQ(font_->familyName(), "DejaVu Sans");
    EXPECT_NE(font_->filePath().find("DejaVuSans.ttf"), std::string::npos) << font_->filePath();
    EXPECT_FALSE(font_->isApplicationFont());
    EXPECT_FLOAT_EQ(font_->pointSize(), 20.0f);
    EXPECT_GT(font_->lineHeight(), 20.0f);
    EXPECT_LT(font_->lineHeight(), 30.0f);

    // Case and blanks don't matter to family names.
    EXPECT_NE(Font::fontWithName("dejavusans", 12.0f), nullptr);

    // A name fontconfig would only answer with a fallback face is missing.
    for (const char* name : {"Vexel No Such Family", "Marker Felt Missing", "DejaVu Sans,Vexel", ""}) {
        std::string error;
        EXPECT_EQ(Font::fontWithName(name, 20.0f, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       kMaxFontSizePixels * 2.0f}) {
        std::string error;
        EXPECT_EQ(Font::fontWithName("DejaVu Sans", size, &error), nullptr) << size;
        EXPECT_FALSE(error.empty());
    }

    // A name past its limit is refused before the font libraries see it; one
    // at the limit is looked up.
    std::string error;
    EXPECT_EQ(Font::fontWithName(std::string(vxp::kMaxFontNameBytes + 1, ','), 20.0f, &error), nullptr);
    EXPECT_EQ(error, "a font name of 1025 bytes, past the 1024 a name may have");
    EXPECT_EQ(Font::fontWithName(std::string(vxp::kMaxFontNameBytes, 'Q'), 20.0f, &error), nullptr);
    EXPECT_EQ(error, "no font named " + std::string(vxp::kMaxFontNameBytes, 'Q'));
}

// What the layout takes of a text: cut before the first character past a
// limit, nothing cut from a text within them, and a cut text cut again
// stays as it is.
TEST(MediaTextLimits, TextIsCutBeforeTheFirstCharacterPastALimit) {
    const std::string mark = "\xcc\x81";  // U+0301, a combining acute accent
    auto times = [](const std::string& unit, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += unit;
        return s;
    };
    std::string invalid(1 << 20, '\0');
    for (size_t i = 0; i < invalid.size(); ++i) invalid[i] = char(0x80 + i % 128);
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        const char* what;
        std::string text;
        std::string laidOut;
        const char* passed;
    } cases[] = {
        {"a label", "Score 42", "Score 42", ""},
        {"text after a NUL", std::string("ab\0cd", 5), "ab", ""},
        {"1 MB of words", times("word ", 200000), times("word ", 819) + "w", "4096 bytes"},
        {"1 MB of invalid bytes", invalid, times(fffd, 1365), "4096 bytes"},
        {"a character across the byte limit", std::string(4094, 'a') + "\xe2\x82\xac", std::string(4094, 'a'),
         "4096 bytes"},
        {"100,000 short lines", times("ab\n", 100000), times("ab\n", 255) + "ab", "256 lines"},
        {"CR LF ends one line", times("a\r\n", 300), times("a\r\n", 255) + "a", "256 lines"},
        {"lone CRs", times("a\r", 300), times("a\r", 255) + "a", "256 lines"},
        {"line separators", times("a\xe2\x80\xa8", 300), times("a\xe2\x80\xa8", 255) + "a", "256 lines"},
        {"256 lines", times("a\n", 255) + "a", times("a\n", 255) + "a", ""},
        {"43,700 tabs", std::string(43700, '\t'), std::string(64, '\t'), "64 tabs"},
        {"a letter with 100,000 marks", "a" + times(mark, 100000), "a" + times(mark, 30), "30 marks on one letter"},
        {"30 marks on each of many letters", times("a" + times(mark, 30), 40), times("a" + times(mark, 30), 40), ""},
        {"31 marks on the second letter", "b" + times(mark, 3) + "a" + times(mark, 31) + "c",
         "b" + times(mark, 3) + "a" + times(mark, 30), "30 marks on one letter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string passed = "unset";
        const std::string laidOut = vxp::textWithinLayoutLimits(c.text, &passed);
        EXPECT_EQ(laidOut.size(), c.laidOut.size());
        EXPECT_TRUE(laidOut == c.laidOut);
        EXPECT_EQ(passed, c.passed);
        EXPECT_LE(laidOut.size(), vxp::kMaxTextBytes);
        std::string again = "unset";
        EXPECT_TRUE(vxp::textWithinLayoutLimits(laidOut, &again) == laidOut);
        EXPECT_EQ(again, "");
    }
}

// A line too wide for the layout's ints (4,096 letters at 4,096 pixels) or
// lines too tall (256 of them at that size) can't be measured, and say so;
// such a line is not drawn, unwrapped or in a box.
// Where a text may be cut: before each character as it shows, never
// between a letter and its marks, inside a flag or inside an emoji sequence.
TEST(MediaTextLimits, ShownCharactersStartWhereTheLayoutSeparatesThem) {
    struct Case {
        const char* name;
        std::vector<unsigned long> text;
        std::vector<bool> starts;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"letters", {'a', 'b', ' ', 'c'}, {true, true, true, true}},
        {"marks", {'e', 0x301, 0x327, 'x'}, {true, false, false, true}},
        {"two flags", {0x1f1eb, 0x1f1f7, 0x1f1e9, 0x1f1ea}, {true, false, true, false}},
        {"joined emoji", {0x1f469, 0x200d, 0x1f4bb, 'a'}, {true, false, false, true}},
        {"a mark first", {0x301, 'a'}, {true, true}},
        {"no character", {0xd800, 0x110000, 'a'}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vxp::textShownCharacterStarts(c.text), c.starts);
    }
}

TEST(MediaTextLimits, TextTooWideOrTooTallToLayOutSaysSo) {
    std::shared_ptr<Font> huge = Font::fontWithName("DejaVu Sans", kMaxFontSizePixels);
    ASSERT_NE(huge, nullptr);
    const std::string wide(vxp::kMaxTextBytes, 'W');
    const TextSize tooWide = huge->sizeWithString(wide);
    EXPECT_TRUE(tooWide.tooWide);
    EXPECT_FALSE(tooWide.tooTall);
    std::string tall(vxp::kMaxTextLines - 1, '\n');
    const TextSize tooTall = huge->sizeWithString(tall);
    EXPECT_FALSE(tooTall.tooWide);
    EXPECT_TRUE(tooTall.tooTall);
    // Fewer lines fit.
    tall.resize(100);
    const TextSize fits = huge->sizeWithString(tall);
    EXPECT_FALSE(fits.tooWide || fits.tooTall);
    EXPECT_NEAR(fits.height, 101 * huge->lineHeight(), 101.0f);
    // The same letters at 20 pixels are measured.
    std::shared_ptr<Font> small = Font::fontWithName("DejaVu Sans", 20.0f);
    const TextSize measured = small->sizeWithString(wide);
    EXPECT_FALSE(measured.tooWide || measured.tooTall);
    EXPECT_GT(measured.width, 4096.0f * 10.0f);

    std::vector<uint8_t> a8(256 * 256, 0x77);
    std::string error;
    EXPECT_FALSE(huge->drawString(wide, 256, 256, TextAlignLeft, LineBreakClip, a8.data(), 256, 256, 0, &error));
    EXPECT_EQ(error, "a line wider than the 1048576 pixels text may be laid out in");
    for (uint8_t b : a8) ASSERT_EQ(b, 0x77);
    error.clear();
    EXPECT_FALSE(huge->drawString(wide, 256, 256, TextAlignLeft, LineBreakWordWrap, a8.data(), 256, 256, 0, &error));
    EXPECT_EQ(error, "a line wider than the 1048576 pixels text may be laid out in");
    for (uint8_t b : a8) ASSERT_EQ(b, 0x77);
    // A few of them wrap in the box (their ink lies below the canvas).
    EXPECT_TRUE(huge->drawString("W W", 256, 256, TextAlignLeft, LineBreakWordWrap, a8.data(), 256, 256, 0, &error));
}

TEST_F(MediaText, MeasuresOneLine) {
    const TextSize empty = font_->sizeWithString("");
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, std::ceil(font_->lineHeight()));

    const TextSize ii = font_->sizeWithString("iiii");
    const TextSize ww = font_->sizeWithString("WWWW");
    EXPECT_GT(ii.width, 0.0f);
    EXPECT_GT(ww.width, ii.width * 1.5f);
    EXPECT_EQ(ii.height, empty.height);
    EXPECT_EQ(ww.width, std::ceil(ww.width));  // whole pixels

    // Long text stays on one line, however wide.
    const std::string longText(200, 'x');
    const TextSize wide = font_->sizeWithString(longText);
    EXPECT_EQ(wide.height, empty.height);
    EXPECT_GT(wide.width, 1000.0f);

    // A bigger font measures bigger; a line feed starts a line.
    auto big = Font::fontWithName("DejaVu Sans", 40.0f);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->sizeWithString("WWWW").width, ww.width * 1.8f);
    EXPECT_GE(font_->sizeWithString("ab\ncd").height, 2.0f * empty.height - 1.0f);

    // Invalid UTF-8 and an embedded NUL are tolerated.
    EXPECT_GT(font_->sizeWithString(std::string("ab\xff\xfe", 4)).width, 0.0f);
    EXPECT_EQ(font_->sizeWithString(std::string("ab\0cdefgh", 9)).width, font_->sizeWithString("ab").width);
}

// Left, centre and right: where the ink of one short word lands.
TEST_F(MediaText, AlignmentPlacesInk) {
    const uint32_t cw = 128, ch = 32;
    const float w = 100.7f, h = 20.0f;  // the rectangle is smaller than the canvas
    const float textWidth = font_->sizeWithString("HI").width;
    struct Case {
        int align;
        float expectedCentre;
    };
    for (const Case& c :
         {Case{TextAlignLeft, textWidth / 2}, Case{TextAlignCenter, w / 2}, Case{TextAlignRight, w - textWidth / 2}}) {
        SCOPED_TRACE(c.align);
        auto a8 = draw("HI", w, h, c.align, LineBreakWordWrap, cw, ch);
        Ink ink = inkOf(a8, cw, ch);
        ASSERT_TRUE(ink.any());
        EXPECT_NEAR(ink.centreX(), c.expectedCentre, 3.0f);
        EXPECT_LE(ink.maxX, 101);  // nothing right of the rectangle
        EXPECT_LT(ink.maxY, 20);   // nor below it
        EXPECT_LE(ink.minY, 8);    // text starts at the top
    }
    // Without wrapping, alignment works the same.
    auto a8 = draw("HI", w, h, TextAlignRight, LineBreakClip, cw, ch);
    EXPECT_NEAR(inkOf(a8, cw, ch).centreX(), w - textWidth / 2, 3.0f);
}

TEST_F(MediaText, WrapsAtWordsAndClips) {
    const uint32_t cw = 256, ch = 128;
    const float wordWidth = font_->sizeWithString("word").width;
    const float line = font_->lineHeight();
    const float boxWidth = wordWidth * 2.5f;  // room for two words a line

    // Six words, two a line: three lines, none wider than the box.
    auto a8 = draw("word word word word word word", boxWidth, float(ch), TextAlignLeft, LineBreakWordWrap, cw, ch);
    EXPECT_EQ(inkBands(a8, cw, ch), 3);
    Ink all = inkOf(a8, cw, ch);
    EXPECT_LE(float(all.maxX), boxWidth);
    EXPECT_GT(float(all.maxX), wordWidth * 1.5f);
    // Each line is two whole words: the second line looks like the first.
    Ink first = inkOf(a8, cw, ch, 0, 0, int(cw), int(line));
    Ink second = inkOf(a8, cw, ch, 0, int(line), int(cw), int(2 * line));
    EXPECT_EQ(first.minX, second.minX);
    EXPECT_EQ(first.maxX, second.maxX);

    // Centred wrapped lines each sit in the middle of the box.
    a8 = draw("word word word", boxWidth, float(ch), TextAlignCenter, LineBreakWordWrap, cw, ch);
    Ink l1 = inkOf(a8, cw, ch, 0, 0, int(cw), int(line));
    Ink l2 = inkOf(a8, cw, ch, 0, int(line), int(cw), int(2 * line));
    EXPECT_NEAR(l1.centreX(), boxWidth / 2, 3.0f);
    EXPECT_NEAR(l2.centreX(), boxWidth / 2, 3.0f);

    // A word longer than the line is broken rather than cut.
    a8 = draw("WWWWWWWWWWWW", wordWidth * 2.0f, float(ch), TextAlignLeft, LineBreakWordWrap, cw, ch);
    EXPECT_GE(inkBands(a8, cw, ch), 2);
    EXPECT_LE(float(inkOf(a8, cw, ch).maxX), wordWidth * 2.0f);

    // Clipping keeps one line and cuts it at the box's edge.
    a8 = draw("word word word word word word", boxWidth, float(ch), TextAlignLeft, LineBreakClip, cw, ch);
    EXPECT_EQ(inkBands(a8, cw, ch), 1);
    Ink clipped = inkOf(a8, cw, ch);
    EXPECT_LE(float(clipped.maxX), boxWidth);
    EXPECT_GT(float(clipped.maxX), boxWidth - wordWidth);

    // A box one line high shows one line; tail truncation also stays one line.
    a8 = draw("word word word word word word", boxWidth, line, TextAlignLeft, LineBreakWordWrap, cw, ch);
    EXPECT_EQ(inkBands(a8, cw, ch), 1);
    a8 = draw("word word word word word word", boxWidth, line, TextAlignLeft, LineBreakTailTruncation, cw, ch);
    EXPECT_EQ(inkBands(a8, cw, ch), 1);

    // A line feed breaks the line.
    a8 = draw("a\nb", 200.0f, float(ch), TextAlignLeft, LineBreakWordWrap, cw, ch);
    EXPECT_EQ(inkBands(a8, cw, ch), 2);
}

// Wrapped at words, a run of characters without a space is given a place to
// break after every kMaxTextUnbrokenCharacters of them (a run broken a few
// letters a line cost its length times its lines): 128 letters in a box of
// some 96 break after the 64th. Measured on one line, nothing changes.
TEST_F(MediaText, ALongRunWithoutSpacesBreaksEverySoManyCharacters) {
    const std::string run(vxp::kMaxTextUnbrokenCharacters, 'x');
    const float runWidth = font_->sizeWithString(run).width;
    const uint32_t cw = 2048, ch = 128;
    const int line = int(font_->lineHeight());
    const float box = std::floor(runWidth * 1.5f);
    auto a8 = draw(run + run, box, float(ch), TextAlignLeft, LineBreakWordWrap, cw, ch);
    EXPECT_EQ(inkBands(a8, cw, ch), 2);
    EXPECT_NEAR(float(inkOf(a8, cw, ch, 0, 0, int(cw), line).maxX), runWidth, 4.0f);
    // A run at the limit is broken where the box ends.
    const float narrow = std::floor(runWidth * 0.75f);
    a8 = draw(run, narrow, float(ch), TextAlignLeft, LineBreakWordWrap, cw, ch);
    EXPECT_EQ(inkBands(a8, cw, ch), 2);
    EXPECT_GT(float(inkOf(a8, cw, ch, 0, 0, int(cw), line).maxX), narrow * 0.9f);
    // Measured on one line, the run is as wide as its letters.
    EXPECT_NEAR(font_->sizeWithString(run + run).width, 2 * runWidth, 2.0f);
}

TEST_F(MediaText, CanvasChecks) {
    std::vector<uint8_t> a8(64 * 16, 0x77);
    // The canvas is cleared first.
    ASSERT_TRUE(font_->drawString("", 64, 16, 0, 0, a8.data(), 64, 16));
    for (uint8_t b : a8) ASSERT_EQ(b, 0);

    // Refused without touching the canvas.
    std::fill(a8.begin(), a8.end(), 0x77);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(font_->drawString("x", 64, 16, 0, 0, nullptr, 64, 16));
    EXPECT_FALSE(font_->drawString("x", 64, 16, 0, 0, a8.data(), 0, 16));
    EXPECT_FALSE(font_->drawString("x", 64, 16, 0, 0, a8.data(), 64, 0));
    EXPECT_FALSE(font_->drawString("x", nan, 16, 0, 0, a8.data(), 64, 16));
    EXPECT_FALSE(font_->drawString("x", 64, -1, 0, 0, a8.data(), 64, 16));
    EXPECT_FALSE(font_->drawString("x", 64, 16, 0, 0, a8.data(), 64, 16, 32));
    EXPECT_FALSE(font_->drawString("x", 64, 16, 0, 0, a8.data(), 40000, 1));
    for (uint8_t b : a8) ASSERT_EQ(b, 0x77);

    // A canvas of more pixels than an image may have is refused before the
    // rasteriser allocates its own; one at the limit is drawn.
    std::vector<uint8_t> large(size_t(8192) * 4096, 0x77);
    std::string error;
    EXPECT_FALSE(font_->drawString("Hello", 8192, 4096, 0, 0, large.data(), 8192, 4096, 0, &error));
    EXPECT_EQ(error,
              "a canvas of 8192 x 4096 pixels, past the 32767 a side and 16777216 pixels a text canvas may have");
    EXPECT_EQ(large[0], 0x77);
    EXPECT_EQ(large.back(), 0x77);
    EXPECT_TRUE(font_->drawString("Hello", 4096, 4096, 0, 0, large.data(), 4096, 4096, 0, &error));
    EXPECT_TRUE(inkOf(large, 4096, 64).any());

    // Row padding (a row stride wider than the canvas) is respected, and a
    // canvas of odd width works.
    std::vector<uint8_t> padded(7 * 20, 0x55);
    ASSERT_TRUE(font_->drawString("I", 5, 20, 0, 0, padded.data(), 5, 20, 7));
    bool ink = false;
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(padded[size_t(y) * 7 + 5], 0x55);
        EXPECT_EQ(padded[size_t(y) * 7 + 6], 0x55);
        for (int x = 0; x < 5; ++x) ink = ink || padded[size_t(y) * 7 + size_t(x)] > 64;
    }
    EXPECT_TRUE(ink);

    // Unknown alignment and line-break values fall back to left and word wrap.
    auto a = draw("HI", 100, 20, 7, 99, 128, 32);
    EXPECT_LE(inkOf(a, 128, 32).minX, 3);
}

// A font file shipped with the application is found by its file name, also
// when the system has no fonts at all; fonts of a loaded configuration bind
// names the way the configuration says.
TEST(MediaTextConfig, ShippedFontFilesAndConfigurations) {
    const std::string dir = makeTempDir("fonts");
    const std::string res = dir + "/res";
    const std::string empty = dir + "/none";
    ::mkdir(res.c_str(), 0755);
    ::mkdir(empty.c_str(), 0755);
    const std::string shipped = res + "/Shipped.ttf";
    copyFile(kDejaVuSans, shipped);
    writeFile(res + "/NotAFont.ttf", "this is not a font");

    // A configuration that sees no system fonts.
    const std::string bare = dir + "/bare.conf";
    writeFile(bare, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + empty + "</dir><cachedir>" + dir +
                        "/cache</cachedir></fontconfig>\n");
    std::string error;
    ASSERT_TRUE(textLoadFontConfiguration(bare, &error)) << error;
    EXPECT_EQ(Font::fontWithName("DejaVu Sans", 20.0f, &error), nullptr);

    textSetFontFileResolver([res](const std::string& name) {
        const std::string path = res + "/" + name;
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? path : std::string();
    });
    auto font = Font::fontWithName("Shipped.ttf", 24.0f, &error);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_TRUE(font->isApplicationFont());
    EXPECT_EQ(font->fontName(), "Shipped.ttf");
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_EQ(font->filePath(), shipped);
    std::vector<uint8_t> a8(64 * 32, 0);
    ASSERT_TRUE(font->drawString("Hi", 64, 32, 0, 0, a8.data(), 64, 32));
    EXPECT_TRUE(inkOf(a8, 64, 32).any());
    // Found a second time without registering again.
    EXPECT_NE(Font::fontWithName("Shipped.ttf", 12.0f), nullptr);

    for (const char* name : {"Missing.ttf", "NotAFont.ttf"}) {
        error.clear();
        EXPECT_EQ(Font::fontWithName(name, 20.0f, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_EQ(textRegisterFontFile(shipped), "DejaVu Sans");
    EXPECT_EQ(textRegisterFontFile(res + "/nothing.ttf", &error), "");

    // The default resolver takes a path of an existing file as it is.
    textSetFontFileResolver(nullptr);
    const std::string second = dir + "/Second.ttf";
    copyFile(kDejaVuSans, second);
    auto byPath = Font::fontWithName(second, 10.0f, &error);
    ASSERT_NE(byPath, nullptr) << error;
    EXPECT_TRUE(byPath->isApplicationFont());

    // A configuration on top of the system's binds a game font name to a
    // family; a weak preference alone does not make a name exist.
    const std::string mapping = dir + "/mapping.conf";
    writeFile(mapping,
              "<?xml version=\"1.0\"?>\n<fontconfig>\n"
              "<match target=\"pattern\"><test name=\"family\"><string>Vexel Test Face</string></test>"
              "<edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu Serif</string></edit></match>\n"
              "<alias binding=\"same\"><family>Vexel Same Face</family>"
              "<prefer><family>DejaVu Sans Mono</family></prefer></alias>\n"
              "<alias><family>Vexel Weak Face</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
              "</fontconfig>\n");
    ASSERT_TRUE(textLoadFontConfiguration(mapping, &error)) << error;
    auto mapped = Font::fontWithName("Vexel Test Face", 20.0f, &error);
    ASSERT_NE(mapped, nullptr) << error;
    EXPECT_EQ(mapped->familyName(), "DejaVu Serif");
    auto same = Font::fontWithName("Vexel Same Face", 20.0f, &error);
    ASSERT_NE(same, nullptr) << error;
    EXPECT_EQ(same->familyName(), "DejaVu Sans Mono");
    EXPECT_EQ(Font::fontWithName("Vexel Weak Face", 20.0f), nullptr);
    EXPECT_NE(Font::fontWithName("DejaVu Sans", 20.0f), nullptr);  // system fonts are back

    // Fonts found under an earlier configuration keep drawing.
    std::fill(a8.begin(), a8.end(), 0);
    ASSERT_TRUE(font->drawString("Hi", 64, 32, 0, 0, a8.data(), 64, 32));
    EXPECT_TRUE(inkOf(a8, 64, 32).any());

    EXPECT_FALSE(textLoadFontConfiguration(dir + "/missing.conf", &error));
    writeFile(dir + "/broken.conf", "<fontconfig><match>");
    EXPECT_FALSE(textLoadFontConfiguration(dir + "/broken.conf", &error));
    EXPECT_FALSE(error.empty());

    textResetFontConfiguration();
    EXPECT_EQ(Font::fontWithName("Vexel Test Face", 20.0f), nullptr);
    EXPECT_NE(Font::fontWithName("DejaVu Sans", 20.0f), nullptr);
}

// A configuration is read through the file service: a FIFO in its place (its
// writer holding a good configuration, so that a read that waits on it ends)
// and a file past 1 MiB are refused at once, each with the file service's
// reason; a font file in a FIFO's place is passed over as no font file.
TEST(MediaTextConfig, OnlyRegularFilesWithinTheCapAreRead) {
    const std::string dir = makeTempDir("fontfiles");
    const std::string good = "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                             "<match target=\"pattern\"><test name=\"family\"><string>Vexel Fifo Face</string></test>"
                             "<edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu Serif</string>"
                             "</edit></match>\n</fontconfig>\n";
    std::string error;
    {
        const std::string fifo = dir + "/fifo.conf";
        FifoWithWriter writer(fifo, good);
        ASSERT_TRUE(writer.made);
        EXPECT_FALSE(textLoadFontConfiguration(fifo, &error));
        EXPECT_EQ(error, "not a regular file: " + fifo);
        writer.release(fifo);
    }
    EXPECT_EQ(Font::fontWithName("Vexel Fifo Face", 20.0f), nullptr);

    // A configuration of 1 MiB (padded with a comment) is read, a byte more
    // is not.
    const size_t cap = size_t(1) << 20;
    std::string padded = good;
    padded.insert(padded.size() - 14, "<!--" + std::string(cap - good.size() - 7, ' ') + "-->");
    ASSERT_EQ(padded.size(), cap);
    writeFile(dir + "/cap.conf", padded);
    EXPECT_TRUE(textLoadFontConfiguration(dir + "/cap.conf", &error)) << error;
    auto bound = Font::fontWithName("Vexel Fifo Face", 20.0f, &error);
    ASSERT_NE(bound, nullptr) << error;
    EXPECT_EQ(bound->familyName(), "DejaVu Serif");
    textResetFontConfiguration();
    writeFile(dir + "/past.conf", padded + " ");
    EXPECT_FALSE(textLoadFontConfiguration(dir + "/past.conf", &error));
    EXPECT_EQ(error, "file too large: " + dir + "/past.conf");
    EXPECT_EQ(Font::fontWithName("Vexel Fifo Face", 20.0f), nullptr);

    const std::string fifoFont = dir + "/Fifo.ttf";
    FifoWithWriter writer(fifoFont, "not a font");
    ASSERT_TRUE(writer.made);
    EXPECT_EQ(textRegisterFontFile(fifoFont, &error), "");
    EXPECT_EQ(error, "no font file at " + fifoFont);
    EXPECT_EQ(Font::fontWithName(fifoFont, 20.0f), nullptr);
    writer.release(fifoFont);
}
