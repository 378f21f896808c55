/*
 * Builds the tablet game-over screen in a single init and leaves most button actions to the phone
 * class, whose screen changes go through flow(). The score comes from runMeters and the best from
 * bestScore, both read once while the labels are made, so the run's values must still be in place
 * when the screen is created. The two share buttons wrap the phone's handlers with a click sound
 * and an achievement report.
 */
#include "GameOver_ipad.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXMenu.h"

namespace {

// The tablet layout, points (y of hung pictures below the window's top).
constexpr CGPoint kBestCaption = {20.0f, 20.0f};
constexpr CGPoint kScoreCaption = {340.0f, 142.0f};
constexpr CGPoint kScore = {564.0f, 196.0f};
constexpr CGPoint kBadge = {632.0f, 110.0f};
constexpr CGPoint kBest = {340.0f, 80.0f};
constexpr CGSize kLabelBox = {200.0f, 100.0f};
constexpr float kLabelFontSize = 56.0f;
// Buttons, relative to the menu at the window's centre.
constexpr CGPoint kPlayAgain = {0.0f, -160.0f};
// Offsets count from the menu's centre. In a 1024 x 768 window that is (512, 384), so this button
// lands at (402, 324).
constexpr CGPoint kMainMenu = {-110.0f, -60.0f};
constexpr CGPoint kShop = {110.0f, -60.0f};
constexpr CGPoint kFacebook = {-100.0f, 40.0f};
constexpr CGPoint kTwitter = {0.0f, 40.0f};
constexpr CGPoint kLeaderboard = {100.0f, 40.0f};
constexpr int kFacebookAchievement = 7;
constexpr int kTwitterAchievement = 8;
constexpr int32_t kMenuZ = 5;

// Does nothing when there is no app delegate or no view controller yet.
void reportShareAchievement(int level) {
    AppDelegate* app = AppDelegate::get();
    if (app && app->viewController) app->viewController->checkAchievements(level);
}

}  // namespace

VXScene* GameOver_ipad::scene() { return sceneWithLayer<GameOver_ipad>(); }

bool GameOver_ipad::init() {
    // Calls VXLayer's init, not GameOver's, so the phone layout is not built underneath; the
    // inherited screenSize_ and menu_ are therefore filled here.
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    screenSize_ = VXDirector::sharedDirector()->winSize();
    const float H = screenSize_.height;

    addChild(placedSprite("bg1-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);
    addChild(placedSprite("bestscore-hd.png", kAnchorTopLeft, belowTop(kBestCaption, H)), 0);
    addChild(placedSprite("score-hd.png", kAnchorTopLeft, belowTop(kScoreCaption, H)), 0);

    scoreText_ = blackLabel(vxFormat("%d", runMeters), "Marker Felt", kLabelFontSize, kLabelBox, belowTop(kScore, H));
    if (scoreText_) addChild(scoreText_, 0);

    // Settled before the best-score label below is made, because that label copies bestScore into
    // its text just once.
    if (recordBestScore()) {
        badge_ = placedSprite("hiscore-hd.png", kAnchorTopLeft, belowTop(kBadge, H));
        addChild(badge_, 0);
    }

    bestText_ = blackLabel(vxFormat("%d", bestScore), "Marker Felt", kLabelFontSize, kLabelBox, belowTop(kBest, H));
    if (bestText_) addChild(bestText_, 0);

    menu_ = VXMenu::menuWithItems({
        oneImageButton("playagain-hd.png", kPlayAgain, this, vxSEL(GameOver, startGame)),
        oneImageButton("mainmenu1-hd.png", kMainMenu, this, vxSEL(GameOver, goToMenu)),
        oneImageButton("shop2-hd.png", kShop, this, vxSEL(GameOver, openShop)),
        oneImageButton("fbicon-hd.png", kFacebook, this, vxSEL(GameOver_ipad, goToFacebook)),
        oneImageButton("ticon-hd.png", kTwitter, this, vxSEL(GameOver_ipad, goToTwitter)),
        oneImageButton("gicon-hd.png", kLeaderboard, this, vxSEL(GameOver, openGameCenter)),
    });
    addChild(menu_, kMenuZ);
    return true;
}

const ScreenFlow& GameOver_ipad::flow() const { return tabletTwinFlow(); }

void GameOver_ipad::goToFacebook(VXObject* sender) {
    playButtonSound();
    // The class qualifier is needed: a plain goToFacebook(sender) would call this method again
    // without end.
    GameOver::goToFacebook(sender);
    reportShareAchievement(kFacebookAchievement);
}

void GameOver_ipad::goToTwitter(VXObject* sender) {
    playButtonSound();
    GameOver::goToTwitter(sender);
    reportShareAchievement(kTwitterAchievement);
}
