// The application entry: starts the platform, sets up the director and its
// OpenGL ES view as the game does at launch, and runs an empty scene at 60
// frames a second until the window is closed (or the process is asked to
// quit). Closing ends the director cleanly.
//
//   farmrunner [--device phone|phone-hd|phone-4in|tablet|tablet-hd]
//              [--frames N] [--seconds S]
//
// --frames and --seconds ask to quit after that many frames or seconds, for
// headless runs (SDL_VIDEODRIVER=offscreen); the quit takes the same path as
// closing the window. At the end one line tells how many frames were drawn.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EAGLView.h"
#include "VXDirector.h"
#include "VXDirectorIOS.h"
#include "VXPixelFormat.h"
#include "VXScene.h"
#include "VXTexture2D.h"
#include "vxPlatform.h"

namespace {

struct Options {
    long frames = 0;       // 0: no limit
    double seconds = 0.0;  // 0: no limit
    bool ok = true;
};

bool parseNumber(const char* text, double* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (!end || *end != '\0' || !(v > 0.0) || v > 1e9) return false;
    *out = v;
    return true;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* value = nullptr;
        bool frames = false, seconds = false;
        if (std::strcmp(a, "--frames") == 0 || std::strcmp(a, "--seconds") == 0) {
            frames = a[2] == 'f';
            seconds = !frames;
            value = i + 1 < argc ? argv[++i] : nullptr;
        } else if (std::strncmp(a, "--frames=", 9) == 0) {
            frames = true;
            value = a + 9;
        } else if (std::strncmp(a, "--seconds=", 10) == 0) {
            seconds = true;
            value = a + 10;
        } else {
            continue;  // --device and --system-version belong to the platform
        }
        double v = 0.0;
        if (!parseNumber(value, &v)) {
            std::fprintf(stderr, "farmrunner: %s needs a positive number\n", frames ? "--frames" : "--seconds");
            o.ok = false;
            continue;
        }
        if (frames) o.frames = static_cast<long>(v);
        if (seconds) o.seconds = v;
    }
    return o;
}

// Asks to quit the way closing the window does.
void requestQuit() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    if (!options.ok) return 2;

    if (!vxp::initialize(argc, argv)) {
        std::fprintf(stderr, "farmrunner: the platform did not start\n");
        return 1;
    }

    vxp::RunLoop& loop = vxp::RunLoop::main();
    int status = 0;
    uint32_t framesDrawn = 0;
    double elapsed = 0.0;
    {
        VXAutoreleasePool pool;

        // The display-synchronised driver, the timer as fallback.
        if (!VXDirector::setDirectorType(VXFrameDriverDisplayLink)) VXDirector::setDirectorType(VXFrameDriverTimer);
        VXDirectorIOS* director = VXDirectorIOS::sharedDirector();

        // A view over the whole screen: 16-bit colour, no depth buffer.
        vxp::Rect screen = vxp::screenBounds();
        CGRect frame = CGRectMake(0.0f, 0.0f, screen.size.width, screen.size.height);
        EAGLView* view = EAGLView::viewWithFrame(frame, kEAGLColorFormatRGB565, 0);
        if (!director || !view) {
            std::fprintf(stderr, "farmrunner: no OpenGL ES view\n");
            return 1;
        }
        SDL_SetWindowTitle(view->window()->sdlWindow(), "Farm Runner");
        director->setOpenGLView(view);

        // High resolution everywhere except on high-resolution tablets.
        bool tabletHD = vxp::deviceIdiom() == vxp::DeviceIdiom::Tablet && vxp::screenScale() == 2.0f;
        if (!tabletHD) director->enableRetinaDisplay(true);

        // The screen is landscape already; the view is shown as it is.
        director->setDeviceOrientation(VXDeviceOrientationPortrait);
        director->setAnimationInterval(1.0 / 60);
        VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA8888);

        // Showing the window lays the view out, which draws the first frame.
        view->window()->show();

        // Closing the window (or SIGINT/SIGTERM, which SDL turns into the
        // same request) ends the director and the run loop.
        loop.setQuitHandler([&loop] {
            VXDirector::sharedDirector()->end();
            loop.stop();
        });

        director->runWithScene(VXScene::node());

        // Headless limits: checked between frames.
        const int64_t start = vxp::Clock::nowMicroseconds();
        const uint32_t firstFrame = director->totalFrames();
        bool quitAsked = false;
        vxp::RunLoop::SourceId watch = 0;
        if (options.frames > 0 || options.seconds > 0.0) {
            watch = loop.addTimer(0.005, [&] {
                if (quitAsked) return;
                uint32_t drawn = VXDirector::sharedDirector()->totalFrames() - firstFrame;
                double secs = static_cast<double>(vxp::Clock::nowMicroseconds() - start) / 1e6;
                if ((options.frames > 0 && drawn >= static_cast<uint32_t>(options.frames)) ||
                    (options.seconds > 0.0 && secs >= options.seconds)) {
                    quitAsked = true;
                    requestQuit();
                }
            });
        }

        loop.run();

        if (watch) loop.removeSource(watch);
        framesDrawn = VXDirector::sharedDirector()->totalFrames() - firstFrame;
        elapsed = static_cast<double>(vxp::Clock::nowMicroseconds() - start) / 1e6;
        if (VXDirector::sharedDirector()->openGLView()) {
            std::fprintf(stderr, "farmrunner: the director did not end\n");
            status = 1;
        }
    }

    std::printf("farmrunner: %u frames in %.2f s (%.1f frames a second)\n", framesDrawn, elapsed,
                elapsed > 0.0 ? framesDrawn / elapsed : 0.0);
    std::fflush(stdout);

    loop.reset();
    vxp::shutdown();
    return status;
}
