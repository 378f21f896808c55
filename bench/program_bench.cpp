// The frame rate the program reaches on the real clock: the platform, the
// director (the display link, or the timer as the fallback) at 1/60 s and
// an RGB565 view of 480 x 320 points opened as the program opens them, a
// scene of colour and gradient layers, and the run loop running for real
// for a number of seconds. It counts the frames drawn and times the gaps
// between them.
//
//   program_bench [--driver displaylink|timer] [--seconds S]
//
// One line:
//   RESULT suite=program case=DRIVER seconds=.. frames=.. median_ms=.. worst_ms=.. fps=..
// where median_ms and worst_ms are the gaps between frames and fps the
// frames drawn a second of the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platforms/Linux/EAGLView.h"
#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXLayer.h"
#include "VXScene.h"
#include "benchOptions.h"
#include "benchSupport.h"
#include "vxClock.h"
#include "vxPlatform.h"
#include "vxRunLoop.h"

namespace {

// A layer that notes when each frame ran.
class FrameClockLayer : public VXLayerColor {
public:
    void tick(vxTime) { stamps.push_back(vxbench::nowMs()); }
    std::vector<double> stamps;
};

VXScene* benchScene(FrameClockLayer** clock) {
    VXScene* scene = VXScene::node();
    CGSize s = VXDirector::sharedDirector()->winSize();
    scene->addChild(VXLayerGradient::layerWithColor(vxc4(96, 168, 240, 255), vxc4(200, 232, 255, 255)), -1);
    auto* layer = new FrameClockLayer();
    if (layer->initWithColor(vxc4(230, 60, 50, 160), s.width * 0.5f, s.height * 0.5f)) {
        scene->addChild(layer);
        layer->schedule(vxSEL(FrameClockLayer, tick));
        *clock = layer;
    }
    layer->release();
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    std::string driver = "displaylink";
    double seconds = 5.0;
    vxbench::Options options("program_bench", "[--driver displaylink|timer] [--seconds S]");
    options.text("driver", &driver, {"displaylink", "timer"});
    options.positive("seconds", &seconds, vxbench::kMostSeconds);
    if (!options.read(argc, argv)) return 2;

    if (!vxp::initialize()) {
        std::fprintf(stderr, "program_bench: the platform did not start\n");
        return 1;
    }
    vxp::RunLoop& loop = vxp::RunLoop::main();
    {
        VXAutoreleasePool pool;
        const bool displayLink = driver == "displaylink";
        if (!VXDirector::setDirectorType(displayLink ? VXFrameDriverDisplayLink : VXFrameDriverTimer)) {
            std::printf("RESULT suite=program case=%s unavailable\n", driver.c_str());
            return 0;
        }
        VXDirectorIOS* director = VXDirectorIOS::sharedDirector();
        EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 480, 320), kEAGLColorFormatRGB565, 0);
        if (!director || !view) {
            std::fprintf(stderr, "program_bench: no OpenGL ES view\n");
            return 1;
        }
        director->setOpenGLView(view);
        director->enableRetinaDisplay(true);
        director->setDeviceOrientation(VXDeviceOrientationPortrait);
        director->setAnimationInterval(vxp::kFrameSeconds);
        view->window()->show();
        FrameClockLayer* clock = nullptr;
        director->runWithScene(benchScene(&clock));

        // A second to settle, then the measured run.
        const int64_t warmup = 1000000;
        const int64_t start = vxp::Clock::nowMicroseconds();
        uint32_t firstFrame = 0;
        double measuredFrom = 0.0;
        bool measuring = false;
        vxp::RunLoop::SourceId watch = loop.addTimer(0.005, [&] {
            const int64_t now = vxp::Clock::nowMicroseconds();
            if (!measuring && now - start >= warmup) {
                measuring = true;
                firstFrame = director->totalFrames();
                measuredFrom = vxbench::nowMs();
                if (clock) clock->stamps.clear();
            }
            if (measuring && vxbench::nowMs() - measuredFrom >= seconds * 1000.0) loop.stop();
        });
        loop.run();
        loop.removeSource(watch);
        const double ran = (vxbench::nowMs() - measuredFrom) / 1000.0;
        const uint32_t frames = director->totalFrames() - firstFrame;

        std::vector<double> gaps;
        if (clock)
            for (size_t i = 1; i < clock->stamps.size(); ++i) gaps.push_back(clock->stamps[i] - clock->stamps[i - 1]);
        vxbench::Stats s = vxbench::summarise(gaps);
        s.frames = frames;
        s.fps = ran > 0.0 ? frames / ran : 0.0;
        char extra[64];
        std::snprintf(extra, sizeof extra, "seconds=%.2f", ran);
        vxbench::printResult("program", driver.c_str(), extra, s);
        director->end();
    }
    loop.reset();
    vxp::shutdown();
    return 0;
}
