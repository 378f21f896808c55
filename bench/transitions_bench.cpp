// The effect transitions' benchmark: the frame times of every effect
// transition between two busy scenes, and a WavesTiles3D on a 100 x 100
// tiled grid.
//
//   transitions_bench --size 480x320 [--case NAME] [--rounds R]
//                     [--duration D] [--frames F] [--warmup W]
//
// Each scene is a window-sized colour layer under 48 smaller coloured
// squares. A transition case runs one untimed round and then R timed rounds
// of the transition, from one scene to the other and back, each D seconds
// of real time (the director's own clock); every frame from the
// replacement until the incoming scene runs is timed, the frame that takes
// the snapshots or makes the grid included (enter_ms: the median of those
// entry frames alone). One RESULT line a case:
//   RESULT suite=transitions case=NAME size=WxH ... median_ms=.. worst_ms=..
// The case "wavestiles3d" times F frames of the scene under the effect
// instead. Without --case every case runs in turn.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VXActionTiledGrid.h"
#include "VXLayer.h"
#include "VXTransition.h"
#include "VXTransitionPageTurn.h"
#include "VXTransitionRadial.h"
#include "benchOptions.h"
#include "benchSupport.h"

namespace {

struct Options {
    int width = 480, height = 320;
    std::string only;
    uint32_t rounds = 3;
    float duration = 1.0f;
    uint32_t frames = 300;
    uint32_t warmup = 20;
};

bool parse(int argc, char** argv, Options* o) {
    vxbench::Options options("transitions_bench",
                             "--size WxH [--case NAME] [--rounds R] [--duration D] [--frames F] [--warmup W]");
    options.size("size", &o->width, &o->height, 1, static_cast<int>(vxbench::kMostViewSide));
    options.text("case", &o->only);
    options.count("rounds", &o->rounds, 1, 1000);
    options.positive("duration", &o->duration, 3600.0f);
    options.count("frames", &o->frames, 1, vxbench::kMostFrames);
    options.count("warmup", &o->warmup, 0, vxbench::kMostFrames);
    return options.read(argc, argv);
}

using Make = std::function<VXTransitionScene*(vxTime, VXScene*)>;

struct TransitionCase {
    const char* name;
    Make make;
};

const TransitionCase kTransitions[] = {
    {"crossfade", [](vxTime d, VXScene* s) { return VXTransitionCrossFade::transitionWithDuration(d, s); }},
    {"turnofftiles", [](vxTime d, VXScene* s) { return VXTransitionTurnOffTiles::transitionWithDuration(d, s); }},
    {"splitcols", [](vxTime d, VXScene* s) { return VXTransitionSplitCols::transitionWithDuration(d, s); }},
    {"splitrows", [](vxTime d, VXScene* s) { return VXTransitionSplitRows::transitionWithDuration(d, s); }},
    {"fadetr", [](vxTime d, VXScene* s) { return VXTransitionFadeTR::transitionWithDuration(d, s); }},
    {"fadebl", [](vxTime d, VXScene* s) { return VXTransitionFadeBL::transitionWithDuration(d, s); }},
    {"fadeup", [](vxTime d, VXScene* s) { return VXTransitionFadeUp::transitionWithDuration(d, s); }},
    {"fadedown", [](vxTime d, VXScene* s) { return VXTransitionFadeDown::transitionWithDuration(d, s); }},
    {"pageturn", [](vxTime d, VXScene* s) { return VXTransitionPageTurn::transitionWithDuration(d, s, false); }},
    {"pageturnback", [](vxTime d, VXScene* s) { return VXTransitionPageTurn::transitionWithDuration(d, s, true); }},
    {"radialccw", [](vxTime d, VXScene* s) { return VXTransitionRadialCCW::transitionWithDuration(d, s); }},
    {"radialcw", [](vxTime d, VXScene* s) { return VXTransitionRadialCW::transitionWithDuration(d, s); }},
};

// A colour layer over the window with 8 x 6 squares of other colours on it.
VXNode* busyContent(CGSize size, vxColor3B back, uint32_t seed) {
    vxbench::rngState() = seed;
    VXLayerColor* layer = VXLayerColor::layerWithColor(vxc4(back.r, back.g, back.b, 255));
    const float w = size.width / 8, h = size.height / 6;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 6; ++j) {
            const auto channel = [] { return static_cast<uint8_t>(40 + 215 * vxbench::rnd01()); };
            VXLayerColor* square = VXLayerColor::layerWithColor(vxc4(channel(), channel(), channel(), 255));
            square->setContentSize(CGSizeMake(w * 0.7f, h * 0.7f));
            square->setPosition(CGPointMake(w * (static_cast<float>(i) + 0.15f), h * (static_cast<float>(j) + 0.15f)));
            layer->addChild(square);
        }
    return layer;
}

VXScene* busyScene(CGSize size, vxColor3B back, uint32_t seed) {
    VXScene* scene = VXScene::node();
    scene->addChild(busyContent(size, back, seed));
    return scene;
}

std::string sizeText(const Options& o) { return "size=" + std::to_string(o.width) + "x" + std::to_string(o.height); }

// Frames from the replacement until `to` runs, and the first of them (the
// one that enters the transition) on its own; false when it never ends.
bool timeTransition(vxbench::BenchView& view, VXTransitionScene* t, VXScene* to, std::vector<double>* times,
                    std::vector<double>* entries, float duration) {
    view.director()->replaceScene(t);
    // Twice the duration in frames of a millisecond is more than enough.
    const uint32_t limit = static_cast<uint32_t>(duration * 2000.0f) + 100;
    for (uint32_t n = 0; n < limit; ++n) {
        const double ms = view.frame();
        if (times) times->push_back(ms);
        if (entries && n == 0) entries->push_back(ms);
        if (view.director()->runningScene() == to) return true;
    }
    return false;
}

int runTransition(vxbench::BenchView& view, const Options& o, const TransitionCase& c) {
    const CGSize size = CGSizeMake(static_cast<float>(o.width), static_cast<float>(o.height));
    VXRef<VXScene> scenes[2];
    {
        VXAutoreleasePool pool;
        scenes[0] = busyScene(size, vxc3(200, 60, 40), 7u);
        scenes[1] = busyScene(size, vxc3(40, 90, 200), 11u);
        view.director()->replaceScene(scenes[0]);
    }
    view.frame();

    std::vector<double> times, entries;
    int current = 0;
    for (uint32_t round = 0; round <= o.rounds; ++round) {
        VXScene* to = scenes[1 - current];
        VXTransitionScene* t = nullptr;
        {
            VXAutoreleasePool pool;
            t = c.make(o.duration, to);
            if (t) t->retain();
        }
        if (!t) {
            std::fprintf(stderr, "transitions_bench: %s was not made\n", c.name);
            return 1;
        }
        const bool timed = round > 0;
        const bool done = timeTransition(view, t, to, timed ? &times : nullptr, timed ? &entries : nullptr, o.duration);
        t->release();
        if (!done) {
            std::fprintf(stderr, "transitions_bench: %s never finished\n", c.name);
            return 1;
        }
        current = 1 - current;
    }
    char entry[32];
    std::snprintf(entry, sizeof entry, " enter_ms=%.3f", vxbench::summarise(entries).median);
    vxbench::printResult("transitions", c.name, sizeText(o) + " rounds=" + std::to_string(o.rounds) + entry,
                         vxbench::summarise(times));
    return 0;
}

int runWavesTiles(vxbench::BenchView& view, const Options& o) {
    const CGSize size = CGSizeMake(static_cast<float>(o.width), static_cast<float>(o.height));
    {
        VXAutoreleasePool pool;
        VXScene* scene = VXScene::node();
        VXNode* canvas = VXNode::node();
        canvas->setContentSize(size);
        canvas->addChild(busyContent(size, vxc3(200, 60, 40), 7u));
        scene->addChild(canvas);
        // A long run, so the effect never ends while frames are timed.
        VXWavesTiles3D* waves = VXWavesTiles3D::actionWithWaves(1000, 24.0f, vxg(100, 100), 1000.0f);
        if (!waves) {
            std::fprintf(stderr, "transitions_bench: no WavesTiles3D\n");
            return 1;
        }
        canvas->runAction(waves);
        view.director()->replaceScene(scene);
    }
    vxbench::printResult("transitions", "wavestiles3d", sizeText(o) + " tiles=10000",
                         view.run(o.frames, o.warmup));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) return 2;
    vxbench::BenchView view;
    if (!view.open(static_cast<float>(o.width), static_cast<float>(o.height), "transitions bench")) return 1;
    // The grids draw under the director's default projection.
    view.director()->setProjection(VXProjection3D);

    int status = 0;
    bool any = false;
    for (const TransitionCase& c : kTransitions) {
        if (!o.only.empty() && o.only != c.name) continue;
        any = true;
        status |= runTransition(view, o, c);
    }
    if (o.only.empty() || o.only == "wavestiles3d") {
        any = true;
        status |= runWavesTiles(view, o);
    }
    if (!any) {
        std::fprintf(stderr, "transitions_bench: no case %s\n", o.only.c_str());
        status = 2;
    }
    view.close();
    return status;
}
