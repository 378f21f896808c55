// GameOver: the screen that ends every run that is not revived, in a scene
// of its own. Building it does all its work at once:
//   1. counts the game over in "GameOverCounter" and, every so many game
//      overs (kGameOversPerAds), asks both ad services for a full-screen ad
//      (and starts the count again);
//   2. shows the backdrop, the captions and the run's score;
//   3. on a new best (the score above the best), stores it under
//      "bestscore" before anything else hears of it, shows the badge,
//      reports the score to the leaderboard and the achievement level (the
//      bounds of kAchievements); every build stores "bestscore";
//   4. shows the best score and four buttons: play again, main menu, shop
//      (pulsing) and leaderboard. Two share buttons are made but never
//      shown.
// Nothing changes afterwards; it schedules nothing.
//
// Layout: the table at the top of GameOver.cpp, phone points times g_fx and
// g_fy, images through res; the button column stands where buttonColumnX
// says. Its buttons lead to the screens of flow().
#pragma once

#include "VXLabelAtlas.h"
#include "VXLayer.h"
#include "VXMenu.h"
#include "VXScene.h"

struct ScreenFlow;

class GameOver : public VXLayer {
public:
    // A new scene holding a new game-over screen.
    static VXScene* scene();

    GameOver() = default;

    bool init() override;

    // ---- The buttons (the pressed item is not read).
    void startGame(VXObject* sender);
    void goToMenu(VXObject* sender);
    void openShop(VXObject* sender);
    void openGameCenter(VXObject* sender);
    // The share buttons, which no screen shows: a log line each.
    void goToFacebook(VXObject* sender);
    void goToTwitter(VXObject* sender);

    // Touch ends are converted and otherwise ignored.
    VXTouchSelectorMask standardTouchSelectors() override;
    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override;

    // The achievement level of a new best score (0: none).
    static int achievementLevelForScore(int score);
    // The x of the right-hand button column, points.
    static float columnX();

    VXMenu* menu() const { return menu_; }
    CGSize screenSize() const { return screenSize_; }
    VXLabelAtlas* scoreLabel() const { return scoreLabel_; }
    void setScoreLabel(VXLabelAtlas* label) { scoreLabel_ = label; }
    VXLabelAtlas* bestscoreLabel() const { return bestscoreLabel_; }
    void setBestscoreLabel(VXLabelAtlas* label) { bestscoreLabel_ = label; }
    // The new-best badge, or null.
    VXNode* newBestBadge() const { return badge_; }

protected:
    ~GameOver() override;

    // The screens play again, main menu and shop lead to: the phone
    // classes' (a twin answers with the twins').
    virtual const ScreenFlow& flow() const;
    // Step 1: the rhythm of the full-screen ads.
    void countForAds();
    // Step 3 but the badge: a run above the best becomes the best; the best
    // is stored, then a new one is reported with its achievement level.
    // Whether it was a new best.
    bool recordBestScore();

    VXMenu* menu_ = nullptr;  // children
    CGSize screenSize_;
    VXLabelAtlas* bestscoreLabel_ = nullptr;
    VXLabelAtlas* scoreLabel_ = nullptr;
    VXNode* badge_ = nullptr;
};
