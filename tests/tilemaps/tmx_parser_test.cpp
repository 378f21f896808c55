// The TMX reader: the records of a map, layer attributes, where properties
// go, object coordinates, tile rectangles, every tile-data encoding,
// external tileset files, and the hostile maps it refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "VXTextureCache.h"
#include "tileMapFixture.h"

namespace {

using TMXParser = TileMapFixture;

// One document holds each kind of record, so the test also shows that they don't disturb one
// another. The map is written under maps/ to give relative paths a folder to be joined to. The
// test writes no ground.png: reading the records needs only the name of the image, not its pixels.
TEST_F(TMXParser, RecordsOfAMapWithTilesetsLayersGroupsAndProperties) {
    const std::string body =
        " <properties><property name=\"music\" value=\"farm.mp3\"/></properties>\n" +
        vxTilesetElement(
            "ground", 1, 32, 32, "ground.png", 2, 3,
            "  <tile id=\"4\"><properties><property name=\"solid\" value=\"yes\"/></properties></tile>\n") +
        vxLayerElement("back", 2, 2, {1, 2, 0, 0x80000001u}, VXTileEncoding::Base64,
                       " visible=\"1\" opacity=\"0.5\" x=\"1\" y=\"2\"",
                       "<properties><property name=\"depth\" value=\"far\"/></properties>\n  ") +
        " <objectgroup name=\"spawns\" x=\"1\" y=\"0\">\n"
        "  <properties><property name=\"kind\" value=\"enemies\"/></properties>\n"
        "  <object name=\"crow\" type=\"bird\" x=\"10\" y=\"64\" width=\"20\" height=\"32\"/>\n"
        "  <object x=\"5\" y=\"0\">\n"
        "   <properties><property name=\"x\" value=\"99\"/><property name=\"note\" value=\"n\"/></properties>\n"
        "  </object>\n"
        " </objectgroup>\n";
    // Ten rows of 32 pixels make the map 320 pixels high. The object checks below depend on that
    // height, because the reader turns the y of the file, counted from the top, into one counted
    // from the bottom.
    writeFile("maps/level.tmx", vxMapDocument("orthogonal", 10, 10, 32, 32, body));

    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("maps/level.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->filename(), "maps/level.tmx");
    EXPECT_EQ(info->orientation(), VXTMXOrientationOrtho);
    EXPECT_TRUE(CGSizeEqualToSize(info->mapSize(), CGSizeMake(10, 10)));
    EXPECT_TRUE(CGSizeEqualToSize(info->tileSize(), CGSizeMake(32, 32)));
    EXPECT_EQ(info->properties().at("music"), "farm.mp3");

    ASSERT_EQ(info->tilesets().size(), 1u);
    VXTMXTilesetInfo* tileset = info->tilesets()[0];
    EXPECT_EQ(tileset->name(), "ground");
    EXPECT_EQ(tileset->firstGid(), 1u);
    EXPECT_EQ(tileset->spacing(), 2u);
    EXPECT_EQ(tileset->margin(), 3u);
    // Relative to the map's folder.
    EXPECT_EQ(tileset->sourceImage(), "maps/ground.png");
    // The image size stays zero after reading, since the tileset element gives none and the image
    // is not opened for it. Code that needs columns or rows has to set the size first, as
    // TileRectanglesOfGIDs does by hand.
    EXPECT_TRUE(CGSizeEqualToSize(tileset->imageSize(), CGSizeZero));
    // Tile properties are keyed by GID and not by the id in the file: id 4 plus the first GID 1
    // gives 5.
    EXPECT_EQ(info->tileProperties().at(5).at("solid"), "yes");

    ASSERT_EQ(info->layers().size(), 1u);
    VXTMXLayerInfo* layer = info->layers()[0];
    EXPECT_EQ(layer->name(), "back");
    EXPECT_TRUE(layer->visible());
    // The fraction is scaled to a byte and cut, not rounded: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(layer->opacity(), 127);
    EXPECT_TRUE(CGPointEqualToPoint(layer->offset(), CGPointMake(1, 2)));
    EXPECT_TRUE(layer->ownTiles());
    // The layer holds GIDs 1 and 2, yet reading it leaves both bounds at their start values. They
    // are a search's starting points, a minimum that can only fall and a maximum that can only
    // rise, and a record alone has not been searched. WhatHostileLayersKeep shows them on a layer
    // of the tiled map.
    EXPECT_EQ(layer->minGID(), 100000u);
    EXPECT_EQ(layer->maxGID(), 0u);
    EXPECT_EQ(layer->properties().at("depth"), "far");
    // Top row first; the highest bit is part of the number.
    ASSERT_NE(layer->tiles(), nullptr);
    // The layer is two cells wide, so indexes 0 and 1 are its top row and 2 and 3 the row below.
    // The 0 is an empty cell and must keep its place, or the cells after it would shift.
    EXPECT_EQ(vxTMXGIDAt(layer->tiles(), 0), 1u);
    EXPECT_EQ(vxTMXGIDAt(layer->tiles(), 1), 2u);
    EXPECT_EQ(vxTMXGIDAt(layer->tiles(), 2), 0u);
    EXPECT_EQ(vxTMXGIDAt(layer->tiles(), 3), 0x80000001u);

    ASSERT_EQ(info->objectGroups().size(), 1u);
    VXTMXObjectGroup* group = info->objectGroups()[0];
    EXPECT_EQ(group->groupName(), "spawns");
    // A group's x and y count tiles, while the offset is in pixels: x of 1 times a tile width of
    // 32 gives 32.
    EXPECT_TRUE(CGPointEqualToPoint(group->positionOffset(), CGPointMake(32, 0)));
    EXPECT_EQ(*group->propertyNamed("kind"), "enemies");
    // A missing property gives a null pointer and not an empty string, so a caller can tell a name
    // that is absent from one whose value is empty.
    EXPECT_EQ(group->propertyNamed("none"), nullptr);
    VXTMXObject* crow = group->objectNamed("crow");
    ASSERT_NE(crow, nullptr);
    EXPECT_EQ(crow->at("type").stringValue(), "bird");
    // The computed coordinates are stored as numbers, and the attributes copied from the file,
    // such as width below, stay text. Both kinds share one dictionary, so a reader of it has to
    // ask for the form it wants.
    EXPECT_TRUE(crow->at("x").isNumber());
    EXPECT_EQ(crow->at("x").intValue(), 42);  // 10 + the group's 32
    EXPECT_EQ(crow->at("y").intValue(), 224);  // 320 - 64 - 32
    EXPECT_EQ(crow->at("width").stringValue(), "20");
    EXPECT_FALSE(crow->at("width").isNumber());
    EXPECT_EQ(crow->at("height").intValue(), 32);
    // Missing attributes give no key; a property named "x" replaces the
    // computed one.
    ASSERT_EQ(group->objects().size(), 2u);
    const VXTMXObject& plain = group->objects()[1];
    EXPECT_EQ(plain.count("name"), 0u);
    EXPECT_EQ(plain.count("width"), 0u);
    EXPECT_EQ(plain.at("x").stringValue(), "99");
    // Without a height the object counts as 0 high when y is turned over: 320 - 0 - 0 = 320, the
    // top edge of the map. The property named x did not touch y.
    EXPECT_EQ(plain.at("y").intValue(), 320);
    EXPECT_EQ(plain.at("note").stringValue(), "n");
    EXPECT_EQ(group->objectNamed("nobody"), nullptr);
}

TEST_F(TMXParser, LayerVisibilityAndOpacityAsWritten) {
    struct Case {
        const char* attributes;
        bool visible;
        uint8_t opacity;
    } cases[] = {
        {"", true, 255},
        {" visible=\"0\"", false, 255},
        {" visible=\"false\"", true, 255},
        {" opacity=\"1\"", true, 255},
        {" opacity=\"0.5\"", true, 127},
        {" opacity=\"0\"", true, 0},
        // Clamped before they become bytes.
        {" opacity=\"2.5\"", true, 255},
        {" opacity=\"-1\"", true, 0},
        {" opacity=\"1e999\"", true, 0},
        {" opacity=\"nan\"", true, 0},
        {" opacity=\" 0.25xyz\"", true, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The same file name is written anew for each case and read again, so the test also
        // depends on the reader not handing back an earlier record for a name it has seen.
        writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8,
                                         vxTilesetElement("t", 1, 8, 8, "t.png") +
                                             vxLayerElement("l", 1, 1, {1}, VXTileEncoding::Base64, c.attributes)));
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->layers().size(), 1u);
        EXPECT_EQ(info->layers()[0]->visible(), c.visible);
        EXPECT_EQ(info->layers()[0]->opacity(), c.opacity);
    }
}

// Neither an unknown version nor an unknown orientation stops the reading. Each costs one log
// line, the orientation falls back to orthogonal, and the layers that follow are still read.
TEST_F(TMXParser, UnsupportedVersionAndOrientationAreLoggedAndReadOn) {
    std::string doc = vxMapDocument("diagonal", 2, 1, 8, 8,
                                    vxTilesetElement("t", 1, 8, 8, "t.png") + vxLayerElement("l", 2, 1, {1, 1}));
    // The search text runs on into the orientation attribute so that it finds the version of the
    // map element and not the one in the XML declaration. Only the 13 characters of the version
    // attribute are replaced. If the fixture ever orders these attributes otherwise, find returns
    // npos and replace throws.
    doc.replace(doc.find("version=\"1.0\" orientation"), 13, "version=\"1.1\"");
    writeFile("m.tmx", doc);
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(log.count("vexel: TMXFormat: Unsupported TMX version: 1.1"), 1u);
    EXPECT_EQ(log.count("vexel: TMXFomat: Unsupported orientation: diagonal"), 1u);
    EXPECT_EQ(info->orientation(), VXTMXOrientationOrtho);
    EXPECT_EQ(info->layers().size(), 1u);

    // The plain numbers pin the values of the orientation constants, with hexagonal before
    // isometric, so renumbering the constants fails here. The maps have an empty body: a map
    // without tilesets is still a good record, and is refused only when a tiled map is built from
    // it.
    const struct {
        const char* name;
        int32_t orientation;
    } names[] = {{"orthogonal", 0}, {"hexagonal", 1}, {"isometric", 2}};
    for (const auto& n : names) {
        writeFile("m.tmx", vxMapDocument(n.name, 1, 1, 8, 8, ""));
        VXTMXMapInfo* i = VXTMXMapInfo::formatWithTMXFile("m.tmx");
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->orientation(), n.orientation) << n.name;
    }
}

// Properties go to whichever owner the reader is at, and that owner moves as elements pass. It
// starts as the map, a tileset's start leaves it alone, a tile takes it over and keeps it past its
// own end, and a layer takes it next. Once the layer ends there is no owner, so a property found
// there is logged and dropped.
TEST_F(TMXParser, WherePropertiesGo) {
    // The first GID is 10 so that ids and GIDs can't be mixed up: tile ids 1 and 2 are looked up
    // below as 11 and 12.
    const std::string body =
        " <tileset name=\"t\" firstgid=\"10\" tilewidth=\"8\" tileheight=\"8\">\n"
        // Before any tile: the map's.
        "  <properties><property name=\"a\" value=\"map\"/></properties>\n"
        "  <image source=\"t.png\"/>\n"
        "  <tile id=\"1\"><properties><property name=\"p\" value=\"first\"/></properties></tile>\n"
        // The same id again: a fresh dictionary.
        "  <tile id=\"1\"><properties><property name=\"q\" value=\"second\"/></properties></tile>\n"
        "  <tile id=\"2\"/>\n"
        // After the tile's end, still the tile's.
        "  <properties><property name=\"after\" value=\"tile\"/></properties>\n"
        " </tileset>\n" +
        vxLayerElement("l", 1, 1, {10}, VXTileEncoding::Base64, "",
                       "<properties><property name=\"x\" value=\"1\"/><property name=\"x\"/></properties>\n  ") +
        // After the layer: no owner.
        " <properties><property name=\"lost\" value=\"v\"/></properties>\n";
    writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8, body));
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->properties().at("a"), "map");
    // The second element with id 1 replaced the dictionary of the first and was not merged into
    // it, so p is gone and only q remains.
    EXPECT_EQ(info->tileProperties().at(11).count("p"), 0u);
    EXPECT_EQ(info->tileProperties().at(11).at("q"), "second");
    EXPECT_EQ(info->tileProperties().at(12).at("after"), "tile");
    // A property without a value removes the name.
    EXPECT_EQ(info->layers()[0]->properties().count("x"), 0u);
    EXPECT_EQ(log.count("TMX tile map: Parent element is unsupported. Cannot add property named 'lost' with value 'v'"),
              1u);
}

// The tileset record is built by hand, without a file, to check the grid arithmetic alone. With a
// margin and a spacing of 2, tiles start every 34 pixels, the first of them at 2.
TEST_F(TMXParser, TileRectanglesOfGIDs) {
    VXRef<VXTMXTilesetInfo> t = VXRef<VXTMXTilesetInfo>::adopt(new VXTMXTilesetInfo());
    t->setFirstGid(1);
    t->setTileSize(CGSizeMake(32, 32));
    t->setMargin(2);
    t->setSpacing(2);
    t->setImageSize(CGSizeMake(262, 100));
    // Seven columns with their gaps and both margins take 2 + 7 * 32 + 6 * 2 + 2 = 240 of the 262
    // pixels, and an eighth would need 274. Two rows take 70 of the 100 pixels, and a third would
    // need 104. A partly visible tile does not count.
    EXPECT_EQ(t->columns(), 7u);
    EXPECT_EQ(t->rows(), 2u);
    // GID 10 is index 9, which is column 2 of row 1 in a grid seven wide: x = 2 + 2 * 34 = 70 and
    // y = 2 + 1 * 34 = 36.
    EXPECT_TRUE(vxRectIs(t->rectForGID(10), 70, 36, 32, 32));
    EXPECT_TRUE(vxRectIs(t->rectForGID(1), 2, 2, 32, 32));
    // Only what the image holds is a tile of it; a GID past it has the
    // rectangle the grid gives, beyond the image: GID 15 is index 14, the
    // first column of the third row; 0x80000001 is index 2^31, column 2 of
    // row 306783378 (no bit of it is cleared).
    EXPECT_TRUE(t->containsGID(14));
    EXPECT_FALSE(t->containsGID(15));
    // GID 0 stands for an empty cell and lies below the first GID. It needs its own check, because
    // 0 - 1 in unsigned arithmetic wraps to a huge index.
    EXPECT_FALSE(t->containsGID(0));
    EXPECT_FALSE(t->containsGID(0x80000001u));
    EXPECT_TRUE(vxRectIs(t->rectForGID(15), 2, 70, 32, 32));
    // The expected y is computed in float as well: the row is far above 2^24, from where a float
    // no longer holds each whole number, so an exact integer result would not be what the
    // rectangle can store.
    const CGRect flipped = t->rectForGID(0x80000001u);
    EXPECT_TRUE(vxRectIs(flipped, 70, float(306783378u) * 34.0f + 2.0f, 32, 32));
    // Narrower than one tile: no tile at all, and no division by zero.
    t->setImageSize(CGSizeMake(20, 20));
    // An image 20 pixels wide can't hold a tile of 32, so there are no columns. The index is
    // normally divided by the column count, so rectForGID must handle a count of zero; for GID 1
    // it still gives the first place of the grid.
    EXPECT_EQ(t->columns(), 0u);
    EXPECT_FALSE(t->containsGID(1));
    EXPECT_TRUE(vxRectIs(t->rectForGID(1), 2, 2, 32, 32));
}

// The same twelve cells pass through plain base64, gzip and zlib and must come out equal. After
// that, one map mixes the encodings, which shows that the encoding of one data element does not
// carry over to the next.
TEST_F(TMXParser, EveryEncodingOfTileData) {
    // Four columns by three rows. The zeros sit at the ends of the first two rows, where a slip in
    // the row width would show, and the last GID has a high bit set that must survive as part of
    // the number.
    const std::vector<uint32_t> gids = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0x40000000u};
    const VXTileEncoding encodings[] = {VXTileEncoding::Base64, VXTileEncoding::Gzip, VXTileEncoding::Zlib};
    for (VXTileEncoding e : encodings) {
        SCOPED_TRACE(int(e));
        writeFile("m.tmx", vxMapDocument("orthogonal", 4, 3, 8, 8,
                                         vxTilesetElement("t", 1, 8, 8, "t.png") + vxLayerElement("l", 4, 3, gids, e)));
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->layers().size(), 1u);
        const uint32_t* tiles = info->layers()[0]->tiles();
        ASSERT_NE(tiles, nullptr);
        for (uint32_t i = 0; i < gids.size(); ++i) EXPECT_EQ(vxTMXGIDAt(tiles, i), gids[i]) << i;
    }

    // Each data element by its own encoding: gzip, then plain base64, then
    // zlib with line breaks and blanks in the text.
    std::string zlibLayer = vxLayerElement("c", 2, 1, {7, 8}, VXTileEncoding::Zlib);
    // The searched text is four characters long, so adding 6 lands two characters into the base64
    // text, inside a group of four. This relies on the fixture putting that text on its own line,
    // indented by three blanks. The decoder has to skip line breaks, tabs and blanks there, not
    // just around the text.
    const size_t at = zlibLayer.find("\n   ") + 6;
    zlibLayer.insert(at, "\n \t ");
    writeFile("m.tmx", vxMapDocument("orthogonal", 2, 1, 8, 8,
                                     vxTilesetElement("t", 1, 8, 8, "t.png") +
                                         vxLayerElement("a", 2, 1, {3, 4}, VXTileEncoding::Gzip) +
                                         vxLayerElement("b", 2, 1, {5, 6}) + zlibLayer));
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->layers().size(), 3u);
    // The three layers carry different GIDs, so data decoded with the wrong method or stored in
    // the wrong layer can't match by chance.
    EXPECT_EQ(vxTMXGIDAt(info->layers()[0]->tiles(), 1), 4u);
    EXPECT_EQ(vxTMXGIDAt(info->layers()[1]->tiles(), 0), 5u);
    EXPECT_EQ(vxTMXGIDAt(info->layers()[2]->tiles(), 1), 8u);
}

TEST_F(TMXParser, ExternalTilesetsFromTheirOwnFolders) {
    writeTileset("sets/img/ground.png", 2, 2, 8, 8);
    // The tileset file gives a first GID of its own: the map's wins.
    writeFile("sets/ground.tsx",
              "<?xml version=\"1.0\"?>\n<tileset name=\"ground\" firstgid=\"99\" tilewidth=\"8\" tileheight=\"8\">\n"
              " <image source=\"img/ground.png\"/>\n"
              " <tile id=\"1\"><properties><property name=\"kind\" value=\"grass\"/></properties></tile>\n"
              "</tileset>\n");
    writeFile("maps/level.tmx",
              vxMapDocument("orthogonal", 2, 1, 8, 8,
                            " <tileset firstgid=\"5\" source=\"../sets/ground.tsx\"/>\n" +
                                vxLayerElement("l", 2, 1, {5, 8})));
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("maps/level.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->tilesets().size(), 1u);
    EXPECT_EQ(info->tilesets()[0]->name(), "ground");
    EXPECT_EQ(info->tilesets()[0]->firstGid(), 5u);
    EXPECT_EQ(info->tilesets()[0]->sourceImage(), "sets/img/ground.png");
    // The tile's key uses the first GID from the map: 5 + 1 = 6. With the 99 of the tileset file
    // it would be 100, and the layer's GIDs would find no properties.
    EXPECT_EQ(info->tileProperties().at(6).at("kind"), "grass");

    // And the map draws from it.
    VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile("maps/level.tmx");
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("l");
    ASSERT_NE(layer, nullptr);
    // Both cells draw. GIDs 5 and 8 are tiles 0 and 3 of the image once the first GID 5 is taken
    // off, and the two pixels read below are the centres of the two 8 pixel cells.
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 2u);
    drawTree(map);
    EXPECT_TRUE(vxPixelNear(4, 4, vxTileColor(0)));
    EXPECT_TRUE(vxPixelNear(12, 4, vxTileColor(3)));
}

// Tileset files may name other tileset files, so the reader has to notice files it is already
// inside and limit how deep it goes. A tileset that breaks a rule is dropped with a log line, and
// the map goes on to the next one.
TEST_F(TMXParser, TilesetFileCyclesDepthAndEscapesAreLeftOut) {
    writeTileset("t.png", 2, 2, 8, 8);
    // a.tsx names itself; b.tsx names the map.
    writeFile("a.tsx", "<tileset source=\"a.tsx\"/>");
    // The map itself counts among the files being read, so a tileset file that leads back to it is
    // caught by the same rule as one that names itself.
    writeFile("b.tsx", "<tileset source=\"m.tmx\"/>");
    // A chain deeper than tileset files may go.
    for (int i = 0; i < 6; ++i)
        writeFile("c" + std::to_string(i) + ".tsx", "<tileset source=\"c" + std::to_string(i + 1) + ".tsx\"/>");
    // The end of the chain is a good tileset that would load if it were reached, so its absence
    // from the result shows that the depth limit stopped the reader and not a broken file.
    writeFile("c6.tsx", "<tileset name=\"deep\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>");
    // Three steps down is fine.
    writeFile("d0.tsx", "<tileset source=\"d1.tsx\"/>");
    writeFile("d1.tsx", "<tileset source=\"d2.tsx\"/>");
    writeFile("d2.tsx", "<tileset name=\"near\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>");

    // The six sources are five that must be dropped and, last, one that must be kept. The order
    // matters: the good one shows that the earlier refusals left no state behind that spoils a
    // later tileset.
    writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8,
                                     " <tileset firstgid=\"1\" source=\"a.tsx\"/>\n"
                                     " <tileset firstgid=\"1\" source=\"b.tsx\"/>\n"
                                     " <tileset firstgid=\"1\" source=\"c0.tsx\"/>\n"
                                     " <tileset firstgid=\"1\" source=\"../../etc/passwd\"/>\n"
                                     " <tileset firstgid=\"1\" source=\"/etc/passwd\"/>\n"
                                     " <tileset firstgid=\"3\" source=\"d0.tsx\"/>\n" +
                                         vxLayerElement("l", 1, 1, {3})));
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(log.count("vexel: TMXFormat: a.tsx is already being read; the tileset is left out"), 1u);
    EXPECT_EQ(log.count("vexel: TMXFormat: m.tmx is already being read; the tileset is left out"), 1u);
    // The files c0 to c3 are the four levels allowed; c4 would be the fifth and is named in the
    // line. The chain from d0 to d2 is three files long and stays within the limit.
    EXPECT_EQ(log.count("vexel: TMXFormat: c4.tsx lies too deep in a chain of tileset files; it is left out"), 1u);
    EXPECT_EQ(log.count("vexel: TMXFormat: Refusing a path outside the resources: ../../etc/passwd"), 1u);
    EXPECT_EQ(log.count("vexel: TMXFormat: Refusing a path outside the resources: /etc/passwd"), 1u);
    // The dropped tilesets leave no empty records. The first GID 3 written in the map reaches the
    // record through d0 and d1, which give none of their own.
    ASSERT_EQ(info->tilesets().size(), 1u);
    EXPECT_EQ(info->tilesets()[0]->name(), "near");
    EXPECT_EQ(info->tilesets()[0]->firstGid(), 3u);
}

// A tileset file or image that is a link among the resources leading out of
// them is refused whether the map is opened by its resource name or by its
// absolute path: every nested file is named as a resource and judged on its
// resolved path. Files that stay inside load either way, named alike.
TEST_F(TMXParser, NestedLinksOutOfTheResourcesAreRefusedHoweverTheMapIsNamed) {
    // This folder lies outside the resources and holds a tileset file and an image that are both
    // well formed, so the place they lie in is the one reason left to refuse them.
    VXTempDir outside;
    outside.write("secret.tsx", "<tileset name=\"secret\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/>"
                                "</tileset>");
    // The image outside is a good one: only where it lies refuses it.
    writeTileset("t.png", 2, 2, 8, 8);
    // The image is copied byte by byte from the one in the resources, opened as binary so that
    // nothing in it is translated.
    std::ifstream png(dir_.file("t.png"), std::ios::binary);
    outside.write("secret.png", VXBytes(std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>()));
    // Writing a file here makes the maps folder exist before the links are placed in it, since
    // symlink creates no folders.
    writeFile("maps/.keep", "");
    // The links must really be there. Without them the cases would meet missing files and fail to
    // load for another reason than the one tested.
    ASSERT_EQ(::symlink(outside.file("secret.tsx").c_str(), dir_.file("maps/link.tsx").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("secret.png").c_str(), dir_.file("maps/link.png").c_str()), 0);
    writeFile("maps/inside.tsx",
              "<tileset name=\"inside\" tilewidth=\"8\" tileheight=\"8\"><image source=\"../t.png\"/>"
              "</tileset>");

    // The cases differ in when the refusal comes. A linked tileset file is refused while the map
    // is read, so no tileset is left. A linked image is refused only when it is to be loaded, so
    // its tileset record stays with the image's resource name. The text of both names looks
    // harmless, which is why the log line comes from VXFileUtils, judging the resolved path, and
    // not from the reader.
    const struct {
        const char* what;
        std::string body;
        const char* refusal;  // a line the log holds, or null
        const char* tileset;  // the tileset's name once read
        const char* image;    // its image's resource name
    } cases[] = {
        {"a tileset file leading out", " <tileset firstgid=\"1\" source=\"link.tsx\"/>\n",
         "vexel: VXFileUtils: Refusing a path outside the resources: maps/link.tsx", nullptr, nullptr},
        {"an image leading out", vxTilesetElement("t", 1, 8, 8, "link.png"),
         "vexel: VXFileUtils: Refusing a path outside the resources: maps/link.png", "t", "maps/link.png"},
        {"files that stay inside", " <tileset firstgid=\"1\" source=\"inside.tsx\"/>\n", nullptr, "inside", "t.png"},
    };
    for (const auto& c : cases) {
        writeFile("maps/m.tmx", vxMapDocument("orthogonal", 2, 1, 8, 8, c.body + vxLayerElement("l", 2, 1, {1, 2})));
        // The absolute path must lead to the same records as the resource name: the image of the
        // inside tileset is t.png in both rounds, never a full path.
        for (const std::string& name : {std::string("maps/m.tmx"), dir_.file("maps/m.tmx")}) {
            SCOPED_TRACE(std::string(c.what) + ", the map named " + name);
            VXLogCapture log;
            VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile(name);
            ASSERT_NE(info, nullptr);
            ASSERT_EQ(info->tilesets().size(), c.tileset ? 1u : 0u);
            if (c.tileset) {
                EXPECT_EQ(info->tilesets()[0]->name(), c.tileset);
                EXPECT_EQ(info->tilesets()[0]->sourceImage(), c.image);
            }
            // The images are opened at this step, so the log is kept open across both calls to
            // catch refusals from reading as well as from loading.
            VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile(name);
            // There are two ways not to draw: without a tileset no tiled map is built at all, and
            // with a refused image the map stands but lacks the layer. Testing the pointer first
            // covers both.
            const bool drawn = map && map->layerNamed("l");
            EXPECT_EQ(drawn, c.refusal == nullptr);
            if (c.refusal) {
                // At least once and not exactly once, because the map file is read two times under
                // this log, alone and for the tiled map.
                EXPECT_GE(log.count(c.refusal), 1u) << ::testing::PrintToString(log.lines);
            }
            // The cache is emptied between rounds so that each one has to load its image again. A
            // texture left from an earlier round could stand in for a load that should be judged
            // anew.
            VXTextureCache::sharedTextureCache()->removeAllTextures();
        }
    }
}

// A tileset image a map names is found among the resources or nowhere: one
// they don't hold is not found (a line, the layer left out with its own) and
// never opened in the working directory, where a decoy of 32 x 32 pixels
// lies under each name, however the map is named; the file looked at is the
// file loaded (at scale 2 the "-hd" variant among them).
TEST_F(TMXParser, ATilesetImageIsFoundAmongTheResourcesOrNowhere) {
    // This folder plays the working directory. Its images are 32 x 32 and those among the
    // resources 16 x 16, two by two tiles of 8 pixels, so the size of a loaded texture tells which
    // folder it came from.
    VXTempDir work("vexel-work");
    writeTileset("t3-hd.png", 2, 2, 8, 8);
    writeTileset("t4.png", 2, 2, 8, 8);
    for (const char* name : {"t1.png", "maps/t2.png", "t3.png", "t3-hd.png", "t4.png", "t5.png"})
        writePNG(work, name, 32, 32, VXRGBA{255, 0, 255, 255});
    VXWorkingDirectoryGuard cwd(work.path);
    // If the change of directory failed, the decoys would be out of reach and the cases would pass
    // without having tested anything.
    ASSERT_TRUE(cwd.changed());

    const std::string notFound = "vexel: VXFileUtils: A name read from a file is not found among the resources: ";
    // t3.png exists among the resources only as its -hd variant, while the working directory has
    // both names. At scale 2 the lookup must therefore both check and open the variant in the
    // resources; checking one name and then opening another could end at a decoy.
    const struct {
        const char* what;
        float scale;
        bool fullPath;  // the map opened by its full path
        std::string map;
        std::string image;
        std::string imageName;  // its resource name
        bool loads;             // the layer drawn from the 16 x 16 image
    } cases[] = {
        {"an image the resources lack", 1, false, "m1.tmx", "t1.png", "t1.png", false},
        {"one they lack beside a map in a folder", 1, false, "maps/m2.tmx", "t2.png", "maps/t2.png", false},
        {"at scale 2, only its -hd variant among them", 2, false, "m3.tmx", "t3.png", "t3.png", true},
        {"one among them", 1, false, "m4.tmx", "t4.png", "t4.png", true},
        {"a map by its full path, an image the resources lack", 1, true, "m5.tmx", "t5.png", "t5.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VXScaleGuard scale(c.scale);
        writeFile(c.map, vxMapDocument("orthogonal", 2, 1, 8, 8,
                                       vxTilesetElement("t", 1, 8, 8, c.image) + vxLayerElement("l", 2, 1, {1, 2})));
        // Clearing the cache before each case makes the count of 0 below meaningful, and keeps a
        // texture of the previous case from being taken for a load.
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        VXLogCapture log;
        VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile(c.fullPath ? dir_.file(c.map) : c.map);
        ASSERT_NE(map, nullptr);
        VXTMXLayer* layer = map->layerNamed("l");
        if (!c.loads) {
            EXPECT_EQ(layer, nullptr);
            EXPECT_EQ(log.count(notFound + c.imageName), 1u) << ::testing::PrintToString(log.lines);
            // Two lines are expected for one missing image: the file lookup reports the name it
            // didn't find, and the layer reports that its tileset has no usable image. Both give
            // the resource name, maps/t2.png for the map in a folder, even where the map was
            // opened by its full path.
            EXPECT_EQ(log.count("vexel: TMXLayer: the image '" + c.imageName + "' of tileset 't' can't be loaded"), 1u);
            // An empty cache shows that no image was loaded at all, the decoy included.
            EXPECT_EQ(VXTextureCache::sharedTextureCache()->count(), 0u);
            continue;
        }
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->texture(), nullptr);
        // The width is compared in pixels and not in points, so the same 16 serves the case at
        // scale 2. A decoy would give 32.
        EXPECT_EQ(layer->texture()->contentSizeInPixels().width, 16.0f);
    }
}

// ---------------------------------------------------------------------------
// Hostile maps: each is refused as a whole, or loses the layer it breaks,
// with its log line, and never reads or leaks what it should not.

enum class Outcome { MapRefused, LayerLeftOut, Loaded };

// One row of the table that HostileMapsAreRefusedWithALogLine runs. A layer count of 0 together
// with Loaded has a meaning of its own: the outcome is then that no tiled map is built, although
// the document could be read.
struct HostileCase {
    const char* name;
    std::string document;
    const char* logLine;  // a line the log holds exactly
    Outcome outcome;
    size_t layers;  // of the tiled map, when one is built
};

// The GIDs 1 to 4 belong to this tileset only if the test has written t.png as two by two tiles of
// 8 pixels. The cases about GIDs past the image rest on that.
std::string okTileset() { return vxTilesetElement("t", 1, 8, 8, "t.png"); }
std::string ortho(const std::string& body, int w = 2, int h = 1) {
    return vxMapDocument("orthogonal", w, h, 8, 8, body);
}
// The data goes in as given, with no check against the size, so a case can pair a layer with data
// that doesn't fit it. The default of 2 x 1 cells calls for 8 bytes, four for each GID.
std::string rawLayer(const std::string& data, int w = 2, int h = 1) {
    return " <layer name=\"l\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + data +
           "</layer>\n";
}

VXBytes joinedBytes(VXBytes a, const VXBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The document without its XML declaration line.
std::string withoutDeclaration(const std::string& doc) { return doc.substr(doc.find('\n') + 1); }

// Most cases place a sound layer named good beside the broken one named l. That the count of
// layers still includes it shows that the damage stays with one layer; in the cases that spoil the
// only tileset, good is lost as well and the count is 0.
std::vector<HostileCase> hostileMaps() {
    const std::string two = vxLayerElement("good", 2, 1, {1, 2});
    // One GID is 4 bytes where the layer needs 8. The data is well compressed, so the shortage can
    // only be noticed after inflating it.
    const std::string gzipShort = vxDataElement(vxGIDBytes({1}), VXTileEncoding::Gzip);
    // This text is valid base64 but not gzip, so decoding succeeds and the failure comes from the
    // inflating step, with that step's own log line.
    const std::string junkGzip = "<data encoding=\"base64\" compression=\"gzip\">" +
                                 vxBase64Encode(vxBytes("this is not compressed data")) + "</data>";
    // Several rows rest on exact numbers. A map of 65536 x 65536 tiles has 2^32 cells, which wraps
    // to 0 in 32 bits, so a size check made on such a product would let it pass. With GIDs 4 and 5
    // on a four-tile image, only 5 lies past it, hence 1 tile in the line. The line and column in
    // the entity case follow from how the fixture lays out a document and move when that layout
    // changes.
    return {
        {"not XML", "this is no map", "Error parsing file: bad.tmx.", Outcome::MapRefused, 0},
        {"cut short", ortho(okTileset() + two).substr(0, 200), "Error parsing file: bad.tmx.", Outcome::MapRefused, 0},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>" +
             withoutDeclaration(ortho(okTileset() + two)),
         "Error parsing file: bad.tmx.", Outcome::MapRefused, 0},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE map [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
             withoutDeclaration(
                 ortho("<properties><property name=\"p\" value=\"&x;\"/></properties>" + okTileset() + two)),
         "Error parsing file: bad.tmx.", Outcome::MapRefused, 0},
        {"undefined entity in an attribute, under an external document type",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE map SYSTEM \"http://example.invalid/map.dtd\">\n" +
             withoutDeclaration(ortho(okTileset() + two + "<objectgroup name=\"&xx;\"/>")),
         "vexel: Error on XML Parse: undefined entity &xx; at line 12, column 26", Outcome::MapRefused, 0},
        {"attribute defaults for every element",
         "<?xml version=\"1.0\"?><!DOCTYPE map [<!ATTLIST layer a CDATA \"1\" b CDATA \"2\">]>" +
             withoutDeclaration(ortho(okTileset() + two)),
         "Error parsing file: bad.tmx.", Outcome::MapRefused, 0},
        {"map of no width", vxMapDocument("orthogonal", 0, 1, 8, 8, okTileset() + two),
         "vexel: TMXFormat: Unsupported map size: 0 x 1 tiles of 8 x 8 pixels", Outcome::MapRefused, 0},
        {"map of negative height", vxMapDocument("orthogonal", 2, -1, 8, 8, okTileset() + two),
         "vexel: TMXFormat: Unsupported map size: 2 x -1 tiles of 8 x 8 pixels", Outcome::MapRefused, 0},
        {"map beyond the cap", vxMapDocument("orthogonal", 65536, 65536, 8, 8, okTileset() + two),
         "vexel: TMXFormat: Unsupported map size: 65536 x 65536 tiles of 8 x 8 pixels", Outcome::MapRefused, 0},
        {"tiles of no size", vxMapDocument("orthogonal", 2, 1, 0, 8, okTileset() + two),
         "vexel: TMXFormat: Unsupported map size: 2 x 1 tiles of 0 x 8 pixels", Outcome::MapRefused, 0},
        {"tileset tiles of no size", ortho(vxTilesetElement("t", 1, 8, 0, "t.png") + two),
         "vexel: TMXFormat: Unsupported tile size 8 x 0 in tileset 't'", Outcome::MapRefused, 0},
        {"no tileset", ortho(two), "TMXTiledMap: Map not found. Please check the filename.", Outcome::Loaded, 0},
        {"layer of no width", ortho(okTileset() + vxLayerElement("l", 0, 1, {}) + two),
         "vexel: TMXFormat: layer 'l' of 0 x 1 tiles is left out", Outcome::LayerLeftOut, 1},
        {"layer beyond the cap",
         ortho(okTileset() +
               " <layer name=\"l\" width=\"100000\" height=\"100000\"><data encoding=\"base64\">AAAA"
               "</data></layer>\n" +
               two),
         "vexel: TMXFormat: layer 'l' of 100000 x 100000 tiles is left out", Outcome::LayerLeftOut, 1},
        {"data one GID short", ortho(okTileset() + rawLayer(vxDataElement(vxGIDBytes({1}))) + two),
         "vexel: TMXFormat: layer 'l' holds 4 bytes of tiles instead of 8", Outcome::LayerLeftOut, 1},
        {"data one GID long", ortho(okTileset() + rawLayer(vxDataElement(vxGIDBytes({1, 1, 1}))) + two),
         "vexel: TMXFormat: layer 'l' holds 12 bytes of tiles instead of 8", Outcome::LayerLeftOut, 1},
        {"gzip data one GID short", ortho(okTileset() + rawLayer(gzipShort) + two), "VXTMXXMLParser: Hint failed!",
         Outcome::LayerLeftOut, 1},
        {"gzip data one GID long",
         ortho(okTileset() + rawLayer(vxDataElement(vxGIDBytes({1, 1, 1}), VXTileEncoding::Gzip)) + two),
         "vexel: ZipUtils: Inflated data would be larger than 8 bytes, refused", Outcome::LayerLeftOut, 1},
        {"gzip data of two members",
         ortho(okTileset() +
               rawLayer("<data encoding=\"base64\" compression=\"gzip\">" +
                        vxBase64Encode(joinedBytes(vxTestDeflate(vxGIDBytes({1, 2}), true),
                                                   vxTestDeflate(vxGIDBytes({3, 4}), true))) +
                        "</data>") +
               two),
         "vexel: TMXFormat: layer 'l' has 26 bytes after the end of its compressed tiles; they are ignored",
         Outcome::Loaded, 2},
        {"gzip data with bytes after its end",
         ortho(okTileset() +
               rawLayer("<data encoding=\"base64\" compression=\"gzip\">" +
                        vxBase64Encode(joinedBytes(vxTestDeflate(vxGIDBytes({1, 2}), true), vxBytes("junk"))) +
                        "</data>") +
               two),
         "vexel: TMXFormat: layer 'l' has 4 bytes after the end of its compressed tiles; they are ignored",
         Outcome::Loaded, 2},
        {"undecodable base64", ortho(okTileset() + rawLayer("<data encoding=\"base64\">QUJDRA</data>") + two),
         "vexel: TiledMap: decode data error", Outcome::LayerLeftOut, 1},
        {"gzip that does not inflate", ortho(okTileset() + rawLayer(junkGzip) + two),
         "vexel: TiledMap: inflate data error", Outcome::LayerLeftOut, 1},
        {"no data", ortho(okTileset() + rawLayer("") + two),
         "vexel: TMXFormat: layer 'l' has no usable tile data; it is left out", Outcome::LayerLeftOut, 1},
        {"unencoded data", ortho(okTileset() + rawLayer("<data><tile gid=\"1\"/><tile gid=\"1\"/></data>") + two),
         "TMX tile map: Only base64 and/or gzip/zlib maps are supported", Outcome::LayerLeftOut, 1},
        {"csv data", ortho(okTileset() + rawLayer("<data encoding=\"csv\">1,1</data>") + two),
         "TMX tile map: Only base64 and/or gzip/zlib maps are supported", Outcome::LayerLeftOut, 1},
        {"another compression",
         ortho(okTileset() + rawLayer("<data encoding=\"base64\" compression=\"bzip2\">AQAAAAEAAAA=</data>") + two),
         "TMX: unsupported compression method", Outcome::LayerLeftOut, 1},
        {"data outside a layer", ortho(okTileset() + vxDataElement(vxGIDBytes({1, 1})) + two),
         "vexel: TMXFormat: a data element outside a layer is ignored", Outcome::Loaded, 1},
        {"second data in a layer",
         ortho(okTileset() + rawLayer(vxDataElement(vxGIDBytes({1, 2})) + vxDataElement(vxGIDBytes({3, 4})))),
         "vexel: TMXFormat: layer 'l' has a second data element; it is ignored", Outcome::Loaded, 1},
        {"two tilesets in a layer",
         ortho(okTileset() + vxTilesetElement("u", 5, 8, 8, "t.png") + vxLayerElement("l", 2, 1, {1, 5}) + two),
         "TMX: Only 1 tilset per layer is supported", Outcome::LayerLeftOut, 1},
        {"image that does not load", ortho(vxTilesetElement("t", 1, 8, 8, "missing.png") + two),
         "vexel: TMXLayer: the image 'missing.png' of tileset 't' can't be loaded", Outcome::LayerLeftOut, 0},
        {"image outside the resources", ortho(vxTilesetElement("t", 1, 8, 8, "../../t.png") + two),
         "vexel: TMXFormat: Refusing a path outside the resources: ../../t.png", Outcome::LayerLeftOut, 0},
        {"image narrower than a tile", ortho(vxTilesetElement("t", 1, 32, 32, "t.png") + two),
         "vexel: TMXLayer: the image of tileset 't' holds not one tile of 32 x 32 pixels", Outcome::LayerLeftOut, 0},
        {"GIDs beyond the tileset", ortho(okTileset() + vxLayerElement("l", 2, 1, {4, 5}) + two),
         "vexel: TMXLayer: 1 tiles of layer 'l' have GIDs past the image of tileset 't'", Outcome::Loaded, 2},
        // A map of no fixed size: its layers' tiles stand in chunks.
        {"tiles in compressed chunks",
         ortho(okTileset() +
               rawLayer("<data encoding=\"base64\" compression=\"zlib\">\n   <chunk x=\"0\" y=\"0\" width=\"2\" "
                        "height=\"1\">" +
                        vxBase64Encode(vxTestDeflate(vxGIDBytes({1, 2}))) + "</chunk>\n  </data>") +
               two),
         "vexel: TMXFormat: layer 'l' holds its tiles in chunks (a map of no fixed size), which are not read",
         Outcome::LayerLeftOut, 1},
        {"tiles in chunks",
         ortho(okTileset() +
               rawLayer("<data encoding=\"base64\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">" +
                        vxBase64Encode(vxGIDBytes({1, 2})) + "</chunk></data>") +
               two),
         "vexel: TMXFormat: layer 'l' holds its tiles in chunks (a map of no fixed size), which are not read",
         Outcome::LayerLeftOut, 1},
    };
}

// A file that can't be read is treated differently from one that is read and refused: the caller
// gets an empty record and not null. Code that checks only for null will therefore go on with a
// map of no size and no tilesets.
TEST_F(TMXParser, AFileThatCannotBeReadYieldsAnEmptyRecord) {
    // A folder with a map's name exists, so a check for mere existence would accept it; the
    // reading itself has to fail.
    ASSERT_EQ(::mkdir(dir_.file("folder.tmx").c_str(), 0755), 0);
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"nothing-here.tmx", "vexel: TMXFormat: Cannot read nothing-here.tmx"},
        {"folder.tmx", "vexel: TMXFormat: Cannot read folder.tmx"},
        // Not among the resources: the path as given, which names nothing.
        {"../outside.tmx", "vexel: TMXFormat: Cannot read ../outside.tmx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VXLogCapture log;
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile(c.name);
        ASSERT_NE(info, nullptr);
        // The whole log is compared, so the one line about reading must not be followed by others,
        // such as a parse error for the empty content.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
        // The flag stays false because nothing in the content was turned down. The record also
        // keeps the name it was asked for, which lets a caller say which file was missing.
        EXPECT_FALSE(info->refused());
        EXPECT_EQ(info->filename(), c.name);
        EXPECT_TRUE(info->tilesets().empty());
        EXPECT_TRUE(info->layers().empty());
        EXPECT_TRUE(info->objectGroups().empty());
        EXPECT_TRUE(info->properties().empty());
        EXPECT_TRUE(info->tileProperties().empty());
        EXPECT_TRUE(CGSizeEqualToSize(info->mapSize(), CGSizeZero));
        EXPECT_TRUE(CGSizeEqualToSize(info->tileSize(), CGSizeZero));
        // The tiled map on it refuses, as a map without tilesets.
        log.lines.clear();
        EXPECT_EQ(VXTMXTiledMap::tiledMapWithTMXFile(c.name), nullptr);
        EXPECT_EQ(log.count("TMXTiledMap: Map not found. Please check the filename."), 1u);
    }
}

// A map of no fixed size, as an editor saves it: each layer's tiles stand in
// chunk elements, which nothing here reads.
TEST_F(TMXParser, AMapOfNoFixedSizeIsLeftOutLayerByLayerWithALineSayingSo) {
    writeTileset("t.png", 2, 2, 8, 8);
    // Each chunk is a full 16 x 16 block of GID 1, properly compressed, so only its place inside a
    // chunk element keeps it from being read.
    const std::string chunk = "<chunk x=\"0\" y=\"0\" width=\"16\" height=\"16\">" +
                              vxBase64Encode(vxTestDeflate(vxGIDBytes(vxFilledGIDs(16, 16, 1)))) + "</chunk>";
    // The map and the layer both state a size of 30 x 20, so the size checks pass and the layer is
    // dropped for its chunks alone.
    writeFile("endless.tmx",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<map version=\"1.0\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"30\" "
              "height=\"20\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">\n" +
                  okTileset() + " <layer id=\"1\" name=\"far\" width=\"30\" height=\"20\">\n  <data "
                                "encoding=\"base64\" compression=\"zlib\">\n   " +
                  chunk + "\n   " + chunk + "\n  </data>\n </layer>\n</map>\n");
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("endless.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->layers().empty());
    // The layer has two chunks but gets one line about them, and a second line when it ends
    // without tiles. Comparing the full list also shows that the text inside the chunks is not
    // tried as tile data, which would add errors of its own.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "vexel: TMXFormat: layer 'far' holds its tiles in chunks (a map of no fixed size), which "
                             "are not read",
                             "vexel: TMXFormat: layer 'far' has no usable tile data; it is left out"}));
}

TEST_F(TMXParser, HostileMapsAreRefusedWithALogLine) {
    writeTileset("t.png", 2, 2, 8, 8);  // four tiles: GIDs 1 to 4
    for (const HostileCase& c : hostileMaps()) {
        SCOPED_TRACE(c.name);
        writeFile("bad.tmx", c.document);
        // The map is read alone first, under a log of its own that closes with the block. Its
        // lines would otherwise be counted with those of the second reading below, and each
        // expected line must appear exactly once.
        VXTMXMapInfo* info = nullptr;
        {
            VXLogCapture quiet;
            info = VXTMXMapInfo::formatWithTMXFile("bad.tmx");
        }
        VXLogCapture log;
        VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile("bad.tmx");
        EXPECT_EQ(log.count(c.logLine), 1u) << "log:\n" << ::testing::PrintToString(log.lines);
        switch (c.outcome) {
            case Outcome::MapRefused:
                // A refused map gives null from the reader itself, unlike an unreadable file, and
                // the tiled map then adds its own line on top of the one that states the reason.
                EXPECT_EQ(info, nullptr);
                EXPECT_EQ(map, nullptr);
                EXPECT_EQ(log.count("TMXTiledMap: Map not found. Please check the filename."), 1u);
                break;
            case Outcome::LayerLeftOut:
                ASSERT_NE(map, nullptr);
                // The list of children may be null when no layer was added, so null counts as 0
                // here.
                EXPECT_EQ(map->children() ? map->children()->count() : 0u, c.layers);
                EXPECT_EQ(map->layerNamed("l"), nullptr);
                break;
            case Outcome::Loaded:
                // This is the map without a tileset: nothing in its content is refused, but a
                // tiled map can't be built from it.
                if (c.layers == 0) {
                    EXPECT_EQ(map, nullptr);
                    break;
                }
                ASSERT_NE(map, nullptr);
                EXPECT_EQ(map->children()->count(), c.layers);
                break;
        }
    }
}

// Every tile that draws becomes a sprite of its layer, where a GID alone is
// four bytes: a map's layers may hold at most kMaxTMXMapDrawnTiles of them
// together, and the layers that would pass it are left out with one line.
// Empty cells cost nothing, however large their layer.
TEST_F(TMXParser, TheTilesThatDrawOfAMapAreBounded) {
    // The bound is on tiles that draw and not on cells. One layer of 1024 x 1024 full cells
    // reaches it exactly, and one of 2048 x 2048 has four times as many.
    const int side = 1024, largest = 2048;
    static_assert(int64_t(1024) * 1024 == kMaxTMXMapDrawnTiles, "a full layer of 1024 x 1024 tiles is the bound");
    // Only the first and the last of the 4194304 cells are set, so this layer costs 2 drawn tiles,
    // and its last cell shows whether the data was read to its end.
    std::vector<uint32_t> sparse(size_t(largest) * largest, 0);
    sparse[0] = 1;
    sparse[sparse.size() - 1] = 2;
    // Zlib keeps the documents small: each of these layers is 16 MiB of GIDs before compression,
    // but nearly all of it repeats one value.
    const std::string largestLayers =
        vxLayerElement("largest", largest, largest, std::vector<uint32_t>(sparse.size(), 3), VXTileEncoding::Zlib) +
        vxLayerElement("sparse", largest, largest, sparse, VXTileEncoding::Zlib);
    const std::string full =
        vxLayerElement("full", side, side, std::vector<uint32_t>(size_t(side) * side, 1), VXTileEncoding::Zlib);
    // The order decides the outcome. The full layer takes all 1048576 tiles and is kept, since the
    // bound may be reached but not passed. The layer past would add 2 and is left out, empty adds
    // 0 and is kept, and largest and sparse are both over.
    writeFile("m.tmx", vxMapDocument("orthogonal", largest, largest, 8, 8,
                                     okTileset() + full + vxLayerElement("past", 2, 1, {1, 2}) +
                                         vxLayerElement("empty", 2, 1, {0, 0}) + largestLayers));
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> kept;
    for (const auto& layer : info->layers()) kept.push_back(layer->name());
    EXPECT_EQ(kept, (std::vector<std::string>{"full", "empty"}));
    EXPECT_EQ(log.count("vexel: TMXFormat: layer 'past' would take the map past 1048576 tiles that draw; it and any "
                        "other such layer are left out"),
              1u)
        << ::testing::PrintToString(log.lines);
    // Three layers are left out but only the first is named, so a map with a great many such
    // layers can't flood the log.
    EXPECT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);

    // Alone, the largest layer full passes the bound and the sparse one is kept.
    writeFile("m.tmx", vxMapDocument("orthogonal", largest, largest, 8, 8, okTileset() + largestLayers));
    // The rejected largest layer must not be added to the running total. If its 4194304 tiles were
    // counted, the sparse layer after it, with just 2, would be left out too.
    info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->layers().size(), 1u);
    EXPECT_EQ(info->layers()[0]->name(), "sparse");
    EXPECT_EQ(info->layers()[0]->tiles()[sparse.size() - 1], 2u);
}

// Where the table checks only counts and log lines, this test looks at what remains in the layers:
// their GIDs, quads, bounds and pixels.
TEST_F(TMXParser, WhatHostileLayersKeep) {
    writeTileset("t.png", 2, 2, 8, 8);
    // The second data element changes nothing; the first stays.
    writeFile("m.tmx", ortho(okTileset() + rawLayer(vxDataElement(vxGIDBytes({1, 2})) +
                                                    vxDataElement(vxGIDBytes({3, 4})))));
    VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile("m.tmx");
    ASSERT_NE(map, nullptr);
    VXTMXLayer* layer = map->layerNamed("l");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(0, 0)), 1u);
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 0)), 2u);

    // A GID with its highest bit set keeps its number and its quad, whose
    // rectangle lies far below the image (what GL samples that far out is
    // its own affair).
    writeFile("m.tmx", ortho(okTileset() + vxLayerElement("l", 2, 1, {4, 0x80000002u})));
    map = VXTMXTiledMap::tiledMapWithTMXFile("m.tmx");
    ASSERT_NE(map, nullptr);
    layer = map->layerNamed("l");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->textureAtlas()->totalQuads(), 2u);
    EXPECT_EQ(layer->tileGIDAt(CGPointMake(1, 0)), 0x80000002u);
    // With two columns, 0x80000002 is index 2^31 + 1, which is column 1 of row 2^30. Its texture
    // coordinate is thus far above 1, the lower edge of the image, which shows that the high bit
    // was not cleared on the way.
    EXPECT_GT(layer->textureAtlas()->quads()[1].tl.texCoords.v, 1.0f);
    drawTree(map);
    // The neighbour with GID 4, tile 3 of the image, still draws as usual beside the tile that
    // lies outside it.
    EXPECT_TRUE(vxPixelNear(4, 4, vxTileColor(3)));

    // A tileset whose GIDs all lie above the search's start value of 100000
    // is still one tileset.
    writeFile("m.tmx", ortho(vxTilesetElement("t", 200000, 8, 8, "t.png") + vxLayerElement("l", 2, 1, {200001, 0})));
    map = VXTMXTiledMap::tiledMapWithTMXFile("m.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->layerNamed("l"), nullptr);
    // The minimum only falls, so 200001 leaves it at 100000 while the maximum rises to 200001. The
    // minimum is then not a GID of the layer, and choosing or checking the tileset must not take
    // it for one.
    EXPECT_EQ(map->layerNamed("l")->minGID(), 100000u);
    EXPECT_EQ(map->layerNamed("l")->maxGID(), 200001u);
    EXPECT_EQ(map->layerNamed("l")->textureAtlas()->totalQuads(), 1u);

    // Elements inside refused data are not read as elements.
    writeFile("m.tmx",
              ortho(okTileset() + rawLayer("<data><tile id=\"0\"/></data>") + vxLayerElement("good", 2, 1, {1, 2})));
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    // Had the tile inside the data been read as a tile of the tileset, id 0 would have made an
    // entry for GID 1 here.
    EXPECT_TRUE(info->tileProperties().empty());
}

}  // namespace
