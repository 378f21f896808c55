// The program's command line, read once: the device profile and system
// version the platform starts with, the folder of the stored values, the
// seed of the game's random numbers, and what drives a headless run (a
// frame or time limit, a fixed time step, a script of taps and drags, the
// screenshots to write). `--help` prints the usage text; a bad option or
// value prints one line naming what is wanted ("farmrunner: ... (see
// --help)") and the program ends with status 2.
//
// Script lines (view points, origin at the top left; "#" starts a comment):
//   FRAME tap X Y                 press before frame FRAME, release one frame later
//   FRAME press X Y               the button goes down
//   FRAME move X Y                moves with the button held
//   FRAME release X Y             the button comes up
//   FRAME drag X1 Y1 X2 Y2 [N]    press, N frames of moves (default 10), release
// Frames count from 1 (the first frame the running game draws); points lie
// within 0 to 100000. The events come out in frame order, those of one
// frame in the order of their lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vxPlatformBase.h"
#include "vxWindow.h"

namespace farmrunner {

// The program's name, which starts each of its own lines ("farmrunner: ..."),
// and the name of its folder under the user's data folder.
inline constexpr char kProgramName[] = "farmrunner";
inline constexpr char kDataFolderName[] = "farmrunner";

struct ScriptEvent {
    long frame = 0;
    vxp::MouseAction action = vxp::MouseAction::Press;
    vxp::Point point;  // view points
};

// "FRAME:FILE.png": the pixels of that frame go to that file.
struct ScreenshotRequest {
    long frame = 0;
    std::string file;
};

struct ProgramOptions {
    std::string device;         // a device profile's name; "" for the phone
    std::string systemVersion;  // "" for the platform's own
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
enum class OptionsResult { Run, HelpShown, Bad };

// Reads the command line into `options`; the usage text goes to standard
// output and a bad option's line to standard error.
OptionsResult parseProgramOptions(int argc, char** argv, ProgramOptions* options);

// Reads a script file; false with "FILE:LINE: not a script line: TEXT" or
// "cannot read FILE" in `error`.
bool readScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);

}  // namespace farmrunner
