// Pausing and ending a run: the run container's recursive pause and resume,
// the end of a run at most once a tick, the revive offer taken and let run
// out, and the pause button pressed again while the run is paused or ending.
#include "runFixture.h"

namespace {
// The revive offer's heart, where a touch revives.
CGPoint heartCentre() {
    const CGRect area = ReviveLayer::touchArea();
    return CGPointMake(CGRectGetMidX(area), CGRectGetMidY(area));
}
}  // namespace

// The run's tests, one suite with those of run_world_test.cpp.
using RunTest = RunFixture;

TEST_F(RunTest, ThePauseButtonPausesTheWholeRunAndResumeGoesOnWhereItStopped) {
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    frames(5);
    const int nodes = countNodes(container());

    testing::internal::CaptureStdout();
    pressPause();
    const std::string written = testing::internal::GetCapturedStdout();
    ASSERT_EQ(overlays<PauseMenu>(), 1);
    EXPECT_TRUE(isPaused);
    EXPECT_EQ(audio()->lastEffect(), "button.mp3");
    // One line part for every node of the tree at the pause, on one line.
    std::string expected;
    for (int i = 0; i < nodes; ++i) expected += "tryingtopausein full";
    EXPECT_EQ(written, expected);

    // Nothing of the run moves: no steps, no score, no animation.
    const int score = runMeters;
    const uint64_t steps = layer->worldSteps();
    const b2Vec2 where = playerBody()->GetPosition();
    frames(30);
    EXPECT_EQ(runMeters, score);
    EXPECT_EQ(layer->worldSteps(), steps);
    EXPECT_EQ(playerBody()->GetPosition().x, where.x);
    // The overlay shows over the frozen run.
    PauseMenu* menu = runningLayer<PauseMenu>();
    EXPECT_TRUE(showsImageNear(PauseMenu::resumeButtonPosition(), "resume button-1.png", 0.5f, 0.5f));

    tapAt(PauseMenu::resumeButtonPosition());
    EXPECT_EQ(overlays<PauseMenu>(), 0);
    EXPECT_FALSE(isPaused);
    (void)menu;
    frames(10);
    EXPECT_GT(runMeters, score);
    EXPECT_GT(layer->worldSteps(), steps);
}

TEST_F(RunTest, PauseThenMainMenuLeavesTheRunAndTheNextRunStartsUnpaused) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    pressPause();
    ASSERT_EQ(overlays<PauseMenu>(), 1);
    tapAt(PauseMenu::mainMenuButtonPosition());
    EXPECT_TRUE(isPaused) << "left set until the next run";
    ASSERT_NE(runUntil<MainMenu>(60), nullptr);
    EXPECT_EQ(runningLayer<GameLayer>(), nullptr);

    fadeToScene(FullLayer::scene(), 0.5f);
    ASSERT_NE(waitForLoadedRun(), nullptr);
    EXPECT_FALSE(isPaused);
    const int score = runMeters;
    frames(10);
    EXPECT_GT(runMeters, score);
}

TEST_F(RunTest, ASecondPausePressOnThePauseScreenIsIgnored) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    pressPause();
    pressPause();
    EXPECT_EQ(overlays<PauseMenu>(), 1);
    tapAt(PauseMenu::resumeButtonPosition());
    EXPECT_EQ(overlays<PauseMenu>(), 0);
    EXPECT_FALSE(isPaused);
    EXPECT_TRUE(runGoesOnFor(5)) << "one resume resumes it all";
}

// A fatal hit and a fall in the same tick: one end, one revive spent, one
// offer, and the run is not frozen beneath it.
TEST_F(RunTest, AFatalHitAndAFallInOneTickEndTheRunOnce) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    b2Body* scarecrow = spawn(kTagScarecrow);
    ASSERT_NE(scarecrow, nullptr);
    lifesLeft = 1;
    revivesLeft = 1;
    dropPlayerIntoAGap();
    moveOntoPlayer(scarecrow);
    frames(1);
    EXPECT_EQ(overlays<ReviveLayer>(), 1);
    EXPECT_EQ(revivesLeft, 0);
    EXPECT_EQ(lifesLeft, 0);
    EXPECT_EQ(logs().count("gameover"), 1u);
    EXPECT_EQ(countTime2, 199);

    moveAway(scarecrow);
    tapAt(heartCentre());
    EXPECT_EQ(overlays<ReviveLayer>(), 0);
    EXPECT_TRUE(runGoesOnFor(3)) << "the tick still runs after the revive";
}

TEST_F(RunTest, TheReviveOfferTakenResumesTheRunWhereItStopped) {
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    ReviveLayer* offer = fallWithAReviveLeft();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->zOrder(), 102);
    EXPECT_EQ(offer->reviveCnt()->string(), "x1");
    EXPECT_EQ(revivesLeft, 0);
    EXPECT_TRUE(isPaused);
    EXPECT_FALSE(isPlayerRunning);
    EXPECT_TRUE(showsImageNear(centerOf(offer->life()), res("heart.png"), 0.5f, 0.5f));

    // The seconds left: 2 while 150 frames or more remain, then 1.
    frames(20);
    EXPECT_TRUE(offer->timerCnt()->visible());
    EXPECT_EQ(offer->timerCnt()->string(), "2");
    const int score = runMeters;
    frames(40);
    EXPECT_EQ(offer->timerCnt()->string(), "1");
    EXPECT_EQ(runMeters, score) << "no score while the offer is up";

    // A touch ending away from the heart does nothing; on it, the revive.
    tapAt(CGPointMake(100, 100));
    ASSERT_EQ(overlays<ReviveLayer>(), 1);
    tapAt(heartCentre());
    EXPECT_EQ(overlays<ReviveLayer>(), 0);
    EXPECT_FALSE(isPaused);
    EXPECT_TRUE(isPlayerRunning);
    EXPECT_EQ(audio()->lastEffect(), "revive.mp3");
    EXPECT_EQ(lifesLeft, 10) << "a revive restores no lives";

    // The next tick throws the fallen player back up; the countdown stops.
    frames(2);
    EXPECT_GE(playerBody()->GetPosition().y, 0.0f);
    const int countdownLeft = countTime2;
    frames(30);
    EXPECT_EQ(countTime2, countdownLeft);
    EXPECT_GT(runMeters, score);
    EXPECT_EQ(runningLayer<GameOver>(), nullptr);
}

TEST_F(RunTest, TheReviveOfferLetRunOutEndsInTheGameOverScreen) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    ReviveLayer* offer = fallWithAReviveLeft();
    ASSERT_NE(offer, nullptr);
    frames(190);
    EXPECT_EQ(offer->timerCnt()->string(), "0");
    // 200 frames of countdown (the first one ran with the offer), then the
    // 0.5 s fade.
    EXPECT_NE(runUntil<GameOver>(40), nullptr);
}

// The pause button while the offer is up, or while the countdown to the
// game-over screen runs: ignored, and the game-over screen still comes.
TEST_F(RunTest, APausePressWhileTheRunIsEndingIsIgnored) {
    drawOnePixel(true);  // no pixel is read
    for (int revives : {1, 0}) {
        SCOPED_TRACE(revives ? "revive offer" : "countdown");
        GameLayer* layer = startRun();
        ASSERT_NE(layer, nullptr);
        revivesLeft = revives;
        dropPlayerIntoAGap();
        frames(1);
        const int countdown = countTime2;
        pressPause();
        EXPECT_EQ(overlays<PauseMenu>(), 0);
        EXPECT_EQ(overlays<ReviveLayer>(), revives);
        EXPECT_EQ(countTime2, countdown - 2) << "the countdown goes on";
        EXPECT_NE(runUntil<GameOver>(revives ? 260 : 110), nullptr);
        terminate();
    }
}

// A touch that ends while the run is paused has no pause test: with a
// ground jump owed and the previous end no more than 0.5 s before, it gives
// the paused player the double jump (the world stands still meanwhile, so
// the push shows whole in the body's velocity).
TEST_F(RunTest, ATouchEndingDuringAPauseGivesTheDoubleJumpOwed) {
    drawOnePixel(true);  // no pixel is read
    const struct Case {
        const char* what;
        int framesPaused;  // before the touch that ends while paused
        bool doubleJump;
    } cases[] = {
        {"4 frames after the last end", 0, true},
        {"35 frames after the last end", 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLayer* layer = startRun();
        ASSERT_NE(layer, nullptr);
        tapAt(CGPointMake(240, 160));
        ASSERT_TRUE(layer->isPlayerJump());
        pressAt(HudLayer::pauseButtonPosition());
        frames(1);
        releaseAt(HudLayer::pauseButtonPosition());
        frames(1);
        ASSERT_TRUE(isPaused);
        frames(c.framesPaused);
        // The pause button swallowed its own touch; a second one, beside the
        // overlay's buttons, begins (ignored) and ends while paused.
        const float mass = playerBody()->GetMass();
        const b2Vec2 v = playerBody()->GetLinearVelocity();
        tapAt(CGPointMake(60, 60));
        ASSERT_TRUE(isPaused);
        EXPECT_NEAR(playerBody()->GetLinearVelocity().y - v.y, c.doubleJump ? 10.0f / mass : 0.0f, 1e-4f);
        EXPECT_EQ(layer->isPlayerJump(), !c.doubleJump);
    }
}

// A countdown that starts at 0 (or is driven past it) still reaches the
// game-over screen: it ends at 0 or below.
TEST_F(RunTest, ACountdownStartedAtZeroStillEndsInTheGameOverScreen) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    isPaused = true;
    layer->unscheduleAllSelectors();
    player()->playerHurt(0.0f);
    EXPECT_EQ(countTime2, 0);
    EXPECT_NE(runUntil<GameOver>(40), nullptr);
}

// pauseGame: (nothing in the game sends it) ends the run in the game-over
// screen through a 0.2 s fade.
TEST_F(RunTest, PauseGameFadesToTheGameOverScreen) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    layer->pauseGame(nullptr);
    frames(6);  // halfway through the fade
    EXPECT_EQ(runningLayer<GameOver>(), nullptr);
    EXPECT_NE(runUntil<GameOver>(10), nullptr);
}
