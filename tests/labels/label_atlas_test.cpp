// The atlas node and the character-map label: the cell grid, the quads of a
// text at content scale 1 and 2, atlas growth, colour and opacity, the
// refusals, and what a viewer sees of a drawn label.
#include <gtest/gtest.h>

#include "VXAtlasNode.h"
#include "VXLabelAtlas.h"
#include "labelFixture.h"

namespace {

using LabelAtlas = LabelFixture;

TEST_F(LabelAtlas, CellsAndTextureCoordinatesOfADigitMap) {
    // 160 x 24: ten 16 x 24 cells from '.', so '0' is cell 2.
    writeCharMap("digits10.png", 10, 1, 16, 24);
    VXLabelAtlas* label = VXLabelAtlas::labelWithString("0", "digits10.png", 16, 24, '.');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->itemsPerRow(), 10u);
    EXPECT_EQ(label->itemsPerColumn(), 1u);
    EXPECT_EQ(label->itemWidth(), 16u);
    EXPECT_EQ(label->itemHeight(), 24u);
    EXPECT_EQ(label->string(), "0");
    EXPECT_EQ(label->quadsToDraw(), 1u);
    EXPECT_EQ(label->textureAtlas()->capacity(), 1u);

    // The texture is the 256 x 32 canvas of the map; half a texel inside
    // the cell on every side.
    ASSERT_EQ(label->texture()->pixelsWide(), 256u);
    ASSERT_EQ(label->texture()->pixelsHigh(), 32u);
    const vxV3F_C4B_T2F_Quad& q = label->textureAtlas()->quads()[0];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 65.0f / 512.0f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 65.0f / 512.0f + 30.0f / 512.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 1.0f / 64.0f + 46.0f / 64.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, q.tl.texCoords.u);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, q.br.texCoords.v);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, q.br.texCoords.u);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, q.tl.texCoords.v);
    // The quad spans the cell in pixels; vertex colours stay zero.
    EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, 0, 0));
    EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, 16, 24));
    EXPECT_EQ(q.tl.colors, vxc4(0, 0, 0, 0));
}

TEST_F(LabelAtlas, QuadsAndContentSizeAtScaleOneAndTwo) {
    writeCharMap("digits.png", 12, 1, 16, 24);
    writeCharMap("digits-hd.png", 12, 1, 32, 48);
    struct Case {
        float scale;
        uint32_t cellW, cellH;
        float pointsW, pointsH;
    };
    const Case cases[] = {{1.0f, 16, 24, 64, 24}, {2.0f, 32, 48, 64, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        VXScaleGuard scale(c.scale);
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        VXLabelAtlas* label = VXLabelAtlas::labelWithString("12.5", "digits.png", 16, 24, '.');
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->itemWidth(), c.cellW);
        EXPECT_EQ(label->itemHeight(), c.cellH);
        // The high-resolution map at scale 2: still a 12 x 1 grid.
        EXPECT_EQ(label->itemsPerRow(), 12u);
        EXPECT_EQ(label->itemsPerColumn(), 1u);
        EXPECT_EQ(label->contentSizeInPixels().width, 4.0f * float(c.cellW));
        EXPECT_EQ(label->contentSizeInPixels().height, float(c.cellH));
        EXPECT_EQ(label->contentSize().width, c.pointsW);
        EXPECT_EQ(label->contentSize().height, c.pointsH);
        EXPECT_EQ(label->quadsToDraw(), 4u);

        // Quad i stands i cells to the right; '.' is cell 0, '5' cell 7.
        const vxV3F_C4B_T2F_Quad* quads = label->textureAtlas()->quads();
        const float W = float(label->texture()->pixelsWide());
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(quads[i].bl.vertices.x, float(i * c.cellW));
            EXPECT_EQ(quads[i].tr.vertices.x, float((i + 1) * c.cellW));
            EXPECT_EQ(quads[i].tl.vertices.y, float(c.cellH));
        }
        const uint32_t cells[] = {3, 4, 0, 7};
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(quads[i].tl.texCoords.u, (2.0f * float(cells[i] * c.cellW) + 1.0f) / (2.0f * W)) << i;
    }
}

TEST_F(LabelAtlas, TheAtlasGrowsToALongerTextAndNeverShrinks) {
    writeCharMap("digits.png", 12, 1, 16, 24);
    VXLabelAtlas* label = VXLabelAtlas::labelWithString("00", "digits.png", 16, 24, '.');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textureAtlas()->capacity(), 2u);

    label->setString("01234");
    EXPECT_EQ(label->textureAtlas()->capacity(), 5u);
    EXPECT_EQ(label->quadsToDraw(), 5u);
    EXPECT_EQ(label->contentSize().width, 80.0f);

    label->setString("9");
    EXPECT_EQ(label->textureAtlas()->capacity(), 5u);
    EXPECT_EQ(label->quadsToDraw(), 1u);
    EXPECT_EQ(label->contentSize().width, 16.0f);
    EXPECT_EQ(label->contentSize().height, 24.0f);

    // An empty text draws nothing and has no width.
    label->setString("");
    EXPECT_EQ(label->quadsToDraw(), 0u);
    EXPECT_EQ(label->contentSize().width, 0.0f);

    // The length counts characters: two of "é" are two quads, read from the
    // first two bytes of the text.
    label->setString("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(label->quadsToDraw(), 2u);

    // More characters than 16-bit indices reach: the atlas grows to them
    // all, and a character of each run of 16,384 quads is drawn where it
    // stands ('1', '2' and '3' among '0's).
    VXLogCapture log;
    std::string text(40000, '0');
    const uint32_t marked[] = {5, 20000, 39999};
    for (uint32_t k = 0; k < 3; ++k) text[marked[k]] = char('1' + k);
    label->setString(text);
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(label->textureAtlas()->capacity(), 40000u);
    EXPECT_EQ(label->quadsToDraw(), 40000u);
    EXPECT_EQ(label->contentSize().width, 640000.0f);
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(marked[k]);
        // The marked character's cell at x 100, its neighbours beside it.
        label->setPosition(CGPointMake(100.0f - float(marked[k]) * 16.0f, 100));
        drawTree(label);
        EXPECT_TRUE(vxNoGLError());
        EXPECT_TRUE(vxRegionIs(100, 100, 16, 24, vxCellColor(3 + k), 0));  // '.' is cell 0
        if (marked[k] > 0) {
            EXPECT_TRUE(vxRegionIs(84, 100, 16, 24, vxCellColor(2), 0));
        }
        if (marked[k] < 39999) {
            EXPECT_TRUE(vxRegionIs(116, 100, 16, 24, vxCellColor(2), 0));
        }
    }
}

TEST_F(LabelAtlas, ACharacterBelowTheStartWrapsBeyondTheGrid) {
    writeCharMap("digits.png", 12, 1, 16, 24);
    // '-' is one below '.': cell 255, column 3 of row 21.
    VXLabelAtlas* label = VXLabelAtlas::labelWithString("-", "digits.png", 16, 24, '.');
    ASSERT_NE(label, nullptr);
    const vxV3F_C4B_T2F_Quad& q = label->textureAtlas()->quads()[0];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, (2.0f * 3 * 16 + 1) / 512.0f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, (2.0f * 21 * 24 + 1) / 64.0f);
    EXPECT_GT(q.tl.texCoords.v, 1.0f);
}

TEST_F(LabelAtlas, ColourOpacityAndBlending) {
    writeCharMap("digits.png", 12, 1, 16, 24);
    VXLabelAtlas* label = VXLabelAtlas::labelWithString("0", "digits.png", 16, 24, '.');
    ASSERT_NE(label, nullptr);
    // A PNG with alpha comes premultiplied: the default blend, colours
    // modified by opacity.
    ASSERT_TRUE(label->texture()->hasPremultipliedAlpha());
    EXPECT_TRUE(label->doesOpacityModifyRGB());
    EXPECT_EQ(label->blendFunc().src, GLenum(GL_ONE));
    EXPECT_EQ(label->blendFunc().dst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(label->opacity(), 255);
    EXPECT_EQ(label->color(), vxWHITE);

    label->setColor(vxc3(255, 128, 0));
    label->setOpacity(128);
    EXPECT_EQ(label->color(), vxc3(255, 128, 0));
    EXPECT_EQ(label->opacity(), 128);

    // Drawn over black: (128, 64, 0) at alpha 128 times the cell's white.
    VXLabelAtlas* white = VXLabelAtlas::labelWithString("9", "digits.png", 16, 24, '.');  // '9' = cell 11
    ASSERT_NE(white, nullptr);
    white->setColor(vxc3(255, 128, 0));
    white->setOpacity(128);
    drawTree(white);
    EXPECT_TRUE(vxPixelNear(8, 12, VXRGBA{128, 64, 0, 128}, 2));
    EXPECT_TRUE(vxNoGLError());

    // Without the modification the colour is kept as set, and reading it
    // gives the drawn one.
    white->setOpacityModifyRGB(false);
    EXPECT_EQ(white->color(), vxc3(255, 128, 0));
    white->setOpacity(255);
    drawTree(white);
    EXPECT_TRUE(vxPixelNear(8, 12, VXRGBA{255, 128, 0, 255}, 2));

    // A texture without premultiplied alpha switches to source-alpha
    // blending and a plain colour.
    VXRef<VXTexture2D> plain = blankTexture(256, 32);
    label->setTexture(plain);
    EXPECT_EQ(label->texture(), plain.get());
    EXPECT_FALSE(label->doesOpacityModifyRGB());
    EXPECT_EQ(label->blendFunc().src, GLenum(GL_SRC_ALPHA));
}

TEST_F(LabelAtlas, ADrawnTextShowsItsCells) {
    writeCharMap("digits.png", 12, 1, 16, 24);
    VXLabelAtlas* label = VXLabelAtlas::labelWithString("0/.8", "digits.png", 16, 24, '.');
    ASSERT_NE(label, nullptr);
    label->setPosition(CGPointMake(10, 20));
    drawTree(label);
    const uint32_t cells[] = {2, 1, 0, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(vxPixelNear(10 + 16 * i + 8, 20 + 12, vxCellColor(cells[i]), 2)) << "character " << i;
    // Only the quads of the text: nothing right of it or above it.
    EXPECT_EQ(vxCountPixels(10 + 64, 20, 40, 24, VXRGBA{0, 0, 0, 0}, 0), 40 * 24);
    EXPECT_EQ(vxCountPixels(10, 20 + 24, 64, 10, VXRGBA{0, 0, 0, 0}, 0), 64 * 10);

    // Fewer quads after a shorter text: the old cells vanish.
    label->setString("8");
    beginSceneDrawing();
    label->visit();
    // The draw leaves the colour array on and the default blend in place.
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    endSceneDrawing();
    EXPECT_TRUE(vxPixelNear(18, 32, vxCellColor(10), 2));
    EXPECT_TRUE(vxPixelNear(34, 32, VXRGBA{0, 0, 0, 0}, 0));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(LabelAtlas, RefusedMapsAndCells) {
    writeCharMap("digits.png", 12, 1, 16, 24);
    {
        VXLogCapture log;
        EXPECT_EQ(VXLabelAtlas::labelWithString("0", "missing.png", 16, 24, '.'), nullptr);
        EXPECT_TRUE(log.contains("vexel: Could not open file: "));
        EXPECT_EQ(log.count("vexel: Could not initialize VXAtlasNode. Invalid Texture"), 1u);
    }
    struct Cell {
        uint32_t w, h;
    };
    // No size, wider than the 192 x 24 image, or too large for any float
    // product to fit.
    const Cell refused[] = {{0, 24}, {16, 0}, {193, 24}, {0xFFFFFFFFu, 24}};
    for (const Cell& c : refused) {
        VXLogCapture log;
        EXPECT_EQ(VXLabelAtlas::labelWithString("0", "digits.png", c.w, c.h, '.'), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // The whole image as one cell is accepted.
    VXLabelAtlas* one = VXLabelAtlas::labelWithString("..", "digits.png", 192, 24, '.');
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->itemsPerRow(), 1u);
}

TEST_F(LabelAtlas, CellsTallerThanTheImageReadRowsBelowIt) {
    // 160 x 24 on a 256 x 32 texture, cells 16 x 32: ten to a row, no whole
    // row. The label is made, and its quads take the texture coordinates
    // of their cells wherever those fall.
    writeCharMap("map160x24.png", 10, 1, 16, 24);
    VXLogCapture log;
    VXLabelAtlas* label = VXLabelAtlas::labelWithString("0", "map160x24.png", 16, 32, '.');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_EQ(label->itemsPerRow(), 10u);
    EXPECT_EQ(label->itemsPerColumn(), 0u);
    EXPECT_EQ(label->contentSizeInPixels().width, 16.0f);
    EXPECT_EQ(label->contentSizeInPixels().height, 32.0f);
    EXPECT_EQ(label->quadsToDraw(), 1u);
    // '0' from '.' is cell 2: column 2, row 0.
    ASSERT_EQ(label->texture()->pixelsWide(), 256u);
    ASSERT_EQ(label->texture()->pixelsHigh(), 32u);
    const vxV3F_C4B_T2F_Quad& q = label->textureAtlas()->quads()[0];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, (2.0f * 2.0f * 16.0f + 1.0f) / (2.0f * 256.0f));
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 1.0f / (2.0f * 32.0f));
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 65.0f / 512.0f + 30.0f / 512.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 1.0f / 64.0f + 62.0f / 64.0f);
    EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, 16, 32));
    // A second character, '9' (cell 11), lies in the row below the image.
    label->setString("09");
    const vxV3F_C4B_T2F_Quad& q1 = label->textureAtlas()->quads()[1];
    EXPECT_FLOAT_EQ(q1.tl.texCoords.u, (2.0f * 1.0f * 16.0f + 1.0f) / (2.0f * 256.0f));
    EXPECT_FLOAT_EQ(q1.tl.texCoords.v, (2.0f * 1.0f * 32.0f + 1.0f) / (2.0f * 32.0f));
}

TEST_F(LabelAtlas, TheBaseNodeIsAbstract) {
    writeCharMap("digits.png", 12, 1, 16, 24);
    VXAtlasNode* node = VXAtlasNode::atlasWithTileFile("digits.png", 16, 24, 3);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->quadsToDraw(), 3u);
    EXPECT_EQ(node->textureAtlas()->capacity(), 3u);
    try {
        node->updateAtlasValues();
        ADD_FAILURE() << "no exception";
    } catch (const VXException& e) {
        EXPECT_EQ(e.name(), "VXAtlasNode:Abstract");
        EXPECT_EQ(e.reason(), "updateAtlasValue not overriden");
    }
    // A label is a label to whoever asks.
    VXLabelAtlas* label = VXLabelAtlas::labelWithString("0", "digits.png", 16, 24, '.');
    VXNode* asNode = label;
    auto* protocol = dynamic_cast<VXLabelProtocol*>(asNode);
    ASSERT_NE(protocol, nullptr);
    protocol->setCString("00");
    EXPECT_EQ(label->string(), "00");
}

}  // namespace
