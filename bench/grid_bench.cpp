// The grid benchmark: Waves3D over a 480 x 320 scene of sprites.
//
//   grid_bench --grid 15x10 [--frames F] [--warmup W] [--max-seconds S]
//              [--no-grid] [--callgrind K]
//
// The scene is one batch node of 250 sprites of a 32 x 32 texture: 150
// tiling the window and 100 scattered, turned and tinted, under one canvas
// node that runs a Waves3D on a grid of the given columns and rows. Every
// frame the scene is drawn into the grid's texture, every grid vertex is
// moved and the mesh drawn. One RESULT line:
//   RESULT suite=grids case=waves3d grid=GXxGY vertices=V ... median_ms=..
// --no-grid draws the same scene without the effect (case=plain).
// --callgrind K runs K frames between callgrind's zero and dump requests
// (under valgrind --tool=callgrind); the suite counts the engine's own
// instructions with and without the grid, per grid vertex per frame.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VXActionGrid3D.h"
#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "benchOptions.h"
#include "benchSupport.h"

namespace {

constexpr float kWidth = 480.0f;
constexpr float kHeight = 320.0f;
constexpr int kScattered = 100;

struct Options {
    int gx = 15, gy = 10;
    uint32_t frames = 300;
    uint32_t warmup = 20;
    double maxSeconds = 10.0;
    bool grid = true;
    uint32_t callgrind = 0;
};

bool parse(int argc, char** argv, Options* o) {
    vxbench::Options options("grid_bench",
                             "--grid GXxGY [--frames F] [--warmup W] [--max-seconds S] [--no-grid] [--callgrind K]");
    // (the grid itself refuses more than it can index)
    options.size("grid", &o->gx, &o->gy, 1, 1000);
    options.count("frames", &o->frames, 1, vxbench::kMostFrames);
    options.count("warmup", &o->warmup, 0, vxbench::kMostFrames);
    options.positive("max-seconds", &o->maxSeconds, vxbench::kMostSeconds);
    options.count("callgrind", &o->callgrind, 0, vxbench::kMostFrames);
    options.flag("no-grid", &o->grid, false);
    return options.read(argc, argv);
}

// A 32 x 32 tile: a light square with a dark border and a diagonal, so the
// warp has something to show.
VXTexture2D* makeTile() {
    const uint32_t side = 32;
    std::vector<uint8_t> px(side * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = &px[(y * side + x) * 4];
            const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1 || x == y;
            p[0] = edge ? 60 : 240;
            p[1] = edge ? 120 : 200;
            p[2] = edge ? 200 : 80;
            p[3] = 255;
        }
    auto* tex = new VXTexture2D();
    if (!tex->initWithData(px.data(), VXPixelFormatRGBA8888, side, side, CGSizeMake(32, 32))) {
        tex->release();
        return nullptr;
    }
    tex->autorelease();
    return tex;
}

// The canvas: the batch of 250 sprites.
VXNode* buildCanvas(VXTexture2D* tile) {
    VXNode* canvas = VXNode::node();
    canvas->setContentSize(CGSizeMake(kWidth, kHeight));
    VXSpriteBatchNode* batch = VXSpriteBatchNode::batchNodeWithTexture(tile, 256);
    const CGRect rect = CGRectMake(0, 0, 32, 32);
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 10; ++j) {
            VXSprite* s = VXSprite::spriteWithBatchNode(batch, rect);
            s->setPosition(CGPointMake(16.0f + 32.0f * static_cast<float>(i), 16.0f + 32.0f * static_cast<float>(j)));
            batch->addChild(s);
        }
    for (int k = 0; k < kScattered; ++k) {
        VXSprite* s = VXSprite::spriteWithBatchNode(batch, rect);
        s->setPosition(CGPointMake(vxbench::rnd01() * kWidth, vxbench::rnd01() * kHeight));
        s->setRotation(vxbench::rnd01() * 360.0f);
        s->setColor(vxc3(255, static_cast<uint8_t>(80 + 170 * vxbench::rnd01()), 120));
        batch->addChild(s);
    }
    canvas->addChild(batch);
    return canvas;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) return 2;

    vxbench::BenchView view;
    if (!view.open(kWidth, kHeight, "grid bench")) return 1;
    int status = 0;
    {
        VXAutoreleasePool build;
        VXRef<VXTexture2D> tile = makeTile();
        VXScene* scene = view.director()->runningScene();
        if (!tile || !scene) {
            std::fprintf(stderr, "grid_bench: no scene\n");
            status = 1;
        } else {
            VXNode* canvas = buildCanvas(tile);
            scene->addChild(canvas);
            // A long run, so the effect never ends while frames are timed;
            // a thousand waves over 1000 s move by one wave a second.
            if (o.grid) canvas->runAction(VXWaves3D::actionWithWaves(1000, 24.0f, vxg(o.gx, o.gy), 1000.0f));
        }
    }
    if (status != 0) {
        view.close();
        return status;
    }

    const unsigned vertices = static_cast<unsigned>((o.gx + 1) * (o.gy + 1));
    char extra[96];
    std::snprintf(extra, sizeof extra, "grid=%dx%d vertices=%u", o.gx, o.gy, o.grid ? vertices : 0u);
    const char* kase = o.grid ? "waves3d" : "plain";

    if (o.callgrind > 0) {
        for (uint32_t i = 0; i < 3; ++i) view.frame();
        CALLGRIND_ZERO_STATS;
        for (uint32_t i = 0; i < o.callgrind; ++i) view.frame();
        CALLGRIND_DUMP_STATS_AT("grid frames");
        std::printf("CALLGRIND suite=grids case=%s %s frames=%u\n", kase, extra, o.callgrind);
    } else {
        vxbench::printResult("grids", kase, extra, view.run(o.frames, o.warmup, o.maxSeconds));
    }
    view.close();
    return 0;
}
