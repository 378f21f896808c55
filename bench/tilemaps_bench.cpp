// Tile-map benchmarks: a full 100 x 100 orthogonal TMX layer of 32 x 32
// tiles scrolled every frame, and the time to load that map from plain
// base64 and from gzip-compressed tile data.
//
//   tilemaps_bench [--case scroll|load|all] [--frames F] [--warmup W] [--max-seconds S]
//
// The map, its tileset image (8 x 8 tiles of 32 x 32 pixels) and its two
// TMX files are written into a temporary resource folder first. The view is
// 480 x 320 points, one pixel a point.
//
//   scroll      the map node moves diagonally every frame; a frame is timed
//               from the start of the director's frame to the end of
//               glFinish
//   load-plain  VXTMXTiledMap made from the base64 file (the tileset's
//               texture already cached; the first load, which also decodes
//               the image, is given as first_ms)
//   load-gzip   the same from the gzip-compressed file
//   empty       the scroll case's frames without the map: what a frame
//               costs before any tile is drawn
//
// One line a case:
//   RESULT suite=tilemaps case=scroll tiles=10000 ... median_ms=.. worst_ms=.. fps=..
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fileFixture.h"
#include "tmxFixture.h"
#include "VXTMXTiledMap.h"
#include "VXTextureCache.h"
#include "benchOptions.h"
#include "benchSupport.h"
#include "vxImage.h"
#include "vxResources.h"

namespace {

constexpr int kTiles = 100;      // tiles a side
constexpr int kTile = 32;        // pixels a tile side
constexpr int kSetSide = 8;      // tiles a side of the tileset image
constexpr float kWidth = 480.0f;
constexpr float kHeight = 320.0f;

struct Options {
    std::string kase = "all";
    uint32_t frames = 300;
    uint32_t warmup = 20;
    double maxSeconds = 10.0;
    uint32_t loads = 30;
};

bool writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// The tileset image and both map files, in `dir`.
bool writeMap(const std::string& dir) {
    const uint32_t side = kSetSide * kTile;
    std::vector<uint8_t> px(size_t(side) * side * 4);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const uint32_t k = (y / kTile) * kSetSide + x / kTile;
            uint8_t* p = &px[(size_t(y) * side + x) * 4];
            const bool edge = x % kTile == 0 || y % kTile == 0;
            p[0] = edge ? 40 : uint8_t(60 + (k * 37) % 190);
            p[1] = edge ? 40 : uint8_t(80 + (k * 53) % 170);
            p[2] = edge ? 40 : uint8_t(40 + (k * 71) % 200);
            p[3] = 255;
        }
    }
    std::unique_ptr<vxp::Image> image =
        vxp::Image::imageWithPixels(px.data(), side, side, 0, vxp::ImageAlpha::None, vxp::ImageColorSpace::RGB, 8);
    if (!image || !image->writePNGToFile(dir + "/tiles.png")) return false;

    std::vector<uint32_t> values(size_t(kTiles) * kTiles);
    for (int i = 0; i < kTiles * kTiles; ++i)
        values[size_t(i)] = 1u + uint32_t((i * 7 + i / kTiles) % (kSetSide * kSetSide));
    const std::vector<unsigned char> gids = vxGIDBytes(values);
    auto document = [&](const std::string& data) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
               std::to_string(kTiles) + "\" height=\"" + std::to_string(kTiles) +
               "\" tilewidth=\"32\" tileheight=\"32\">\n"
               " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"32\" tileheight=\"32\">\n"
               "  <image source=\"tiles.png\" width=\"256\" height=\"256\"/>\n </tileset>\n"
               " <layer name=\"ground\" width=\"" +
               std::to_string(kTiles) + "\" height=\"" + std::to_string(kTiles) + "\">\n  " + data +
               "\n </layer>\n</map>\n";
    };
    return writeText(dir + "/plain.tmx",
                     document("<data encoding=\"base64\">\n   " + vxBase64Encode(gids) + "\n  </data>")) &&
           writeText(dir + "/gzip.tmx", document("<data encoding=\"base64\" compression=\"gzip\">\n   " +
                                                 vxBase64Encode(vxTestDeflate(gids, true)) + "\n  </data>"));
}

void loadCase(const char* name, const char* file, const Options& o) {
    // The first load decodes the tileset image; the others find it cached.
    double first = 0.0;
    std::vector<double> times;
    for (uint32_t i = 0; i <= o.loads; ++i) {
        VXAutoreleasePool pool;
        const double t0 = vxbench::nowMs();
        VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile(file);
        const double t = vxbench::nowMs() - t0;
        if (!map || !map->layerNamed("ground")) {
            std::fprintf(stderr, "tilemaps_bench: %s did not load\n", file);
            return;
        }
        if (i == 0) first = t;
        else times.push_back(t);
    }
    char extra[96];
    std::snprintf(extra, sizeof extra, "tiles=%d first_ms=%.3f", kTiles * kTiles, first);
    vxbench::printResult("tilemaps", name, extra, vxbench::summarise(times));
}

// With `withMap` false the same frames without the map: the fixed cost of
// a frame (clearing, presenting) that the map's drawing comes on top of.
void scrollCase(vxbench::BenchView& view, const Options& o, bool withMap) {
    VXTMXTiledMap* map = VXTMXTiledMap::tiledMapWithTMXFile("plain.tmx");
    if (!map) {
        std::fprintf(stderr, "tilemaps_bench: the map did not load\n");
        return;
    }
    if (withMap) view.director()->runningScene()->addChild(map);
    const float rangeX = float(kTiles * kTile) - kWidth, rangeY = float(kTiles * kTile) - kHeight;
    uint32_t n = 0;
    auto step = [&]() {
        // Diagonally across the whole map and back, a few pixels a frame.
        const float t = float(n++) * 3.0f;
        map->setPosition(CGPointMake(-std::fmod(t, rangeX), -std::fmod(t * 0.7f, rangeY)));
        return view.frame();
    };
    for (uint32_t i = 0; i < o.warmup; ++i) step();
    std::vector<double> times;
    const double start = vxbench::nowMs();
    for (uint32_t i = 0; i < o.frames; ++i) {
        times.push_back(step());
        if (i >= 60 && vxbench::nowMs() - start > o.maxSeconds * 1000.0) break;
    }
    const uint32_t quads = withMap ? map->layerNamed("ground")->textureAtlas()->totalQuads() : 0u;
    char extra[64];
    std::snprintf(extra, sizeof extra, "tiles=%u", quads);
    vxbench::printResult("tilemaps", withMap ? "scroll" : "empty", extra, vxbench::summarise(times));
    map->removeFromParentAndCleanup(true);
}

bool parse(int argc, char** argv, Options* o) {
    vxbench::Options options("tilemaps_bench", "[--case scroll|load|all] [--frames F] [--warmup W] [--max-seconds S]");
    options.text("case", &o->kase, {"scroll", "load", "all"});
    options.count("frames", &o->frames, 1, vxbench::kMostFrames);
    options.count("warmup", &o->warmup, 0, vxbench::kMostFrames);
    options.positive("max-seconds", &o->maxSeconds, vxbench::kMostSeconds);
    return options.read(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) return 2;
    VXTempDir dir;
    if (!writeMap(dir.path)) {
        std::fprintf(stderr, "tilemaps_bench: could not write the map\n");
        return 1;
    }
    vxp::setResourceRoot(dir.path);

    vxbench::BenchView view;
    if (!view.open(kWidth, kHeight, "tilemaps bench")) return 1;
    // The engine's own lines (the atlas growing as the layer fills) are not
    // part of what is measured.
    vxSetLogSink([](const std::string&) {});
    if (o.kase != "scroll") {
        loadCase("load-plain", "plain.tmx", o);
        loadCase("load-gzip", "gzip.tmx", o);
    }
    if (o.kase != "load") {
        scrollCase(view, o, false);
        scrollCase(view, o, true);
    }
    vxSetLogSink(nullptr);
    view.close();
    return 0;
}
