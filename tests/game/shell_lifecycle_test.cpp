// The application's lifecycle, as the window system reports it (focus,
// minimise and restore, low memory, quit), reaching the director and the
// music through the delegate: pause and resume, stop and start, the purge,
// the zero step, and a termination that tears down once.
#include <gtest/gtest.h>

#include "VXTextureCache.h"
#include "gameFixture.h"

namespace {

class ShellLifecycle : public GameFixture {
protected:
    void windowEvent(vxp::WindowEvent what) {
        vxp::deliverWindowEvent(app().window, what);
        frames(1);
    }
    void memoryWarning() {
        vxp::deliverMemoryWarning();
        frames(1);
    }
    void quitRequest() {
        vxp::deliverQuitRequest();
        frames(1);
    }
    VXDirectorDisplayLink* director() { return dynamic_cast<VXDirectorDisplayLink*>(VXDirector::sharedDirector()); }
};

TEST_F(ShellLifecycle, FocusPausesTheDirectorAndTheMusicAndBringsThemBack) {
    launch("phone");
    ASSERT_NE(toMainMenu(), nullptr);
    ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
    const unsigned starts = audio()->musicStarts();

    windowEvent(vxp::WindowEvent::FocusLost);
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Inactive);
    EXPECT_TRUE(director()->isPaused());
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Paused: four frames a second, the scheduler stands still.
    const uint32_t drawn = director()->totalFrames();
    frames(60);
    EXPECT_LE(director()->totalFrames() - drawn, 5u);
    windowEvent(vxp::WindowEvent::FocusLost);  // said once only

    windowEvent(vxp::WindowEvent::FocusGained);
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Active);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->musicStarts(), starts);  // resumed, not started anew
    const uint32_t again = director()->totalFrames();
    frames(10);
    EXPECT_EQ(director()->totalFrames() - again, 10u);

    // Music the player switched off stays off across the resign.
    audio()->pauseBackgroundMusic();
    windowEvent(vxp::WindowEvent::FocusLost);
    windowEvent(vxp::WindowEvent::FocusGained);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(ShellLifecycle, TheBackgroundStopsTheFrameCallbackAndTheForegroundRestartsIt) {
    launch("phone");
    ASSERT_NE(toMainMenu(), nullptr);
    windowEvent(vxp::WindowEvent::Minimized);
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Background);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(director()->isPaused());  // resigned on the way
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    const uint32_t drawn = director()->totalFrames();
    frames(30);
    EXPECT_EQ(director()->totalFrames(), drawn);

    windowEvent(vxp::WindowEvent::Restored);
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Active);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(vxp::RatingPrompt::shared().foregroundReturns(), 1);
    EXPECT_TRUE(logs().contains("rating prompt: back in the foreground (may prompt)"));
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    frames(5);
    EXPECT_GT(director()->totalFrames(), drawn);
}

TEST_F(ShellLifecycle, LowMemoryPurgesAndATimeChangeZeroesTheNextStep) {
    launch("phone");
    ASSERT_NE(toMainMenu(), nullptr);
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    ASSERT_NE(cache->addImage("title.png"), nullptr);  // held by nothing else
    memoryWarning();
    EXPECT_EQ(cache->textureForKey("title.png"), nullptr);
    EXPECT_TRUE(logs().contains("vexel: VXTextureCache: removing unused texture: title.png"));

    vxp::Application::sharedApplication().significantTimeChange();
    EXPECT_TRUE(director()->nextDeltaTimeZero());
    frames(1);
    EXPECT_EQ(director()->deltaTime(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(director()->deltaTime(), 1 / 60.0f);
}

TEST_F(ShellLifecycle, QuittingTearsDownOnce) {
    launch("phone");
    ASSERT_NE(toMainMenu(), nullptr);
    logs().lines.clear();
    quitRequest();
    EXPECT_TRUE(app().hasTerminated());
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Terminated);
    EXPECT_EQ(VXDirector::sharedDirector()->openGLView(), nullptr);
    EXPECT_EQ(VXDirector::sharedDirector()->runningScene(), nullptr);
    EXPECT_FALSE(app().viewController);
    EXPECT_EQ(app().window, nullptr);
    // A second request, and then the delegate going, end nothing again.
    quitRequest();
    vxp::Application::sharedApplication().terminate();
    releaseDelegate();
    size_t ends = 0;
    for (const auto& l : logs().lines)
        if (l.find("vexel: deallocing <VXScheduler") != std::string::npos) ++ends;
    EXPECT_EQ(ends, 1u);
}

// Closing the game's window is the user quitting, as a termination request
// is, whatever other windows the process has: a hidden one (a worker's
// context has one) is never closed by the user, and its close ends nothing.
TEST_F(ShellLifecycle, ClosingTheGamesWindowQuitsAsATerminationRequestDoes) {
    launch("phone");
    ASSERT_NE(toMainMenu(), nullptr);
    std::unique_ptr<vxp::Window> hidden = vxp::Window::create(vxp::WindowOptions());
    ASSERT_NE(hidden, nullptr);
    vxp::deliverWindowEvent(hidden.get(), vxp::WindowEvent::Closed);
    frames(1);
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Active);
    hidden.reset();

    defaults().setIntegerForKey(321, kBestScoreKey);
    windowEvent(vxp::WindowEvent::Closed);
    EXPECT_TRUE(app().hasTerminated());
    EXPECT_EQ(vxp::Application::sharedApplication().state(), vxp::Application::State::Terminated);
    EXPECT_EQ(VXDirector::sharedDirector()->openGLView(), nullptr);
    EXPECT_EQ(app().window, nullptr);
    relaunch();
    frames(1);
    EXPECT_EQ(bestScore, 321);
}

TEST_F(ShellLifecycle, APushRegistrationFailureIsLoggedAsThePlatformSaysIt) {
    launch("phone");
    vxp::Application& a = vxp::Application::sharedApplication();
    app().didFailToRegisterForRemoteNotificationsWithError(a, vxp::PushError{3010, "simulator"});
    app().didFailToRegisterForRemoteNotificationsWithError(a, vxp::PushError{5, "no network"});
    EXPECT_TRUE(logs().contains("Push notifications are not supported in the iOS Simulator."));
    EXPECT_TRUE(logs().contains("application:didFailToRegisterForRemoteNotificationsWithError: no network"));
}

// The methods the delegate has and nothing sends are there and do nothing:
// the game goes on as it was, with no line logged, no ad asked for, no
// sound, the same screen and the director running.
TEST_F(ShellLifecycle, TheDelegatesEmptyMethodsDoNothing) {
    launch("phone");
    drawOnePixel(true);  // no pixel is read
    frames(2);
    VXDirector* director = VXDirector::sharedDirector();
    VXScene* scene = director->runningScene();
    ASSERT_NE(scene, nullptr);
    const size_t lines = logs().lines.size();
    const int firstAds = vxp::FullScreenAdService::runningInstance()->requests();
    const int secondAds = vxp::InterstitialAdService::sharedInstance()->requests();
    const unsigned effects = audio()->effectsPlayed();

    AppDelegate& d = app();
    VXRef<VXNode> stand = VXNode::node();  // a connection, a challenge, a banner
    const uint32_t held = stand->retainCount();
    d.checkPushMessageForUrl("https://example.invalid/push");
    d.fbDidNotLogin(true);
    d.fbDidNotLogin(false);
    d.fbDidLogout();
    d.fbDidLogin();
    d.UploadPhotoToFacebook();
    d.FacebookLogOut();
    d.FacebookLogin();
    d.connection(stand, std::vector<uint8_t>{1, 2, 3});
    d.connection(nullptr, std::vector<uint8_t>{});
    d.connection(stand, stand.get());
    d.connection(nullptr, static_cast<VXObject*>(nullptr));
    d.showBanner(stand);
    d.hideBanner(nullptr);
    d.initiAdBanner();

    EXPECT_EQ(logs().lines.size(), lines);
    EXPECT_EQ(vxp::FullScreenAdService::runningInstance()->requests(), firstAds);
    EXPECT_EQ(vxp::InterstitialAdService::sharedInstance()->requests(), secondAds);
    EXPECT_EQ(audio()->effectsPlayed(), effects);
    EXPECT_EQ(stand->retainCount(), held);
    frames(1);
    EXPECT_EQ(director->runningScene(), scene);
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(d.hasTerminated());
}

}  // namespace
