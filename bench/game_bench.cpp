// The game's own work per frame: a run played headless, frame by frame, on a
// device profile (phone-hd unless --device says otherwise), with a fixed
// 1/60 s step and a fixed seed. The game is launched as the program launches
// it (delegate, director, view); the run starts at once, as "play again"
// starts it, and an autopilot taps through the same input path a click takes
// (mouse events of the window) to jump each gap.
//
// Each measured frame is timed in two parts, both as CPU time of this thread
// (run with LP_NUM_THREADS=0 so the software rasteriser works on it):
//   tick  the scheduler's frame: the run layer's tick and physics, the HUD,
//         the actions and every timer;
//   draw  clearing and drawing the scene, to the end of glFinish.
// Presenting the frame (the copy to the window) happens after, untimed.
// The line also gives the matrix functions of GL's own (glLoadMatrixf,
// glPushMatrix, ...) that the engine's call layer made a measured frame,
// the present included (matrix_calls_per_frame).
//
//   game_bench [--device NAME] [--frames N] [--seed N] [--callgrind tick|frame]
//
// --callgrind counts instructions under valgrind's callgrind (started with
// --collect-atstart=no): collection is switched on around the tick alone
// ("tick") or the tick and the draw ("frame") of each measured frame.
#include <valgrind/callgrind.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "FixedStepDirector.h"
#include "FullLayer.h"
#include "GameLayer.h"
#include "GameState.h"
#include "Player.h"
#include "Support/vxFileUtils.h"
#include "VXScheduler.h"
#include "benchOptions.h"
#include "benchSupport.h"
#include "runAutopilot.h"
#include "vxApplication.h"
#include "vxDevice.h"
#include "GL/vxGLState.h"
#include "vxGameRandom.h"
#include "vxResources.h"
#include "vxStoredFile.h"
#include "vxText.h"

namespace {

// CPU time of the whole process (every thread, the rasteriser's included),
// in milliseconds.
double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Whether the software rasteriser works on the calling thread
// (LP_NUM_THREADS=0) rather than on threads of its own.
bool rasterOnGameThread() {
    const char* n = std::getenv("LP_NUM_THREADS");
    return n && std::string(n) == "0";
}

struct Options {
    std::string device = "phone-hd";
    uint32_t frames = 300;
    uint32_t seed = 1;
    std::string callgrind;  // "", "tick" or "frame"
};

bool parse(int argc, char** argv, Options* o) {
    vxbench::Options options("game_bench", "[--device NAME] [--frames N] [--seed N] [--callgrind tick|frame]");
    options.text("device", &o->device);
    options.count("frames", &o->frames, 1, vxbench::kMostFrames);
    options.count("seed", &o->seed, 0, UINT32_MAX);
    options.text("callgrind", &o->callgrind, {"tick", "frame"});
    if (!options.read(argc, argv)) return false;
    if (!vxp::findDeviceProfile(o->device)) return options.refuse("--device needs " + vxp::deviceProfileNames());
    return true;
}

GameLayer* runLayer() {
    VXScene* scene = VXDirector::sharedDirector()->runningScene();
    VXArray* children = scene ? scene->children() : nullptr;
    if (!children || children->count() == 0) return nullptr;
    auto* full = dynamic_cast<FullLayer*>(children->objectAtIndex(0));
    return full ? full->gameLayer() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) return 2;

    vxp::StartOptions start;
    start.device = o.device;
    if (!vxp::initialize(start)) {
        std::fprintf(stderr, "game_bench: the platform did not start\n");
        return 1;
    }
    // The build's resources stand beside the bench folder.
    if (vxp::pathForResource("bg1.png", "").empty()) vxp::setResourceRoot(vxp::executableDirectory() + "/../resources");
    if (vxp::pathForResource("bg1.png", "").empty()) {
        std::fprintf(stderr, "game_bench: the game's resources are not built (the target assets)\n");
        return 1;
    }
    vxSetLogSink([](const std::string&) {});
    vxp::textLoadFontConfiguration(VXFileUtils::fullPathFromRelativePath("fonts.conf"), nullptr);
    char dataDir[] = "/tmp/game_bench.XXXXXX";
    if (mkdtemp(dataDir)) vxp::setDataDirectory(dataDir);
    vxp::seedRandom(o.seed);

    vxp::RunLoop& loop = vxp::RunLoop::main();
    vxp::Application& application = vxp::Application::sharedApplication();
    std::vector<double> tickMs, drawMs, frameMs, processMs;
    long rss = 0;
    uint64_t steps = 0;
    uint64_t matrixCalls = 0;  // the matrix functions of GL's own called in the measured frames
    int score = 0, jumps = 0;
    {
        VXAutoreleasePool pool;
        AppDelegate delegate;
        loop.setManualMode(true);
        FixedStepDirector::sharedDirector();
        application.launch(&delegate);
        VXDirectorIOS* director = dynamic_cast<VXDirectorIOS*>(VXDirector::sharedDirector());
        director->replaceScene(FullLayer::scene());
        FixedStepDirector::advanceFrame();  // the scene switch
        director->stopAnimation();          // from here the bench draws the frames

        // Under callgrind's tick count nothing is drawn: the tick does not
        // depend on it, and the rasteriser under valgrind is slow. Under its
        // frame count only the last set-up frames are drawn (the shaders made,
        // the textures up) before the measured ones.
        const bool drawsAtAll = o.callgrind != "tick";
        vxp::Window* window = delegate.window;
        const CGSize win = director->winSize();
        bool released = true;
        uint64_t firstStep = 0;
        uint64_t firstMatrixCalls = 0;
        GameLayer* layer = nullptr;
        // The run's set-up (the half second before it loads, the player's
        // drop onto the first piece), then the measured frames.
        const uint32_t setUp = 90;
        for (uint32_t f = 0; f < setUp + o.frames; ++f) {
            VXAutoreleasePool framePool;
            const bool measured = f >= setUp;
            const bool draws = drawsAtAll && (o.callgrind.empty() || f + 10 >= setUp);
            if (f == setUp) {
                layer = runLayer();
                firstStep = layer ? layer->worldSteps() : 0;
                firstMatrixCalls = vxgl::matrixCallsToGL();
            }
            // The autopilot's tap: press now, release at the next frame.
            if (!released) {
                vxp::deliverMouseEvent(window, vxp::MouseAction::Release,
                                       vxp::Point{win.width / 2.0f, win.height / 2.0f});
                released = true;
            } else if (measured && runNearTheEndOfItsGround(layer, runJumpLead())) {
                vxp::deliverMouseEvent(window, vxp::MouseAction::Press,
                                       vxp::Point{win.width / 2.0f, win.height / 2.0f});
                released = false;
                ++jumps;
            }
            loop.advanceFrames(1);  // the clock, the events

            director->calculateDeltaTime();
            const double p0 = processCpuMs();
            const double t0 = vxbench::threadCpuMs();
            if (measured && o.callgrind.size()) CALLGRIND_TOGGLE_COLLECT;
            VXScheduler::sharedScheduler()->tick(director->deltaTime());
            if (measured && o.callgrind == "tick") CALLGRIND_TOGGLE_COLLECT;
            const double t1 = vxbench::threadCpuMs();

            if (draws) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glPushMatrix();
                director->applyOrientation();
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_COLOR_ARRAY);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glEnable(GL_TEXTURE_2D);
                if (VXScene* scene = director->runningScene()) scene->visit();
                glDisable(GL_TEXTURE_2D);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                glDisableClientState(GL_COLOR_ARRAY);
                glDisableClientState(GL_VERTEX_ARRAY);
                glPopMatrix();
                glFinish();
            }
            if (measured && o.callgrind == "frame") CALLGRIND_TOGGLE_COLLECT;
            const double t2 = vxbench::threadCpuMs();
            const double p2 = processCpuMs();

            if (draws) director->openGLView()->swapBuffers();
            if (!measured) continue;
            tickMs.push_back(t1 - t0);
            drawMs.push_back(t2 - t1);
            frameMs.push_back(t2 - t0);
            processMs.push_back(p2 - p0);
        }
        if (o.callgrind.size()) CALLGRIND_DUMP_STATS_AT("measured");
        rss = vxbench::residentBytes();
        matrixCalls = vxgl::matrixCallsToGL() - firstMatrixCalls;
        if ((layer = runLayer())) steps = layer->worldSteps() - firstStep;
        score = runMeters;
        application.terminate();
    }
    loop.reset();
    application.reset();
    loop.setManualMode(false);
    vxp::shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);

    auto mean = [](const std::vector<double>& v) {
        double t = 0.0;
        for (double x : v) t += x;
        return v.empty() ? 0.0 : t / static_cast<double>(v.size());
    };
    const vxbench::Stats tick = vxbench::summarise(tickMs), draw = vxbench::summarise(drawMs);
    const std::string extra = vxFormat(
        "raster=%s device=%s seed=%u steps=%llu jumps=%d score=%d tick_median_ms=%.3f tick_mean_ms=%.3f "
        "draw_median_ms=%.3f draw_mean_ms=%.3f cpu_mean_ms=%.3f process_cpu_median_ms=%.3f process_cpu_mean_ms=%.3f "
        "rss_mb=%.1f matrix_calls_per_frame=%.1f%s",
        rasterOnGameThread() ? "game-thread" : "own-threads", o.device.c_str(), o.seed,
        static_cast<unsigned long long>(steps), jumps, score, tick.median, mean(tickMs), draw.median, mean(drawMs),
        mean(frameMs), vxbench::summarise(processMs).median, mean(processMs),
        static_cast<double>(rss) / (1024.0 * 1024.0), static_cast<double>(matrixCalls) / o.frames,
        o.callgrind.empty() ? "" : (" callgrind=" + o.callgrind).c_str());
    vxbench::printResult("game", "run", extra, vxbench::summarise(frameMs));
    return 0;
}
