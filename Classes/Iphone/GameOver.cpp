/*
 * Builds the end-of-run screen in one pass: init() counts the game over, lays out the captions,
 * scores and buttons, and settles the best score on the way. The data are the shared runMeters and
 * bestScore, with the best score and the ad counter also kept in the user defaults. Order matters
 * inside init(), because recordBestScore() may raise bestScore, and both the badge and the
 * best-score label depend on its outcome. Afterwards control passes to the button handlers, which
 * fade to a screen taken from flow(), open the leaderboard or write a log line.
 */
#include "GameOver.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXIntervalAction.h"
#include "VXMotionAction.h"
#include "VXRepeatSpeedFollow.h"
#include "vxUserDefaults.h"

namespace {

// Every third game-over screen brings the pair of full-screen ads.
constexpr int kGameOversPerAds = 3;
// Phone points.
constexpr float kBestCaptionX = 10.0f;
// Constants named BelowTop are distances down from the window's top and pass through belowTop()
// with the height; the other y values count up from the bottom.
constexpr float kBestCaptionBelowTop = 10.0f;
constexpr CGPoint kScoreCaption = {160.0f, 202.0f};
constexpr CGPoint kScore = {225.0f, 183.0f};
constexpr float kBadgeX = 316.0f;
constexpr float kBadgeBelowTop = 60.0f;
constexpr CGPoint kBest = {135.0f, 300.0f};
// Play again, Main menu and Shop stand in the right-hand column
// (buttonColumnX, kColumnTopY and below), the leaderboard at
// kLeaderboardButton with the share buttons above it.
constexpr CGPoint kFacebook = {30.0f, 150.0f};
constexpr CGPoint kTwitter = {30.0f, 100.0f};
// Character-map cells, points: score and best, phone and tablet.
constexpr uint32_t kScoreCellW = 27;
constexpr uint32_t kScoreCellH = 35;
constexpr uint32_t kScoreCellWTablet = 64;
constexpr uint32_t kScoreCellHTablet = 83;
constexpr uint32_t kBestCellW = 15;
constexpr uint32_t kBestCellH = 19;
constexpr uint32_t kBestCellWTablet = 35;
constexpr uint32_t kBestCellHTablet = 45;
constexpr int32_t kMenuZ = 5;

// New-best bounds (strict) and their levels, highest first.
struct AchievementBound {
    int above;
    int level;
};
constexpr AchievementBound kAchievements[] = {{2000000, 6}, {999999, 5}, {666666, 4},
                                              {333333, 3},  {55555, 2},  {25555, 1}};

// Null when there is no app delegate yet or it holds no view controller, so callers test the
// result before using it.
RootViewController* rootViewController() {
    AppDelegate* app = AppDelegate::get();
    return app ? app->viewController.get() : nullptr;
}

}  // namespace

VXScene* GameOver::scene() { return sceneWithLayer<GameOver>(); }

// The first bound the score exceeds decides, which works only while kAchievements stays sorted
// from highest to lowest. A score of 1000000 fails the 2000000 test, passes 999999 and gives level
// 5; exactly 25555 passes none and gives 0.
int GameOver::achievementLevelForScore(int score) {
    for (const AchievementBound& bound : kAchievements) {
        if (score > bound.above) return bound.level;
    }
    return 0;
}

float GameOver::columnX() { return buttonColumnX(VXDirector::sharedDirector()->winSize()); }

// The counter lives in the user defaults, so the rhythm carries on across launches. From 0 it is
// stored as 1, then 2, and both calls return early; the third stores 3, asks for the ads and puts
// 0 back. An ad source whose instance is absent is skipped, and the count starts again all the
// same.
void GameOver::countForAds() {
    vxp::UserDefaults& defaults = vxp::UserDefaults::standardUserDefaults();
    const int count = defaults.integerForKey(kGameOverCounterKey) + 1;
    defaults.setIntegerForKey(count, kGameOverCounterKey);
    if (count != kGameOversPerAds) return;
    if (vxp::FullScreenAdService* first = vxp::FullScreenAdService::runningInstance()) first->showFullScreenAd();
    if (AppDelegate* app = AppDelegate::get()) app->showSecondAdFullScreen();
    defaults.setIntegerForKey(0, kGameOverCounterKey);
}

bool GameOver::recordBestScore() {
    // Strictly greater: with a best of 500, a run of 500 is no new best, while 501 is.
    const bool newBest = runMeters > bestScore;
    if (newBest) bestScore = runMeters;
    // Stored (atomically, at once) before the leaderboard hears of it: a
    // process killed right after the report keeps the best it reported.
    vxp::UserDefaults::standardUserDefaults().setIntegerForKey(bestScore, kBestScoreKey);
    if (!newBest) return false;
    // Reporting is optional: without a view controller the method still returns true, so the badge
    // appears and the new best stays stored.
    if (RootViewController* root = rootViewController()) {
        root->submitScore(bestScore);
        const int level = achievementLevelForScore(bestScore);
        // Level 0 means no bound was passed, so no achievement is reported for it.
        if (level > 0) root->checkAchievements(level);
    }
    return true;
}

bool GameOver::init() {
    if (!VXLayer::init()) return false;

    countForAds();

    setIsTouchEnabled(true);
    // Read before any placement, since the height taken from it feeds belowTop() for the caption
    // and the badge.
    screenSize_ = VXDirector::sharedDirector()->winSize();
    const float H = screenSize_.height;
    const bool tablet = isTabletIdiom();

    addBackdrop(this);

    VXSprite* bestCaption = spriteOfCachedImage(res("bestscore.png"));
    bestCaption->setAnchorPoint(kAnchorTopLeft);
    bestCaption->setPosition(belowTop(scaledPoint(kBestCaptionX, kBestCaptionBelowTop), H));
    addChild(bestCaption, 0);

    VXSprite* scoreCaption = spriteOfCachedImage(res("score.png"));
    scoreCaption->setPosition(scaledPoint(kScoreCaption));
    addChild(scoreCaption, 0);

    // The cell size cuts the digit image into glyphs starting at '0', so it has to match the image
    // that res() picks for the device. A change to either picture needs its cell constants changed
    // too.
    scoreLabel_ = VXLabelAtlas::labelWithString(vxFormat("%d", runMeters), res("score number.png"),
                                                tablet ? kScoreCellWTablet : kScoreCellW,
                                                tablet ? kScoreCellHTablet : kScoreCellH, '0');
    if (scoreLabel_) {
        scoreLabel_->setPosition(scaledPoint(kScore));
        addChild(scoreLabel_, 0);
    }

    // Has to run before the best-score label is built below. With a best of 900 and a run of 1200
    // it raises bestScore first, so the label shows 1200 beside the badge rather than the old 900.
    if (recordBestScore()) {
        VXSprite* badge = spriteOfCachedImage(res("hiscore.png"));
        badge->setAnchorPoint(kAnchorTopLeft);
        badge->setPosition(belowTop(scaledPoint(kBadgeX, kBadgeBelowTop), H));
        addChild(badge, 0);
        badge_ = badge;
    }

    bestscoreLabel_ = VXLabelAtlas::labelWithString(vxFormat("%d", bestScore), res("bestscore number.png"),
                                                    tablet ? kBestCellWTablet : kBestCellW,
                                                    tablet ? kBestCellHTablet : kBestCellH, '0');
    if (bestscoreLabel_) {
        // Anchored at the middle of its left edge, so a longer number grows to the right and its
        // start stays put.
        bestscoreLabel_->setAnchorPoint(CGPointMake(0.0f, 0.5f));
        bestscoreLabel_->setPosition(scaledPoint(kBest));
        addChild(bestscoreLabel_, 0);
    }

    VXMenuItemSprite* playAgain = buttonOfImages(res("play again button-1.png"), res("play again button-2.png"), this,
                                                 vxSEL(GameOver, startGame));
    // Only y is scaled here: columnX() already derives x from the window's size, so multiplying it
    // by g_fx would shift the column.
    playAgain->setPosition(CGPointMake(columnX(), kColumnTopY * g_fy));
    VXMenuItemSprite* mainMenu = buttonOfImages(res("main menu button-1.png"), res("main menu button-2.png"), this,
                                                vxSEL(GameOver, goToMenu));
    mainMenu->setPosition(CGPointMake(columnX(), kColumnMiddleY * g_fy));
    VXMenuItemSprite* shop =
        buttonOfImages(res("shop button-1.png"), res("shop button-2.png"), this, vxSEL(GameOver, openShop));
    shop->setPosition(CGPointMake(columnX(), kColumnBottomY * g_fy));
    // Made like the others, kept outside every node: never shown.
    VXMenuItemSprite* facebook = buttonOfImages(res("facebook button-1.png"), res("facebook button-2.png"), this,
                                                vxSEL(GameOver, goToFacebook));
    facebook->setPosition(scaledPoint(kFacebook));
    VXMenuItemSprite* twitter = buttonOfImages(res("twitter button-1.png"), res("twitter button-2.png"), this,
                                               vxSEL(GameOver, goToTwitter));
    twitter->setPosition(scaledPoint(kTwitter));
    VXMenuItemSprite* leaderboard = buttonOfImages(res("game centre button-1.png"), res("game centre button-2.png"),
                                                   this, vxSEL(GameOver, openGameCenter));
    leaderboard->setPosition(scaledPoint(kLeaderboardButton));

    pulseForever(shop);

    menu_ = VXMenu::menuWithItems({playAgain, mainMenu, shop, leaderboard});
    // The items' positions are relative to the menu. With the menu at the origin they read as
    // window coordinates, like those of the captions.
    menu_->setPosition(CGPointZero);
    addChild(menu_, kMenuZ);
    return true;
}

GameOver::~GameOver() { removeAllChildrenWithCleanup(true); }

// The handlers ask for the flow at each press, so a subclass that overrides this one method
// redirects play again, main menu and shop together.
const ScreenFlow& GameOver::flow() const { return phoneFlow(); }

void GameOver::startGame(VXObject* sender) {
    (void)sender;
    playButtonSound();
    fadeToScene(flow().run());
}

void GameOver::goToMenu(VXObject* sender) {
    (void)sender;
    playButtonSound();
    fadeToScene(flow().mainMenu());
}

void GameOver::openShop(VXObject* sender) {
    (void)sender;
    playButtonSound();
    fadeToScene(flow().shop(false));
}

void GameOver::openGameCenter(VXObject* sender) {
    (void)sender;
    playButtonSound();
    // No scene change here: the leaderboard is asked of the view controller, and without one the
    // press only makes its sound.
    if (RootViewController* root = rootViewController()) root->showLeaderboard();
}

void GameOver::goToFacebook(VXObject* sender) {
    (void)sender;
    vxLog("goToFacebook: sharing is not available");
}

void GameOver::goToTwitter(VXObject* sender) {
    (void)sender;
    vxLog("goToTwitter: sharing is not available");
}

VXTouchSelectorMask GameOver::standardTouchSelectors() { return VXTouchSelectorEndedBit; }

void GameOver::vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    (void)touches;
    // The conversion takes its touches from the event, which is why the set goes unused.
    convertEndedTouches(event);
}
