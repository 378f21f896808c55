// The program's command line read in-process: a script's lines become the
// mouse events of their frames (a tap a press and a release a frame later, a
// drag its moves in even steps), comments and blank lines count for
// nothing, and a bad line is named by its number; the options come out as
// given, and a device that is no profile is refused. A hostile script or
// value is refused with one line, whatever it holds: a script is a regular
// file within its bounds (bytes, line length, events), a bad line is shown
// without its control characters, and numbers are whole texts of digits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <algorithm>
#include <climits>

#include "vxPlatformLimits.h"
#include "vxProgramOptions.h"

namespace {

using vxp::MouseAction;

class ProgramOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/vexel-options-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        for (const std::string& f : files_) std::remove(f.c_str());
        rmdir(dir_.c_str());
    }
    std::string script(const std::string& text) {
        const std::string path = dir_ + "/" + std::to_string(files_.size()) + ".script";
        FILE* f = std::fopen(path.c_str(), "w");
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        files_.push_back(path);
        return path;
    }
    // The options of a command line ("farmrunner" first).
    farmrunner::OptionsResult parse(std::vector<std::string> args, farmrunner::ProgramOptions* o) {
        args.insert(args.begin(), "farmrunner");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        return farmrunner::parseProgramOptions(static_cast<int>(args.size()), argv.data(), o);
    }

    std::string dir_;
    std::vector<std::string> files_;
};

std::string describe(const std::vector<farmrunner::ScriptEvent>& events) {
    std::string s;
    for (const farmrunner::ScriptEvent& e : events) {
        const char* a = e.action == MouseAction::Press ? "press" : e.action == MouseAction::Move ? "move" : "release";
        char buf[80];
        std::snprintf(buf, sizeof buf, "%s%ld %s %g %g", s.empty() ? "" : ", ", e.frame, a, double(e.point.x),
                      double(e.point.y));
        s += buf;
    }
    return s;
}

TEST_F(ProgramOptionsTest, ScriptLinesBecomeTheEventsOfTheirFrames) {
    std::vector<farmrunner::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(farmrunner::readScript(script("# a comment\n"
                                       "\n"
                                       "20 drag 0 10 40 30 4   # four frames of moves\n"
                                       "5 tap 416 140.5\n"
                                       "7 press 1 2\n"
                                       "7 move 3 4\n"
                                       "8 release 3 4\n"),
                                &events, &error))
        << error;
    EXPECT_EQ(describe(events),
              "5 press 416 140.5, 6 release 416 140.5, 7 press 1 2, 7 move 3 4, 8 release 3 4, "
              "20 press 0 10, 21 move 10 15, 22 move 20 20, 23 move 30 25, 24 move 40 30, 25 release 40 30");

    // A drag without a count moves for ten frames.
    events.clear();
    ASSERT_TRUE(farmrunner::readScript(script("1 drag 0 0 100 0\n"), &events, &error)) << error;
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events.back().frame, 12);
    EXPECT_EQ(events[1].point.x, 10.0f);
}

TEST_F(ProgramOptionsTest, ABadScriptLineIsNamedByItsNumber) {
    const char* const bad[] = {
        "0 tap 1 2",          // frames count from 1
        "100000000 tap 1 2",  // too far
        "5 wave 1 2",
        "5 tap 1",
        "5 tap 1 2 3",
        "5 tap -1 2",
        "5 tap 1 100001",
        "5 drag 1 2 3 4 0",
        "five tap 1 2",
        "5",
    };
    for (const char* line : bad) {
        std::vector<farmrunner::ScriptEvent> events;
        std::string error;
        const std::string path = script(std::string("1 tap 3 4\n") + line + "  # why\n");
        EXPECT_FALSE(farmrunner::readScript(path, &events, &error)) << line;
        EXPECT_EQ(error, path + ":2: not a script line: " + line + "  ") << line;
    }
    std::vector<farmrunner::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(farmrunner::readScript(dir_ + "/missing.script", &events, &error));
    EXPECT_EQ(error, "cannot read " + dir_ + "/missing.script");
}

TEST_F(ProgramOptionsTest, OptionsComeOutAsGivenAndAnUnknownDeviceIsRefused) {
    farmrunner::ProgramOptions o;
    const std::string path = script("3 tap 10 20\n");
    ASSERT_EQ(parse({"--device=tablet-hd", "--frames", "30", "--seconds", "2.5", "--seed", "18446744073709551615",
                     "--fixed-step", "--script", path, "--screenshot", "7:a.png", "--screenshot", "9:b.png",
                     "--data-dir", "/tmp/d", "--system-version", "5.1"},
                    &o),
              farmrunner::OptionsResult::Run);
    EXPECT_EQ(o.device, "tablet-hd");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_TRUE(o.fixedStep);
    EXPECT_EQ(describe(o.script), "3 press 10 20, 4 release 10 20");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 9);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.systemVersion, "5.1");

    for (const char* name : {"phone", "phone-hd", "phone-4in", "tablet", "tablet-hd"}) {
        farmrunner::ProgramOptions each;
        EXPECT_EQ(parse({"--device", name}, &each), farmrunner::OptionsResult::Run) << name;
        EXPECT_EQ(each.device, name);
    }
    for (const char* name : {"watch", "", "Phone", "phone "}) {
        farmrunner::ProgramOptions each;
        EXPECT_EQ(parse({"--device", name}, &each), farmrunner::OptionsResult::Bad) << '"' << name << '"';
        EXPECT_EQ(each.device, "") << '"' << name << '"';
    }
}

// ---------------------------------------------------------------------------
// Hostile scripts and values

TEST_F(ProgramOptionsTest, AScriptIsARegularFileWithinItsBounds) {
    // A device, a FIFO (never waited on) and a folder are refused at once.
    const std::string fifo = dir_ + "/fifo.script", folder = dir_ + "/folder.script";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    files_.push_back(fifo);
    files_.push_back(folder);
    for (const std::string& path : {std::string("/dev/zero"), fifo, folder}) {
        std::vector<farmrunner::ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(farmrunner::readScript(path, &events, &error)) << path;
        EXPECT_EQ(error, "cannot read " + path + ": not a regular file");
        EXPECT_TRUE(events.empty()) << path;
    }

    // 1 MiB of comment lines is read; a byte more is refused unread.
    const std::string line = "# " + std::string(1021, '.') + "\n";  // 1 KiB
    std::string mebibyte;
    for (int i = 0; i < 1024; ++i) mebibyte += line;
    ASSERT_EQ(mebibyte.size(), vxp::kMaxScriptBytes);
    std::vector<farmrunner::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(farmrunner::readScript(script(mebibyte), &events, &error)) << error;
    const std::string tooLarge = script(mebibyte + "\n");
    EXPECT_FALSE(farmrunner::readScript(tooLarge, &events, &error));
    EXPECT_EQ(error, "cannot read " + tooLarge + ": more than 1048576 bytes");

    // A line of 4096 bytes is read (spaces after the tap count for nothing);
    // one of 4097 is refused by its number, without being shown.
    events.clear();
    const std::string longest = "5 tap 1 2" + std::string(4096 - 9, ' ');
    EXPECT_TRUE(farmrunner::readScript(script("1 tap 3 4\n" + longest + "\n"), &events, &error)) << error;
    EXPECT_EQ(events.size(), 4u);
    const std::string tooLong = script("1 tap 3 4\n" + longest + " \n");
    EXPECT_FALSE(farmrunner::readScript(tooLong, &events, &error));
    EXPECT_EQ(error, tooLong + ":2: a line longer than 4096 bytes");
}

TEST_F(ProgramOptionsTest, AScriptMakesAtMostAMillionEvents) {
    // The 22-byte drag of 100,000 frames makes 100,002 events: ten of them,
    // a 220-byte script, would make a million and twenty. The tenth line is
    // refused before its events are made.
    std::string drags;
    for (int i = 0; i < 10; ++i) drags += "1 drag 0 0 1 1 100000\n";
    const std::string bomb = script(drags);
    std::vector<farmrunner::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(farmrunner::readScript(bomb, &events, &error));
    EXPECT_EQ(error, bomb + ":10: more than 1000000 events in the script");
    EXPECT_LE(events.size(), vxp::kMaxScriptEvents);

    // A million exactly is a script: nine such drags and one of 99,980.
    events.clear();
    drags.resize(drags.size() - 22);
    EXPECT_TRUE(farmrunner::readScript(script(drags + "1 drag 0 0 1 1 99980\n"), &events, &error)) << error;
    EXPECT_EQ(events.size(), vxp::kMaxScriptEvents);
    // The ten kilobytes of drags end at their tenth line too.
    events.clear();
    std::string tenKilobytes;
    while (tenKilobytes.size() < 10000) tenKilobytes += "1 drag 0 0 1 1 100000\n";
    const std::string big = script(tenKilobytes);
    EXPECT_FALSE(farmrunner::readScript(big, &events, &error));
    EXPECT_EQ(error, big + ":10: more than 1000000 events in the script");
}

TEST_F(ProgramOptionsTest, ABadLineIsShownWithoutItsControlCharacters) {
    struct Case {
        std::string line;
        std::string shown;
    } cases[] = {
        {"5 tap \x1b]0;owned\x07 1", "5 tap \\x1b]0;owned\\x07 1"},
        {"5 wave \x1b[2J\r", "5 wave \\x1b[2J\\x0d"},
        {std::string("5 tap 1\0 2", 10), "5 tap 1\\x00 2"},
        {"5 tap 1 \xc2\x9b" "2J", "5 tap 1 \\xc2\\x9b2J"},  // U+009B, a terminal's CSI
        {"5 tap a\\b 2", "5 tap a\\\\b 2"},
    };
    for (const Case& c : cases) {
        std::vector<farmrunner::ScriptEvent> events;
        std::string error;
        const std::string path = script(c.line + "\n");
        EXPECT_FALSE(farmrunner::readScript(path, &events, &error)) << c.shown;
        EXPECT_EQ(error, path + ":1: not a script line: " + c.shown);
    }
}

TEST_F(ProgramOptionsTest, NumbersAreWholeTextsOfDigits) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--seed", "0"}, true},
        {{"--seed", " -5"}, false},  // was taken as 18446744073709551611
        {{"--seed", "-5"}, false},
        {{"--seed", "+5"}, false},
        {{"--seed", " 5"}, false},
        {{"--seed", "5 "}, false},
        {{"--seed", "18446744073709551616"}, false},
        {{"--frames", "7"}, true},
        {{"--frames", " 7"}, false},
        {{"--frames", "+7"}, false},
        {{"--frames", "7.0"}, false},
        {{"--seconds", "0.5"}, true},
        {{"--seconds", "2."}, true},
        {{"--seconds", ".5"}, true},
        {{"--seconds", "10000000"}, true},
        {{"--seconds", "1e1"}, false},  // digits with a point only: these three were taken
        {{"--seconds", "1E3"}, false},
        {{"--seconds", "5e-1"}, false},
        {{"--seconds", "."}, false},
        {{"--seconds", "1.2.3"}, false},
        {{"--seconds", "10000000.5"}, false},
        {{"--seconds", " 1"}, false},
        {{"--seconds", "+1"}, false},
        {{"--seconds", "0x10"}, false},
        {{"--seconds", "inf"}, false},
        {{"--seconds", "nan"}, false},
        {{"--screenshot", " 5:x.png"}, false},
        {{"--screenshot", "+5:x.png"}, false},
        {{"--system-version", "4.0"}, true},
        {{"--system-version", "6.1.3"}, true},
        {{"--system-version", "10.2"}, true},
        {{"--system-version", "4"}, true},
        {{"--system-version", "abc"}, false},  // these four were taken as 4.0
        {{"--system-version", ""}, false},
        {{"--system-version", "-1"}, false},
        {{"--system-version", "3.9"}, false},
        {{"--system-version", "4.0."}, false},
        {{"--system-version", "4..0"}, false},
        {{"--system-version", " 4.0"}, false},
        {{"--system-version", "4.0a"}, false},
        {{"--system-version", "256.0"}, false},
        {{"--system-version", "4.0.0.0.0"}, false},
    };
    for (const Case& c : cases) {
        farmrunner::ProgramOptions o;
        const std::string shown = c.args[0] + " \"" + c.args[1] + "\"";
        EXPECT_EQ(parse(c.args, &o), c.ok ? farmrunner::OptionsResult::Run : farmrunner::OptionsResult::Bad) << shown;
        if (c.args[0] == "--system-version") {
            EXPECT_EQ(o.systemVersion, c.ok ? c.args[1] : "") << shown;
        }
    }
}

// -h is --help, --version says the program's name and version, and a number
// past its limit is told the limit, which the usage text states as well,
// from the constants that set them.
TEST_F(ProgramOptionsTest, TheCommandLineFollowsTheUsualConventions) {
    for (const char* help : {"-h", "--help"}) {
        farmrunner::ProgramOptions o;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(parse({help}, &o), farmrunner::OptionsResult::HelpShown) << help;
        const std::string usage = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(usage.rfind("usage: farmrunner", 0), 0u) << usage;
        EXPECT_NE(usage.find("-h, --help"), std::string::npos) << usage;
        EXPECT_NE(usage.find("--version"), std::string::npos) << usage;
        for (const std::string& limit :
             {"at most " + std::to_string(static_cast<uint64_t>(vxp::kMaxRunSeconds)),
              "1 to " + std::to_string(LONG_MAX), "at most " + std::to_string(vxp::kMaxScriptLineBytes) + " bytes",
              "at most " + std::to_string(vxp::kMaxScriptEvents) + " events",
              std::to_string(vxp::kMaxDragFrames) + " frames a drag",
              "at most " + std::to_string(vxp::kMaxScriptBytes >> 20) + " MiB"})
            EXPECT_NE(usage.find(limit), std::string::npos) << limit << "\n" << usage;
    }
    {
        farmrunner::ProgramOptions o;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(parse({"--version"}, &o), farmrunner::OptionsResult::VersionShown);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("farmrunner ") + farmrunner::kProgramVersion + "\n");
        EXPECT_NE(std::string(farmrunner::kProgramVersion), "");
    }
    struct Case {
        std::vector<std::string> args;
        std::string told;  // in the one line of the refusal
    } cases[] = {
        {{"--seconds", std::to_string(static_cast<uint64_t>(vxp::kMaxRunSeconds) * 10)},
         "--seconds needs a number of seconds above 0 and at most " +
             std::to_string(static_cast<uint64_t>(vxp::kMaxRunSeconds)) + ", in digits with a point"},
        {{"--seconds", "1e3"}, "in digits with a point (such as 2.5)"},
        {{"--seconds", "0"}, "above 0"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number of frames from 1 to " + std::to_string(LONG_MAX)},
        {{"--frames", "0"}, "from 1 to"},
    };
    for (const Case& c : cases) {
        farmrunner::ProgramOptions o;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(parse(c.args, &o), farmrunner::OptionsResult::Bad) << c.args[1];
        const std::string line = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(line.find(c.told), std::string::npos) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
}

}  // namespace
