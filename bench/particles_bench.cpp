// Particle benchmarks: one emitter with a full pool of N particles of PX
// pixels, additive blending, drawn by the quad or the point renderer in a
// 480 x 320 view. The emitter's update (the frame step and its upload) is
// timed apart from the frame that draws it (scene visit, present, glFinish).
//
//   particles_bench --renderer quad|point|none --n N --px PX [--frames F]
//                   [--callgrind K]
//
// --callgrind K runs K frames (step and draw) between callgrind's zero and
// dump requests, under valgrind --tool=callgrind, and prints
//   CALLGRIND suite=particles case=quad n=.. px=.. frames=K
// instead of timing.
// "none" times the same frames without an emitter: the view's fixed cost
// (clearing, presenting) that every case carries.
// Prints one line:
//   RESULT suite=particles case=quad n=.. px=.. update_ms=.. draw_ms=..
//          frames=.. median_ms=.. worst_ms=.. fps=..
// where median_ms is the median of update + draw.
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "VXParticleSystemPoint.h"
#include "VXParticleSystemQuad.h"
#include "benchOptions.h"
#include "benchSupport.h"
#include "vxImage.h"
#include "Support/vxRandom.h"

namespace {

constexpr float kWidth = 480.0f, kHeight = 320.0f;
constexpr uint32_t kTextureSide = 32;

// A soft white dot: alpha falls from 1 at the centre to 0 at the edge (the
// LÖVE peer makes the same image).
VXRef<VXTexture2D> dotTexture() {
    std::vector<uint8_t> px(size_t(kTextureSide) * kTextureSide * 4);
    for (uint32_t y = 0; y < kTextureSide; ++y) {
        for (uint32_t x = 0; x < kTextureSide; ++x) {
            const float dx = (float(x) + 0.5f) / kTextureSide * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / kTextureSide * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = d >= 1.0f ? 0.0f : 1.0f - d;
            uint8_t* p = &px[(size_t(y) * kTextureSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f);
        }
    }
    std::unique_ptr<vxp::Image> image =
        vxp::Image::imageWithPixels(px.data(), kTextureSide, kTextureSide, 0, vxp::ImageAlpha::Straight);
    VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    if (!image || !t->initWithImage(image.get())) return nullptr;
    return t;
}

// The emitter: particles spread over the window, drifting slowly, living
// 1.5 to 2.5 s; emitted twice as fast as they die, so the pool stays full.
template <class T>
T* makeEmitter(uint32_t n, float px, VXTexture2D* texture) {
    T* p = new T();
    if (!p->initWithTotalParticles(n)) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    p->setDuration(VXParticleDurationInfinite);
    p->setPosition(CGPointMake(kWidth / 2, kHeight / 2));
    p->setPosVar(CGPointMake(kWidth / 2, kHeight / 2));
    p->setAngle(0);
    p->setAngleVar(180);
    p->setSpeed(20);
    p->setSpeedVar(10);
    p->setLife(2.0f);
    p->setLifeVar(0.5f);
    p->setStartSize(px);
    p->setEndSize(VXParticleSizeUnchanged);
    p->setStartColor(vxColor4F{1.0f, 0.6f, 0.2f, 1.0f});
    p->setEndColor(vxColor4F{1.0f, 0.2f, 0.1f, 0.0f});
    p->setEmissionRate(2.0f * float(n) / p->life());
    p->setTexture(texture);
    p->setBlendAdditive(true);
    return p;
}


}  // namespace

int main(int argc, char** argv) {
    std::string renderer = "quad";
    uint32_t n = 1000, frames = 300, callgrind = 0;
    float px = 8.0f;
    vxbench::Options options("particles_bench",
                             "--renderer quad|point|none --n N --px PX [--frames F] [--callgrind K]");
    options.text("renderer", &renderer, {"quad", "point", "none"});
    options.count("n", &n, 1, vxbench::kMostObjects);
    options.positive("px", &px, 1024.0f);
    options.count("frames", &frames, 1, vxbench::kMostFrames);
    options.count("callgrind", &callgrind, 0, vxbench::kMostFrames);
    if (!options.read(argc, argv)) return 2;
    const uint32_t warmup = 20;
    const vxTime dt = vxp::kFrameSecondsFloat;

    vxbench::BenchView bench;
    if (!bench.open(kWidth, kHeight, "particles bench")) return 1;
    vxSeedRandom(12345);
    int status = 0;
    {
        VXAutoreleasePool pool;
        VXRef<VXTexture2D> texture = dotTexture();
        VXParticleSystem* p = nullptr;
        if (renderer == "point") {
            p = makeEmitter<VXParticleSystemPoint>(n, px, texture);
        } else if (renderer == "quad") {
            p = makeEmitter<VXParticleSystemQuad>(n, px, texture);
        } else {
            // No particles: one that never emits.
            p = makeEmitter<VXParticleSystemQuad>(n, px, texture);
            if (p) p->stopSystem();
        }
        if (!texture || !p) {
            std::fprintf(stderr, "particles bench: no emitter\n");
            status = 1;
        } else {
            bench.director()->runningScene()->addChild(p);
            // The bench steps the emitter itself, to time the step alone.
            p->unscheduleUpdate();
            // Filled before anything is timed.
            for (int i = 0; i < 600 && p->active() && p->particleCount() < n; ++i) p->update(dt);
            if (!p->active()) p->setVisible(false);

            if (callgrind > 0) {
                for (uint32_t i = 0; i < 3; ++i) {
                    p->update(dt);
                    bench.frame();
                }
                CALLGRIND_ZERO_STATS;
                for (uint32_t i = 0; i < callgrind; ++i) {
                    p->update(dt);
                    bench.frame();
                }
                CALLGRIND_DUMP_STATS_AT("particle frames");
                std::printf("CALLGRIND suite=particles case=%s n=%u px=%.0f frames=%u\n", renderer.c_str(), n,
                            static_cast<double>(px), callgrind);
            }
            std::vector<double> updates, draws, totals;
            const double start = vxbench::nowMs();
            for (uint32_t i = 0; callgrind == 0 && i < warmup + frames; ++i) {
                const double t0 = vxbench::nowMs();
                p->update(dt);
                const double updateMs = vxbench::nowMs() - t0;
                const double drawMs = bench.frame();
                if (i < warmup) continue;
                updates.push_back(updateMs);
                draws.push_back(drawMs);
                totals.push_back(updateMs + drawMs);
                if (totals.size() >= 60 && vxbench::nowMs() - start > 10000.0) break;
            }
            if (callgrind == 0) {
                const vxbench::Stats u = vxbench::summarise(updates);
                const vxbench::Stats d = vxbench::summarise(draws);
                const vxbench::Stats all = vxbench::summarise(totals);
                char extra[256];
                std::snprintf(extra, sizeof extra, "n=%u px=%.0f live=%u update_ms=%.3f draw_ms=%.3f", n,
                              static_cast<double>(px), p->particleCount(), u.median, d.median);
                vxbench::printResult("particles", renderer == "point" || renderer == "quad" ? renderer.c_str() : "none",
                                     extra, all);
            }
            p->removeFromParentAndCleanup(true);
        }
    }
    bench.close();
    return status;
}
