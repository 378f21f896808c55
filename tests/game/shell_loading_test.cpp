// The loading screen: its backdrop, the best score it reads, the sheet it
// loads on a worker thread and the 3 s fade through black to the main menu;
// also when the worker never reports (the time-out loads on the main
// thread) and when the sheet is cached already (the fade is asked for inside
// onEnter).
#include <gtest/gtest.h>

#include "ScreenSupport.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureCache.h"
#include "VXTransition.h"
#include "gameFixture.h"
#include "testCasesFixture.h"

namespace {

class ShellLoading : public GameFixture {};

// A loading screen whose worker never reports.
class SilentLoadingLayer : public LoadingLayer {
public:
    static SilentLoadingLayer* make() {
        return vxNewAutoreleased<SilentLoadingLayer>([](SilentLoadingLayer* l) { return l->init(); });
    }
    int requests = 0;

protected:
    void requestTexture(size_t) override { ++requests; }
};

class ShellLoadingOnDevice : public ShellLoading, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShellLoadingOnDevice, TheSheetLoadsAndTheScreenFadesThroughBlackToTheMainMenu) {
    const std::string device = GetParam();
    {
        launch(device);
        frames(1);
        LoadingLayer* loading = runningLayer<LoadingLayer>();
        ASSERT_NE(loading, nullptr);
        // The backdrop, lower-left corner on the screen's.
        const std::string backdrop = res(backdropImageName());
        EXPECT_TRUE(showsImageAt(CGPointMake(winSize().width * 0.5f, winSize().height * 0.1f), backdrop, 0.5f, 0.9f));

        // The worker reports before the next frame; the fade starts.
        frames(1);
        const std::string sheet = res("stage4.png");
        const std::string plist = sheet.substr(0, sheet.size() - 4) + ".plist";
        EXPECT_EQ(logs().count("loading " + plist), 1u);
        EXPECT_FALSE(logs().contains("did not report"));
        EXPECT_TRUE(loading->hasFinished());
        EXPECT_EQ(loading->numberOfLoadedTextures(), 1);
        EXPECT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("ground_middle.png"), nullptr);
        EXPECT_NE(dynamic_cast<VXTransitionFade*>(VXDirector::sharedDirector()->runningScene()), nullptr);

        // Half way: black.
        frames(90);
        VXRGBA mid = pixelAt(CGPointMake(winSize().width / 2, winSize().height / 2));
        EXPECT_TRUE(vxColorNear(mid, VXRGBA{0, 0, 0, 255}, 12)) << mid;
        EXPECT_EQ(runningLayer<MainMenu>(), nullptr);

        // After 3 s the main menu runs and shows its Play button.
        MainMenu* menu = runUntil<MainMenu>(95);
        ASSERT_NE(menu, nullptr);
        frames(1);
        EXPECT_TRUE(showsImage(menu->button(0), res("play button-1.png"), 0.12f, 0.5f));
        EXPECT_EQ(logs().count("loading " + plist), 1u);  // the fade started once
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShellLoadingOnDevice, ::testing::Values("phone", "phone-4in", "tablet"),
                         VXCaseName());

TEST_F(ShellLoading, FirstLaunchReadsNoBestScoreAndStillReachesTheMenu) {
    drawOnePixel(true);  // no pixel is read
    bestScore = 99;
    launch("phone-hd");
    frames(1);
    EXPECT_EQ(bestScore, 0);
    EXPECT_NE(toMainMenu(), nullptr);
}

TEST_F(ShellLoading, ALoadThatNeverReportsIsDoneOnTheMainThreadAfterTheTimeOut) {
    drawOnePixel(true);  // no pixel is read
    launch("phone");
    MainMenu* menu = toMainMenu();
    ASSERT_NE(menu, nullptr);
    // The sheet is gone from the caches, as on a cold start.
    VXSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
    VXTextureCache::sharedTextureCache()->removeAllTextures();
    logs().lines.clear();

    SilentLoadingLayer* silent = SilentLoadingLayer::make();
    VXScene* scene = VXScene::node();
    scene->addChild(silent);
    VXDirector::sharedDirector()->replaceScene(scene);
    frames(2);
    ASSERT_EQ(runningLayer<SilentLoadingLayer>(), silent);
    EXPECT_EQ(silent->requests, 1);

    // Nothing happens for five seconds...
    frames(static_cast<int>(LoadingLayer::kLoadTimeout * 60) - 3);
    EXPECT_FALSE(silent->hasFinished());
    EXPECT_FALSE(logs().contains("loading stage4.plist"));
    // ...then the sheet loads here and the fade starts, once.
    frames(3);
    EXPECT_TRUE(silent->hasFinished());
    EXPECT_TRUE(logs().contains("loading stage4.png did not report; loading it now"));
    EXPECT_EQ(logs().count("loading stage4.plist"), 1u);
    EXPECT_NE(VXTextureCache::sharedTextureCache()->textureForKey("stage4.png"), nullptr);
    // A report coming late changes nothing.
    silent->imageDidLoad(nullptr);
    EXPECT_EQ(logs().count("loading stage4.plist"), 1u);
    EXPECT_EQ(silent->numberOfLoadedTextures(), 1);
    EXPECT_NE(runUntil<MainMenu>(LoadingLayer::kFadeDuration * 60 + 10), nullptr);
}

TEST_F(ShellLoading, ACachedSheetStartsTheFadeInsideOnEnter) {
    launch("phone");
    ASSERT_NE(toMainMenu(), nullptr);
    VXTextureCache::sharedTextureCache()->addImage("stage4.png");
    LoadingLayer* again = LoadingLayer::node();
    ASSERT_NE(again, nullptr);
    VXDirector::sharedDirector()->runningScene()->addChild(again);  // enters at once
    EXPECT_TRUE(again->hasFinished());
    EXPECT_EQ(LoadingLayer::waitingCount(), 0);
}

}  // namespace

namespace {

TEST_F(ShellLoading, AReportAfterTheGameQuitIsIgnored) {
    launch("phone");
    vxp::RunLoop& loop = vxp::RunLoop::main();
    loop.advanceFrames(1);  // the request goes out; nothing waits for it
    ASSERT_EQ(LoadingLayer::waitingCount(), 1);
    vxp::deliverQuitRequest();
    loop.advanceFrames(1);
    ASSERT_TRUE(app().hasTerminated());
    // The worker's report comes to a director with no scene.
    for (int i = 0; i < 5000 && LoadingLayer::waitingCount() > 0; ++i) {
        loop.runOnce();
        usleep(1000);
    }
    EXPECT_EQ(LoadingLayer::waitingCount(), 0);
    EXPECT_EQ(VXDirector::sharedDirector()->runningScene(), nullptr);
}

}  // namespace
