// The program's command line read in-process: a script's lines become the
// mouse events of their frames (a tap a press and a release a frame later, a
// drag its moves in even steps), comments and blank lines count for
// nothing, and a bad line is named by its number; the options come out as
// given, and a device that is no profile is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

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
            std::fputs(text.c_str(), f);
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
        std::snprintf(buf, sizeof buf, "%s%ld %s %g %g", s.empty() ? "" : ", ", e.frame, a, e.point.x, e.point.y);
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

}  // namespace
