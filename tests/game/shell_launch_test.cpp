// The launch: the order of its steps as its log lines tell it, the values it
// stores and sets, the services it starts, and what it makes of each device
// profile (content scale, resource names, layout factors, the screen's
// portrait bounds beside the director's landscape window).
#include <gtest/gtest.h>

#include <algorithm>

#include "ScreenSupport.h"
#include "VXPixelFormat.h"
#include "VXTexture2D.h"
#include "gameFixture.h"

namespace {

class ShellLaunch : public GameFixture {};

// The index of the first line containing `text` at or after `from`, or -1.
long lineIndex(const std::vector<std::string>& lines, const std::string& text, long from = 0) {
    for (size_t i = static_cast<size_t>(std::max(0L, from)); i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
    return -1;
}

TEST_F(ShellLaunch, TheStepsRunInOrderAndLeaveTheStateTheGameStartsWith) {
    // An earlier launch left a counter and a best score behind.
    {
        vxp::setDataDirectory(dataDir());
        vxp::UserDefaults& d = vxp::UserDefaults::standardUserDefaults();
        d.reload();
        d.setIntegerForKey(7, kGameOverCounterKey);
        d.setIntegerForKey(1234, kBestScoreKey);
    }
    // Values the launch must put back whatever they were.
    revivesLeft = 5;
    shownHowToPlay = true;
    backSoundOn = effectsoundOn = isFirstMain = false;
    launch("phone");

    const std::vector<std::string>& lines = logs().lines;
    const char* order[] = {
        "full-screen ads: started for application",
        "full-screen ads: user gender 2",
        "full-screen ads: user age at most 14",
        "full-screen ads: user age at least 2",
        "rating prompt: store identifier",
        "rating prompt: 5.0 days until the prompt",
        "rating prompt: 5 uses until the prompt",
        "rating prompt: 10.0 days before reminding",
        "interstitial ads: application",
        "interstitial ads: started",
        "Retina Display Not supported",
        "remote notifications (types 4)",
    };
    long at = 0;
    for (const char* step : order) {
        long found = lineIndex(lines, step, at);
        EXPECT_GE(found, at) << "missing or out of order: " << step;
        if (found >= 0) at = found + 1;
    }
    // The signature is a secret: never in the log.
    EXPECT_TRUE(logs().contains("interstitial ads: application \"farmrunner-linux\", no signature"));

    // Stored: the counter starts again at 0; the best score stays.
    EXPECT_EQ(defaults().integerForKey(kGameOverCounterKey), 0);
    vxp::UserDefaults::standardUserDefaults().reload();  // from the disk
    EXPECT_EQ(defaults().integerForKey(kGameOverCounterKey), 0);
    EXPECT_EQ(defaults().integerForKey(kBestScoreKey), 1234);

    // The shared state.
    EXPECT_EQ(revivesLeft, 0);
    EXPECT_FALSE(shownHowToPlay);
    EXPECT_TRUE(backSoundOn);
    EXPECT_TRUE(effectsoundOn);
    EXPECT_TRUE(isFirstMain);
    EXPECT_EQ(ptm_ratio, 32);
    EXPECT_TRUE(app().NagScreen());

    // The services.
    vxp::FullScreenAdService* first = vxp::FullScreenAdService::runningInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->applicationId(), "farmrunner-linux");
    ASSERT_NE(app().secondAdService, nullptr);
    EXPECT_TRUE(app().secondAdService->isStarted());
    EXPECT_FALSE(app().secondAdService->hasSignature());
    EXPECT_EQ(vxp::RatingPrompt::shared().usesUntilPrompt(), 5);
    ASSERT_NE(audio(), nullptr);
    EXPECT_EQ(audio()->resignBehavior(), vxp::AudioEngine::ResignBehavior::StopMusicWhileInactive);
    ASSERT_TRUE(app().viewController);
    EXPECT_TRUE(app().viewController->isGameCenterAvailable());
    EXPECT_TRUE(app().viewController->wantsFullScreenLayout());
    EXPECT_TRUE(vxp::GameCenter::shared().isLocalPlayerAuthenticated());

    // The director and its view.
    VXDirectorIOS* director = VXDirectorIOS::sharedDirector();
    ASSERT_NE(director, nullptr);
    EXPECT_NE(dynamic_cast<VXDirectorDisplayLink*>(director), nullptr);
    EXPECT_EQ(app().viewController->view(), director->openGLView());
    EXPECT_EQ(app().window, director->openGLView()->window());
    EXPECT_EQ(director->openGLView()->pixelFormat(), kEAGLColorFormatRGB565);
    EXPECT_EQ(director->openGLView()->depthFormat(), 0u);
    EXPECT_EQ(director->deviceOrientation(), VXDeviceOrientationPortrait);
    EXPECT_DOUBLE_EQ(director->animationInterval(), 1.0 / 60);
    EXPECT_EQ(VXTexture2D::defaultAlphaPixelFormat(), VXPixelFormatRGBA8888);
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Active);

    // The launch image was drawn once, turned to landscape, and presented.
    EXPECT_TRUE(showsImageAt(CGPointMake(240, 160), "Default.png", 0.5f, 0.5f));
    EXPECT_TRUE(showsImageAt(CGPointMake(240 - 100, 160), "Default.png", 0.5f, 0.5f - 100.0f / 480.0f));

    // The loading screen runs first (from the first frame), and reads the
    // best score.
    EXPECT_TRUE(logs().contains("vexel: Using Director Type:FixedStepDirector"));
    frames(1);
    EXPECT_NE(runningLayer<LoadingLayer>(), nullptr);
    EXPECT_EQ(bestScore, 1234);
}

// The settings the launch echoes into the log are shown with their control
// characters (and any byte past ASCII) escaped: a setting can't break a
// line, nor fake one.
TEST_F(ShellLaunch, SettingsEchoedIntoTheLogCantBreakOrFakeALine) {
    const struct Setting {
        const char* name;
        const char* value;
        const char* shown;
    } settings[] = {
        {"FARMRUNNER_STORE_ID", "s\nvexel: faked", "rating prompt: store identifier \"s\\x0avexel: faked\""},
        {"FARMRUNNER_FIRST_AD_APP_ID", "a\x1b[2J\xc3\xa9",
         "full-screen ads: started for application \"a\\x1b[2J\\xc3\\xa9\""},
        {"FARMRUNNER_SECOND_AD_APP_ID", "b\r\\", "interstitial ads: application \"b\\x0d\\\\\""},
    };
    for (const Setting& s : settings) setenv(s.name, s.value, 1);
    launch("phone");
    for (const Setting& s : settings) {
        unsetenv(s.name);
        EXPECT_TRUE(logs().contains(s.shown)) << s.shown;
    }
    for (const std::string& line : logs().lines) {
        EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
    }
}

TEST_F(ShellLaunch, EveryDeviceProfileGetsItsScaleNamesFactorsAndBounds) {
    struct Case {
        const char* device;
        float scale;
        const char* loading;    // res("loading.png")
        const char* twoDots;    // res("a.b.png")
        float fx, fy;
        CGSize window;          // landscape points
        CGSize portrait;        // the main screen's bounds
        const char* backdrop;
        float column;           // the right-hand button column
        const char* line;       // what the launch logs of high resolution ("" for nothing)
    };
    const Case cases[] = {
        {"phone", 1, "loading.png", "a.b.png", 1, 1, {480, 320}, {320, 480}, "bg1.png", 416, "Retina Display Not supported"},
        {"phone-hd", 2, "loading-hd.png", "a-hd.b-hd.png", 1, 1, {480, 320}, {320, 480}, "bg1.png", 416, ""},
        {"phone-4in", 2, "loading-hd.png", "a-hd.b-hd.png", 1, 1, {568, 320}, {320, 568}, "bg1-iphone5.png", 480, ""},
        {"tablet", 1, "loading-ipad.png", "a-ipad.b-ipad.png", 2.1333334f, 2.4f, {1024, 768}, {768, 1024}, "bg1.png",
         844.8f, "Retina Display Not supported"},
        {"tablet-hd", 1, "loading-ipad.png", "a-ipad.b-ipad.png", 2.1333334f, 2.4f, {1024, 768}, {768, 1024}, "bg1.png",
         844.8f, "On ipad and Scale is 2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        logs().lines.clear();
        launch(c.device);
        VXDirectorIOS* director = VXDirectorIOS::sharedDirector();
        EXPECT_EQ(director->contentScaleFactor(), c.scale);
        EXPECT_EQ(res("loading.png"), c.loading);
        EXPECT_EQ(res("a.b.png"), c.twoDots);
        EXPECT_EQ(res("%d.png"), std::string(c.loading).replace(0, 7, "%d"));
        EXPECT_FLOAT_EQ(g_fx, c.fx);
        EXPECT_FLOAT_EQ(g_fy, c.fy);
        EXPECT_EQ(isTabletIdiom(), c.fx != 1.0f);
        CGSize win = director->winSize();
        EXPECT_EQ(win.width, c.window.width);
        EXPECT_EQ(win.height, c.window.height);
        CGRect portrait = mainScreenBounds();
        EXPECT_EQ(portrait.size.width, c.portrait.width);
        EXPECT_EQ(portrait.size.height, c.portrait.height);
        EXPECT_EQ(backdropImageName(), c.backdrop);
        EXPECT_FLOAT_EQ(buttonColumnX(win), c.column);
        if (*c.line) {
            EXPECT_TRUE(logs().contains(c.line));
        } else {
            EXPECT_FALSE(logs().contains("Retina Display Not supported"));
            EXPECT_FALSE(logs().contains("On ipad and Scale is 2.0"));
        }
        // The view's pixels follow the scale.
        EXPECT_EQ(director->openGLView()->surfaceSize().width, c.window.width * c.scale);
        terminate();
    }
}

}  // namespace

namespace {

TEST_F(ShellLaunch, ASystemWithoutTheDisplayLinkGetsTheTimerDirectorSilently) {
    vxp::setSystemVersion("3.0");
    launch("phone", 1, false);
    EXPECT_NE(dynamic_cast<VXDirectorTimer*>(VXDirector::sharedDirector()), nullptr);
    EXPECT_TRUE(logs().contains("vexel: Using Director Type:VXDirectorTimer"));
    EXPECT_FALSE(logs().contains("DisplayLink"));
    // It draws the game all the same.
    const uint32_t before = VXDirector::sharedDirector()->totalFrames();
    frames(3);
    EXPECT_EQ(VXDirector::sharedDirector()->totalFrames() - before, 3u);
    EXPECT_TRUE(logs().contains("loading stage4.plist"));
    vxp::setSystemVersion("4.0");
    launch("phone", 1, false);
    EXPECT_NE(dynamic_cast<VXDirectorDisplayLink*>(VXDirector::sharedDirector()), nullptr);
}

}  // namespace
