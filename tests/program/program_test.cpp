// The program itself, run headless: it ends cleanly when asked to quit (by
// its frame or time limit, or by a termination signal, which takes the path
// of closing the window); without a display it runs only when asked to run
// headless; and its director's pacing through the manual clock: 60 frames an
// advanced second, never more.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fileFixture.h"
#include "gameProgramFixture.h"

#include "directorFixture.h"
#include "vxPropertyList.h"
#include "testCasesFixture.h"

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
    GameProgramRun run = runGameProgram(list, {}, signalAfter);
    return ProgramRun{run.status, run.output};
}

std::string programPath() { return gameProgramPath(); }

// A run that ended with status 0 and its summary line "farmrunner: N
// frames in S s of CLOCK clock (...)".
struct EndedRun {
    ProgramRun run;
    unsigned frames = 0;
    double seconds = 0.0;
    std::string clock;  // "game" or "wall"
    bool ok = false;    // status 0 and a summary
};

EndedRun runToEnd(const std::string& args, double signalAfter = 0.0) {
    EndedRun e;
    e.run = runProgram(args, signalAfter);
    if (e.run.status != 0) return e;
    const std::string& output = e.run.output;
    for (size_t at = output.find("farmrunner: "); at != std::string::npos; at = output.find("farmrunner: ", at + 1)) {
        char clock[16] = "";
        const int read = std::sscanf(output.c_str() + at, "farmrunner: %u frames in %lf s of %15s clock", &e.frames,
                                     &e.seconds, clock);
        if (read >= 2) {
            e.clock = clock;
            e.ok = true;
            break;
        }
    }
    return e;
}

// A fresh folder for a run's stored values, removed with its contents.
struct DataFolder : VXTempDir {
    DataFolder() : VXTempDir("farmrunner-data") {}
    // The stored defaults read back, as a launch leaves them.
    bool defaultsStored() const {
        std::unique_ptr<vxp::PlistValue> d = vxp::propertyListReadFile(file("defaults.plist"));
        return d && d->intForKey("GameOverCounter", -1) == 0;
    }
};

// A pipe with no reader on descriptor `fd`, as `| head -c 10` has once head
// is done.
void pipeWithoutReader(int fd) {
    int ends[2];
    if (pipe(ends) != 0) _exit(126);
    dup2(ends[1], fd);
    close(ends[0]);
    close(ends[1]);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(programPath().c_str(), X_OK) != 0)
            FAIL() << "the program is not built: " << programPath() << " (build the farmrunner target)";
    }
};

TEST_F(ProgramTest, HeadlessItEndsWhenTheTimeIsUp) {
    // How fast it draws on the real clock depends on the machine: that is
    // measured in bench/ (the program suite); the pacing is tested below.
    EndedRun e = runToEnd("--seconds 1");
    const ProgramRun& r = e.run;
    ASSERT_TRUE(e.ok) << r.output;
    EXPECT_GE(e.seconds, 1.0);
    EXPECT_GT(e.frames, 0u);
    EXPECT_EQ(e.clock, "wall") << r.output;
    // The director ended: the scheduler went with it.
    EXPECT_NE(r.output.find("vexel: deallocing <VXScheduler"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("the director did not end"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("OpenGL error"), std::string::npos) << r.output;
}

// With no display and no video driver named, a run that would not end by
// itself is not started: one line says why and how to run headless, and
// nothing else is printed (no window system's warnings either: with no
// session runtime folder, a Wayland client library says it has none), and
// the status is 1. A frame or time limit is a request to run headless,
// which then draws offscreen. (Should the program run anyway, it is stopped
// by a termination signal some seconds into its frames.)
TEST_F(ProgramTest, WithoutADisplayItRunsOnlyWhenAskedToRunHeadless) {
    // A session's own runtime folder, where the window system's libraries
    // look for a display, empty; or none at all.
    char runtime[] = "/tmp/farmrunner-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                                std::string("XDG_RUNTIME_DIR=") + runtime};
    std::vector<std::string> noRuntimeFolder = noDisplay;
    noRuntimeFolder.back() = "XDG_RUNTIME_DIR";
    for (const std::vector<std::string>& environment : {noDisplay, noRuntimeFolder}) {
        SCOPED_TRACE(environment.back());
        GameProgramRun refused = runGameProgram({}, environment, 20.0);
        EXPECT_EQ(refused.status, 1) << refused.output;
        EXPECT_EQ(refused.count("\n"), 1u) << refused.output;
        EXPECT_EQ(refused.output.rfind("farmrunner: no display", 0), 0u) << refused.output;
        EXPECT_TRUE(refused.contains("SDL_VIDEODRIVER=offscreen")) << refused.output;
        EXPECT_TRUE(refused.contains("--frames")) << refused.output;
    }

    for (const std::string limit : {"--frames", "--seconds"}) {
        GameProgramRun run = runGameProgram({"--fixed-step", limit, limit == "--frames" ? "3" : "0.05"}, noDisplay);
        EXPECT_EQ(run.status, 0) << limit << "\n" << run.output;
        EXPECT_TRUE(run.contains("no display; running offscreen")) << limit << "\n" << run.output;
        EXPECT_FALSE(run.contains("farmrunner: no display")) << limit << "\n" << run.output;
    }
    rmdir(runtime);
}

// The program's pacing, through the manual clock: its director (the display
// link, or the timer where there is none) at 1/60 s draws 60 frames an
// advanced second however finely the clock moves, never more however
// coarsely, and never catches up on frames it missed.
struct DriverCase {
    const char* name;
    VXFrameDriver driver;
};
VX_PRINT_CASE(DriverCase)

class ProgramPacingTest : public DirectorFixture, public ::testing::WithParamInterface<DriverCase> {
protected:
    // Moves the clock `total` microseconds in steps of `step`, a pass of the
    // run loop after each; the frames drawn meanwhile.
    uint32_t framesWhileAdvancing(VXDirector* d, int64_t step, int64_t total) {
        const uint32_t before = d->totalFrames();
        for (int64_t t = 0; t < total; t += step) {
            advance(std::min(step, total - t));
            vxp::RunLoop::main().runOnce();
        }
        return d->totalFrames() - before;
    }
    VXDirectorLog log;
};

TEST_P(ProgramPacingTest, SixtyFramesAnAdvancedSecondAndNeverMore) {
    VXLogCapture quiet;
    vxp::RunLoop::main().setManualMode(true);
    ASSERT_TRUE(VXDirector::setDirectorType(GetParam().driver));
    VXDirectorIOS* d = VXDirectorIOS::sharedDirector();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(attachView(d, CGSizeMake(480, 320), kEAGLColorFormatRGB565), nullptr);
    d->setAnimationInterval(1.0 / 60);
    DirScene* scene = DirScene::scene("A", &log);
    d->runWithScene(scene);
    scene->schedule(vxSEL(DirScene, tick));
    framesWhileAdvancing(d, 1000, 100000);  // under way

    // Each advanced second, whether the clock moves by a millisecond or by
    // uneven steps shorter than a frame: 60 frames, and a second of time
    // steps for the scheduler.
    for (int64_t step : {1000, 3100, 11000, 16000}) {
        SCOPED_TRACE(step);
        float time = 0.0f;
        scene->onTick = [&](DirScene* s) { time += s->lastTick; };
        EXPECT_EQ(framesWhileAdvancing(d, step, 1000000), 60u);
        EXPECT_NEAR(time, 1.0f, 0.02f);
    }
    scene->onTick = nullptr;
    // Passes without the clock moving draw nothing.
    const uint32_t drawn = d->totalFrames();
    for (int i = 0; i < 100; ++i) vxp::RunLoop::main().runOnce();
    EXPECT_EQ(d->totalFrames(), drawn);
    // Coarser steps than a frame give a frame a pass, never a burst: a
    // 50 ms step is one frame, a jump of five seconds one frame too.
    EXPECT_EQ(framesWhileAdvancing(d, 50000, 1000000), 20u);
    EXPECT_EQ(framesWhileAdvancing(d, 5000000, 5000000), 1u);
    EXPECT_EQ(framesWhileAdvancing(d, 1000, 1000000), 60u);
    d->end();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProgramPacingTest,
                         ::testing::Values(DriverCase{"DisplayLink", VXFrameDriverDisplayLink},
                                           DriverCase{"Timer", VXFrameDriverTimer}),
                         VXCaseName());

TEST_F(ProgramTest, AFrameLimitAndTheDeviceAreTakenFromTheCommandLine) {
    EndedRun e = runToEnd("--device phone-hd --frames 20");
    const ProgramRun& r = e.run;
    ASSERT_TRUE(e.ok) << r.output;
    EXPECT_GE(e.frames, 20u);
    EXPECT_LE(e.frames, 24u);
    // High resolution on the high-resolution phone: twice the points.
    EXPECT_NE(r.output.find("vexel: surface size: 960x640"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("vexel: Using Director Type:VXDirectorDisplayLink"), std::string::npos) << r.output;

    ProgramRun tablet = runProgram("--device tablet-hd --frames 2");
    ASSERT_EQ(tablet.status, 0) << tablet.output;
    EXPECT_NE(tablet.output.find("vexel: surface size: 1024x768"), std::string::npos) << tablet.output;

    ProgramRun bad = runProgram("--frames nope");
    EXPECT_EQ(bad.status, 2) << bad.output;
}

TEST_F(ProgramTest, UnderAFixedStepTheLastLineCountsTheGamesClock) {
    // 120 frames of 1/60 s: two seconds of the game's clock, however long
    // the machine took to draw them.
    EndedRun e = runToEnd("--fixed-step --frames 120");
    ASSERT_TRUE(e.ok) << e.run.output;
    EXPECT_EQ(e.frames, 120u);
    EXPECT_EQ(e.clock, "game") << e.run.output;
    EXPECT_NEAR(e.seconds, 2.0, 0.05) << e.run.output;
}

TEST_F(ProgramTest, ATerminationRequestEndsTheDirectorCleanly) {
    EndedRun e = runToEnd("", 1.0);
    const ProgramRun& r = e.run;
    ASSERT_TRUE(e.ok) << r.output;
    EXPECT_GT(e.frames, 0u);
    EXPECT_NE(r.output.find("vexel: deallocing <VXScheduler"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// A hang-up is a quit, as a termination request is: the director ends, the
// status is 0.
TEST_F(ProgramTest, AHangUpEndsTheRunAsATerminationRequestDoes) {
    DataFolder data;
    GameProgramRun r = runGameProgram({"--data-dir", data.path}, {}, 1.0, SIGHUP);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.contains("vexel: deallocing <VXScheduler")) << r.output;
    EXPECT_TRUE(r.contains("farmrunner: ")) << r.output;
    EXPECT_TRUE(data.defaultsStored());
}

// Standard streams that are closed, full or piped to no one neither end the
// run nor reach the stored files; a report that can't be written fails the
// run (status 1), and the values are saved all the same.
TEST_F(ProgramTest, ClosedFullOrReaderlessStreamsLoseNothing) {
    const struct Case {
        const char* what;
        void (*setup)();
        int status;
        const char* says;  // on the standard error, where it is read
    } cases[] = {
        {"standard error to a pipe no one reads", [] { pipeWithoutReader(STDERR_FILENO); }, 0, nullptr},
        {"both streams to a pipe no one reads",
         [] {
             pipeWithoutReader(STDOUT_FILENO);
             dup2(STDOUT_FILENO, STDERR_FILENO);
         },
         1, nullptr},
        {"standard output on a full device",
         [] {
             const int full = open("/dev/full", O_WRONLY);
             dup2(full, STDOUT_FILENO);
         },
         1, "farmrunner: the report could not be written"},
        {"all three closed",
         [] {
             close(STDIN_FILENO);
             close(STDOUT_FILENO);
             close(STDERR_FILENO);
         },
         0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder data;
        GameProgramRun r =
            runGameProgram({"--fixed-step", "--frames", "30", "--data-dir", data.path}, {}, 0.0, SIGTERM, c.setup);
        EXPECT_EQ(r.status, c.status) << r.output;
        if (c.says) {
            EXPECT_TRUE(r.contains(c.says)) << r.output;
        }
        EXPECT_TRUE(data.defaultsStored());
    }
}

// At launch the temporary files a save cut short left in the data folder go,
// with one line: only regular files named as the atomic writer names them.
TEST_F(ProgramTest, ALaunchRemovesTheTemporaryFilesOfASaveCutShort) {
    DataFolder data;
    const char* stale[] = {"defaults.plist.tmp-Ab3dE9", "leaderboard.plist.tmp-zzzzzz"};
    const char* kept[] = {"notes.tmp-abc", "defaults.plist.tmp-ab.d_9", "other.tmp-ABCDEFG", "own.tmp"};
    for (const char* name : stale) close(open(data.file(name).c_str(), O_WRONLY | O_CREAT, 0600));
    for (const char* name : kept) close(open(data.file(name).c_str(), O_WRONLY | O_CREAT, 0600));
    ASSERT_EQ(mkdir(data.file("folder.tmp-QWERTY").c_str(), 0700), 0);
    ASSERT_EQ(symlink(data.file("own.tmp").c_str(), data.file("link.tmp-ZXCVBN").c_str()), 0);

    GameProgramRun r = runGameProgram({"--fixed-step", "--frames", "3", "--data-dir", data.path});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.count("temporary files left by a save cut short removed from"), 1u) << r.output;
    for (const char* name : stale) EXPECT_NE(access(data.file(name).c_str(), F_OK), 0) << name;
    for (const char* name : kept) EXPECT_EQ(access(data.file(name).c_str(), F_OK), 0) << name;
    EXPECT_EQ(access(data.file("folder.tmp-QWERTY").c_str(), F_OK), 0);
    struct stat st;
    EXPECT_EQ(lstat(data.file("link.tmp-ZXCVBN").c_str(), &st), 0);
    EXPECT_TRUE(data.defaultsStored());

    // A second launch finds none and says nothing of them.
    r = runGameProgram({"--fixed-step", "--frames", "3", "--data-dir", data.path});
    EXPECT_FALSE(r.contains("temporary file")) << r.output;
}

// One copy of the game a data folder: while one runs, a second launch on
// its folder (named, or the default one) says so in one line and ends with
// status 1 before it reads or writes anything there, the first copy's
// stored values and its save in flight untouched; once the first has ended,
// the folder is free again.
struct SecondCopy {
    const char* name;
    bool namedFolder;  // --data-dir, else both copies' default folder
};
VX_PRINT_CASE(SecondCopy)

class ProgramSecondCopy : public ProgramTest, public ::testing::WithParamInterface<SecondCopy> {};

TEST_P(ProgramSecondCopy, OnAFolderInUseIsRefusedBeforeItTouchesIt) {
    DataFolder home;
    ASSERT_TRUE(home.made());
    const std::string folder = GetParam().namedFolder ? std::string(home.path) : home.file("farmrunner");
    std::vector<std::string> place, environment;
    if (GetParam().namedFolder)
        place = {"--data-dir", folder};
    else
        environment = {std::string("XDG_DATA_HOME=") + home.path};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), place.begin(), place.end());
        return args;
    };

    GameProgramProcess first(with({"--seconds", "600"}), environment);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.waitForOutput("vexel: Frame interval", 300)) << first.output();
    const std::string defaultsPath = folder + "/defaults.plist";
    std::ifstream stored(defaultsPath, std::ios::binary);
    const std::string defaultsBefore((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(defaultsBefore.empty());
    // The first copy's save in flight, as its atomic writer names it.
    const std::string inFlight = folder + "/leaderboard.plist.tmp-Ab3dE9";
    close(open(inFlight.c_str(), O_WRONLY | O_CREAT, 0600));

    GameProgramRun second = runGameProgram(with({"--fixed-step", "--frames", "30"}), environment);
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_EQ(second.count("\n"), 1u) << second.output;
    EXPECT_EQ(second.output.rfind("farmrunner: another copy of the game is running on the data folder " + folder +
                                      ";",
                                  0),
              0u)
        << second.output;
    EXPECT_EQ(access(inFlight.c_str(), F_OK), 0) << "the first copy's save in flight was removed";
    std::ifstream after(defaultsPath, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), defaultsBefore);
    EXPECT_NE(access((folder + "/leaderboard.plist").c_str(), F_OK), 0);

    GameProgramRun ended = first.finish();
    EXPECT_EQ(ended.status, 0) << ended.output;
    // Free again: the next launch runs, and clears what a save cut short left.
    GameProgramRun third = runGameProgram(with({"--fixed-step", "--frames", "3"}), environment);
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_TRUE(third.contains("1 temporary file left by a save cut short removed from " + folder)) << third.output;
    EXPECT_NE(access(inFlight.c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramSecondCopy,
                         ::testing::Values(SecondCopy{"named", true}, SecondCopy{"default", false}), VXCaseName());

}  // namespace
