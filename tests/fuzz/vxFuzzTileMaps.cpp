// The fuzz targets of the tile maps.
//
// tmx: the input is a TMX map followed by tileset files, each after a line
// "=====" (the first file is "map.tmx", then "t1.tsx", "t2.tsx", ...), all
// served from memory to the TMX reader, so that external tilesets, their
// chains, their cycles and the map's budgets over them and over its object
// groups (scaled down, see fuzzLimits and fuzzObjectLimits) are fuzzed with
// the map. The record is checked; then, where its layers and tilesets are few
// enough (kLargestTiledMapBuilt, kMostTilesetsBuilt), the map is built as a
// tiled map over a tileset image "tiles.png" of 4 x 4 tiles of 16 x 16
// pixels (GL-less: the texture has no GL name) and every layer's tiles are
// read, set and removed. It aborts when a promise breaks: a layer without
// exactly width x height GIDs, sizes that are not positive, a tileset file
// read twice, quads that don't match the GIDs, tiles below their tileset.
// It answers whether the map was accepted: a tiled map built, or a larger
// map's record read with a tileset.
//
// tilemapatlas: the input is a TGA file read as a tile map over the same
// kind of tile image (maps larger than 64 x 64 cells only where the node
// refuses them, see kLargestMapBuilt). It aborts when a map is made from an
// image that is not 24 bits, when the quads don't match the non-empty cells,
// or when a quad's texture rectangle leaves the image; a refusal must be the
// named exception. It answers whether a map was made.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VXConfiguration.h"
#include "Support/vxDebug.h"
#include "Support/vxObject.h"
#include "VXTMXLayer.h"
#include "VXTMXTiledMap.h"
#include "VXTMXXMLParser.h"
#include "VXTextureCache.h"
#include "VXTextureAtlas.h"
#include "VXTileMapAtlas.h"
#include "vxFuzzTargets.h"
#include "vxImage.h"
#include "vxPaths.h"
#include "vxResources.h"

namespace {

void check(bool ok, const char* target, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what);
    std::abort();
}

volatile uint32_t g_sink = 0;

// The largest side GL would take, known without GL; and a tile image of
// 4 x 4 tiles of 16 x 16 pixels in the texture cache under `key`.
void prepareTexture(const char* target, const std::string& key) {
    static const bool configured = [] {
        VXConfiguration::setInjectedMaxTextureSize(2048);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
        return true;
    }();
    (void)configured;
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    if (cache->textureForKey(key)) return;
    std::vector<uint8_t> px(64 * 64 * 4, 255);
    std::unique_ptr<vxp::Image> image =
        vxp::Image::imageWithPixels(px.data(), 64, 64, 0, vxp::ImageAlpha::Straight, vxp::ImageColorSpace::RGB, 8);
    check(image && cache->addCGImage(image.get(), key), target, "no tile image");
}

// The layer's invariants: a quad for every GID that is not 0, in ascending
// tile order, none below its tileset.
VX_FUZZ_UNTRACED void checkLayer(VXTMXLayer* layer) {
    const uint32_t W = static_cast<uint32_t>(layer->layerSize().width);
    const uint32_t H = static_cast<uint32_t>(layer->layerSize().height);
    const vxCArray* index = layer->atlasIndexArray();
    check(index != nullptr && layer->tiles() != nullptr, "tmx", "a layer without its arrays");
    check(index->count == layer->textureAtlas()->totalQuads(), "tmx", "quads and indices disagree");
    uint32_t tiles = 0;
    for (uint32_t z = 0; z < W * H; ++z) {
        const uint32_t gid = vxTMXGIDAt(layer->tiles(), z);
        if (gid == 0) continue;
        ++tiles;
        // As the file has it: past the image or not, never below the
        // tileset (a layer without one has no first GID to be below).
        check(!layer->tileset() || gid >= layer->tileset()->firstGid(), "tmx", "a tile below its tileset");
    }
    check(tiles == index->count, "tmx", "a GID without a quad, or a quad without a GID");
    for (uint32_t i = 0; i < index->count; ++i) {
        check(index->items[i] < W * H, "tmx", "an index outside the layer");
        check(i == 0 || index->items[i - 1] < index->items[i], "tmx", "indices out of order");
        check(vxTMXGIDAt(layer->tiles(), index->items[i]) != 0, "tmx", "a quad of an empty tile");
    }
}

// The most tiles of all layers together, and the most tilesets, of a map
// the target builds a tiled map of (reading the files a second time). A
// larger map's record is read and checked, but building its layers runs
// through no code that a small map's does not, while every cell costs, and
// so does every tileset file reference read again (a 2048 x 2048 layer of a
// few KB of input, or a few hundred references, held the fuzzer to a few
// dozen inputs a second).
constexpr double kLargestTiledMapBuilt = 64 * 64;
constexpr size_t kMostTilesetsBuilt = 64;

// The tileset file limits of the target's maps: the usual ones scaled down
// (references 256 -> 16, bytes 8 MiB -> 16 KiB, tilesets 4,096 -> 256, tile
// and property elements 131,072 -> 1,024), each within reach of an input.
// Each reference parses its file again, so a few KB of chained references
// reached the usual budget (megabytes parsed, thousands of tilesets),
// holding the fuzzer to a few hundred inputs a second; the smaller budget is
// reached through the same code at a small cost.
VXTMXTilesetFileLimits fuzzLimits() {
    VXTMXTilesetFileLimits limits;
    limits.files = 16;
    limits.bytes = 16 << 10;
    limits.tilesets = 256;
    limits.properties = 1024;
    return limits;
}

// The budget of object groups and objects scaled down the same way (groups
// 16,384 -> 64, objects and their properties 131,072 -> 256): no input of a
// few KB reaches the usual one, even through tileset files named often.
VXTMXObjectLimits fuzzObjectLimits() {
    VXTMXObjectLimits limits;
    limits.groups = 64;
    limits.objects = 256;
    return limits;
}

}  // namespace

bool vxFuzzTMX(const uint8_t* data, size_t size) {
    prepareTexture("tmx", "tiles.png");

    std::vector<std::string> files;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n=====\n";
    for (size_t start = 0;;) {
        const size_t at = text.find(separator, start);
        files.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos || files.size() >= 16) break;
        start = at + separator.size();
    }
    // Files come from memory; a resource root given as a plain path spares
    // every name's lookup the search for the executable's folder.
    vxp::setResourceRoot("/vexel-fuzz-tmx");
    const VXTMXTilesetFileLimits limits = fuzzLimits();
    VXTMXMapInfo::setTilesetFileLimits(limits);
    const VXTMXObjectLimits objectLimits = fuzzObjectLimits();
    VXTMXMapInfo::setObjectLimits(objectLimits);
    size_t reads = 0;
    std::set<std::string> read;
    VXTMXMapInfo::setFileReader([&](const std::string& fullPath, std::string* contents) {
        ++reads;
        // A tileset file is read once a map, however often it is named.
        check(read.insert(fullPath).second, "tmx", "a file read twice for one map");
        const std::string name = vxp::lastPathComponent(fullPath);
        for (size_t i = 0; i < files.size(); ++i) {
            if (name == (i == 0 ? std::string("map.tmx") : "t" + std::to_string(i) + ".tsx")) {
                *contents = files[i];
                return true;
            }
        }
        return false;
    });

    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("map.tmx");
    check(reads <= 1 + size_t(limits.files), "tmx", "tileset files read without end");
    double tiles = 0;
    if (info) {
        check(info->mapSize().width > 0 && info->mapSize().height > 0, "tmx", "a map of no size");
        check(info->tileSize().width > 0 && info->tileSize().height > 0, "tmx", "tiles of no size");
        for (const VXRef<VXTMXTilesetInfo>& t : info->tilesets())
            check(t->tileSize().width > 0 && t->tileSize().height > 0, "tmx", "a tileset of tiles of no size");
        for (const VXRef<VXTMXLayerInfo>& l : info->layers()) {
            const CGSize s = l->layerSize();
            check(l->tiles() != nullptr, "tmx", "a layer without tiles");
            check(s.width >= 1 && s.height >= 1 && double(s.width) * double(s.height) <= double(kMaxTMXTiles), "tmx",
                  "a layer of a size it can't have");
            // Every GID is there to be read.
            const size_t n = size_t(s.width) * size_t(s.height);
            g_sink = g_sink + vxFuzzTouch(l->tiles(), n * sizeof(uint32_t));
            tiles += double(n);
        }
        // Tileset files bring no more than the budget; the map's own
        // tilesets take more than 8 bytes of it each.
        check(info->tilesets().size() <= size_t(limits.tilesets) + size / 8, "tmx",
              "more tilesets than the map's budget gives");
        // Groups and objects within their budget.
        check(info->objectGroups().size() <= size_t(objectLimits.groups), "tmx",
              "more object groups than the map's budget");
        size_t objects = 0;
        for (const VXRef<VXTMXObjectGroup>& g : info->objectGroups()) {
            objects += g->objects().size();
            for (const VXTMXObject& o : g->objects()) g_sink = g_sink + uint32_t(o.size());
        }
        check(objects <= size_t(objectLimits.objects), "tmx", "more objects than the map's budget");
    }

    if (!info || tiles > kLargestTiledMapBuilt || info->tilesets().size() > kMostTilesetsBuilt) {
        VXTMXMapInfo::setFileReader(nullptr);
        VXTMXMapInfo::setTilesetFileLimits(VXTMXTilesetFileLimits());
        VXTMXMapInfo::setObjectLimits(VXTMXObjectLimits());
        vxp::setResourceRoot("");
        return info && !info->tilesets().empty();
    }
    read.clear();
    VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile("map.tmx");
    check(!map || info, "tmx", "a map built from a refused record");
    if (map && map->children()) {
        for (VXObject* child : *map->children()) {
            auto* layer = dynamic_cast<VXTMXLayer*>(child);
            if (!layer) continue;
            checkLayer(layer);
            const CGSize s = layer->layerSize();
            // A few tiles read, made sprites, replaced, cleared and set again.
            const CGPoint spots[] = {CGPointMake(0, 0), CGPointMake(s.width - 1, s.height - 1),
                                     CGPointMake(std::floor(s.width / 2), std::floor(s.height / 3))};
            for (const CGPoint& p : spots) {
                const uint32_t gid = layer->tileGIDAt(p);
                if (VXSprite* sprite = layer->tileAt(p)) g_sink = g_sink + sprite->atlasIndex();
                if (layer->tileset()) {
                    const uint32_t first = layer->tileset()->firstGid();
                    layer->setTileGID(first, p);
                    layer->removeTileAt(p);
                    layer->setTileGID(gid ? gid : first, p);
                }
                checkLayer(layer);
            }
            g_sink = g_sink + static_cast<uint32_t>(layer->positionAt(CGPointMake(1, 1)).x);
        }
        if (!map->objectGroups().empty()) {
            VXTMXObjectGroup* group = map->objectGroupNamed(map->objectGroups()[0]->groupName());
            check(group == map->objectGroups()[0].get(), "tmx", "the first group not found by its name");
        }
    }

    VXTMXMapInfo::setFileReader(nullptr);
    VXTMXMapInfo::setTilesetFileLimits(VXTMXTilesetFileLimits());
    VXTMXMapInfo::setObjectLimits(VXTMXObjectLimits());
    vxp::setResourceRoot("");
    return map != nullptr;
}

namespace {

// The most cells of a map the target builds, unless the map is one the node
// refuses for more non-empty cells than a map may have (found by counting,
// before any quad is made). Every cell of a map built costs a quad and an
// entry of the position dictionary: a map of the 20,000 cells a 60 KB input
// holds took about a second under the sanitizers, and the fuzzer, whose
// inputs grow toward that size, slowed to a few dozen inputs a second while
// such maps run through no code that a 64 x 64 map does not.
constexpr size_t kLargestMapBuilt = 64 * 64;
constexpr size_t kLargestMapRefused = size_t(1) << 20;

// Whether the node is worth building for this TGA file: the image read in
// memory by the reader the node uses, its cells counted.
VX_FUZZ_UNTRACED bool worthBuilding(const uint8_t* data, size_t size) {
    std::vector<unsigned char> copy(data, data + size);
    copy.push_back(0);
    FILE* f = fmemopen(copy.data(), size ? size : 1, "rb");
    check(f != nullptr, "tilemapatlas", "fmemopen failed");
    if (size == 0) std::fseek(f, 0, SEEK_END);
    sImageTGA* tga = tgaLoadStream(f);
    std::fclose(f);
    bool worth = true;
    if (tga && tga->status == VX_TGA_OK && tga->pixelDepth == 24) {
        const size_t cells = size_t(tga->width) * size_t(tga->height);
        size_t filled = 0;
        for (size_t i = 0; i < cells && cells > kLargestMapBuilt; ++i) filled += tga->imageData[i * 3u] != 0;
        worth = cells <= kLargestMapBuilt || (filled > kMaxTileMapAtlasTiles && cells <= kLargestMapRefused);
    }
    tgaDestroy(tga);
    return worth;
}

}  // namespace

bool vxFuzzTileMapAtlas(const uint8_t* data, size_t size) {
    prepareTexture("tilemapatlas", "fuzz-tiles.png");
    if (!worthBuilding(data, size)) return false;

    int fd = memfd_create("vexel-fuzz-tilemap", 0);
    check(fd >= 0, "tilemapatlas", "memfd_create failed");
    size_t written = 0;
    while (written < size) {
        ssize_t w = write(fd, data + written, size - written);
        check(w > 0, "tilemapatlas", "writing the memory file failed");
        written += static_cast<size_t>(w);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    VXTileMapAtlas* map = nullptr;
    bool raised = false;
    try {
        map = VXTileMapAtlas::tileMapAtlasWithTileFile("fuzz-tiles.png", path, 16, 16);
    } catch (const VXException& e) {
        check(e.name() == "TileMapAtlasLoadTGA", "tilemapatlas", "an exception of another name");
        raised = true;
    }
    close(fd);
    if (!map) return false;
    check(!raised, "tilemapatlas", "a map and an exception");

    const sImageTGA* tga = map->tgaInfo();
    check(tga && tga->pixelDepth == 24, "tilemapatlas", "a map of other than 24 bits");
    int32_t cells = 0;
    for (int y = 0; y < tga->height; ++y)
        for (int x = 0; x < tga->width; ++x)
            if (tga->imageData[(size_t(x) + size_t(y) * size_t(tga->width)) * 3u] != 0) ++cells;
    check(cells == map->itemsToRender(), "tilemapatlas", "a count of cells that is not the non-empty ones");
    check(map->textureAtlas()->totalQuads() == uint32_t(cells), "tilemapatlas", "quads that are not the cells");
    check(map->posToAtlasIndex()->size() == size_t(cells), "tilemapatlas", "slots that are not the cells");

    const vxV3F_C4B_T2F_Quad* quads = map->textureAtlas()->quads();
    for (uint32_t i = 0; i < map->textureAtlas()->totalQuads(); ++i) {
        for (const vxV3F_C4B_T2F* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr})
            check(v->texCoords.u >= 0.0f && v->texCoords.u <= 1.0f && v->texCoords.v >= 0.0f && v->texCoords.v <= 1.0f,
                  "tilemapatlas", "a texture rectangle outside the image");
    }

    // Every non-empty cell read back, the first one given another tile.
    bool changed = false;
    for (const auto& entry : *map->posToAtlasIndex()) {
        int x = 0, y = 0;
        check(std::sscanf(entry.first.c_str(), "%d,%d", &x, &y) == 2, "tilemapatlas", "a key that is no position");
        check(entry.second >= 0 && entry.second < cells, "tilemapatlas", "a slot outside the atlas");
        const vxColor3B cell = map->tileAt(vxg(x, y));
        check(cell.r != 0, "tilemapatlas", "a slot for an empty cell");
        if (!changed) {
            map->setTile(vxc3(1, 2, 3), vxg(x, y));
            check(map->tileAt(vxg(x, y)) == vxc3(1, 2, 3), "tilemapatlas", "a cell that kept its old tile");
            changed = true;
        }
    }
    map->releaseMap();
    return true;
}
