/*
 * Turns the command line into a ProgramOptions, or into one line on standard error that says what
 * was wrong. parseProgramOptions() walks the arguments with getopt_long and hands each value to a
 * small parser that checks it and reports success as a bool. The first bad option ends the
 * reading, as does a request for help or the version, so the caller should use the options only
 * when the result is Run. The usage text and the refusals take their limits from the constants the
 * parsers check against, which keeps the two in step.
 */
#include "vxProgramOptions.h"

#include <getopt.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "vxDevice.h"
#include "vxNumbers.h"
#include "vxPlatform.h"
#include "vxPlatformLimits.h"
#include "vxStrings.h"

namespace farmrunner {

const char* const kProgramVersion = FARMRUNNER_VERSION;

namespace {

// A size in bytes as the usage text gives it: "1 MiB" for whole mebibytes.
std::string bytesText(size_t bytes) {
    // 3145728 bytes read "3 MiB", while 1572864, one and a half, stays "1572864 bytes" so that no
    // limit is rounded.
    constexpr size_t kMiB = size_t(1) << 20;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// The limits of --seconds and --frames, as their usage lines and their
// refusals state them.
std::string secondsLimitText() { return std::to_string(static_cast<uint64_t>(vxp::kMaxRunSeconds)); }
// LONG_MAX differs between platforms, so the text is made from the bound parseCount() really uses.
std::string framesLimitText() { return std::to_string(LONG_MAX); }

// The usage text, its limits from the constants that set them.
std::string usageText() {
    return "usage: farmrunner [options]\n"
           "  --device NAME           " +
           vxp::deviceProfileNames() +
           " (default phone)\n"
           "  --frames N              quit after N frames (1 to " +
           framesLimitText() +
           ")\n"
           "  --seconds S             quit after S seconds (of the game's clock with --fixed-step):\n"
           "                          digits with a point, above 0 and at most " +
           secondsLimitText() +
           "\n"
           "  --seed N                seed of the game's random numbers\n"
           "  --fixed-step            every frame advances the clock by exactly 1/60 s; frames follow\n"
           "                          one another as fast as they are drawn when headless\n"
           "  --script FILE           taps and drags at given frames, one a line:\n"
           "                            FRAME tap X Y | FRAME press|move|release X Y |\n"
           "                            FRAME drag X1 Y1 X2 Y2 [FRAMES]   (view points, top left)\n"
           "                          a regular file of at most " +
           bytesText(vxp::kMaxScriptBytes) + ", lines of at most " + std::to_string(vxp::kMaxScriptLineBytes) +
           " bytes,\n"
           "                          at most " +
           std::to_string(vxp::kMaxScriptEvents) + " events in all and " + std::to_string(vxp::kMaxDragFrames) +
           " frames a drag\n"
           "  --screenshot F:FILE.png writes the pixels of frame F as PNG (may repeat)\n"
           "  --data-dir DIR          the folder of the stored values (default\n"
           "                          $XDG_DATA_HOME/farmrunner or ~/.local/share/farmrunner);\n"
           "                          one copy of the game at a time may use a folder\n"
           "  --system-version TEXT   the system version the device reports (4.0 or later)\n"
           "  -h, --help              this text\n"
           "  --version               the program's name and version\n"
           "Without a display, set SDL_VIDEODRIVER=offscreen or give --frames or --seconds.\n";
}

// Reads a count of at least 1 and leaves out untouched on failure. The upper bound of LONG_MAX is
// what makes the cast from 64 unsigned bits lossless, and refusing 0 keeps that value free to mean
// "no limit" in the options.
bool parseCount(const char* text, long* out) {
    uint64_t v = 0;
    if (!text || !vxParseWholeNumber(text, 1, LONG_MAX, &v)) return false;
    *out = static_cast<long>(v);
    return true;
}

// Digits with a point, as the usage says ("2", "2.5", ".5", "2."): no
// exponent, sign or space.
bool parseSeconds(const char* text, double* out) {
    if (!text) return false;
    const std::string_view digits(text);
    // Three shapes are turned away before any conversion: a foreign character ("1e5", "-2"), no
    // digit at all ("."), and more than one point ("1.2.3").
    if (digits.find_first_not_of("0123456789.") != std::string_view::npos ||
        digits.find_first_of("0123456789") == std::string_view::npos || digits.find('.') != digits.rfind('.'))
        return false;
    double v = 0.0;
    // The parser's range includes 0, so zero needs its own test; "0.0" is refused here.
    if (!vxParseDecimal(digits, 0.0, vxp::kMaxRunSeconds, &v) || !(v > 0.0)) return false;
    *out = v;
    return true;
}

// Digits and dots ("6.1.3"), 4.0 or later.
bool parseSystemVersion(const char* text, std::string* out) {
    if (!text) return false;
    const std::string_view version(text);
    size_t count = 0;
    // Each turn checks one component between dots: "6.1.3" gives "6", "1" and "3". The count and
    // the value are tested before the loop can end, so the last component is checked like the
    // others.
    for (size_t start = 0;;) {
        const size_t dot = version.find('.', start);
        uint64_t component = 0;
        // With no further dot the length is npos, which takes the rest of the text. After a
        // trailing dot start equals the size, which substr allows, and the part is empty.
        const std::string_view part = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (++count > vxp::kMaxVersionComponents ||
            !vxParseWholeNumber(part, 0, vxp::kMaxVersionComponentValue, &component))
            return false;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // The comparison comes last, once the text is known to be well-formed numbers joined by dots.
    if (vxp::compareVersions(text, "4.0") < 0) return false;
    *out = text;
    return true;
}

// "F:FILE.png".
bool parseScreenshot(const char* text, ScreenshotRequest* shot) {
    // The first colon divides the text, so a file name may hold colons itself: "12:a:b.png" is
    // frame 12 and file "a:b.png".
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon) return false;
    std::string frame(text, static_cast<size_t>(colon - text));
    std::string file(colon + 1);
    // This may set the frame even when the file name is refused afterwards, so a caller must drop
    // the request on false.
    if (!parseCount(frame.c_str(), &shot->frame)) return false;
    // A name before the ".png".
    if (file.size() < 5 || !vxHasSuffix(file, ".png")) return false;
    shot->file = file;
    return true;
}

}  // namespace

// Applies the options in the order given: a repeated option replaces the earlier value, except
// --screenshot, which adds to the list. After a Bad result the options may be partly filled.
OptionsResult parseProgramOptions(int argc, char** argv, ProgramOptions* o) {
    enum {
        // The codes start above every character value, so a long option can't be mistaken for the
        // ':' or '?' that getopt_long returns.
        kDevice = 1000,
        kFrames,
        kSeconds,
        kSeed,
        kFixedStep,
        kScript,
        kScreenshot,
        kDataDir,
        kSystemVersion,
        // Sharing the letter lets -h and --help reach the same case. The next enumerator would
        // follow on from 'h', so kVersion is given its own number.
        kHelp = 'h',
        kVersion = 1100,
    };
    // getopt_long finds the end of the table by its all-zero last entry, which must stay last.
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
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;  // our own one-line messages
    optind = 0;  // the C library starts afresh (1 would go on inside a short option left unread)
    // Prints the refusal and yields Bad, so a case can report and leave in one statement.
    auto bad = [](const std::string& what) {
        std::fprintf(stderr, "%s: %s (see --help)\n", kProgramName, what.c_str());
        return OptionsResult::Bad;
    };
    for (;;) {
        int index = 0;
        // (":" first: a missing value is told apart from an unknown option; -h is
        // --help, as everywhere)
        int c = getopt_long(argc, argv, ":h", longOptions, &index);
        if (c == -1) break;
        // Null for an option that takes no value; otherwise it points into argv, and the strings
        // below copy it.
        const char* value = optarg;
        switch (c) {
            case kDevice:
                if (!vxp::findDeviceProfile(value)) return bad("--device needs " + vxp::deviceProfileNames());
                o->device = value;
                break;
            case kSystemVersion:
                if (!parseSystemVersion(value, &o->systemVersion))
                    return bad("--system-version needs a version of 4.0 or later: numbers from 0 to " +
                               std::to_string(vxp::kMaxVersionComponentValue) + " joined by dots, at most " +
                               std::to_string(vxp::kMaxVersionComponents) + " (such as 6.1.3)");
                break;
            case kFrames:
                if (!parseCount(value, &o->frames))
                    return bad("--frames needs a whole number of frames from 1 to " + framesLimitText());
                break;
            case kSeconds:
                if (!parseSeconds(value, &o->seconds))
                    return bad("--seconds needs a number of seconds above 0 and at most " + secondsLimitText() +
                               ", in digits with a point (such as 2.5)");
                break;
            case kSeed:
                if (!value || !vxParseWholeNumber(value, 0, UINT64_MAX, &o->seed))
                    return bad("--seed needs a whole number from 0 to 18446744073709551615");
                // A separate flag is needed because 0 is a valid seed and can't stand for "none
                // given".
                o->seeded = true;
                break;
            case kFixedStep:
                o->fixedStep = true;
                break;
            case kScript: {
                std::string error;
                // Emptied first so that a second --script replaces the first instead of joining
                // its events.
                o->script.clear();
                if (!readScript(value, &o->script, &error)) return bad(error);
                break;
            }
            case kScreenshot: {
                ScreenshotRequest s;
                // A fresh request is filled for each option, so a refused one never reaches the
                // list.
                if (!parseScreenshot(value, &s)) return bad("--screenshot needs FRAME:FILE.png with a frame from 1");
                o->screenshots.push_back(s);
                break;
            }
            case kDataDir:
                // An empty folder name is refused because an empty dataDir already means the
                // default folder.
                if (!value || !*value) return bad("--data-dir needs a folder");
                o->dataDir = value;
                break;
            case kHelp:
                std::fputs(usageText().c_str(), stdout);
                // Returns at once, so arguments after --help are not checked.
                return OptionsResult::HelpShown;
            case kVersion:
                std::printf("%s %s\n", kProgramName, kProgramVersion);
                return OptionsResult::VersionShown;
            case ':':
                // The value can only be missing when the option is the last argument, and optind
                // has already moved past it, so its name is one place back.
                return bad(std::string("option ") + argv[optind - 1] + " needs a value");
            default:
                return bad(std::string("unknown option ") + (optind > 0 && optind <= argc ? argv[optind - 1] : "?"));
        }
    }
    // optind now stands at the first argument that is not an option. The program takes none, so a
    // stray word ends the run instead of being ignored.
    if (optind < argc) return bad(std::string("unexpected argument ") + argv[optind]);
    return OptionsResult::Run;
}

}  // namespace farmrunner
