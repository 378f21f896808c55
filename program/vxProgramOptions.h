// The program's command line, read once: the device profile and system
// version the platform starts with, the folder of the stored values, the
// seed of the game's random numbers, and what drives a headless run (a
// frame or time limit, a fixed time step, a script of taps and drags, the
// screenshots to write). `--help` (or `-h`) prints the usage text and
// `--version` the program's name and version; a bad option or
// value prints one line naming what is wanted ("farmrunner: ... (see
// --help)") and the program ends with status 2. Numbers are whole texts of
// digits (digits with a point for --seconds, no exponent): a sign, white
// space or anything after the number is a bad value, and a number past its
// limit is told the limit.
//
// The script's lines and bounds are in vxProgramScript.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vxProgramScript.h"

namespace farmrunner {

// The program's name, which starts each of its own lines ("farmrunner: ..."),
// the name of its folder under the user's data folder, and that of its
// resources' folder where it is installed (PREFIX/share/farmrunner beside
// PREFIX/bin/farmrunner).
inline constexpr char kProgramName[] = "farmrunner";
inline constexpr char kDataFolderName[] = "farmrunner";
inline constexpr char kResourceFolderName[] = "farmrunner";
// The file every folder of the game's resources holds: their list. A
// folder without it holds no resources.
inline constexpr char kResourceManifestName[] = "manifest.txt";
// The program's icon among the resources, for its window (the install puts
// it among the desktop's icons as well).
inline constexpr char kIconResourceName[] = "farmrunner.png";
// The version `--version` prints (the project's, from the build).
extern const char* const kProgramVersion;

// "FRAME:FILE.png": the pixels of that frame go to that file.
struct ScreenshotRequest {
    long frame = 0;
    std::string file;
};

struct ProgramOptions {
    std::string device;         // a device profile's name; "" for the phone
    std::string systemVersion;  // "" for the platform's own; else digits and dots, 4.0 or later
    long frames = 0;            // 0: no limit
    double seconds = 0.0;       // 0: no limit (the game's clock with fixedStep)
    bool seeded = false;
    uint64_t seed = 0;
    bool fixedStep = false;     // every frame advances the clock by exactly 1/60 s
    std::vector<ScriptEvent> script;
    std::vector<ScreenshotRequest> screenshots;
    std::string dataDir;        // "" for the default folder
};

// What reading the command line came to.
enum class OptionsResult { Run, HelpShown, VersionShown, Bad };

// Reads the command line into `options`; the usage text goes to standard
// output and a bad option's line to standard error.
OptionsResult parseProgramOptions(int argc, char** argv, ProgramOptions* options);

}  // namespace farmrunner
