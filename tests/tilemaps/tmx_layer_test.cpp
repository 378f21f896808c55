// TMX layers drawn: orthogonal, isometric and hexagonal placement read back
// at tile centres, tile edges without bleeding, tiles set and removed by
// GID, tile sprites, vertex z with its alpha test, the atlas's room, layers
// of more tiles than 16-bit indices reach, and the tiled map's layers,
// groups and properties.
#include <gtest/gtest.h>

#include "tileMapFixture.h"
#include "GL/vxGLU.h"

namespace {

class TMXLayerTest : public TileMapFixture {
protected:
    // A map of w x h tiles of tw x th pixels over a 4 x 3 tileset of the
    // same tiles (GIDs 1 to 12), one layer "ground" of the GIDs.
    VXTMXTiledMap* makeMap(const std::string& orientation, int w, int h, int tw, int th,
                           const std::vector<uint32_t>& gids, const std::string& layerAttributes = "",
                           const std::string& layerInside = "") {
        writeTileset("tiles.png", 4, 3, uint32_t(tw), uint32_t(th));
        writeFile("map.tmx", vxMapDocument(orientation, w, h, tw, th,
                                           vxTilesetElement("tiles", 1, tw, th, "tiles.png") +
                                               vxLayerElement("ground", w, h, gids, VXTileEncoding::Base64,
                                                              layerAttributes, layerInside)));
        return VXTMXTiledMap::tiledMapWithTMXFile("map.tmx");
    }

    // GIDs 1, 2, 3, ... cycling through the tileset's twelve tiles.
    static std::vector<uint32_t> countingGIDs(int n) {
        std::vector<uint32_t> g(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) g[size_t(i)] = uint32_t(i % 12) + 1;
        return g;
    }

    static vxV3F_C4B_T2F_Quad quadAt(VXTMXLayer* layer, uint32_t slot) { return layer->textureAtlas()->quads()[slot]; }
};

TEST_F(TMXLayerTest, OrthogonalTilesAtTheirCentresWithoutBleeding) {
    VXTMXTiledMap* map = makeMap("orthogonal", 5, 4, 32, 32, countingGIDs(20));
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 20u);
    EXPECT_TRUE(CGSizeEqualToSize(layer->contentSizeInPixels(), CGSizeMake(160, 128)));
    drawTree(map);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(::testing::Message() << "tile " << x << ", " << y);
            const VXRGBA c = vxTileColor(uint32_t(x + 5 * y) % 12);
            // Row 0 is the top row.
            const int left = x * 32, bottom = (4 - y - 1) * 32;
            EXPECT_TRUE(vxPixelNear(left + 16, bottom + 16, c, 0));
            // The outermost pixels of the tile are its own: no neighbour of
            // the image bleeds in.
            EXPECT_TRUE(vxRegionIs(left, bottom, 32, 1, c, 0));
            EXPECT_TRUE(vxRegionIs(left, bottom + 31, 32, 1, c, 0));
            EXPECT_TRUE(vxRegionIs(left, bottom, 1, 32, c, 0));
            EXPECT_TRUE(vxRegionIs(left + 31, bottom, 1, 32, c, 0));
        }
    }
    EXPECT_TRUE(vxRegionIs(160, 0, 320, 320, VXRGBA{0, 0, 0, 0}));
    // Quads run row by row from the top row.
    EXPECT_EQ(layer->atlasIndexArray()->count, 20u);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(layer->atlasIndexArray()->items[i], i);

    // The placements of a larger layer.
    VXTMXTiledMap* big = makeMap("orthogonal", 10, 10, 32, 32, countingGIDs(100));
    ASSERT_NE(big, nullptr);
    VXTMXLayer* l = big->layerNamed("ground");
    EXPECT_TRUE(vxNear2(l->positionAt(CGPointMake(0, 0)).x, l->positionAt(CGPointMake(0, 0)).y, 0, 288));
    EXPECT_TRUE(vxNear2(l->positionAt(CGPointMake(9, 9)).x, l->positionAt(CGPointMake(9, 9)).y, 288, 0));
    EXPECT_TRUE(CGSizeEqualToSize(l->contentSizeInPixels(), CGSizeMake(320, 320)));
}

TEST_F(TMXLayerTest, IsometricTilesAtTheirCentres) {
    // 3 x 3 tiles of 64 x 32: each quad is its whole tile, and later rows
    // are drawn over the ones above.
    VXTMXTiledMap* map = makeMap("isometric", 3, 3, 64, 32, countingGIDs(9));
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    drawTree(map);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(::testing::Message() << "tile " << x << ", " << y);
            const CGPoint p = layer->positionAt(CGPointMake(float(x), float(y)));
            EXPECT_TRUE(vxNear2(p.x, p.y, 32.0f * float(3 + x - y - 1), 16.0f * float(2 * 3 - x - y - 2)));
            EXPECT_TRUE(vxPixelNear(int(p.x) + 32, int(p.y) + 16, vxTileColor(uint32_t(x + 3 * y)), 0));
        }
    }

    VXTMXTiledMap* big = makeMap("isometric", 10, 10, 64, 32, countingGIDs(100));
    ASSERT_NE(big, nullptr);
    VXTMXLayer* l = big->layerNamed("ground");
    EXPECT_TRUE(vxNear2(l->positionAt(CGPointMake(0, 0)).x, l->positionAt(CGPointMake(0, 0)).y, 288, 288));
    EXPECT_TRUE(vxNear2(l->positionAt(CGPointMake(9, 0)).x, l->positionAt(CGPointMake(9, 0)).y, 576, 144));
}

TEST_F(TMXLayerTest, HexagonalTilesAtTheirCentres) {
    VXTMXTiledMap* map = makeMap("hexagonal", 4, 3, 32, 32, countingGIDs(12));
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    // Odd columns hang half a tile lower: up by one tile to see them all.
    map->setPosition(CGPointMake(0, 32));
    drawTree(map);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(::testing::Message() << "tile " << x << ", " << y);
            const CGPoint p = layer->positionAt(CGPointMake(float(x), float(y)));
            EXPECT_TRUE(vxNear2(p.x, p.y, 24.0f * float(x), 32.0f * float(3 - y - 1) - (x % 2 ? 16.0f : 0.0f)));
            EXPECT_TRUE(vxPixelNear(int(p.x) + 16, int(p.y) + 32 + 16, vxTileColor(uint32_t(x + 4 * y)), 0));
        }
    }

    VXTMXTiledMap* big = makeMap("hexagonal", 10, 10, 32, 32, countingGIDs(100));
    ASSERT_NE(big, nullptr);
    VXTMXLayer* l = big->layerNamed("ground");
    EXPECT_TRUE(vxNear2(l->positionAt(CGPointMake(1, 0)).x, l->positionAt(CGPointMake(1, 0)).y, 24, 272));
    EXPECT_TRUE(vxNear2(l->positionAt(CGPointMake(2, 0)).x, l->positionAt(CGPointMake(2, 0)).y, 48, 288));
}

// A layer draws only the rows in view once its atlas is uploaded: whatever
// the transform and projection, that frame is the frame of all its quads.
TEST_F(TMXLayerTest, DrawingTheRowsInViewShowsWhatDrawingAllShows) {
    struct Case {
        const char* name;
        const char* orientation;
        float x, y, rotation, scale;
        bool perspective, automaticZ;
    } cases[] = {
        {"ortho scrolled", "orthogonal", -40, -300, 0, 1, false, false},
        {"ortho turned and shrunk", "orthogonal", 200, -100, 30, 0.4f, false, false},
        {"ortho in perspective", "orthogonal", -20, -200, 0, 1, true, false},
        {"ortho with depth", "orthogonal", -20, -200, 0, 1, true, true},
        {"hex scrolled", "hexagonal", -60, -250, 0, 1, false, false},
        {"iso scrolled", "isometric", -300, -200, 0, 1, false, false},
        {"iso turned in perspective", "isometric", -100, -300, -20, 0.8f, true, true},
        {"nothing in view", "orthogonal", 2000, 2000, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        const bool iso = std::string(c.orientation) == "isometric";
        VXTMXTiledMap* map = makeMap(c.orientation, 24, 48, iso ? 32 : 16, 16, countingGIDs(24 * 48), "",
                                     c.automaticZ ? "<properties><property name=\"vx_vertexz\" value=\"automatic\"/>"
                                                    "</properties>\n  "
                                                  : "");
        ASSERT_NE(map, nullptr);
        VXTMXLayer* layer = map->layerNamed("ground");
        VXNode* parent = VXNode::node();
        parent->addChild(map);
        map->setPosition(CGPointMake(c.x, c.y));
        parent->setRotation(c.rotation);
        parent->setScale(c.scale);
        // A tile from a row out of view, moved into it, upright and at its
        // size on the screen.
        VXSprite* moved = layer->tileAt(CGPointMake(3, 0));
        ASSERT_NE(moved, nullptr);
        moved->setPosition(map->convertToNodeSpace(CGPointMake(100, 150)));
        moved->setRotation(-c.rotation);
        moved->setScale(1.0f / c.scale);

        std::vector<uint8_t> frames[2];
        for (std::vector<uint8_t>& frame : frames) {
            beginSceneDrawing();
            if (c.perspective) {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                vexel::gluPerspective(60.0f, 480.0f / 320.0f, 0.5f, 1500.0f);
                glMatrixMode(GL_MODELVIEW);
                vexel::gluLookAt(240.0f, 160.0f, 320.0f / 1.1566f, 240.0f, 160.0f, 0.0f, 0.0f, 1.0f, 0.0f);
            }
            parent->visit();
            endSceneDrawing();
            frame = vxReadPixels(0, 0, 480, 320);
        }
        EXPECT_EQ(frames[0], frames[1]);
        // The moved tile shows where it went.
        // With the map out of view the moved tile is all that is drawn (in
        // view, it lies under the rows after its own).
        if (std::string(c.name) == "nothing in view") {
            EXPECT_TRUE(vxPixelNear(108, 158, vxTileColor(3), 0));
            EXPECT_EQ(vxCountPixels(0, 0, 480, 320, VXRGBA{0, 0, 0, 0}, 0), 480 * 320 - 16 * 16);
        }
    }
}

TEST_F(TMXLayerTest, LayerOffsets) {
    VXTMXTiledMap* map = makeMap("orthogonal", 2, 2, 32, 32, countingGIDs(4), " x=\"1\" y=\"2\"");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(CGPointEqualToPoint(map->layerNamed("ground")->positionInPixels(), CGPointMake(32, -64)));

    map = makeMap("isometric", 2, 2, 64, 32, countingGIDs(4), " x=\"1\" y=\"2\"");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(CGPointEqualToPoint(map->layerNamed("ground")->positionInPixels(), CGPointMake(-32, -48)));

    // Hexagonal maps take no offset: it is logged and the layer stays put.
    VXLogCapture log;
    map = makeMap("hexagonal", 2, 2, 32, 32, countingGIDs(4), " x=\"1\" y=\"0\"");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(log.count("offset for hexagonal map not implemented yet"), 1u);
    EXPECT_TRUE(CGPointEqualToPoint(map->layerNamed("ground")->positionInPixels(), CGPointZero));
}

TEST_F(TMXLayerTest, TilesSetAndRemovedByGID) {
    // Row 0: 1 0 3 ; row 1: 0 5 0.
    VXTMXTiledMap* map = makeMap("orthogonal", 3, 2, 32, 32, {1, 0, 3, 0, 5, 0});
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    VXTextureAtlas* atlas = layer->textureAtlas();
    EXPECT_EQ(atlas->totalQuads(), 3u);
    EXPECT_EQ(layer->minGID(), 1u);
    EXPECT_EQ(layer->maxGID(), 5u);

    // The same GID again, or 0 on an empty tile: nothing.
    layer->setTileGID(3, CGPointMake(2, 0));
    layer->setTileGID(0, CGPointMake(1, 0));
    EXPECT_EQ(atlas->totalQuads(), 3u);

    // A tile where there was none: its quad goes between its neighbours.
    layer->setTileGID(7, CGPointMake(1, 0));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 0)), 7u);
    EXPECT_EQ(atlas->totalQuads(), 4u);
    const uint32_t order[] = {0, 1, 2, 4};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(layer->atlasIndexArray()->items[i], order[i]);
    // Replaced, and removed.
    layer->setTileGID(9, CGPointMake(0, 0));
    layer->removeTileAt(CGPointMake(2, 0));
    layer->setTileGID(0, CGPointMake(1, 1));
    EXPECT_EQ(atlas->totalQuads(), 2u);
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(2, 0)), 0u);
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 1)), 0u);

    drawTree(map);
    EXPECT_TRUE(vxPixelNear(16, 48, vxTileColor(8), 0));
    EXPECT_TRUE(vxPixelNear(48, 48, vxTileColor(6), 0));
    EXPECT_TRUE(vxPixelNear(80, 48, VXRGBA{0, 0, 0, 0}, 0));
    EXPECT_TRUE(vxPixelNear(48, 16, VXRGBA{0, 0, 0, 0}, 0));

    // No upper bound: a GID past the twelve tiles of the image is taken.
    layer->setTileGID(13, CGPointMake(0, 0));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(0, 0)), 13u);
    EXPECT_EQ(atlas->totalQuads(), 2u);

    // The refusals.
    EXPECT_VXASSERT(layer->tileGIDAt(CGPointMake(3, 0)), "TMXLayer: invalid position");
    EXPECT_VXASSERT(layer->tileAt(CGPointMake(0, -1)), "TMXLayer: invalid position");
    EXPECT_VXASSERT(layer->addChild(VXSprite::node(), 0, 0),
                    "addChild: is not supported on VXTMXLayer. Instead use setTileGID:at:/tileAt:");
    EXPECT_VXASSERT(layer->removeChild(VXSprite::node(), true), "Tile does not belong to TMXLayer");
}

// A map as an editor saves it: a newer version, attributes this reader does
// not know, zlib-compressed tile data, and flipped tiles whose GIDs carry the
// flip bits in their three highest bits.
TEST_F(TMXLayerTest, GIDsWithAnEditorsFlipBitsAreKeptAndDrawnFromTheirRectangles) {
    writeTileset("tiles.png", 4, 4, 16, 16);  // 64 x 64: GIDs 1 to 16
    const std::vector<uint32_t> gids = {0x80000001u, 0x40000002u, 0x20000003u, 0xA0000004u, 4, 0};
    writeFile("edited.tmx",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
              "width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"2\" "
              "nextobjectid=\"1\">\n"
              " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"16\" "
              "columns=\"4\">\n  <image source=\"tiles.png\" width=\"64\" height=\"64\"/>\n </tileset>\n"
              " <layer id=\"1\" name=\"ground\" width=\"3\" height=\"2\">\n  " +
                  vxDataElement(vxGIDBytes(gids), VXTileEncoding::Zlib) + "\n </layer>\n</map>\n");
    VXLogCapture log;
    VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile("edited.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(log.count("vexel: TMXFormat: Unsupported TMX version: 1.10"), 1u);
    EXPECT_EQ(log.count("vexel: TMXLayer: 4 tiles of layer 'ground' have GIDs past the image of tileset 'tiles'"), 1u);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    // Every GID as the file has it, each non-empty tile with its quad.
    for (uint32_t z = 0; z < 6; ++z)
        EXPECT_EQ(layer->tileGIDAt(CGPointMake(float(z % 3), float(z / 3))), gids[z]) << z;
    ASSERT_EQ(layer->textureAtlas()->totalQuads(), 5u);
    EXPECT_EQ(layer->maxGID(), 0xA0000004u);
    // The flipped tiles' rectangles, and so their texture coordinates, lie
    // far below the image (v > 1); the plain tile's inside it.
    for (uint32_t slot = 0; slot < 5; ++slot) {
        const vxV3F_C4B_T2F_Quad q = quadAt(layer, slot);
        EXPECT_EQ(q.tl.texCoords.v > 1.0f, slot < 4) << slot;
        EXPECT_EQ(q.bl.texCoords.v > 1.0f, slot < 4) << slot;
    }
    EXPECT_TRUE(vxRectIs(layer->tileset()->rectForGID(0x40000002u), 16, float(0x40000001u / 4) * 16.0f, 16, 16));

    // Drawn: the plain tile as ever. A GID just past the image is drawn
    // from its rectangle below it, where the clamped texture shows its
    // bottom row: the tile of the same column in the last row of tiles.
    layer->setTileGID(18, CGPointMake(2, 1));
    drawTree(map);
    EXPECT_TRUE(vxRegionIs(16, 0, 16, 16, vxTileColor(3), 0));
    EXPECT_TRUE(vxRegionIs(32, 0, 16, 16, vxTileColor(13), 0));

    // As a sprite, and set and removed like any tile.
    VXSprite* flipped = layer->tileAt(CGPointMake(1, 0));
    ASSERT_NE(flipped, nullptr);
    EXPECT_TRUE(CGRectEqualToRect(flipped->textureRectInPixels(), layer->tileset()->rectForGID(0x40000002u)));
    layer->setTileGID(0x80000010u, CGPointMake(2, 1));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(2, 1)), 0x80000010u);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 6u);
    layer->setTileGID(0xC0000001u, CGPointMake(0, 0));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(0, 0)), 0xC0000001u);
    layer->removeTileAt(CGPointMake(0, 1));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(0, 1)), 0u);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 5u);
    drawTree(map);  // the far rectangles drawn again, after the edits

    // The one check a GID meets: not below the tileset's first.
    writeFile("late.tmx", vxMapDocument("orthogonal", 2, 1, 16, 16,
                                        vxTilesetElement("tiles", 17, 16, 16, "tiles.png") +
                                            vxLayerElement("ground", 2, 1, {17, 0})));
    map = VXTMXTiledMap::tiledMapWithTMXFile("late.tmx");
    ASSERT_NE(map, nullptr);
    layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_VXASSERT(layer->setTileGID(16, CGPointMake(1, 0)), "TMXLayer: invalid gid");
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 0)), 0u);
    layer->setTileGID(17 + 100000, CGPointMake(1, 0));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 0)), 100017u);
}

TEST_F(TMXLayerTest, ALayerWhoseAtlasWasSetToNone) {
    VXTMXTiledMap* map = makeMap("orthogonal", 3, 2, 32, 32, {1, 0, 3, 0, 5, 0});
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    VXSprite* five = layer->tileAt(CGPointMake(1, 1));
    ASSERT_NE(five, nullptr);
    layer->setTextureAtlas(nullptr);
    ASSERT_EQ(layer->textureAtlas(), nullptr);
    // It draws nothing, takes no new tile, and its tiles and tile sprites
    // can still go.
    drawTree(map);
    EXPECT_TRUE(vxRegionIs(0, 0, 96, 64, VXRGBA{0, 0, 0, 0}));
    layer->setTileGID(7, CGPointMake(1, 0));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 0)), 0u);
    layer->removeTileAt(CGPointMake(0, 0));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(0, 0)), 0u);
    layer->setTileGID(0, CGPointMake(1, 1));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 1)), 0u);
    EXPECT_EQ(layer->children()->count(), 0u);
    EXPECT_FALSE(layer->setupTiles());
}

TEST_F(TMXLayerTest, TileSpritesKeepTheirSlotsAsTilesComeAndGo) {
    VXTMXTiledMap* map = makeMap("orthogonal", 3, 2, 32, 32, {1, 0, 3, 0, 5, 0});
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);

    EXPECT_EQ(layer->tileAt(CGPointMake(1, 0)), nullptr);
    VXSprite* five = layer->tileAt(CGPointMake(1, 1));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(layer->tileAt(CGPointMake(1, 1)), five);
    EXPECT_EQ(five->tag(), 4);
    EXPECT_EQ(five->atlasIndex(), 2u);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 3u);
    EXPECT_TRUE(vxNear2(five->positionInPixels().x, five->positionInPixels().y, 32, 0));

    // Moved and tinted like any sprite.
    five->setPosition(CGPointMake(128, 0));
    five->setColor(vxc3(255, 255, 255));
    five->setScale(1.0f);

    // A tile inserted before it raises its slot; removing it lowers it.
    layer->setTileGID(2, CGPointMake(1, 0));
    EXPECT_EQ(five->atlasIndex(), 3u);
    layer->removeTileAt(CGPointMake(0, 0));
    EXPECT_EQ(five->atlasIndex(), 2u);

    // A new GID changes only its picture.
    layer->setTileGID(6, CGPointMake(1, 1));
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 1)), 6u);
    EXPECT_TRUE(vxRectIs(five->textureRectInPixels(), 32, 32, 32, 32));
    EXPECT_TRUE(CGPointEqualToPoint(five->position(), CGPointMake(128, 0)));

    drawTree(map);
    EXPECT_TRUE(vxPixelNear(144, 16, vxTileColor(5), 0));
    EXPECT_TRUE(vxPixelNear(48, 16, VXRGBA{0, 0, 0, 0}, 0));
    EXPECT_TRUE(vxPixelNear(48, 48, vxTileColor(1), 0));
    EXPECT_TRUE(vxPixelNear(80, 48, vxTileColor(2), 0));
    EXPECT_TRUE(vxPixelNear(16, 48, VXRGBA{0, 0, 0, 0}, 0));

    // Taken from its parent, the tile goes with it.
    five->removeFromParentAndCleanup(true);
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 1)), 0u);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 2u);
    drawTree(map);
    EXPECT_TRUE(vxPixelNear(144, 16, VXRGBA{0, 0, 0, 0}, 0));
    EXPECT_TRUE(vxPixelNear(80, 48, vxTileColor(2), 0));

    // A tile sprite removed by its tile.
    VXSprite* three = layer->tileAt(CGPointMake(2, 0));
    ASSERT_NE(three, nullptr);
    VXRef<VXSprite> held(three);
    layer->removeTileAt(CGPointMake(2, 0));
    EXPECT_EQ(three->parent(), nullptr);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 1u);
    EXPECT_EQ(layer->descendants()->count(), 0u);

    // Released: queries fail, the quads still draw.
    layer->releaseMap();
    EXPECT_VXASSERT(layer->tileGIDAt(CGPointMake(0, 0)), "TMXLayer: the tiles map has been released");
    EXPECT_VXASSERT(layer->setTileGID(1, CGPointMake(0, 0)), "TMXLayer: the tiles map has been released");
    drawTree(map);
    EXPECT_TRUE(vxPixelNear(48, 48, vxTileColor(1), 0));
}

TEST_F(TMXLayerTest, VertexZAndItsAlphaTest) {
    VXTMXTiledMap* map = makeMap("orthogonal", 2, 10, 8, 8, countingGIDs(20), "",
                                 "<properties><property name=\"vx_vertexz\" value=\"automatic\"/>"
                                 "<property name=\"vx_alpha_func\" value=\"0.5\"/></properties>\n  ");
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->useAutomaticVertexZ());
    EXPECT_FLOAT_EQ(layer->alphaFuncValue(), 0.5f);
    // Row 3: -(10 - 3).
    EXPECT_FLOAT_EQ(quadAt(layer, 6).bl.vertices.z, -7.0f);
    EXPECT_FLOAT_EQ(quadAt(layer, 0).tr.vertices.z, -10.0f);
    EXPECT_FLOAT_EQ(layer->tileAt(CGPointMake(1, 9))->vertexZ(), -1.0f);

    // A fixed value for every tile.
    map = makeMap("orthogonal", 2, 2, 8, 8, countingGIDs(4), "",
                  "<properties><property name=\"vx_vertexz\" value=\"-5\"/></properties>\n  ");
    ASSERT_NE(map, nullptr);
    layer = map->layerNamed("ground");
    EXPECT_FALSE(layer->useAutomaticVertexZ());
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(quadAt(layer, i).tl.vertices.z, -5.0f);

    // Isometric: -(W + H - (x + y)).
    map = makeMap("isometric", 3, 2, 16, 8, countingGIDs(6), "",
                  "<properties><property name=\"vx_vertexz\" value=\"automatic\"/></properties>\n  ");
    ASSERT_NE(map, nullptr);
    EXPECT_FLOAT_EQ(quadAt(map->layerNamed("ground"), 5).bl.vertices.z, -2.0f);

    // The alpha test: a faint tile (alpha 0.4) is dropped, a strong one
    // (alpha 0.8) drawn; the test is off again after the layer.
    std::vector<uint8_t> px(16 * 8 * 4);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            set(px, 16, x, y, x < 8 ? VXRGBA{255, 0, 0, 102} : VXRGBA{0, 255, 0, 204});
    std::unique_ptr<vxp::Image> img = image(16, 8, px);
    ASSERT_TRUE(img && img->writePNGToFile(dir_.file("alpha.png")));
    for (const char* func : {"0.5", "0.1"}) {
        SCOPED_TRACE(func);
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        writeFile("alpha.tmx", vxMapDocument("orthogonal", 2, 1, 8, 8,
                                             vxTilesetElement("a", 1, 8, 8, "alpha.png") +
                                                 vxLayerElement("l", 2, 1, {1, 2}, VXTileEncoding::Base64, "",
                                                                std::string("<properties><property name=\"vx_vertexz\" "
                                                                            "value=\"automatic\"/><property "
                                                                            "name=\"vx_alpha_func\" value=\"") +
                                                                    func + "\"/></properties>\n  ")));
        VXTMXTiledMap* alphaMap = VXTMXTiledMap::tiledMapWithTMXFile("alpha.tmx");
        ASSERT_NE(alphaMap, nullptr);
        drawTree(alphaMap);
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        const VXRGBA faint = vxPixelAt(4, 4);
        if (std::string(func) == "0.5") {
            EXPECT_EQ(faint.a, 0) << faint;
        } else {
            EXPECT_NEAR(faint.r, 102, 3) << faint;
        }
        EXPECT_NEAR(vxPixelAt(12, 4).g, 204, 3);
    }
}

TEST_F(TMXLayerTest, AtlasRoomGrowsAndIsBounded) {
    // A 10 x 10 layer starts with room for 36 quads; a full one grows.
    VXLogCapture log;
    VXTMXTiledMap* map = makeMap("orthogonal", 10, 10, 8, 8, countingGIDs(100));
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("ground");
    EXPECT_GE(layer->textureAtlas()->capacity(), 100u);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 100u);
    EXPECT_EQ(log.count("vexel: VXSpriteBatchNode: resizing TextureAtlas capacity from [36] to [49]."), 1u);

    std::vector<uint32_t> sparse(100, 0);
    sparse[55] = 3;
    map = makeMap("orthogonal", 10, 10, 8, 8, sparse);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->layerNamed("ground")->textureAtlas()->capacity(), 36u);

    // A large layer starts with room for the tiles it has (at least
    // VXTMXLayerLeastRoom), never more than for a third of its cells (31,501
    // here, then grown once by a third).
    struct Room {
        uint32_t tiles;
        uint32_t capacity;
    } rooms[] = {{0, VXTMXLayerLeastRoom}, {1, VXTMXLayerLeastRoom}, {5000, 5000},  {16000, 16000},
                 {18000, 18000},           {30000, 30000},           {40000, 42002}};
    for (const Room& r : rooms) {
        std::vector<uint32_t> gids(300 * 300, 0);
        for (uint32_t k = 0; k < r.tiles; ++k) gids[k * 2] = 1;
        map = makeMap("orthogonal", 300, 300, 8, 8, gids);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->layerNamed("ground"), nullptr) << r.tiles;
        EXPECT_EQ(map->layerNamed("ground")->textureAtlas()->capacity(), r.capacity) << r.tiles;
    }
}

// Layers of more tiles than 16-bit indices reach (a 128 x 128 map full
// passes the atlas's growth across 16,384; 130 x 130 and 256 x 256 hold more
// quads), in zlib data: every tile has its quad, and every one is drawn
// where it stands, one pixel a tile, the whole map in view, in the first
// frame (all quads uploaded) and the next (the range in view).
TEST_F(TMXLayerTest, LayersOfMoreTilesThan16BitIndicesReachLoadAndDrawEveryTile) {
    for (int side : {128, 130, 256}) {
        SCOPED_TRACE(side);
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        writeTileset("tiles.png", 4, 3, 1, 1);
        const uint32_t cells = uint32_t(side * side);
        writeFile("map.tmx", vxMapDocument("orthogonal", side, side, 1, 1,
                                           vxTilesetElement("tiles", 1, 1, 1, "tiles.png") +
                                               vxLayerElement("ground", side, side, countingGIDs(int(cells)),
                                                              VXTileEncoding::Zlib)));
        VXLogCapture log;
        VXTMXTiledMap* map = nullptr;
        try {
            map = VXTMXTiledMap::tiledMapWithTMXFile("map.tmx");
        } catch (const VXAssertionFailure& e) {
            ADD_FAILURE() << "assertion: " << e.what();
            continue;
        }
        ASSERT_NE(map, nullptr);
        VXTMXLayer* layer = map->layerNamed("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->textureAtlas()->totalQuads(), cells);
        EXPECT_EQ(layer->atlasIndexArray()->count, cells);
        EXPECT_FALSE(log.contains("Not enough memory"));
        // The tile at the far end, the last quad, from the last run.
        EXPECT_EQ(layer->tileGIDAt(CGPointMake(float(side - 1), float(side - 1))), (cells - 1) % 12 + 1);

        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            drawTree(map);
            EXPECT_TRUE(vxNoGLError());
            const std::vector<uint8_t> px = vxReadPixels(0, 0, side, side);
            uint32_t wrong = 0;
            for (int row = 0; row < side; ++row) {
                for (int x = 0; x < side; ++x) {
                    // Row 0 of the map is the top one.
                    const int y = side - 1 - row;
                    const uint8_t* p = &px[(size_t(row) * size_t(side) + size_t(x)) * 4];
                    if (!(VXRGBA{p[0], p[1], p[2], p[3]} == vxTileColor(uint32_t(x + side * y) % 12)) && wrong++ < 5)
                        ADD_FAILURE() << "tile " << x << ", " << y;
                }
            }
            EXPECT_EQ(wrong, 0u);
            EXPECT_TRUE(vxPixelNear(side - 1, 0, vxTileColor((cells - 1) % 12), 0));  // the far end
        }
        pool_.drain();
    }
}

TEST_F(TMXLayerTest, TheTiledMapsLayersGroupsAndProperties) {
    writeTileset("tiles.png", 8, 8, 8, 8);  // 64 tiles a tileset
    const std::string body =
        " <properties><property name=\"name\" value=\"farm\"/></properties>\n" +
        vxTilesetElement("a", 1, 8, 8, "tiles.png", 0, 0,
                         "  <tile id=\"2\"><properties><property name=\"hard\" value=\"1\"/></properties></tile>\n"
                         "  <tile id=\"3\"/>\n") +
        vxTilesetElement("b", 65, 8, 8, "tiles.png") + vxLayerElement("first", 10, 8, vxFilledGIDs(10, 8, 3)) +
        vxLayerElement("hidden", 10, 8, vxFilledGIDs(10, 8, 3), VXTileEncoding::Base64, " visible=\"0\"") +
        vxLayerElement("second", 10, 8, vxFilledGIDs(10, 8, 70)) + vxLayerElement("first", 2, 2, {1, 1, 1, 1}) +
        vxLayerElement("empty", 2, 2, {0, 0, 0, 0}) +
        " <objectgroup name=\"things\"><object name=\"o\" x=\"0\" y=\"0\"/></objectgroup>\n";
    writeFile("map.tmx", vxMapDocument("orthogonal", 10, 8, 32, 32, body));
    VXLogCapture log;
    VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile("map.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(CGSizeEqualToSize(map->mapSize(), CGSizeMake(10, 8)));
    EXPECT_TRUE(CGSizeEqualToSize(map->tileSize(), CGSizeMake(32, 32)));
    EXPECT_EQ(map->mapOrientation(), 0);
    EXPECT_TRUE(CGSizeEqualToSize(map->contentSize(), CGSizeMake(320, 256)));

    // Invisible layers get no node and use no number.
    ASSERT_EQ(map->children()->count(), 4u);
    const char* names[] = {"first", "second", "first", "empty"};
    for (int32_t n = 0; n < 4; ++n) {
        auto* layer = dynamic_cast<VXTMXLayer*>(map->getChildByTag(n));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->zOrder(), n);
        EXPECT_EQ(layer->layerName(), names[n]);
    }
    EXPECT_EQ(map->layerNamed("hidden"), nullptr);
    EXPECT_EQ(map->layerNamed("first"), map->getChildByTag(0));
    // The tileset with the largest first GID a tile reaches.
    EXPECT_EQ(map->layerNamed("first")->tileset()->name(), "a");
    EXPECT_EQ(map->layerNamed("second")->tileset()->name(), "b");
    // A layer without tiles: a warning and an empty node.
    EXPECT_EQ(log.count("vexel: Warning: TMX Layer 'empty' has no tiles"), 1u);
    EXPECT_EQ(map->layerNamed("empty")->tileset(), nullptr);
    EXPECT_EQ(map->layerNamed("empty")->textureAtlas()->totalQuads(), 0u);

    // A child that is no layer is passed over.
    VXNode* other = VXNode::node();
    map->addChild(other, -1);
    EXPECT_EQ(map->layerNamed("first"), map->getChildByTag(0));

    EXPECT_EQ(*map->propertyNamed("name"), "farm");
    EXPECT_EQ(map->propertyNamed("none"), nullptr);
    ASSERT_NE(map->propertiesForGID(3), nullptr);
    EXPECT_EQ(map->propertiesForGID(3)->at("hard"), "1");
    ASSERT_NE(map->propertiesForGID(4), nullptr);
    EXPECT_TRUE(map->propertiesForGID(4)->empty());
    EXPECT_EQ(map->propertiesForGID(5), nullptr);
    ASSERT_NE(map->objectGroupNamed("things"), nullptr);
    EXPECT_NE(map->objectGroupNamed("things")->objectNamed("o"), nullptr);
    EXPECT_EQ(map->objectGroupNamed("nothing"), nullptr);

    // GIDs 3 and 70 in one layer: the second tileset, then the one-tileset
    // check.
    std::vector<uint32_t> mixed = vxFilledGIDs(2, 1, 3);
    mixed[1] = 70;
    writeFile("mixed.tmx", vxMapDocument("orthogonal", 2, 1, 8, 8,
                                         vxTilesetElement("a", 1, 8, 8, "tiles.png") +
                                             vxTilesetElement("b", 65, 8, 8, "tiles.png") +
                                             vxLayerElement("l", 2, 1, mixed)));
    log.lines.clear();
    VXTMXTiledMap* mixedMap = VXTMXTiledMap::tiledMapWithTMXFile("mixed.tmx");
    ASSERT_NE(mixedMap, nullptr);
    EXPECT_EQ(log.count("TMX: Only 1 tilset per layer is supported"), 1u);
    EXPECT_EQ(mixedMap->layerNamed("l"), nullptr);

    EXPECT_VXASSERT(VXTMXTiledMap::tiledMapWithTMXFile(""), "TMXTiledMap: tmx file should not bi nil");
    log.lines.clear();
    EXPECT_EQ(VXTMXTiledMap::tiledMapWithTMXFile("nothing-here.tmx"), nullptr);
    EXPECT_EQ(log.count("TMXTiledMap: Map not found. Please check the filename."), 1u);
}

}  // namespace
