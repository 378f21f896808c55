// The application entry: starts the platform, sets up the director and its
// OpenGL ES view as the game does at launch, and runs a small scene of
// colour and gradient layers at 60 frames a second until the window is
// closed (or the process is asked to quit). Closing ends the director
// cleanly.
//
// The scene answers clicks (and touches): each one drops a marker square
// where it landed, turns the background from day to dusk and back, and
// prints "farmrunner: click at (x, y)" with the point in engine
// coordinates.
//
//   farmrunner [--device phone|phone-hd|phone-4in|tablet|tablet-hd]
//              [--frames N] [--seconds S] [--click X,Y]
//
// --frames and --seconds ask to quit after that many frames or seconds, for
// headless runs (SDL_VIDEODRIVER=offscreen); the quit takes the same path as
// closing the window. --click presses and releases the mouse at X,Y (view
// points, from the top left) after the first frames, as a user would, so a
// headless run shows the scene answering. At the end one line tells how
// many frames were drawn.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EAGLView.h"
#include "VXDirector.h"
#include "VXDirectorIOS.h"
#include "VXLayer.h"
#include "VXPixelFormat.h"
#include "VXScene.h"
#include "VXFileUtils.h"
#include "VXTexture2D.h"
#include "vxPlatform.h"
#include "vxText.h"

namespace {

struct Options {
    long frames = 0;       // 0: no limit
    double seconds = 0.0;  // 0: no limit
    bool click = false;
    float clickX = 0.0f, clickY = 0.0f;  // view points
    bool ok = true;
};

// "X,Y" with two non-negative numbers.
bool parsePoint(const char* text, float* x, float* y) {
    if (!text || !*text) return false;
    char* end = nullptr;
    double vx = std::strtod(text, &end);
    if (!end || *end != ',') return false;
    double vy = std::strtod(end + 1, &end);
    if (!end || *end != '\0') return false;
    if (!(vx >= 0.0) || !(vy >= 0.0) || vx > 1e5 || vy > 1e5) return false;
    *x = static_cast<float>(vx);
    *y = static_cast<float>(vy);
    return true;
}

// ---------------------------------------------------------------------------
// The demonstration scene: a gradient sky over a ground strip, a row of
// translucent colour tiles, and a layer on top that takes the clicks.
class DemoLayer : public VXLayer {
public:
    static VXScene* scene() {
        VXScene* scene = VXScene::node();
        auto* layer = new DemoLayer();
        if (layer->init()) scene->addChild(layer);
        layer->release();
        return scene;
    }

    bool init() override {
        if (!VXLayer::init()) return false;
        CGSize s = VXDirector::sharedDirector()->winSize();

        // Day and dusk skies; a click shows the other one.
        VXLayerGradient* day = VXLayerGradient::layerWithColor(vxc4(96, 168, 240, 255), vxc4(200, 232, 255, 255));
        VXLayerGradient* dusk = VXLayerGradient::layerWithColor(vxc4(40, 24, 96, 255), vxc4(255, 140, 60, 255));
        sky_ = VXLayerMultiplex::layerWithLayers({day, dusk, nullptr});
        addChild(sky_, -2);

        // The ground: a strip across the bottom fifth, darker at its foot.
        VXLayerGradient* ground = VXLayerGradient::layerWithColor(vxc4(88, 168, 64, 255), vxc4(48, 104, 40, 255));
        ground->changeWidth(s.width, s.height * 0.2f);
        addChild(ground, -1);

        // Translucent tiles: the sky shows through them.
        const vxColor4B tiles[3] = {vxc4(230, 60, 50, 200), vxc4(250, 200, 40, 160), vxc4(60, 90, 220, 120)};
        float side = s.height * 0.18f;
        for (int i = 0; i < 3; ++i) {
            VXLayerColor* tile = VXLayerColor::layerWithColor(tiles[i], side, side);
            tile->setPosition(CGPointMake(s.width * (0.25f * static_cast<float>(i + 1)) - side * 0.5f, s.height * 0.45f));
            addChild(tile);
        }

        // Where the last click landed.
        marker_ = VXLayerColor::layerWithColor(vxc4(255, 255, 255, 230), 24, 24);
        marker_->setVisible(false);
        addChild(marker_, 1);

        setIsTouchEnabled(true);
        return true;
    }

    VXTouchSelectorMask standardTouchSelectors() override { return VXTouchSelectorBeganBit | VXTouchSelectorEndedBit; }

    void vxTouchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) override {
        (void)event;
        for (const auto& t : touches) {
            CGPoint p = convertTouchToNodeSpace(t.get());
            marker_->setPosition(CGPointMake(p.x - 12.0f, p.y - 12.0f));
            marker_->setVisible(true);
            std::printf("farmrunner: click at (%.0f, %.0f)\n", static_cast<double>(p.x), static_cast<double>(p.y));
            std::fflush(stdout);
        }
    }

    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override {
        (void)touches;
        (void)event;
        sky_->switchTo(1u - sky_->enabledLayer());
        marker_->setColor(sky_->enabledLayer() == 0 ? vxc3(255, 255, 255) : vxc3(255, 230, 120));
    }

private:
    VXLayerMultiplex* sky_ = nullptr;  // children of the layer
    VXLayerColor* marker_ = nullptr;
};

// A left-button press or release at view points, queued as SDL would.
void pushClick(vxp::Window* window, bool down, float x, float y) {
    if (!window) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->sdlWindow(), &ww, &wh);
    vxp::Size b = window->bounds();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window->windowID();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // View points to window units.
    e.button.x = static_cast<int>(b.width > 0.0f ? x * static_cast<float>(ww) / b.width : x);
    e.button.y = static_cast<int>(b.height > 0.0f ? y * static_cast<float>(wh) / b.height : y);
    SDL_PushEvent(&e);
}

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
        } else if (std::strcmp(a, "--click") == 0 || std::strncmp(a, "--click=", 8) == 0) {
            const char* point = a[7] == '=' ? a + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!parsePoint(point, &o.clickX, &o.clickY)) {
                std::fprintf(stderr, "farmrunner: --click needs X,Y in view points\n");
                o.ok = false;
            } else {
                o.click = true;
            }
            continue;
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

    // The platform's lines go through the engine's log, and the fonts the
    // game names are bound to the ones shipped in the resources.
    vxp::setLogSink([](const std::string& line) { vxLogLine(line); });
    {
        std::string error;
        const std::string fonts = VXFileUtils::fullPathFromRelativePath("fonts.conf");
        if (!vxTextLoadFontConfiguration(fonts, &error)) vxLog("farmrunner: no font configuration: %s", error.c_str());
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

        director->runWithScene(DemoLayer::scene());

        // Headless limits: checked between frames.
        const int64_t start = vxp::Clock::nowMicroseconds();
        const uint32_t firstFrame = director->totalFrames();
        bool quitAsked = false;
        vxp::RunLoop::SourceId watch = 0;
        // A scripted click: pressed after the third frame, released after
        // the sixth.
        int clickStep = options.click ? 0 : 2;
        if (options.frames > 0 || options.seconds > 0.0 || options.click) {
            watch = loop.addTimer(0.005, [&] {
                uint32_t sofar = VXDirector::sharedDirector()->totalFrames() - firstFrame;
                if (clickStep == 0 && sofar >= 3) {
                    pushClick(view->window(), true, options.clickX, options.clickY);
                    clickStep = 1;
                } else if (clickStep == 1 && sofar >= 6) {
                    pushClick(view->window(), false, options.clickX, options.clickY);
                    clickStep = 2;
                }
                if (quitAsked || (options.frames <= 0 && options.seconds <= 0.0)) return;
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
    vxp::setLogSink(nullptr);
    return status;
}
