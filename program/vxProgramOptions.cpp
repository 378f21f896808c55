#include "vxProgramOptions.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "vxDevice.h"
#include "vxPlatform.h"

namespace farmrunner {

namespace {

// The usage text, around the list of device profiles.
const char* const kUsageHead = "usage: farmrunner [options]\n  --device NAME           ";
const char* const kUsageTail =
    " (default phone)\n"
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
    "  --help                  this text\n"
    "Without a display, set SDL_VIDEODRIVER=offscreen or give --frames or --seconds.\n";

// The script's frames and points stay well inside a long and a float.
constexpr long kLastFrame = 100000000L - 1;
constexpr double kFarthestPoint = 1e5;
constexpr long kMostDragFrames = 100000;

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

using vxp::MouseAction;
using vxp::Point;

bool parsePoint(std::istringstream& in, Point* p) {
    double vx, vy;
    if (!(in >> vx >> vy)) return false;
    if (!(vx >= 0.0) || !(vy >= 0.0) || vx > kFarthestPoint || vy > kFarthestPoint) return false;
    *p = Point{static_cast<float>(vx), static_cast<float>(vy)};
    return true;
}

// One line's events (none for a blank or comment line); false when the
// line is not a script line.
bool readScriptLine(std::string line, std::vector<ScriptEvent>* events) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) return true;
    long frame = 0;
    std::string verb;
    if (!parseLong(first.c_str(), 1, &frame) || frame > kLastFrame || !(words >> verb)) return false;
    Point from, to;
    if (verb == "tap") {
        if (!parsePoint(words, &from)) return false;
        events->push_back({frame, MouseAction::Press, from});
        events->push_back({frame + 1, MouseAction::Release, from});
    } else if (verb == "press" || verb == "move" || verb == "release") {
        if (!parsePoint(words, &from)) return false;
        const MouseAction a =
            verb == "press" ? MouseAction::Press : verb == "move" ? MouseAction::Move : MouseAction::Release;
        events->push_back({frame, a, from});
    } else if (verb == "drag") {
        if (!parsePoint(words, &from) || !parsePoint(words, &to)) return false;
        long steps = 10;
        std::string more;
        if ((words >> more) && (!parseLong(more.c_str(), 1, &steps) || steps > kMostDragFrames)) return false;
        events->push_back({frame, MouseAction::Press, from});
        for (long i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            events->push_back(
                {frame + i, MouseAction::Move, Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
        }
        events->push_back({frame + steps + 1, MouseAction::Release, to});
        return true;  // whatever follows the frame count is not read
    } else {
        return false;
    }
    std::string extra;
    return !(words >> extra);
}

// "F:FILE.png".
bool parseScreenshot(const char* text, ScreenshotRequest* shot) {
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon) return false;
    std::string frame(text, static_cast<size_t>(colon - text));
    std::string file(colon + 1);
    if (!parseLong(frame.c_str(), 1, &shot->frame)) return false;
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
    shot->file = file;
    return true;
}

}  // namespace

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
        if (!readScriptLine(line, events)) {
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            *error = path + ":" + std::to_string(number) + ": not a script line: " + line;
            return false;
        }
    }
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

OptionsResult parseProgramOptions(int argc, char** argv, ProgramOptions* o) {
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
        std::fprintf(stderr, "%s: %s (see --help)\n", kProgramName, what.c_str());
        return OptionsResult::Bad;
    };
    for (;;) {
        int index = 0;
        int c = getopt_long(argc, argv, "", longOptions, &index);
        if (c == -1) break;
        const char* value = optarg;
        switch (c) {
            case kDevice:
                if (!vxp::findDeviceProfile(value)) return bad("--device needs " + vxp::deviceProfileNames());
                o->device = value;
                break;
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
                ScreenshotRequest s;
                if (!parseScreenshot(value, &s)) return bad("--screenshot needs FRAME:FILE.png with a frame from 1");
                o->screenshots.push_back(s);
                break;
            }
            case kDataDir:
                if (!value || !*value) return bad("--data-dir needs a folder");
                o->dataDir = value;
                break;
            case kHelp:
                std::fputs((kUsageHead + vxp::deviceProfileNames() + kUsageTail).c_str(), stdout);
                return OptionsResult::HelpShown;
            case ':': return bad(std::string("option ") + argv[optind - 1] + " needs a value");
            default: return bad(std::string("unknown option ") + (optind > 0 && optind <= argc ? argv[optind - 1] : "?"));
        }
    }
    if (optind < argc) return bad(std::string("unexpected argument ") + argv[optind]);
    return OptionsResult::Run;
}

}  // namespace farmrunner
