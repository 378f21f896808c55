// The whole program, start to end, for main(): the command line read, the
// platform started, the game's fonts bound, the game run with its
// application delegate until the window is closed or the process is asked
// to quit (headless, driven by the options), and the last line's report.
// Its status is the process's: 0 for a run that ended as asked, 1 for a
// start or a run that failed, 2 for a bad command line.
//
// Unlike the rest of program/, which stands on the platform alone, this
// piece stands on the game and the engine (its own library,
// farmrunner_run).
#pragma once

namespace farmrunner {

int runProgram(int argc, char** argv);

}  // namespace farmrunner
