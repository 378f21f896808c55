// The screens around the run, played by presses at their buttons' points:
// the game-over screen (the stored best, the leaderboard and its
// achievements, the ad rhythm, its four buttons), the shop's round trips and
// its rating, and the pause screen's switches.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <typeinfo>

#include "GameSettings.h"
#include "HowToPlayLayer.h"
#include "RootViewController.h"
#include "vxPropertyList.h"
#include "runFixture.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

class ScreensTest : public RunFixture {
protected:
    // Launched, at the main menu.
    MainMenu* atMainMenu(const std::string& device = "phone") {
        launch(device, 3);
        return toMainMenu();
    }
    // A game-over screen for a run of `score` after a best of `best`,
    // reached through the fade as the end of a run reaches it.
    GameOver* gameOverFor(int score, int best) {
        runMeters = score;
        bestScore = best;
        GameOver* previous = runningLayer<GameOver>();
        fadeToScene(GameOver::scene(), 0.5f);
        return nextScreen<GameOver>(previous);
    }
    // Frames until a screen of class T other than `previous` runs.
    template <class T>
    T* nextScreen(T* previous, int limit = 60) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            T* now = runningLayer<T>();
            if (now && now != previous) return now;
        }
        return nullptr;
    }
    // What the leaderboard's file holds: the scores of the game's board,
    // best first, and the achievements reported.
    std::vector<long long> storedScores() {
        std::vector<long long> values;
        if (std::unique_ptr<vxp::PlistValue> root = storedLeaderboard())
            if (const vxp::PlistValue* boards = root->dictionaryForKey("scores"))
                if (const vxp::PlistValue* list = boards->arrayForKey(GameSettings::leaderboardId()))
                    for (size_t i = 0; i < list->count(); ++i)
                        values.push_back(list->objectAtIndex(i)->objectForKey("value")->longLongValue());
        return values;
    }
    bool reported(const char* achievement) {
        std::unique_ptr<vxp::PlistValue> root = storedLeaderboard();
        const vxp::PlistValue* done = root ? root->dictionaryForKey("achievements") : nullptr;
        return done && done->objectForKey(achievement);
    }
    std::unique_ptr<vxp::PlistValue> storedLeaderboard() {
        vxp::StoredFileStatus status;
        return vxp::readStoredDictionary(dataDir() + "/" + vxp::GameCenter::kFileName, "leaderboard", &status);
    }
    // Where the game-over screen's buttons stand.
    static CGPoint playAgainPoint() { return CGPointMake(GameOver::columnX(), 180 * g_fy); }
    static CGPoint mainMenuPoint() { return CGPointMake(GameOver::columnX(), 130 * g_fy); }
    static CGPoint shopPoint() { return CGPointMake(GameOver::columnX(), 80 * g_fy); }
    static CGPoint leaderboardPoint() { return CGPointMake(30 * g_fx, 50 * g_fy); }
    // The classes of the running scene's nodes that are tablet twins
    // (their names carry "_ipad"), each once.
    static std::vector<std::string> twinsShown() {
        std::vector<std::string> twins;
        collectTwins(VXDirector::sharedDirector()->runningScene(), twins);
        return twins;
    }
    static void collectTwins(VXNode* node, std::vector<std::string>& twins) {
        if (!node) return;
        const std::string name = typeid(*node).name();
        if (name.find("_ipad") != std::string::npos && std::find(twins.begin(), twins.end(), name) == twins.end())
            twins.push_back(name);
        if (VXArray* children = node->children())
            for (uint32_t i = 0; i < children->count(); ++i)
                collectTwins(dynamic_cast<VXNode*>(children->objectAtIndex(i)), twins);
    }
};

TEST_F(ScreensTest, ANewBestIsStoredShownAndReported) {
    ASSERT_NE(atMainMenu(), nullptr);
    GameOver* screen = gameOverFor(250, 100);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(bestScore, 250);
    EXPECT_EQ(defaults().integerForKey("bestscore"), 250);
    ASSERT_NE(screen->newBestBadge(), nullptr);
    EXPECT_TRUE(showsImageNear(centerOf(screen->newBestBadge()), res("hiscore.png"), 0.5f, 0.5f));
    EXPECT_EQ(screen->scoreLabel()->string(), "250");
    EXPECT_EQ(screen->bestscoreLabel()->string(), "250");
    // The leaderboard's file holds the score; 250 earns no achievement.
    EXPECT_TRUE(fileExists(dataDir() + "/" + vxp::GameCenter::kFileName));
    EXPECT_EQ(storedScores(), std::vector<long long>{250});
    EXPECT_FALSE(reported(RootViewController::kHalfACornAchievement));

    // The stored best is there after a relaunch.
    relaunch();
    ASSERT_NE(toMainMenu(), nullptr);
    EXPECT_EQ(bestScore, 250);
}

TEST_F(ScreensTest, NoNewBestShowsTheOldBestAndReportsNothing) {
    drawOnePixel(true);  // no pixel is read
    ASSERT_NE(atMainMenu(), nullptr);
    for (int score : {300, 500}) {  // below the best, and equal to it
        SCOPED_TRACE(score);
        const size_t reports = vxp::GameCenter::shared().reportCount();
        GameOver* screen = gameOverFor(score, 500);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->newBestBadge(), nullptr);
        EXPECT_EQ(screen->scoreLabel()->string(), vxFormat("%d", score));
        EXPECT_EQ(screen->bestscoreLabel()->string(), "500");
        EXPECT_EQ(defaults().integerForKey("bestscore"), 500) << "stored on every game over";
        EXPECT_EQ(vxp::GameCenter::shared().reportCount(), reports);
    }
    EXPECT_TRUE(storedScores().empty());
}

TEST_F(ScreensTest, TheAchievementLevelOfANewBestGoesByItsStrictBounds) {
    const struct {
        int score, level;
    } table[] = {{0, 0},       {25555, 0},  {25556, 1},  {55555, 1},  {55556, 2},   {333333, 2},  {333334, 3},
                 {666666, 3},  {666667, 4}, {999999, 4}, {1000000, 5}, {2000000, 5}, {2000001, 6}};
    for (const auto& row : table) EXPECT_EQ(GameOver::achievementLevelForScore(row.score), row.level) << row.score;

    // Reported: nothing at 25555, the marathon from one point more.
    ASSERT_NE(atMainMenu(), nullptr);
    ASSERT_NE(gameOverFor(25555, 0), nullptr);
    EXPECT_FALSE(reported(RootViewController::kHalfACornAchievement));
    EXPECT_EQ(storedScores(), std::vector<long long>{25555});
    ASSERT_NE(gameOverFor(25556, 25555), nullptr);
    EXPECT_TRUE(reported(RootViewController::kHalfACornAchievement));
    EXPECT_EQ(defaults().integerForKey("bestscore"), 25556);
}

TEST_F(ScreensTest, EveryThirdGameOverAsksBothAdServicesAndStartsCountingAgain) {
    drawOnePixel(true);  // no pixel is read
    ASSERT_NE(atMainMenu(), nullptr);
    EXPECT_EQ(defaults().integerForKey("GameOverCounter"), 0);
    vxp::FullScreenAdService* first = vxp::FullScreenAdService::runningInstance();
    vxp::InterstitialAdService* second = vxp::InterstitialAdService::sharedInstance();
    ASSERT_TRUE(first && second);
    const int firstBefore = first->requests(), secondBefore = second->requests();
    const int expectedCounter[] = {1, 2, 0, 1, 2, 0};
    const int expectedAds[] = {0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_NE(gameOverFor(10, 10), nullptr);
        EXPECT_EQ(defaults().integerForKey("GameOverCounter"), expectedCounter[i]);
        EXPECT_EQ(first->requests() - firstBefore, expectedAds[i]);
        EXPECT_EQ(second->requests() - secondBefore, expectedAds[i]);
    }
}

TEST_F(ScreensTest, TheGameOverButtonsLeadToANewRunTheMainMenuTheShopAndTheLeaderboard) {
    ASSERT_NE(atMainMenu(), nullptr);
    GameOver* screen = gameOverFor(42, 42);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GameOver::columnX(), 416.0f);
    EXPECT_TRUE(showsImageNear(playAgainPoint(), res("play again button-1.png"), 0.5f, 0.5f));
    EXPECT_TRUE(showsImageNear(mainMenuPoint(), res("main menu button-1.png"), 0.5f, 0.5f));

    // The leaderboard comes over the screen, which stays.
    tapAt(leaderboardPoint());
    EXPECT_NE(app().viewController->presentedScreen(), nullptr);
    EXPECT_EQ(runningLayer<GameOver>(), screen);
    tapAt(CGPointMake(240, 160));  // a tap closes it
    EXPECT_EQ(app().viewController->presentedScreen(), nullptr);

    tapAt(playAgainPoint());
    ASSERT_NE(runUntil<FullLayer>(60), nullptr);
    EXPECT_EQ(audio()->lastEffect(), "button.mp3");
    EXPECT_EQ(runMeters, 0);
    EXPECT_EQ(lifesLeft, 10);

    ASSERT_NE(gameOverFor(42, 42), nullptr);
    tapAt(mainMenuPoint());
    EXPECT_NE(runUntil<MainMenu>(60), nullptr);

    ASSERT_NE(gameOverFor(42, 42), nullptr);
    tapAt(shopPoint());
    EXPECT_NE(runUntil<ShopMenu>(60), nullptr);
    EXPECT_FALSE(isFromMain);
}

// The twins are no part of the game: on a tablet every screen of the flow
// is a phone class on its tablet branch, never an "_ipad" one.
TEST_F(ScreensTest, OnATabletTheFlowShowsThePhoneClassesAndNoTwin) {
    drawOnePixel(true);  // no pixel is read
    launch("tablet", 3);
    frames(1);
    ASSERT_NE(runningLayer<LoadingLayer>(), nullptr);
    EXPECT_EQ(twinsShown(), std::vector<std::string>{}) << "loading";
    MainMenu* menu = toMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(twinsShown(), std::vector<std::string>{}) << "main menu";

    tap(menu->button(0));  // Play: the how-to-play page first
    HowToPlayLayer* howTo = runUntil<HowToPlayLayer>(60);
    ASSERT_NE(howTo, nullptr);
    EXPECT_EQ(twinsShown(), std::vector<std::string>{}) << "how to play";
    tap(howTo->closeButton());
    ASSERT_NE(runUntil<FullLayer>(60), nullptr);
    frames(60);  // the run layer has loaded its world, player and HUD
    ASSERT_NE(run(), nullptr);
    ASSERT_NE(run()->player(), nullptr);
    EXPECT_EQ(twinsShown(), std::vector<std::string>{}) << "run";

    pressPause();
    frames(2);
    ASSERT_NE(runningLayer<PauseMenu>(), nullptr);
    EXPECT_EQ(twinsShown(), std::vector<std::string>{}) << "pause";
    tapAt(PauseMenu::mainMenuButtonPosition());
    menu = nextScreen<MainMenu>(nullptr);
    ASSERT_NE(menu, nullptr);
    frames(1);
    tap(menu->button(2));  // Shop
    ASSERT_NE(runUntil<ShopMenu>(60), nullptr);
    EXPECT_EQ(twinsShown(), std::vector<std::string>{}) << "shop";

    ASSERT_NE(gameOverFor(42, 42), nullptr);
    EXPECT_EQ(twinsShown(), std::vector<std::string>{}) << "game over";
}

TEST_F(ScreensTest, TheShopGoesBackWhereItWasOpenedFrom) {
    MainMenu* menu = atMainMenu();
    ASSERT_NE(menu, nullptr);
    tap(menu->button(2));  // Shop
    ShopMenu* shop = runUntil<ShopMenu>(60);
    frames(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(isFromMain);
    EXPECT_TRUE(showsImageNear(ShopMenu::backButtonPosition(), res("back.png"), 0.5f, 0.5f));
    EXPECT_EQ(ShopMenu::backButtonPosition().x, 40.0f);
    EXPECT_EQ(ShopMenu::backButtonPosition().y, 287.0f);
    tapAt(ShopMenu::backButtonPosition());
    EXPECT_EQ(audio()->lastEffect(), "button.mp3");
    ASSERT_NE(runUntil<MainMenu>(60), nullptr);

    // From the game-over screen: back to a new one for the same run, which
    // counts again, stores the best again and shows no badge.
    ASSERT_NE(gameOverFor(300, 200), nullptr);
    EXPECT_EQ(defaults().integerForKey("GameOverCounter"), 1);
    GameOver* first = runningLayer<GameOver>();
    tapAt(shopPoint());
    ASSERT_NE(runUntil<ShopMenu>(60), nullptr);
    EXPECT_FALSE(isFromMain);
    const size_t reports = vxp::GameCenter::shared().reportCount();
    effectsoundOn = false;  // the back button is silent then
    const unsigned effects = audio()->effectsPlayed();
    tapAt(ShopMenu::backButtonPosition());
    EXPECT_EQ(audio()->effectsPlayed(), effects);
    effectsoundOn = true;
    GameOver* again = nextScreen<GameOver>(first);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(defaults().integerForKey("GameOverCounter"), 2);
    EXPECT_EQ(again->scoreLabel()->string(), "300");
    EXPECT_EQ(again->newBestBadge(), nullptr);
    EXPECT_EQ(vxp::GameCenter::shared().reportCount(), reports);
    EXPECT_EQ(defaults().integerForKey("bestscore"), 300);
}

// The rating (no button of the phone shop reaches it): the review page
// opened through the platform's opener with the setting's address,
// "rateapp" stored, the rating achievement and three revives.
TEST_F(ScreensTest, RatingOpensTheReviewPageAndGivesThreeRevives) {
    drawOnePixel(true);  // no pixel is read
    const std::string opened = dataDir() + "/opened.txt";
    const std::string opener = dataDir() + "/opener.sh";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << "'\n";
    }
    ::chmod(opener.c_str(), 0755);
    ASSERT_NE(atMainMenu(), nullptr);
    vxp::setURLOpener(opener);
    fadeToScene(ShopMenu::scene(true), 0.5f);
    ShopMenu* shop = runUntil<ShopMenu>(60);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->rate(), nullptr);
    EXPECT_FALSE(defaults().boolForKey("rateapp"));

    const int revives = revivesLeft;
    shop->goToAppRate(nullptr);
    EXPECT_EQ(revivesLeft, revives + 3);
    EXPECT_TRUE(defaults().boolForKey("rateapp"));
    EXPECT_TRUE(reported(RootViewController::kRealSimpleAchievement));
    for (int i = 0; i < 200 && readFile(opened).empty(); ++i) vxp::sleepMicroseconds(10000);
    EXPECT_EQ(readFile(opened), GameSettings::reviewURL());
    shop->goToAppRate(nullptr);
    EXPECT_EQ(revivesLeft, revives + 6);

    relaunch();
    EXPECT_TRUE(defaults().boolForKey("rateapp")) << "kept across launches";
}

TEST_F(ScreensTest, ThePauseScreensSwitchesFlipTheSharedSoundValues) {
    ASSERT_NE(startRun(), nullptr);
    pressPause();
    PauseMenu* menu = runningLayer<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->effectSoundoff()->visible());
    EXPECT_FALSE(menu->backSoundoff()->visible());
    EXPECT_TRUE(showsImageNear(CGPointMake(240, 210), res("gamepaused.png"), 0.5f, 0.5f));

    // Sound effects: the click plays whatever the state.
    unsigned effects = audio()->effectsPlayed();
    tapAt(PauseMenu::soundButtonPosition());
    EXPECT_FALSE(effectsoundOn);
    EXPECT_TRUE(menu->effectSoundoff()->visible());
    EXPECT_EQ(audio()->effectsPlayed(), effects + 1);
    tapAt(PauseMenu::soundButtonPosition());
    EXPECT_TRUE(effectsoundOn);
    EXPECT_FALSE(menu->effectSoundoff()->visible());
    EXPECT_EQ(audio()->effectsPlayed(), effects + 2);

    // Music: paused at once, then resumed.
    const bool playing = audio()->isBackgroundMusicPlaying();
    tapAt(PauseMenu::musicButtonPosition());
    EXPECT_FALSE(backSoundOn);
    EXPECT_TRUE(menu->backSoundoff()->visible());
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    tapAt(PauseMenu::musicButtonPosition());
    EXPECT_TRUE(backSoundOn);
    EXPECT_EQ(audio()->isBackgroundMusicPlaying(), playing);

    // A fresh pause screen shows the switches as they are.
    tapAt(PauseMenu::soundButtonPosition());
    tapAt(PauseMenu::resumeButtonPosition());
    pressPause();
    menu = runningLayer<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->effectSoundoff()->visible());
    effectsoundOn = true;
}
