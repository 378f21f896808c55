// The system-font label: the texture of its text and its content size at
// content scale 1 and 2, a new texture for every text, fonts that can't be
// found, the refused plain initialisation, and the ink a viewer sees.
#include <gtest/gtest.h>

#include "VXLabelTTF.h"
#include "labelFixture.h"
#include "vxText.h"

namespace {

constexpr const char* kFont = "DejaVu Sans";

using LabelTTF = LabelFixture;

TEST_F(LabelTTF, ABoxedLabelAtScaleTwo) {
    VXScaleGuard scale(2.0f);
    VXLabelTTF* label = VXLabelTTF::labelWithString("Score", CGSizeMake(100, 20), VXTextAlignmentCenter, kFont, 12);
    ASSERT_NE(label, nullptr);
    // Box and size are kept in pixels.
    EXPECT_EQ(label->dimensions().width, 200.0f);
    EXPECT_EQ(label->dimensions().height, 40.0f);
    EXPECT_EQ(label->fontSize(), 24.0f);
    EXPECT_EQ(label->alignment(), VXTextAlignmentCenter);
    EXPECT_EQ(label->lineBreakMode(), VXLineBreakModeWordWrap);
    EXPECT_EQ(label->fontName(), kFont);
    // A 256 x 64 alpha texture whose picture is the box.
    VXTexture2D* t = label->texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelsWide(), 256u);
    EXPECT_EQ(t->pixelsHigh(), 64u);
    EXPECT_EQ(t->pixelFormat(), VXPixelFormatA8);
    EXPECT_FALSE(t->hasPremultipliedAlpha());
    EXPECT_TRUE(vxRectIs(label->textureRect(), 0, 0, 100, 20));
    EXPECT_EQ(label->contentSize().width, 100.0f);
    EXPECT_EQ(label->contentSize().height, 20.0f);
    EXPECT_EQ(label->contentSizeInPixels().width, 200.0f);
    // An alpha texture blends by source alpha.
    EXPECT_EQ(label->blendFunc().src, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(label->description(), vxFormat("<VXLabelTTF = %08X | FontSize = 24.0>", vxAddr(label)));
}

TEST_F(LabelTTF, ASingleLineIsAsLargeAsItsText) {
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName(kFont, 20);
    ASSERT_TRUE(font);
    const vxp::TextSize measured = font->sizeWithString("1234");
    const vxp::TextSize longer = font->sizeWithString("1234567");

    struct Case {
        float scale;
        float size;  // points
    };
    for (const Case& c : {Case{1.0f, 20.0f}, Case{2.0f, 10.0f}}) {
        SCOPED_TRACE(c.scale);
        VXScaleGuard scale(c.scale);
        VXLabelTTF* label = VXLabelTTF::labelWithString("1234", kFont, c.size);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->fontSize(), 20.0f);
        EXPECT_EQ(label->dimensions().width, 0.0f);
        // The measured pixels, shown in points.
        EXPECT_FLOAT_EQ(label->contentSize().width, measured.width / c.scale);
        EXPECT_FLOAT_EQ(label->contentSize().height, measured.height / c.scale);
        EXPECT_FLOAT_EQ(label->texture()->contentSizeInPixels().width, measured.width);
        label->setString("1234567");
        EXPECT_EQ(label->string(), "1234567");
        EXPECT_FLOAT_EQ(label->contentSize().width, longer.width / c.scale);
        EXPECT_GT(label->contentSize().width, measured.width / c.scale);
    }
}

TEST_F(LabelTTF, EveryTextRendersANewTexture) {
    VXLabelTTF* label = VXLabelTTF::labelWithString("same", kFont, 16);
    ASSERT_NE(label, nullptr);
    VXRef<VXTexture2D> first = label->texture();
    label->setString("same");
    EXPECT_NE(label->texture(), first.get());
    EXPECT_EQ(first->retainCount(), 1u);  // the sprite let it go
    // Text textures never pass through the texture cache.
    EXPECT_EQ(VXTextureCache::sharedTextureCache()->textureForKey("same"), nullptr);
}

TEST_F(LabelTTF, AFontThatCantBeFoundShowsNothing) {
    {
        VXLogCapture log;
        VXLabelTTF* label = VXLabelTTF::labelWithString("x", "No Such Font Anywhere", 16);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(log.count("vexel: Unable to load font No Such Font Anywhere"), 1u);
        EXPECT_EQ(label->texture(), nullptr);
        EXPECT_TRUE(vxRectIs(label->textureRect(), 0, 0, 0, 0));
        EXPECT_EQ(label->contentSize().width, 0.0f);
    }
    VXLogCapture log;
    VXLabelTTF* boxed =
        VXLabelTTF::labelWithString("x", CGSizeMake(50, 20), VXTextAlignmentLeft, "No Such Font Anywhere", 16);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(log.count("vexel: Texture2d: Invalid Font: No Such Font Anywhere. Verify the .ttf name"), 1u);
    EXPECT_EQ(boxed->texture(), nullptr);
    // Drawing it draws nothing and breaks nothing.
    drawTree(boxed);
    EXPECT_EQ(vxCountPixels(0, 0, width(), height(), VXRGBA{0, 0, 0, 0}, 0), width() * height());
}

// A text past the layout's limits is cut, said in one line, and what is
// left is drawn: the first 256 of 1,000 lines, single-line or boxed.
TEST_F(LabelTTF, AHostileTextIsCutOnceAndWhatIsLeftDraws) {
    std::string text, kept;
    for (int i = 0; i < 1000; ++i) {
        const std::string line = "line " + std::to_string(i);
        text += line + "\n";
        if (i < 256) kept += i < 255 ? line + "\n" : line;
    }
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName(kFont, 16);
    ASSERT_TRUE(font);
    const vxp::TextSize size = font->sizeWithString(kept);
    const std::string said = "vexel: VXTexture2D: Text of " + std::to_string(text.size()) + " bytes cut to its first " +
                             std::to_string(kept.size()) + ": more than 256 lines";
    {
        VXLogCapture log;
        VXLabelTTF* label = VXLabelTTF::labelWithString(text, kFont, 16);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{said});
        ASSERT_NE(label->texture(), nullptr);
        EXPECT_EQ(label->contentSize().width, size.width);
        EXPECT_EQ(label->contentSize().height, size.height);
        EXPECT_EQ(label->string(), text);  // the label keeps what it was given
    }
    VXLogCapture log;
    VXLabelTTF* boxed = VXLabelTTF::labelWithString(text, CGSizeMake(100, 60), VXTextAlignmentLeft, kFont, 16);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{said});
    ASSERT_NE(boxed->texture(), nullptr);
    boxed->setAnchorPoint(CGPointZero);
    drawTree(boxed);
    EXPECT_LT(vxCountPixels(0, 0, 100, 60, VXRGBA{0, 0, 0, 0}, 0), 100 * 60);
}

// A line wider than the layout can count (4,096 letters at 4,096 pixels
// pass 2^20 pixels) is said to be too wide, rather than measured as 0 wide.
TEST_F(LabelTTF, ALineTooWideToLayOutIsSaidToBeTooWide) {
    VXLogCapture log;
    VXLabelTTF* label =
        VXLabelTTF::labelWithString(std::string(vxp::kMaxTextBytes, 'W'), kFont, vxp::kMaxFontSizePixels);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXTexture2D: Can't make a text canvas: the text is too wide "
                                                  "to lay out (past 1048576 pixels)"});
    EXPECT_EQ(label->texture(), nullptr);
}

// A font name in a log line is escaped and, past 128 bytes, cut with its
// length said: 1 MB of name with control and invalid bytes in it.
TEST_F(LabelTTF, AFontNameIsCutAndEscapedInItsLine) {
    std::string name(1 << 20, 'N');
    name[3] = '\x01';
    name[4] = '\xff';
    name[5] = '\n';
    const std::string shown = "NNN\\x01\\xff\\x0a" + std::string(122, 'N') + "... (1048576 bytes)";
    VXLogCapture log;
    VXLabelTTF* label = VXLabelTTF::labelWithString("x", name, 16);
    ASSERT_NE(label, nullptr);
    VXLabelTTF* boxed = VXLabelTTF::labelWithString("x", CGSizeMake(50, 20), VXTextAlignmentLeft, name, 16);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"vexel: Unable to load font " + shown,
                                        "vexel: Texture2d: Invalid Font: " + shown + ". Verify the .ttf name"}));
    // A short name is shown whole, escaped.
    VXLogCapture again;
    VXLabelTTF::labelWithString("x", "No\x1b[2JFont", 16);
    EXPECT_EQ(again.lines, std::vector<std::string>{"vexel: Unable to load font No\\x1b[2JFont"});
}

TEST_F(LabelTTF, PlainInitialisationIsRefused) {
    auto* label = new VXLabelTTF();
    EXPECT_VXASSERT(label->init(), "VXLabelTTF: Init not supported. Use initWithString");
    label->release();
}

TEST_F(LabelTTF, TheTextIsDrawnInItsBox) {
    VXLabelTTF* label =
        VXLabelTTF::labelWithString("HH", CGSizeMake(100, 40), VXTextAlignmentLeft, VXLineBreakModeWordWrap, kFont, 32);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(CGPointZero);
    label->setPosition(CGPointMake(20, 30));
    drawTree(label);
    // White ink inside the box, left-aligned: some in its left half, none
    // in its right half, none outside.
    const int inkLeft = 50 * 40 - vxCountPixels(20, 30, 50, 40, VXRGBA{0, 0, 0, 0}, 0);
    EXPECT_GT(inkLeft, 100);
    EXPECT_EQ(vxCountPixels(20 + 70, 30, 30, 40, VXRGBA{0, 0, 0, 0}, 0), 30 * 40);
    EXPECT_EQ(vxCountPixels(0, 0, 20, height(), VXRGBA{0, 0, 0, 0}, 0), 20 * height());
    EXPECT_EQ(vxCountPixels(0, 70, width(), height() - 70, VXRGBA{0, 0, 0, 0}, 0), width() * (height() - 70));
    // The ink is white where it is full.
    EXPECT_GT(vxCountPixels(20, 30, 50, 40, VXRGBA{255, 255, 255, 255}, 8), 20);
    EXPECT_TRUE(vxNoGLError());
}

}  // namespace
