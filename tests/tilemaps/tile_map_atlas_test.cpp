// The TGA tile-map atlas: the slots of the non-empty cells, texture
// rectangles and vertices, cells read and changed, the refusals, content
// sizes at both scales, and what a viewer sees of a drawn map.
#include <gtest/gtest.h>

#include "tileMapFixture.h"

namespace {

using TileMapAtlas = TileMapFixture;

// A map of w x h cells, all empty but the given ones (bottom row first).
std::vector<vxColor3B> cellsOf(int w, int h, std::initializer_list<std::pair<vxGridSize, vxColor3B>> set) {
    std::vector<vxColor3B> cells(size_t(w) * h);
    for (const auto& s : set) cells[size_t(s.first.x + s.first.y * w)] = s.second;
    return cells;
}

TEST_F(TileMapAtlas, SlotsRunColumnByColumnBottomToTop) {
    writeTileset("tiles.png", 8, 8, 32, 32);  // 256 x 256
    writeTGAMap("map.tga", 4, 3,
                cellsOf(4, 3, {{vxg(3, 1), vxc3(10, 1, 2)}, {vxg(0, 2), vxc3(2, 0, 0)}, {vxg(0, 0), vxc3(1, 0, 0)}}));
    VXTileMapAtlas* map = VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", 32, 32);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->itemsToRender(), 3);
    EXPECT_EQ(map->textureAtlas()->capacity(), 3u);
    EXPECT_EQ(map->textureAtlas()->totalQuads(), 3u);
    EXPECT_EQ(map->quadsToDraw(), 3u);
    const std::map<std::string, int32_t> expected = {{"0,0", 0}, {"0,2", 1}, {"3,1", 2}};
    EXPECT_EQ(*map->posToAtlasIndex(), expected);

    // Red 10 on 8 tiles a row: column 2, row 1, half a texel inside.
    const vxV3F_C4B_T2F_Quad& q = map->textureAtlas()->quads()[2];
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 129.0f / 512.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 191.0f / 512.0f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 65.0f / 512.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 127.0f / 512.0f);
    EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, 96, 32));
    EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, 128, 64));
    EXPECT_EQ(q.bl.vertices.z, 0.0f);
    EXPECT_TRUE(CGSizeEqualToSize(map->contentSizeInPixels(), CGSizeMake(128, 96)));
}

TEST_F(TileMapAtlas, ACellsQuadAndItsDrawing) {
    writeTileset("tiles.png", 4, 2, 32, 32);  // 8 tiles
    // Red 9 names a tile the image doesn't have: it draws nothing.
    writeTGAMap("map.tga", 4, 3,
                cellsOf(4, 3, {{vxg(2, 1), vxc3(5, 0, 0)}, {vxg(0, 0), vxc3(1, 0, 0)}, {vxg(3, 2), vxc3(9, 0, 0)}}));
    VXTileMapAtlas* map = VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", 32, 32);
    ASSERT_NE(map, nullptr);
    const vxV3F_C4B_T2F_Quad& q = map->textureAtlas()->quads()[1];
    EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, 64, 32));
    EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, 96, 64));

    drawTree(map);
    EXPECT_TRUE(vxPixelNear(16, 16, vxTileColor(1), 0));
    EXPECT_TRUE(vxPixelNear(80, 48, vxTileColor(5), 0));
    // Every pixel of a tile is its own.
    EXPECT_TRUE(vxRegionIs(64, 32, 32, 32, vxTileColor(5), 0));
    EXPECT_TRUE(vxPixelNear(112, 80, VXRGBA{0, 0, 0, 0}, 0));
    EXPECT_EQ(vxCountPixels(0, 0, 480, 320, VXRGBA{0, 0, 0, 0}, 0), 480 * 320 - 2 * 32 * 32);

    // Another tile for a cell; green and blue come back as written.
    map->setTile(vxc3(6, 7, 8), vxg(2, 1));
    EXPECT_EQ(map->tileAt(vxg(2, 1)), vxc3(6, 7, 8));
    drawTree(map);
    EXPECT_TRUE(vxPixelNear(80, 48, vxTileColor(6), 0));

    // Released: the quads still draw, the map is gone.
    map->releaseMap();
    EXPECT_EQ(map->tgaInfo(), nullptr);
    EXPECT_EQ(map->posToAtlasIndex(), nullptr);
    EXPECT_VXASSERT(map->tileAt(vxg(0, 0)), "tgaInfo must not be nil");
    EXPECT_VXASSERT(map->updateAtlasValues(), "tgaInfo must be non-nil");
    drawTree(map);
    EXPECT_TRUE(vxPixelNear(80, 48, vxTileColor(6), 0));
}

TEST_F(TileMapAtlas, CellsReadAndChangedWithinTheirRules) {
    writeTileset("tiles.png", 4, 2, 16, 16);
    writeTGAMap("map.tga", 3, 2, cellsOf(3, 2, {{vxg(1, 1), vxc3(2, 20, 30)}}));
    VXTileMapAtlas* map = VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", 16, 16);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->tileAt(vxg(1, 1)), vxc3(2, 20, 30));
    EXPECT_EQ(map->tileAt(vxg(0, 0)), vxc3(0, 0, 0));

    EXPECT_VXASSERT(map->setTile(vxc3(0, 1, 1), vxg(1, 1)), "R component must be non 0");
    EXPECT_VXASSERT(map->setTile(vxc3(1, 1, 1), vxg(0, 2)), "Invalid position.y");
    EXPECT_VXASSERT(map->setTile(vxc3(1, 1, 1), vxg(3, 0)), "Invalid position.x");
    EXPECT_VXASSERT(map->tileAt(vxg(-1, 0)), "Invalid position.x");
    EXPECT_VXASSERT(map->tileAt(vxg(0, -1)), "Invalid position.y");

    // An empty cell stays empty.
    VXLogCapture log;
    map->setTile(vxc3(3, 0, 0), vxg(0, 0));
    EXPECT_EQ(log.count("vexel: Value.r must be non 0."), 1u);
    EXPECT_EQ(map->tileAt(vxg(0, 0)), vxc3(0, 0, 0));
    EXPECT_EQ(map->textureAtlas()->totalQuads(), 1u);
}

TEST_F(TileMapAtlas, MapFilesItCannotUseRaise) {
    writeTileset("tiles.png", 4, 2, 16, 16);
    writeTGAMap("deep.tga", 2, 2, std::vector<vxColor3B>(4, vxc3(1, 0, 0)), 32);
    writeFile("short.tga", "not a TGA file");
    for (const char* file : {"missing.tga", "deep.tga", "short.tga", "../outside.tga"}) {
        SCOPED_TRACE(file);
        VXLogCapture quiet;
        bool raised = false;
        try {
            VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", file, 16, 16);
        } catch (const VXException& e) {
            raised = true;
            EXPECT_EQ(e.name(), "TileMapAtlasLoadTGA");
            EXPECT_EQ(e.reason(), "TileMapAtas cannot load TGA file");
        }
        EXPECT_TRUE(raised);
    }
    EXPECT_VXASSERT(VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "", 16, 16), "file must be non-nil");

    // A tile image that can't be had, or cells that don't fit it: no node.
    writeTGAMap("map.tga", 2, 2, std::vector<vxColor3B>(4, vxc3(1, 0, 0)));
    VXLogCapture log;
    EXPECT_EQ(VXTileMapAtlas::tileMapAtlasWithTileFile("nothing.png", "map.tga", 16, 16), nullptr);
    EXPECT_EQ(VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", 0, 16), nullptr);
    EXPECT_EQ(VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", -16, 16), nullptr);
}

// A map's non-empty cells are what it costs, however small its file: one of
// more than kMaxTileMapAtlasTiles is refused with one line, before its atlas
// is made; empty cells count for nothing.
TEST_F(TileMapAtlas, AMapOfMoreTilesThanAMapMayHaveIsRefusedWithOneLine) {
    writeTileset("tiles.png", 4, 2, 16, 16);
    struct Case {
        int w, h;
        uint32_t filled;  // the first cells, the rest empty
        bool made;
    } cases[] = {{128, 128, 16384, true}, {200, 200, 16384, true}, {129, 128, 16512, false}, {200, 200, 16385, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ", " << c.filled);
        std::vector<vxColor3B> cells(size_t(c.w) * size_t(c.h));
        for (uint32_t i = 0; i < c.filled; ++i) cells[i] = vxc3(1, 0, 0);
        writeTGAMap("big.tga", c.w, c.h, cells);
        VXLogCapture log;
        VXTileMapAtlas* map = VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "big.tga", 16, 16);
        EXPECT_EQ(map != nullptr, c.made);
        if (map) {
            EXPECT_EQ(map->textureAtlas()->totalQuads(), c.filled);
            EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        } else {
            EXPECT_EQ(log.lines, std::vector<std::string>{vxFormat(
                                     "vexel: VXTileMapAtlas: big.tga has %u tiles, more than the 16384 a map may have",
                                     c.filled)});
        }
        pool_.drain();
    }
}

TEST_F(TileMapAtlas, TilesTallerThanTheImageMakeAMapThatDrawsNothing) {
    // 128 x 32 pixels in tiles 32 x 64: four to a row, no whole row, so no
    // red value names a tile the image has.
    writeTileset("tiles.png", 4, 1, 32, 32);
    writeTGAMap("map.tga", 2, 1, cellsOf(2, 1, {{vxg(0, 0), vxc3(1, 0, 0)}, {vxg(1, 0), vxc3(6, 0, 0)}}));
    VXLogCapture log;
    VXTileMapAtlas* map = VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", 32, 64);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_EQ(map->itemsPerRow(), 4u);
    EXPECT_EQ(map->itemsPerColumn(), 0u);
    EXPECT_EQ(map->textureAtlas()->totalQuads(), 2u);
    EXPECT_TRUE(CGSizeEqualToSize(map->contentSizeInPixels(), CGSizeMake(64, 64)));
    drawTree(map);
    EXPECT_EQ(vxCountPixels(0, 0, 480, 320, VXRGBA{0, 0, 0, 0}, 0), 480 * 320);
}

TEST_F(TileMapAtlas, ContentSizeAtBothScales) {
    writeTileset("tiles.png", 4, 4, 16, 16);
    writeTileset("tiles-hd.png", 4, 4, 32, 32);
    writeTGAMap("map.tga", 10, 10, std::vector<vxColor3B>(100, vxc3(1, 0, 0)));
    struct Case {
        float scale;
        float pixels, points;
    } cases[] = {{1.0f, 160, 160}, {2.0f, 320, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        VXScaleGuard scale(c.scale);
        VXLogCapture quiet;
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        VXTileMapAtlas* map = VXTileMapAtlas::tileMapAtlasWithTileFile("tiles.png", "map.tga", 16, 16);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(CGSizeEqualToSize(map->contentSizeInPixels(), CGSizeMake(c.pixels, c.pixels)));
        EXPECT_TRUE(CGSizeEqualToSize(map->contentSize(), CGSizeMake(c.points, c.points)));
        EXPECT_EQ(map->textureAtlas()->totalQuads(), 100u);
    }
}

}  // namespace
