// The program in a real window under an X server (Xvfb, where one is
// installed; else the cases are skipped with a line saying so), with a
// window manager (openbox) for the cases that need one, looked at and
// clicked through the server as a person would:
//  - the window manager's close of the game's window (WM_DELETE_WINDOW) is
//    the user quitting: the run ends as a termination request ends it,
//    status 0, the stored values saved;
//  - a window resized from outside, maximized or made full screen shows the
//    scene scaled to fit, its shape kept, with black bars, and a click lands
//    where the picture shows it: Play opens How to Play;
//  - each profile opens centred on the screen, and where its pixels are
//    more than the screen holds, at the largest size that fits;
//  - the click that brings the window to the front is a touch as well;
//  - the window shows the program's icon.
//
// What the game shows is read from the screen (the server's pixels), and
// every wait is for a condition within a generous bound (xServerFixture.h).
// Where no X server or window manager can be had the cases are skipped,
// except in continuous integration (CI set), whose test command installs
// both (scripts/test.sh): there a case that cannot run fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fileFixture.h"
#include "gameProgramFixture.h"
#include "testCasesFixture.h"
#include "vxImage.h"
#include "vxLetterbox.h"
#include "vxPropertyList.h"
#include "xServerFixture.h"

namespace {

// A device profile as the game lays out its main menu and how-to page
// (view points from the top left).
struct Profile {
    const char* device;
    float width, height;  // the view in points
    float scale;          // pixels per point
    float column;         // the right-hand button column
    float fx, fy;         // the layout's factors
    const char* suffix;   // of the images the game picks
};

const Profile kPhone{"phone", 480, 320, 1, 416, 1, 1, ""};
const Profile kPhoneHD{"phone-hd", 480, 320, 2, 416, 1, 1, "-hd"};
const Profile kPhone4in{"phone-4in", 568, 320, 2, 480, 1, 1, "-hd"};
const Profile kTablet{"tablet", 1024, 768, 1, 844.8f, 2.1333334f, 2.4f, "-ipad"};

std::string variant(const std::string& name, const char* suffix) {
    size_t dot = name.rfind('.');
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::unique_ptr<vxp::Image> resourceImage(const std::string& name) {
    return vxp::Image::imageWithContentsOfFile(std::string(VEXEL_GAME_RESOURCES) + "/" + name);
}

// A fresh data folder, removed with its files.
struct DataFolder : VXTempDir {
    DataFolder() : VXTempDir("farmrunner-window") {}
};

// The game in a window on an X server of its own, with a window manager
// when asked for: what a case needs, and why it is skipped where it can't
// run.
class GameWindow {
public:
    GameWindow(const Profile& profile, const std::string& screen, bool managed, bool markTheMenu = true)
        : profile_(profile), server_(screen), display_(x_, server_.display()) {
        if (!server_.usable()) {
            whyNot_ = server_.whyNot();
            return;
        }
        if (!x_.usable()) {
            whyNot_ = "no libX11 and libXtst to speak to the X server with";
            return;
        }
        if (!display_.open()) {
            whyNot_ = "the X server takes no client";
            return;
        }
        if (managed) {
            manager_.reset(new WindowManager(server_, display_));
            if (!manager_->running()) {
                whyNot_ = "no window manager to run the game under (openbox is not installed)";
                return;
            }
        }
        // Not headless: the window on the X server. The time limit only
        // ends a run whose close went unheard. The screenshot marks the
        // frame by which the main menu has come in and takes presses (under
        // a fixed step the same frame every run): the fade from the loading
        // screen turns touches off while it runs.
        std::vector<std::string> args = {"--device", profile.device, "--fixed-step", "--seconds", "3000",
                                         "--data-dir", data_.path};
        if (markTheMenu) args.insert(args.end(), {"--screenshot", std::to_string(kMenuReadyFrame) + ":" + shot()});
        game_.reset(new GameProgramProcess(args, {"SDL_VIDEODRIVER", "DISPLAY=" + server_.display()}));
        window_ = display_.waitForWindow("Farm Runner");
    }
    ~GameWindow() {
        if (game_) game_->finish();
    }

    const std::string& whyNot() const { return whyNot_; }
    XDisplay& display() { return display_; }
    ::Window window() const { return window_; }
    GameProgramProcess& game() { return *game_; }
    const char* dataFolder() const { return data_.path.c_str(); }

    // The screen point where the picture shows a view point.
    void screenPoint(float vx, float vy, int* x, int* y) {
        const ScreenRect r = display_.geometry(window_);
        const vxp::Point at = vxp::windowPointAtViewPoint(
            vxp::Point{vx, vy}, vxp::Size{profile_.width, profile_.height},
            vxp::Size{static_cast<float>(r.width), static_cast<float>(r.height)});
        *x = r.x + static_cast<int>(std::floor(at.x));
        *y = r.y + static_cast<int>(std::floor(at.y));
    }
    // Whether the screen shows, at a view point, the colour of a resource
    // image at a fraction of its size.
    bool shows(float vx, float vy, const std::string& resource, float fx, float fy) {
        std::unique_ptr<vxp::Image> image = resourceImage(resource);
        if (!image) return false;
        const uint8_t* want = image->pixelAt(static_cast<uint32_t>(fx * static_cast<float>(image->width())),
                                             static_cast<uint32_t>(fy * static_cast<float>(image->height())));
        int x = 0, y = 0;
        screenPoint(vx, vy, &x, &y);
        uint32_t got = 0;
        if (!display_.pixelAt(x, y, &got)) return false;
        const int channels[3] = {int(got >> 16 & 0xff), int(got >> 8 & 0xff), int(got & 0xff)};
        for (int c = 0; c < 3; ++c)
            if (std::abs(channels[c] - int(want[c])) > 24) return false;
        return true;
    }

    // Play on the main menu, and the how-to page's picture.
    float playX() const { return profile_.column - playWidth() * 0.38f; }
    float playY() const { return profile_.height - 180 * profile_.fy; }
    bool showsTheMainMenu() { return shows(playX(), playY(), variant("play button-1.png", profile_.suffix), 0.12f, 0.5f); }
    bool showsHowToPlay() {
        return shows(220 * profile_.fx, profile_.height - 160 * profile_.fy, variant("howto.png", profile_.suffix), 0.5f,
                     0.5f) &&
               !showsTheMainMenu();
    }
    // The main menu on the screen, once it takes presses.
    bool waitForTheMainMenu() {
        return game_->waitForOutput("frame " + std::to_string(kMenuReadyFrame) + " written", kXWaitBoundSeconds) &&
               waitUntil([&] { return showsTheMainMenu(); });
    }
    bool waitForHowToPlay() { return waitUntil([&] { return showsHowToPlay(); }); }
    void clickPlay() {
        int x = 0, y = 0;
        screenPoint(profile_.column, playY(), &x, &y);
        display_.click(x, y);
    }

    // Closes the window as the window manager does and waits for the run's
    // end.
    GameProgramRun close() {
        display_.close(window_);
        // Once it has said its last line the program ends by itself; a
        // close it never heard is ended by a termination request.
        const bool heard = game_->waitForOutput(" frames in ", kXWaitBoundSeconds);
        return game_->finish(heard ? 0 : SIGTERM);
    }

private:
    // The frame the scripted runs press Play at (shell_program_test.cpp).
    static constexpr long kMenuReadyFrame = 200;
    std::string shot() const { return std::string(data_.path) + "/ready.png"; }
    float playWidth() const {
        std::unique_ptr<vxp::Image> play = resourceImage(variant("play button-1.png", profile_.suffix));
        return play ? static_cast<float>(play->width()) / profile_.scale : 0.0f;
    }

    Profile profile_;
    DataFolder data_;
    XServer server_;
    XLib x_;
    XDisplay display_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<GameProgramProcess> game_;
    ::Window window_ = 0;
    std::string whyNot_;
};

// Skips a case that cannot open its window, or fails it in continuous
// integration, which must run it.
#define SKIP_WITHOUT_A_WINDOW(g)                                                              \
    do {                                                                                      \
        if ((g).whyNot().empty()) break;                                                      \
        const char* ci = std::getenv("CI");                                                   \
        if (ci && *ci) FAIL() << (g).whyNot() << " (continuous integration must run this)";   \
        GTEST_SKIP() << (g).whyNot();                                                         \
    } while (0)

TEST(ShellWindow, ClosingTheWindowUnderAnXServerQuitsAndSaves) {
    // Closed as soon as it is on the screen.
    GameWindow g(kPhone, "1024x768", false, false);
    SKIP_WITHOUT_A_WINDOW(g);
    ASSERT_NE(g.window(), 0u) << g.game().output();
    GameProgramRun r = g.close();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.contains("vexel: deallocing <VXScheduler")) << r.output;
    std::unique_ptr<vxp::PlistValue> stored =
        vxp::propertyListReadFile(std::string(g.dataFolder()) + "/defaults.plist");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->intForKey("GameOverCounter", -1), 0);
    // Ended by the close, not by its time limit.
    double seconds = 0.0;
    const size_t at = r.output.rfind("farmrunner: ");
    ASSERT_NE(at, std::string::npos) << r.output;
    unsigned frames = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at, "farmrunner: %u frames in %lf s", &frames, &seconds), 2);
    EXPECT_LT(seconds, 3000.0);
}

// Resized from outside (as `xdotool windowsize` does, or a tiling window
// manager): the scene fills the window's width, a black bar above and
// below, and Play is pressed where it shows. The window shows the
// program's icon.
TEST(ShellWindow, AWindowResizedFromOutsideShowsTheSceneScaledAndTakesClicksWhereItShows) {
    GameWindow g(kPhone, "1280x1024", false);
    SKIP_WITHOUT_A_WINDOW(g);
    ASSERT_NE(g.window(), 0u) << g.game().output();
    const std::vector<unsigned long> icon = g.display().cardinals(g.window(), "_NET_WM_ICON", 2);
    ASSERT_EQ(icon.size(), 2u);
    EXPECT_EQ(icon[0], 256u);
    EXPECT_EQ(icon[1], 256u);
    ASSERT_TRUE(g.waitForTheMainMenu()) << g.game().output();

    g.display().resize(g.window(), 800, 600);
    ASSERT_TRUE(waitUntil([&] { return g.display().geometry(g.window()).width == 800; }));
    // 800 x 533 of picture, 33 rows of bar above it and 34 below.
    ASSERT_TRUE(g.waitForTheMainMenu()) << g.game().output();
    const ScreenRect r = g.display().geometry(g.window());
    uint32_t bar = 1, below = 1;
    ASSERT_TRUE(waitUntil([&] {
        return g.display().pixelAt(r.x + 400, r.y + 10, &bar) && bar == 0 &&
               g.display().pixelAt(r.x + 400, r.y + 590, &below) && below == 0;
    })) << std::hex << bar << " " << below;
    g.clickPlay();
    EXPECT_TRUE(g.waitForHowToPlay()) << g.game().output();
    const GameProgramRun end = g.close();
    EXPECT_EQ(end.status, 0) << end.output;
}

// Maximized or made full screen by the window manager.
struct ManagedState {
    const char* name;
    const char* state;
    const char* second;
};
VX_PRINT_CASE(ManagedState)

class ShellWindowState : public ::testing::TestWithParam<ManagedState> {};

TEST_P(ShellWindowState, ShowsTheSceneScaledAndTakesClicksWhereItShows) {
    GameWindow g(kPhone, "1024x768", true);
    SKIP_WITHOUT_A_WINDOW(g);
    ASSERT_NE(g.window(), 0u) << g.game().output();
    ASSERT_TRUE(g.waitForTheMainMenu()) << g.game().output();
    g.display().addState(g.window(), GetParam().state, GetParam().second);
    ASSERT_TRUE(waitUntil([&] {
        const ScreenRect r = g.display().geometry(g.window());
        return r.width > 900 && r.height > 600;
    })) << g.display().geometry(g.window()).width;
    ASSERT_TRUE(g.waitForTheMainMenu()) << g.game().output();
    g.clickPlay();
    EXPECT_TRUE(g.waitForHowToPlay()) << g.game().output();
    const GameProgramRun end = g.close();
    EXPECT_EQ(end.status, 0) << end.output;
}

INSTANTIATE_TEST_SUITE_P(States, ShellWindowState,
                         ::testing::Values(ManagedState{"maximized", "_NET_WM_STATE_MAXIMIZED_VERT",
                                                        "_NET_WM_STATE_MAXIMIZED_HORZ"},
                                           ManagedState{"full_screen", "_NET_WM_STATE_FULLSCREEN", nullptr}),
                         VXCaseName());

// Each profile opens centred on the screen (its frame, under a window
// manager), and where its pixels are more than the screen holds, at the
// largest size of its shape that fits; Play is then pressed where it
// shows.
struct Placement {
    const char* name;
    const Profile* profile;
    const char* screen;
    bool managed;
};
VX_PRINT_CASE(Placement)

const Placement kPlacements[] = {
    {"phone_hd_on_800x600", &kPhoneHD, "800x600", false},
    {"phone_4in_on_1024x768", &kPhone4in, "1024x768", false},
    {"phone_hd_on_1280x1024_managed", &kPhoneHD, "1280x1024", true},
    {"tablet_on_1366x768_managed", &kTablet, "1366x768", true},
};

class ShellWindowPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(ShellWindowPlacement, OpensCentredAndWithinTheScreen) {
    const Placement& c = GetParam();
    GameWindow g(*c.profile, c.screen, c.managed);
    SKIP_WITHOUT_A_WINDOW(g);
    ASSERT_NE(g.window(), 0u) << g.game().output();
    // Placed once the menu shows (the window manager's frame is known by then).
    ASSERT_TRUE(g.waitForTheMainMenu()) << g.game().output();
    XDisplay& d = g.display();
    const ScreenRect window = d.geometry(g.window()), frame = d.geometry(d.frameOf(g.window()));
    const int sw = d.screenWidth(), sh = d.screenHeight();
    SCOPED_TRACE(testing::Message() << "window " << window.x << "," << window.y << " " << window.width << "x"
                                    << window.height << ", frame " << frame.x << "," << frame.y << " " << frame.width
                                    << "x" << frame.height << ", screen " << sw << "x" << sh);
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.x + frame.width, sw);
    EXPECT_LE(frame.y + frame.height, sh);
    EXPECT_LE(std::abs((frame.x + frame.width / 2) - sw / 2), 1);
    EXPECT_LE(std::abs((frame.y + frame.height / 2) - sh / 2), 1);
    // Its pixels, or as many of its shape as fit.
    const vxp::Size pixels{c.profile->width * c.profile->scale, c.profile->height * c.profile->scale};
    const vxp::Size fitted = vxp::sizeFitting(
        pixels, vxp::Size{static_cast<float>(sw - (frame.width - window.width)),
                          static_cast<float>(sh - (frame.height - window.height))});
    EXPECT_EQ(window.width, static_cast<int>(fitted.width));
    EXPECT_EQ(window.height, static_cast<int>(fitted.height));
    EXPECT_LE(std::abs(window.width * pixels.height - window.height * pixels.width), pixels.width);
    g.clickPlay();
    EXPECT_TRUE(g.waitForHowToPlay()) << g.game().output();
    const GameProgramRun end = g.close();
    EXPECT_EQ(end.status, 0) << end.output;
}

INSTANTIATE_TEST_SUITE_P(Profiles, ShellWindowPlacement, ::testing::ValuesIn(kPlacements), VXCaseName());

// With another window focused, the first click on Play both brings the
// game's window to the front and presses Play.
TEST(ShellWindow, TheClickThatFocusesTheWindowIsATouch) {
    GameWindow g(kPhone, "1024x768", true);
    SKIP_WITHOUT_A_WINDOW(g);
    ASSERT_NE(g.window(), 0u) << g.game().output();
    ASSERT_TRUE(g.waitForTheMainMenu()) << g.game().output();
    XDisplay& d = g.display();
    const ::Window other = d.makeWindow("another program", 0, 0, 160, 100);
    ASSERT_TRUE(waitUntil([&] { return d.focus() == other; })) << d.focus();
    g.clickPlay();
    EXPECT_TRUE(g.waitForHowToPlay()) << g.game().output();
    EXPECT_EQ(d.focus(), g.window());
    const GameProgramRun end = g.close();
    EXPECT_EQ(end.status, 0) << end.output;
}

}  // namespace
