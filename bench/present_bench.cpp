// The fixed cost of a frame, step by step: the director's frame with N
// batched 32x32 sprites, then each step of presenting it, separated by
// waits for the rasteriser (glFinish) so that every step's work is counted
// in it. The window-system interface and the present path are those the
// platform chose, or those VEXEL_GL (egl, glx) and VEXEL_PRESENT (copy) in
// the environment ask for; bench/suites/present.sh runs every combination.
//
//   present_bench [--n N] [--width W] [--height H] [--frames F]
//
// One line for the run:
//   RESULT suite=present case=API-PATH w=.. h=.. n=.. cpu_ms=.. wait_ms=..
//          copy_ms=.. switch_ms=.. draw_ms=.. swap_ms=.. after_ms=..
//          profiled_ms=.. frames=.. median_ms=.. worst_ms=.. fps=..
// cpu_ms is the director's frame up to the present (the engine's work and
// the GL calls that queue the drawing), wait_ms the rasteriser finishing
// that drawing, then the present's own steps; each is a median over the
// profiled frames and profiled_ms their sum. median_ms, worst_ms and fps
// are of as many frames again without profiling, timed as vexel_bench
// times them (to the end of glFinish).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "benchOptions.h"
#include "benchSupport.h"

namespace {

VXTexture2D* makeTexture() {
    const uint32_t side = 32;
    std::vector<uint8_t> px(side * side * 4);
    for (uint32_t i = 0; i < side * side; ++i) {
        uint8_t* p = &px[i * 4];
        p[0] = static_cast<uint8_t>(i * 7);
        p[1] = 200;
        p[2] = static_cast<uint8_t>(255 - i);
        p[3] = 255;
    }
    auto* tex = new VXTexture2D();
    if (!tex->initWithData(px.data(), VXPixelFormatRGBA8888, side, side, CGSizeMake(32.0f, 32.0f))) {
        tex->release();
        return nullptr;
    }
    tex->autorelease();
    return tex;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t n = 1000, frames = 200, widthPoints = 480, heightPoints = 320;
    vxbench::Options options("present_bench", "[--n N] [--width W] [--height H] [--frames F]");
    options.count("n", &n, 1, vxbench::kMostObjects);
    options.count("width", &widthPoints, 1, vxbench::kMostViewSide);
    options.count("height", &heightPoints, 1, vxbench::kMostViewSide);
    options.count("frames", &frames, 1, vxbench::kMostFrames);
    if (!options.read(argc, argv)) return 2;
    if (frames < 10) frames = 10;
    const float width = static_cast<float>(widthPoints), height = static_cast<float>(heightPoints);

    vxbench::BenchView bench;
    if (!bench.open(width, height, "present bench")) return 1;
    {
        VXAutoreleasePool pool;
        VXTexture2D* tex = makeTexture();
        if (!tex) return 1;
        VXScene* scene = VXScene::node();
        uint32_t left = n;
        while (left > 0) {
            const uint32_t here = std::min<uint32_t>(left, 12500);
            VXSpriteBatchNode* batch = VXSpriteBatchNode::batchNodeWithTexture(tex, here);
            scene->addChild(batch);
            for (uint32_t i = 0; i < here; ++i) {
                VXSprite* s = VXSprite::spriteWithTexture(tex);
                s->setPosition(CGPointMake(vxbench::rnd01() * width, vxbench::rnd01() * height));
                batch->addChild(s);
            }
            left -= here;
        }
        bench.director()->replaceScene(scene);
    }
    bench.run(0, 20);

    // Profiled: each step between waits.
    vxp::setPresentProfiling(true);
    std::vector<double> cpu, wait, copy, sw, draw, swap, after;
    std::string path;
    for (uint32_t i = 0; i < frames; ++i) {
        VXAutoreleasePool pool;
        vxp::pumpWindowSystemEvents();
        glFinish();
        const double t0 = vxbench::nowMs();
        bench.director()->drawScene();
        const vxp::PresentSteps& s = vxp::lastPresentSteps();
        path = s.path;
        // The present began once the director's frame reached it; its first
        // step waited for the drawing to finish.
        const double presentBegan =
            vxbench::nowMs() - (s.waitMs + s.copyMs + s.switchMs + s.drawMs + s.swapMs + s.afterMs);
        cpu.push_back(presentBegan - t0);
        wait.push_back(s.waitMs);
        copy.push_back(s.copyMs);
        sw.push_back(s.switchMs);
        draw.push_back(s.drawMs);
        swap.push_back(s.swapMs);
        after.push_back(s.afterMs);
    }
    vxp::setPresentProfiling(false);
    for (char& c : path)
        if (c == ' ') c = '_';

    const vxbench::Stats plain = bench.run(frames, 10);
    const double steps[] = {median(cpu),  median(wait), median(copy), median(sw),
                            median(draw), median(swap), median(after)};
    double sum = 0.0;
    for (double s : steps) sum += s;
    char extra[512];
    std::snprintf(extra, sizeof extra,
                  "w=%.0f h=%.0f n=%u cpu_ms=%.3f wait_ms=%.3f copy_ms=%.3f switch_ms=%.3f draw_ms=%.3f swap_ms=%.3f "
                  "after_ms=%.3f profiled_ms=%.3f",
                  static_cast<double>(width), static_cast<double>(height), n, steps[0], steps[1], steps[2], steps[3],
                  steps[4], steps[5], steps[6], sum);
    const std::string kase = std::string(vxp::windowSystemApi()) + "-" + (path.empty() ? "none" : path);
    vxbench::printResult("present", kase.c_str(), extra, plain);
    bench.close();
    return 0;
}
