// The program run headless as a person would play it, driven by its
// options: on every device profile a script presses Play on the main menu
// and the screenshots show the main menu and then the how-to-play page;
// runs with the same seed and script draw the same frames; the command line
// is checked (usage, unknown options and bad values, a device that is no
// profile among them, and hostile scripts: a device, a script of a million
// events and more, a line of terminal escapes; exit with status 2).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "gameProgramFixture.h"
#include "gameFixture.h"
#include "vxImage.h"
#include "vxResources.h"
#include "testCasesFixture.h"

namespace {

// Runs the built game with chosen options and judges it by its exit status, its printed output and
// the PNG files it writes. The tests write their scripts under dataDir(), pass them to
// runGameProgram() and then load any screenshots back. On each device, positions and expected
// sizes come from that device's row of kProfiles, and screenShows() turns view points into pixels
// to compare a spot of the shot with a resource image. The command-line test loads no images and
// reads only status and text.
class ShellProgram : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // FAIL() in SetUp is a fatal failure, so GoogleTest skips the test body and a missing
        // program gives this one message instead of a string of failed runs.
        if (access(gameProgramPath().c_str(), X_OK) != 0) FAIL() << "the program is not built: " << gameProgramPath();
    }
};

// Each row holds what the device test needs to work out where things are drawn. Play, for example,
// is 180 * fy up from the bottom: 320 - 180 = 140 on the phones and 768 - 432 = 336 on the
// tablets.
struct Profile {
    const char* device;
    float width, height;  // the window in points
    float scale;          // pixels per point
    float column;         // the right-hand button column
    // Factor for heights measured from the bottom of the view: 1 where the view is 320 high, and
    // 768 / 320 = 2.4 on the tablets.
    float fy;
    const char* suffix;   // of the images res() picks
};
VX_PRINT_CASE(Profile)

const Profile kProfiles[] = {
    {"phone", 480, 320, 1, 416, 1, ""},
    {"phone-hd", 480, 320, 2, 416, 1, "-hd"},
    {"phone-4in", 568, 320, 2, 480, 1, "-hd"},
    {"tablet", 1024, 768, 1, 844.8f, 2.4f, "-ipad"},
    {"tablet-hd", 1024, 768, 1, 844.8f, 2.4f, "-ipad"},
};

// Puts the suffix in front of the last dot, so "bg1.png" with "-hd" becomes "bg1-hd.png". The name
// must contain a dot: without one, the second substr throws std::out_of_range.
std::string variant(const std::string& name, const char* suffix) {
    size_t dot = name.rfind('.');
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// The screenshot's pixel at view points (top left) against the resource
// image's pixel at a fraction of its size.
::testing::AssertionResult screenShows(const vxp::Image& shot, const Profile& p, float vx, float vy,
                                       const std::string& resource, float fx, float fy) {
    std::unique_ptr<vxp::Image> image = vxp::Image::imageWithContentsOfFile(vxp::pathForResource(resource, ""));
    if (!image) return ::testing::AssertionFailure() << "no image " << resource;
    // The fractions must stay below 1, as 1.0 would give the column or row just past the end. In
    // an image 200 wide, 0.12 picks column 24.
    const uint8_t* want = image->pixelAt(static_cast<uint32_t>(fx * static_cast<float>(image->width())),
                                         static_cast<uint32_t>(fy * static_cast<float>(image->height())));
    // View points become pixels here: (1, 1) is pixel (2, 2) at scale 2.
    uint32_t sx = static_cast<uint32_t>(vx * p.scale), sy = static_cast<uint32_t>(vy * p.scale);
    if (sx >= shot.width() || sy >= shot.height()) return ::testing::AssertionFailure() << "outside the shot";
    const uint8_t* got = shot.pixelAt(sx, sy);
    // Both alphas are set to 255, so only the colour channels can make a difference.
    return vxColorNear(VXRGBA{got[0], got[1], got[2], 255}, VXRGBA{want[0], want[1], want[2], 255}, 10)
           << " (" << resource << " at " << vx << ", " << vy << ")";
}

class ShellProgramOnDevice : public ShellProgram, public ::testing::WithParamInterface<Profile> {};

// The tap comes at frame 200, between the two screenshots at 195 and 240, so one run shows the
// menu before the press and the page after it.
TEST_P(ShellProgramOnDevice, AScriptedRunReachesTheMainMenuAndHowToPlay) {
    const Profile& p = GetParam();
    {
        const std::string dir = dataDir() + "/" + p.device;
        const std::string script = dir + ".script";
        // Play, pressed where it shows (view points from the top left).
        const float playX = p.column, playY = p.height - 180 * p.fy;
        // Builds a line such as "200 tap 416.000000 140.000000"; the line starting with # is a
        // note in the script.
        ASSERT_TRUE(writeGameScript(script, "# Play on the main menu\n200 tap " + std::to_string(playX) + " " +
                                                std::to_string(playY) + "\n"));
        const std::string menuShot = dir + "-menu.png", howToShot = dir + "-howto.png";
        // A screenshot option is a frame number, a colon and a file. Frame 240 is also the last
        // frame of the run, so its picture is still drawn.
        GameProgramRun r = runGameProgram({"--device", p.device, "--fixed-step", "--seed", "5", "--frames", "240",
                                           "--script", script, "--screenshot", "195:" + menuShot, "--screenshot",
                                           "240:" + howToShot, "--data-dir", dir});
        ASSERT_EQ(r.status, 0) << r.output;
        // Shows that the program chose the resources of this device: "stage4-hd.plist" for
        // phone-hd, plain "stage4.plist" for phone.
        EXPECT_TRUE(r.contains("loading stage4" + std::string(p.suffix) + ".plist")) << r.output;
        EXPECT_TRUE(r.contains("frame 195 written to " + menuShot)) << r.output;
        EXPECT_TRUE(r.contains("frame 240 written to " + howToShot)) << r.output;
        EXPECT_TRUE(r.contains("farmrunner: 240 frames")) << r.output;
        EXPECT_FALSE(r.contains("OpenGL error")) << r.output;

        std::unique_ptr<vxp::Image> menu = vxp::Image::imageWithContentsOfFile(menuShot);
        ASSERT_NE(menu, nullptr);
        // The shot is measured in pixels, not points: phone-hd gives 960 by 640.
        EXPECT_EQ(menu->width(), static_cast<uint32_t>(p.width * p.scale));
        EXPECT_EQ(menu->height(), static_cast<uint32_t>(p.height * p.scale));
        // The Play button's left part (12% in), and the backdrop's top left.
        const std::string play = variant("play button-1.png", p.suffix);
        std::unique_ptr<vxp::Image> playImage = vxp::Image::imageWithContentsOfFile(vxp::pathForResource(play, ""));
        ASSERT_NE(playImage, nullptr);
        // The image is measured in pixels, while screenShows() takes points.
        const float playWidth = static_cast<float>(playImage->width()) / p.scale;
        // The button is centred on playX, so a spot 12% in from its left edge lies 50 - 12 = 38%
        // of its width left of the centre.
        EXPECT_TRUE(screenShows(*menu, p, playX - playWidth * 0.38f, playY, play, 0.12f, 0.5f));
        // The backdrop of phone-4in has a name that variant() cannot build from the profile's
        // suffix.
        const std::string backdrop =
            std::string(p.device) == "phone-4in" ? "bg1-iphone5-hd.png" : variant("bg1.png", p.suffix);
        EXPECT_TRUE(screenShows(*menu, p, 1, 1, backdrop, 0.0f, 0.0f));

        // The how-to-play page: its picture centred at (220, 160) scaled.
        std::unique_ptr<vxp::Image> howTo = vxp::Image::imageWithContentsOfFile(howToShot);
        ASSERT_NE(howTo, nullptr);
        // The horizontal factor differs from fy on the tablets: 1024 / 480 = 2.1333, which puts
        // the centre at about (469, 384). The exact comparison works because the table stores a
        // plain 1.
        const float fx = p.fy == 1 ? 1.0f : 2.1333334f;
        EXPECT_TRUE(
            screenShows(*howTo, p, 220 * fx, p.height - 160 * p.fy, variant("howto.png", p.suffix), 0.5f, 0.5f));
        // The same check that passed on the menu must fail here, which shows that the button has
        // gone.
        EXPECT_FALSE(screenShows(*howTo, p, playX - playWidth * 0.38f, playY, play, 0.12f, 0.5f));
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ShellProgramOnDevice, ::testing::ValuesIn(kProfiles), VXCaseName());

TEST_F(ShellProgram, TheSameSeedAndScriptDrawTheSameFrames) {
    const std::string script = dataDir() + "/play.script";
    // The first tap is where the phone profile has Play: column 416, and 320 - 180 = 140 from the
    // top.
    ASSERT_TRUE(writeGameScript(script, "200 tap 416 140\n232 tap 415 69\n"));
    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
        shots[i] = dataDir() + "/run" + std::to_string(i) + ".png";
        // The two runs differ only in their screenshot file and data directory. With a directory
        // of its own, the second run cannot pick up anything the first one stored.
        GameProgramRun r = runGameProgram({"--fixed-step", "--seed", "11", "--frames", "300", "--script", script,
                                           "--screenshot", "300:" + shots[i], "--data-dir",
                                           dataDir() + "/d" + std::to_string(i)});
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::unique_ptr<vxp::Image> a = vxp::Image::imageWithContentsOfFile(shots[0]);
    std::unique_ptr<vxp::Image> b = vxp::Image::imageWithContentsOfFile(shots[1]);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->width(), b->width());
    // Counting on past the first mismatch makes a failure tell how far the frames drifted apart.
    size_t differing = 0;
    for (uint32_t y = 0; y < a->height(); ++y)
        for (uint32_t x = 0; x < a->width(); ++x)
            if (std::memcmp(a->pixelAt(x, y), b->pixelAt(x, y), 4) != 0) ++differing;
    EXPECT_EQ(differing, 0u);
}

// A refused command line must exit with 2 and print exactly one line that starts with "farmrunner:
// ". Many rows carry "--frames 1" so that a row accepted by mistake ends after one frame.
TEST_F(ShellProgram, TheCommandLineIsCheckedBeforeAnythingStarts) {
    for (const char* option : {"--help", "-h"}) {
        GameProgramRun help = runGameProgram({option});
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_TRUE(help.contains("usage: farmrunner")) << help.output;
        EXPECT_TRUE(help.contains("--screenshot F:FILE.png")) << help.output;
    }
    GameProgramRun version = runGameProgram({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.count("\n"), 1u) << version.output;
    // rfind() with position 0 can only match at the very start, so this is a test for the prefix.
    EXPECT_EQ(version.output.rfind("farmrunner ", 0), 0u) << version.output;

    const std::string badScript = dataDir() + "/bad.script";
    ASSERT_TRUE(writeGameScript(badScript, "10 tap 1 2\n12 wave 3 4\n"));
    // 10 KB of 22-byte drags, each 100,002 events.
    const std::string bombScript = dataDir() + "/bomb.script";
    std::string drags;
    while (drags.size() < 10000) drags += "1 drag 0 0 1 1 100000\n";
    // The loop stops at 455 lines, 10,010 bytes, which stand for about 45 million events.
    ASSERT_TRUE(writeGameScript(bombScript, drags));
    const std::string escapeScript = dataDir() + "/escape.script";
    // These bytes would make a terminal clear its screen and change its title if they were printed
    // raw.
    ASSERT_TRUE(writeGameScript(escapeScript, "5 tap \x1b[2J\x1b]0;farm\x07\n"));
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames", "0"},
        {"--frames", "ten"},
        {"--seconds", "-1"},
        {"--seconds", "1e3", "--frames", "1"},
        {"--seconds", "100000000", "--frames", "1"},
        {"--seed", "-4"},
        {"--seed", "99999999999999999999999"},
        {"--screenshot", "12"},
        {"--screenshot", "0:x.png"},
        {"--screenshot", "5:x.jpg"},
        {"--script", dataDir() + "/missing.script"},
        {"--script", badScript},
        {"--script", "/dev/zero", "--frames", "1"},
        {"--script", bombScript, "--frames", "1"},
        {"--script", escapeScript, "--frames", "1"},
        {"--seed", " -5", "--frames", "1"},
        {"--system-version", "abc", "--frames", "1"},
        {"--system-version", "", "--frames", "1"},
        {"--system-version", "-1", "--frames", "1"},
        {"--system-version", "3.9", "--frames", "1"},
        {"--data-dir", ""},
        // (with a frame limit, should it run)
        {"--device", "watch", "--frames", "1"},
        {"--device=watch", "--frames", "1"},
        {"--device", "", "--frames", "1"},
        {"--frames"},
        {"stray"},
    };
    std::map<std::vector<std::string>, GameProgramRun> runs;  // each refused run, for its line below
    for (const auto& args : bad) {
        GameProgramRun& r = runs[args] = runGameProgram(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown << "\n" << r.output;
        EXPECT_EQ(r.count("\n"), 1u) << shown << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("farmrunner: ", 0), 0u) << shown << "\n" << r.output;
    }
    // The keys here must equal the rows of the table exactly. Otherwise operator[] adds an empty
    // run and the check on its output fails.
    const GameProgramRun& line = runs[{"--script", badScript}];
    EXPECT_TRUE(line.contains(":2: not a script line")) << line.output;
    const GameProgramRun& escaped = runs[{"--script", escapeScript, "--frames", "1"}];
    // The control bytes must come back spelled out as text, a backslash followed by x1b or x07,
    // with the rest of the line unchanged.
    EXPECT_TRUE(escaped.contains(":1: not a script line: 5 tap \\x1b[2J\\x1b]0;farm\\x07")) << escaped.output;
    EXPECT_FALSE(escaped.contains("\x1b")) << escaped.output;
    const GameProgramRun& device = runs[{"--device", "watch", "--frames", "1"}];
    EXPECT_TRUE(device.contains("--device needs phone, phone-hd, phone-4in, tablet or tablet-hd")) << device.output;

    // A screenshot of a frame never drawn fails the run.
    GameProgramRun missed = runGameProgram({"--fixed-step", "--frames", "3", "--screenshot",
                                            "50:" + dataDir() + "/never.png", "--data-dir", dataDir()});
    // The command line itself is valid, so the failure is reported with status 1, not 2.
    EXPECT_EQ(missed.status, 1) << missed.output;
    EXPECT_TRUE(missed.contains("frame 50 was never drawn")) << missed.output;
}

}  // namespace
