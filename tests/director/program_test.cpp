// The program itself, run headless: it draws about 60 frames a second and
// ends cleanly when asked to quit (by its frame or time limit, or by a
// termination signal, which takes the path of closing the window).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../game/gameProgramSupport.h"

namespace {

struct ProgramRun {
    int status = -1;  // exit status, or -1
    std::string output;
};

// The arguments, split at spaces, for the game's program runner.
ProgramRun runProgram(const std::string& args, double signalAfter = 0.0) {
    std::vector<std::string> list;
    std::istringstream words(args);
    for (std::string w; words >> w;) list.push_back(w);
    GameProgramRun run = runGameProgram(list, {}, false, signalAfter);
    return ProgramRun{run.status, run.output};
}

std::string programPath() { return gameProgramPath(); }

// The summary line: "farmrunner: N frames in S s (...)".
bool summary(const std::string& output, unsigned* frames, double* seconds) {
    size_t at = output.find("farmrunner: ");
    while (at != std::string::npos) {
        if (std::sscanf(output.c_str() + at, "farmrunner: %u frames in %lf s", frames, seconds) == 2) return true;
        at = output.find("farmrunner: ", at + 1);
    }
    return false;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(programPath().c_str(), X_OK) != 0)
            FAIL() << "the program is not built: " << programPath() << " (build the farmrunner target)";
    }
};

// Frames are paced at 60 a second, never faster. How far below that a
// machine busy with other tests falls is no test's affair (the benchmarks
// measure speed).
TEST_F(ProgramTest, HeadlessItIsPacedAtSixtyFramesASecondAndEndsWhenTheTimeIsUp) {
    ProgramRun r = runProgram("--seconds 3");
    ASSERT_EQ(r.status, 0) << r.output;
    unsigned frames = 0;
    double seconds = 0.0;
    ASSERT_TRUE(summary(r.output, &frames, &seconds)) << r.output;
    EXPECT_GE(seconds, 3.0);
    EXPECT_GT(frames, 0u);
    EXPECT_LE(frames / seconds, 62.0) << r.output;
    // The director ended: the scheduler went with it.
    EXPECT_NE(r.output.find("vexel: deallocing <VXScheduler"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("the director did not end"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("OpenGL error"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, AFrameLimitAndTheDeviceAreTakenFromTheCommandLine) {
    ProgramRun r = runProgram("--device phone-hd --frames 20");
    ASSERT_EQ(r.status, 0) << r.output;
    unsigned frames = 0;
    double seconds = 0.0;
    ASSERT_TRUE(summary(r.output, &frames, &seconds)) << r.output;
    EXPECT_GE(frames, 20u);
    EXPECT_LE(frames, 24u);
    // High resolution on the high-resolution phone: twice the points.
    EXPECT_NE(r.output.find("vexel: surface size: 960x640"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("vexel: Using Director Type:VXDirectorDisplayLink"), std::string::npos) << r.output;

    ProgramRun tablet = runProgram("--device tablet-hd --frames 2");
    ASSERT_EQ(tablet.status, 0) << tablet.output;
    EXPECT_NE(tablet.output.find("vexel: surface size: 1024x768"), std::string::npos) << tablet.output;

    ProgramRun bad = runProgram("--frames nope");
    EXPECT_EQ(bad.status, 2) << bad.output;
}

TEST_F(ProgramTest, ATerminationRequestEndsTheDirectorCleanly) {
    ProgramRun r = runProgram("", 1.0);
    ASSERT_EQ(r.status, 0) << r.output;
    unsigned frames = 0;
    double seconds = 0.0;
    ASSERT_TRUE(summary(r.output, &frames, &seconds)) << r.output;
    EXPECT_GT(frames, 0u);
    EXPECT_NE(r.output.find("vexel: deallocing <VXScheduler"), std::string::npos) << r.output;
}

}  // namespace
