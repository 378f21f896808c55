// The program: starts the platform and runs the game with its application
// delegate (the launch builds the director, the view and the loading
// screen) until the window is closed or the process is asked to quit.
//
// Headless runs (SDL_VIDEODRIVER=offscreen) are driven by options: a frame
// or time limit, a seed for the game's random numbers, a fixed time step, a
// script of taps and drags, and screenshots of chosen frames. Frames are
// counted from the first one the running game draws (frame 1).
//
// Script lines (view points, origin at the top left; "#" starts a comment):
//   FRAME tap X Y                 press before frame FRAME, release one frame later
//   FRAME press X Y               the button goes down
//   FRAME move X Y                moves with the button held
//   FRAME release X Y             the button comes up
//   FRAME drag X1 Y1 X2 Y2 [N]    press, N frames of moves (default 10), release
// An event of frame F is queued once frame F - 1 is drawn, so the game
// handles it before drawing frame F; it travels as a mouse event of the
// window, as a click would.
#include <SDL.h>
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "EAGLView.h"
#include "FixedStepDirector.h"
#include "VXDirector.h"
#include "VXFileUtils.h"
#include "vxGL.h"
#include "vxGameRandom.h"
#include "vxImage.h"
#include "vxPlatform.h"
#include "vxStoredFile.h"
#include "vxText.h"

namespace {

const char* const kUsage =
    "usage: farmrunner [options]\n"
    "  --device NAME           phone, phone-hd, phone-4in, tablet or tablet-hd (default phone)\n"
    "  --frames N              quit after N frames\n"
    "  --seconds S             quit after S seconds (of the game's clock with --fixed-step)\n"
    "  --seed N                seed of the game's random numbers\n"
    "  --fixed-step            every frame advances the clock by exactly 1/60 s; frames follow\n"
    "                          one another as fast as they are drawn when headless\n"
    "  --script FILE           taps and drags at given frames, one a line:\n"
    "                            FRAME tap X Y | FRAME press|move|release X Y |\n"
    "                            FRAME drag X1 Y1 X2 Y2 [FRAMES]   (view points, top left)\n"
    "  --screenshot F:FILE.png writes the pixels of frame F as PNG (may repeat)\n"
    "  --data-dir DIR          the folder of the stored values (default\n"
    "                          $XDG_DATA_HOME/farmrunner or ~/.local/share/farmrunner)\n"
    "  --system-version TEXT   the system version the device reports (4.0 or later)\n"
    "  --help                  this text\n";

enum class MouseAction { Press, Move, Release };

struct ScriptEvent {
    long frame = 0;
    MouseAction action = MouseAction::Press;
    float x = 0.0f, y = 0.0f;  // view points
};

struct Screenshot {
    long frame = 0;
    std::string file;
    bool written = false;
};

struct Options {
    std::string device;
    std::string systemVersion;
    long frames = 0;       // 0: no limit
    double seconds = 0.0;  // 0: no limit
    bool seeded = false;
    uint64_t seed = 0;
    bool fixedStep = false;
    std::vector<ScriptEvent> script;
    std::vector<Screenshot> screenshots;
    std::string dataDir;
};

bool parseLong(const char* text, long lowest, long* out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < lowest) return false;
    *out = v;
    return true;
}

bool parseSeconds(const char* text, double* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (!end || *end != '\0' || !(v > 0.0) || v > 1e7) return false;
    *out = v;
    return true;
}

bool parseSeed(const char* text, uint64_t* out) {
    if (!text || !*text || *text == '-') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    *out = v;
    return true;
}

bool parsePoint(std::istringstream& in, float* x, float* y) {
    double vx, vy;
    if (!(in >> vx >> vy)) return false;
    if (!(vx >= 0.0) || !(vy >= 0.0) || vx > 1e5 || vy > 1e5) return false;
    *x = static_cast<float>(vx);
    *y = static_cast<float>(vy);
    return true;
}

// Reads the script; false with the line's number and what is wrong.
bool readScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        long frame = 0;
        std::string verb;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool ok = parseLong(first.c_str(), 1, &frame) && frame < 100000000L && static_cast<bool>(words >> verb);
        if (ok && verb == "tap") {
            ok = parsePoint(words, &x1, &y1);
            if (ok) {
                events->push_back({frame, MouseAction::Press, x1, y1});
                events->push_back({frame + 1, MouseAction::Release, x1, y1});
            }
        } else if (ok && (verb == "press" || verb == "move" || verb == "release")) {
            ok = parsePoint(words, &x1, &y1);
            MouseAction a = verb == "press" ? MouseAction::Press : verb == "move" ? MouseAction::Move : MouseAction::Release;
            if (ok) events->push_back({frame, a, x1, y1});
        } else if (ok && verb == "drag") {
            ok = parsePoint(words, &x1, &y1) && parsePoint(words, &x2, &y2);
            long steps = 10;
            std::string more;
            if (ok && (words >> more)) ok = parseLong(more.c_str(), 1, &steps) && steps <= 100000;
            if (ok) {
                events->push_back({frame, MouseAction::Press, x1, y1});
                for (long i = 1; i <= steps; ++i) {
                    float t = static_cast<float>(i) / static_cast<float>(steps);
                    events->push_back({frame + i, MouseAction::Move, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
                }
                events->push_back({frame + steps + 1, MouseAction::Release, x2, y2});
            }
        } else {
            ok = false;
        }
        std::string extra;
        if (ok && verb != "drag" && (words >> extra)) ok = false;
        if (!ok) {
            *error = path + ":" + std::to_string(number) + ": not a script line: " + line;
            return false;
        }
    }
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// "F:FILE.png".
bool parseScreenshot(const char* text, Screenshot* shot) {
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon) return false;
    std::string frame(text, static_cast<size_t>(colon - text));
    std::string file(colon + 1);
    if (!parseLong(frame.c_str(), 1, &shot->frame)) return false;
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
    shot->file = file;
    return true;
}

// 0 to go on, else the exit status (2 for a bad command line, 0 after --help).
int parseOptions(int argc, char** argv, Options* o) {
    enum { kDevice = 1000, kFrames, kSeconds, kSeed, kFixedStep, kScript, kScreenshot, kDataDir, kSystemVersion, kHelp };
    static const option longOptions[] = {
        {"device", required_argument, nullptr, kDevice},
        {"frames", required_argument, nullptr, kFrames},
        {"seconds", required_argument, nullptr, kSeconds},
        {"seed", required_argument, nullptr, kSeed},
        {"fixed-step", no_argument, nullptr, kFixedStep},
        {"script", required_argument, nullptr, kScript},
        {"screenshot", required_argument, nullptr, kScreenshot},
        {"data-dir", required_argument, nullptr, kDataDir},
        {"system-version", required_argument, nullptr, kSystemVersion},
        {"help", no_argument, nullptr, kHelp},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // our own one-line messages
    optind = 1;
    auto bad = [](const std::string& what) {
        std::fprintf(stderr, "farmrunner: %s (see --help)\n", what.c_str());
        return 2;
    };
    for (;;) {
        int index = 0;
        int c = getopt_long(argc, argv, "", longOptions, &index);
        if (c == -1) break;
        const char* value = optarg;
        switch (c) {
            case kDevice: o->device = value; break;
            case kSystemVersion: o->systemVersion = value; break;
            case kFrames:
                if (!parseLong(value, 1, &o->frames)) return bad("--frames needs a positive whole number");
                break;
            case kSeconds:
                if (!parseSeconds(value, &o->seconds)) return bad("--seconds needs a positive number");
                break;
            case kSeed:
                if (!parseSeed(value, &o->seed)) return bad("--seed needs a whole number from 0 to 18446744073709551615");
                o->seeded = true;
                break;
            case kFixedStep: o->fixedStep = true; break;
            case kScript: {
                std::string error;
                o->script.clear();
                if (!readScript(value, &o->script, &error)) return bad(error);
                break;
            }
            case kScreenshot: {
                Screenshot s;
                if (!parseScreenshot(value, &s)) return bad("--screenshot needs FRAME:FILE.png with a frame from 1");
                o->screenshots.push_back(s);
                break;
            }
            case kDataDir:
                if (!value || !*value) return bad("--data-dir needs a folder");
                o->dataDir = value;
                break;
            case kHelp: std::fputs(kUsage, stdout); return -1;
            case ':': return bad(std::string("option ") + argv[optind - 1] + " needs a value");
            default: return bad(std::string("unknown option ") + (optind > 0 && optind <= argc ? argv[optind - 1] : "?"));
        }
    }
    if (optind < argc) return bad(std::string("unexpected argument ") + argv[optind]);
    return 0;
}

// The window's mouse event at view points, as SDL reports a click.
void pushMouse(vxp::Window* window, MouseAction action, float x, float y) {
    if (!window) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->sdlWindow(), &ww, &wh);
    vxp::Size b = window->bounds();
    const int wx = static_cast<int>(std::lround(b.width > 0.0f ? x * static_cast<float>(ww) / b.width : x));
    const int wy = static_cast<int>(std::lround(b.height > 0.0f ? y * static_cast<float>(wh) / b.height : y));
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    if (action == MouseAction::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->windowID();
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = wx;
        e.motion.y = wy;
    } else {
        e.type = action == MouseAction::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window->windowID();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = action == MouseAction::Press ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
    }
    SDL_PushEvent(&e);
}

// The pixels the view presented last, as a PNG file.
bool writeScreenshot(EAGLView* view, const std::string& file, std::string* error) {
    if (!view || !view->renderer()) {
        *error = "no view";
        return false;
    }
    const CGSize size = view->surfaceSize();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) {
        *error = "no surface";
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    std::unique_ptr<vxImage> image =
        vxImage::imageWithPixels(pixels.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0, vxImageAlpha::None,
                                 vxImageColorSpace::RGB, 8, true);
    if (!image) {
        *error = "cannot make the image";
        return false;
    }
    return image->writePNGToFile(file, false, error);
}

// Asks to quit the way closing the window does.
void requestQuit() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// What a headless run does after every frame: queues the script's events,
// writes the screenshots and asks to quit at the limits.
class HeadlessDriver {
public:
    HeadlessDriver(Options& options, uint32_t firstFrame) : o_(options), firstFrame_(firstFrame) {
        start_ = vxp::Clock::nowMicroseconds();
    }

    void afterPass() {
        VXDirector* director = VXDirector::sharedDirector();
        const long drawn = static_cast<long>(director->totalFrames() - firstFrame_);
        // Screenshots of the frame just drawn (or of one drawn since the last
        // pass, should two have come in one).
        if (drawn != lastDrawn_) {
            for (Screenshot& s : o_.screenshots) {
                if (s.written || s.frame > drawn) continue;
                std::string error;
                if (writeScreenshot(director->openGLView(), s.file, &error))
                    std::printf("farmrunner: frame %ld written to %s\n", drawn, s.file.c_str());
                else
                    std::fprintf(stderr, "farmrunner: frame %ld could not be written to %s: %s\n", drawn, s.file.c_str(),
                                 error.c_str());
                s.written = true;
            }
            std::fflush(stdout);
            lastDrawn_ = drawn;
        }
        // Events of the next frame go into the queue now.
        AppDelegate* app = AppDelegate::get();
        vxp::Window* window = app ? app->window : nullptr;
        while (next_ < o_.script.size() && o_.script[next_].frame <= drawn + 1) {
            const ScriptEvent& e = o_.script[next_++];
            pushMouse(window, e.action, e.x, e.y);
        }
        if (quitAsked_) return;
        const double secs = static_cast<double>(vxp::Clock::nowMicroseconds() - start_) / 1e6;
        if ((o_.frames > 0 && drawn >= o_.frames) || (o_.seconds > 0.0 && secs >= o_.seconds)) {
            quitAsked_ = true;
            requestQuit();
        }
    }

    bool active() const { return o_.frames > 0 || o_.seconds > 0.0 || !o_.script.empty() || !o_.screenshots.empty(); }
    int64_t start() const { return start_; }

private:
    Options& o_;
    uint32_t firstFrame_;
    int64_t start_ = 0;
    long lastDrawn_ = -1;
    size_t next_ = 0;
    bool quitAsked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int parsed = parseOptions(argc, argv, &options);
    if (parsed == -1) return 0;
    if (parsed != 0) return parsed;

    // The platform reads the device and system version from these.
    std::vector<std::string> platformArgs = {"farmrunner"};
    if (!options.device.empty()) platformArgs.insert(platformArgs.end(), {"--device", options.device});
    if (!options.systemVersion.empty()) platformArgs.insert(platformArgs.end(), {"--system-version", options.systemVersion});
    std::vector<char*> platformArgv;
    for (auto& a : platformArgs) platformArgv.push_back(&a[0]);
    platformArgv.push_back(nullptr);
    if (!vxp::initialize(static_cast<int>(platformArgs.size()), platformArgv.data())) {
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
    if (!options.dataDir.empty()) vxp::setDataDirectory(options.dataDir);
    if (options.seeded) vxp::seedRandom(options.seed);

    vxp::RunLoop& loop = vxp::RunLoop::main();
    vxp::Application& application = vxp::Application::sharedApplication();
    int status = 0;
    uint32_t framesDrawn = 0;
    double elapsed = 0.0;
    {
        VXAutoreleasePool pool;
        AppDelegate delegate;
        // A fixed step: the clock stands still but for whole frames.
        if (options.fixedStep) {
            loop.setManualMode(true);
            FixedStepDirector::sharedDirector();
        }
        application.launch(&delegate);

        VXDirector* director = VXDirector::sharedDirector();
        const uint32_t firstFrame = director->totalFrames();
        HeadlessDriver driver(options, firstFrame);
        vxp::RunLoop::SourceId watch = 0;
        if (driver.active()) {
            driver.afterPass();  // the events of frame 1
            // Added after the director's frame source, so it runs after it.
            watch = loop.addFrameSource(1, [&driver] { driver.afterPass(); });
        }

        if (application.state() != vxp::Application::State::Terminated) {
            if (options.fixedStep) {
                // Frames back to back; in a window, no faster than 60 a second.
                const bool paced = vxp::videoDriver() != "offscreen";
                auto next = std::chrono::steady_clock::now();
                while (application.state() != vxp::Application::State::Terminated) {
                    FixedStepDirector::advanceFrame();
                    if (paced) {
                        next += std::chrono::microseconds(16667);
                        std::this_thread::sleep_until(next);
                    }
                }
            } else {
                loop.run();
            }
        }
        application.terminate();

        if (watch) loop.removeSource(watch);
        framesDrawn = VXDirector::sharedDirector()->totalFrames() - firstFrame;
        elapsed = static_cast<double>(vxp::Clock::nowMicroseconds() - driver.start()) / 1e6;
        if (VXDirector::sharedDirector()->openGLView()) {
            std::fprintf(stderr, "farmrunner: the director did not end\n");
            status = 1;
        }
        for (const Screenshot& s : options.screenshots) {
            if (s.written) continue;
            std::fprintf(stderr, "farmrunner: frame %ld was never drawn; %s was not written\n", s.frame, s.file.c_str());
            status = 1;
        }
    }

    std::printf("farmrunner: %u frames in %.2f s (%.1f frames a second)\n", framesDrawn, elapsed,
                elapsed > 0.0 ? framesDrawn / elapsed : 0.0);
    std::fflush(stdout);

    loop.reset();
    application.reset();
    if (options.fixedStep) loop.setManualMode(false);
    vxp::shutdown();
    vxp::setLogSink(nullptr);
    return status;
}
