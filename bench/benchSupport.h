// What every frame benchmark shares: a deterministic random source, the
// clock in milliseconds, resident memory, the summary of a run of frame
// times and its RESULT line, and the view and director opened the way the
// game opens them (timer driver, portrait, 1/60 s, RGBA8888 by default),
// whose frames the bench calls itself one after another.
//
// A bench program prints one line a case:
//   RESULT suite=NAME case=NAME key=value ... median_ms=.. worst_ms=.. fps=..
// scripts/bench.sh collects them and each suite's table script prints them.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platforms/Linux/EAGLView.h"
#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXPixelFormat.h"
#include "VXScene.h"
#include "VXTexture2D.h"
#include "vxClock.h"
#include "GL/vxGL.h"
#include "vxPlatform.h"
#include "vxRunLoop.h"
#include "vxWindow.h"

namespace vxbench {

// A small deterministic generator, the same sequence every run.
inline uint32_t& rngState() {
    static uint32_t state = 12345u;
    return state;
}
inline float rnd01() {
    rngState() = rngState() * 1664525u + 1013904223u;
    return static_cast<float>(rngState() >> 8) / 16777216.0f;
}

inline long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

inline double nowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1e6;
}

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Stats {
    uint32_t frames = 0;
    double median = 0.0, worst = 0.0, fps = 0.0;
};

inline Stats summarise(std::vector<double> times) {
    Stats s;
    s.frames = static_cast<uint32_t>(times.size());
    if (times.empty()) return s;
    std::sort(times.begin(), times.end());
    s.median = times[times.size() / 2];
    s.worst = times.back();
    double total = 0.0;
    for (double t : times) total += t;
    s.fps = total > 0.0 ? 1000.0 * static_cast<double>(times.size()) / total : 0.0;
    return s;
}

// "RESULT suite=S case=C <extra> frames=.. median_ms=.. worst_ms=.. fps=..";
// `extra` holds the case's own key=value pairs.
inline void printResult(const char* suite, const char* kase, const std::string& extra, const Stats& s) {
    std::printf("RESULT suite=%s case=%s %s frames=%u median_ms=%.3f worst_ms=%.3f fps=%.1f\n", suite, kase,
                extra.c_str(), s.frames, s.median, s.worst, s.fps);
    std::fflush(stdout);
}

// The platform, the director and an RGBA8888 view of width x height points
// at content scale 1, shown, with an empty scene running. The run loop is
// never run: the bench calls director->drawScene() itself.
class BenchView {
public:
    bool open(float width, float height, const char* title) {
        if (!vxp::initialize()) {
            std::fprintf(stderr, "%s: the platform did not start\n", title);
            return false;
        }
        started_ = true;
        VXDirector::setDirectorType(VXFrameDriverTimer);
        director_ = VXDirectorIOS::sharedDirector();
        view_ = EAGLView::viewWithFrame(CGRectMake(0.0f, 0.0f, width, height), kEAGLColorFormatRGBA8, 0);
        if (!director_ || !view_) {
            std::fprintf(stderr, "%s: no OpenGL ES view\n", title);
            return false;
        }
        view_->window()->setTitle(title);
        director_->setOpenGLView(view_);
        director_->setDeviceOrientation(VXDeviceOrientationPortrait);
        director_->setAnimationInterval(vxp::kFrameSeconds);
        director_->setDisplayFPS(false);
        VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA8888);
        view_->window()->show();
        director_->runWithScene(VXScene::node());
        director_->drawScene();
        glFinish();
        return true;
    }

    // Ends the director and the platform; call once, after the last frame.
    void close() {
        if (director_) director_->end();
        director_ = nullptr;
        if (started_) {
            vxp::RunLoop::main().reset();
            vxp::shutdown();
        }
        started_ = false;
    }

    VXDirectorIOS* director() const { return director_; }
    EAGLView* view() const { return view_; }

    // One frame through the director, timed from its start to the end of
    // glFinish so the GL work is inside it; returns milliseconds.
    double frame() {
        VXAutoreleasePool pool;
        vxp::pumpWindowSystemEvents();
        double t0 = nowMs();
        director_->drawScene();
        glFinish();
        return nowMs() - t0;
    }

    // `warmup` untimed frames, then up to `frames` timed ones (at least 60
    // once `maxSeconds` have gone by).
    Stats run(uint32_t frames, uint32_t warmup = 20, double maxSeconds = 10.0) {
        for (uint32_t i = 0; i < warmup; ++i) frame();
        std::vector<double> times;
        times.reserve(frames);
        const double start = nowMs();
        for (uint32_t i = 0; i < frames; ++i) {
            times.push_back(frame());
            if (i >= 60 && nowMs() - start > maxSeconds * 1000.0) break;
        }
        return summarise(times);
    }

private:
    bool started_ = false;
    VXDirectorIOS* director_ = nullptr;
    EAGLView* view_ = nullptr;
};

}  // namespace vxbench
