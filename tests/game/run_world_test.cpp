// The run played frame by frame: the fixed-step world and its backlog rule,
// the ground for a seed on phones and tablets, jumps, hits and immunity,
// corn, the fall, the speed tiers.
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "RunShapes.h"
#include "VXTextureCache.h"
#include "runFixture.h"
#include "testCasesFixture.h"

namespace {
constexpr double kStep = GameLayer::kUpdateInterval;
}

// The run's tests, one suite with those of run_end_test.cpp.
using RunTest = RunFixture;

TEST_F(RunTest, TheWorldStepsOncePerWholeStepOwedAndABacklogAboveFiveCollapsesToOne) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    GameLayer::timeAccumulator() = 0.0;
    const uint64_t start = layer->worldSteps();

    frames(30);  // 1/60 s each: one step a frame, nothing carried
    EXPECT_EQ(layer->worldSteps() - start, 30u);
    EXPECT_EQ(GameLayer::timeAccumulator(), 0.0);

    frameWithStep(0.1f);  // six steps owed: one taken, nothing carried
    EXPECT_EQ(layer->worldSteps() - start, 31u);
    EXPECT_EQ(GameLayer::timeAccumulator(), 0.0);

    frameWithStep(0.04f);  // two steps, about 0.0067 s carried
    EXPECT_EQ(layer->worldSteps() - start, 33u);
    EXPECT_NEAR(GameLayer::timeAccumulator(), static_cast<double>(0.04f) - 2 * kStep, 1e-12);

    frames(1);  // the carry and a frame: one step, the carry stays
    EXPECT_EQ(layer->worldSteps() - start, 34u);
    EXPECT_NEAR(GameLayer::timeAccumulator(), static_cast<double>(0.04f) - 2 * kStep, 1e-12);

    frameWithStep(5 * static_cast<float>(kStep) - 0.01f);  // with the carry just under five: all taken
    EXPECT_EQ(layer->worldSteps() - start, 38u);
    GameLayer::timeAccumulator() = 0.0;
}

// The ground for a seed: piece 2 first, then the pieces the random numbers
// name, each with its half-width, height and gap from the device's table;
// no scarecrow on the first ten pieces, one on every scarecrow piece after.
struct GroundCase {
    const char* device;
    const GroundTable* table;
};
VX_PRINT_CASE(GroundCase)
class GroundForASeed : public RunFixture, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundForASeed, FollowsTheTableOfTheDevice) {
    drawOnePixel(true);  // no pixel is read
    {
        const GroundCase& c = GetParam();
        GameLayer* layer = startRun(c.device, 11);
        ASSERT_NE(layer, nullptr);
        const GroundTable& table = *c.table;

        // The first piece (made when the layer loaded): piece 2, at the start.
        std::vector<b2Body*> ground = bodiesTagged(kTagGround);
        ASSERT_GE(ground.size(), 1u);
        b2Body* first = ground.back();
        const int32_t firstHalf = table.pieces[2].halfWidth / 32;
        EXPECT_FLOAT_EQ(first->GetPosition().x, static_cast<float>(firstHalf));

        // Replay what the generator will draw, then let it lay 16 pieces
        // with no tick in between.
        const uint64_t seed = 987654321u;
        vxp::seedRandom(seed);
        struct Expect {
            int piece;
            bool scarecrow;
        };
        std::vector<Expect> expected;
        int32_t visible = layer->visibleCnt();
        for (int i = 0; i < 16; ++i) {
            const int piece = static_cast<int>(vxp::random32() & 7u);
            ++visible;
            const bool scarecrow = visible > 0 && table.pieces[piece].carriesScarecrow;
            if (scarecrow) {
                vxp::random32();
                vxp::random32();
            }
            expected.push_back({piece, scarecrow});
        }
        vxp::seedRandom(seed);
        const size_t scarecrowsBefore = bodiesTagged(kTagScarecrow).size();
        EXPECT_EQ(scarecrowsBefore, 0u);
        // The newest piece so far (the tick may have laid a second already).
        b2Body* newest = bodiesTagged(kTagGround).front();
        float previousRight = newest->GetPosition().x +
                              static_cast<const b2EdgeShape*>(newest->GetFixtureList()->GetShape())->m_vertex2.x;
        const int32_t visibleBefore = layer->visibleCnt();
        int scarecrowPieces = 0;
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            const b2Vec2 start = layer->nextloc();
            if (std::strcmp(c.device, "tablet") == 0)
                layer->createTerrainForIPad();
            else
                layer->createTerrain();
            b2Body* body = bodiesTagged(kTagGround).front();
            const GroundPiece& row = table.pieces[expected[i].piece];
            const int32_t half = row.halfWidth / 32;  // integer metres
            const float e = static_cast<float>(static_cast<double>(row.height / 32) - row.lowering);
            EXPECT_FLOAT_EQ(body->GetPosition().x, start.x + static_cast<float>(half));
            EXPECT_EQ(start.y, 0.0f);
            const auto* edge = static_cast<const b2EdgeShape*>(body->GetFixtureList()->GetShape());
            EXPECT_NEAR(edge->m_vertex1.x, -half + table.edgeInset, 1e-5);
            EXPECT_FLOAT_EQ(edge->m_vertex2.x, static_cast<float>(half));
            EXPECT_FLOAT_EQ(edge->m_vertex1.y, e);
            EXPECT_FLOAT_EQ(edge->m_vertex2.y, e);
            // The gap from the previous piece's right end.
            EXPECT_NEAR(start.x - previousRight, table.gap, 1e-4);
            previousRight = body->GetPosition().x + static_cast<float>(half);
            // Its picture: the ground texture of the piece, at z 1.
            VXSprite* sprite = spriteOf(body);
            EXPECT_EQ(sprite->zOrder(), 1);
            EXPECT_EQ(sprite->texture(), VXTextureCache::sharedTextureCache()->addImage(
                                             res(vxFormat("stage%d.png", expected[i].piece + 1))));
            if (expected[i].scarecrow) ++scarecrowPieces;
        }
        EXPECT_EQ(layer->visibleCnt(), visibleBefore + 16);
        EXPECT_EQ(static_cast<int>(bodiesTagged(kTagScarecrow).size()), scarecrowPieces);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, GroundForASeed,
                         ::testing::Values(GroundCase{"phone", &kPhoneGround}, GroundCase{"tablet", &kTabletGround}),
                         VXCaseName());

// The ramp (nothing in the game builds one): a static body at the point,
// in metres, without user data, of five edges along y = 4x²/32 from x = 0
// to 5 and a flat one on to x = 8, each of density 0.
TEST_F(RunTest, ARampIsAStaticBodyOfFiveCurvedEdgesAndAFlatOne) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    b2World* world = layer->world();
    const int32 bodies = world->GetBodyCount();
    layer->addRamp(CGPointMake(12.5f, 3.0f));
    ASSERT_EQ(world->GetBodyCount(), bodies + 1);
    b2Body* ramp = world->GetBodyList();  // the newest body comes first
    EXPECT_EQ(ramp->GetType(), b2_staticBody);
    EXPECT_EQ(ramp->GetPosition().x, 12.5f);
    EXPECT_EQ(ramp->GetPosition().y, 3.0f);
    EXPECT_EQ(ramp->GetAngle(), 0.0f);
    EXPECT_EQ(ramp->GetUserData().pointer, 0u);
    std::vector<b2Vec2> ends;
    for (b2Fixture* f = ramp->GetFixtureList(); f; f = f->GetNext()) {
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        EXPECT_EQ(f->GetDensity(), 0.0f);
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        EXPECT_FALSE(edge->m_oneSided);
        // The newest fixture comes first: put them back in the order made.
        ends.insert(ends.begin(), {edge->m_vertex1, edge->m_vertex2});
    }
    const float expected[][4] = {{0, 0, 1, 0.125f}, {1, 0.125f, 2, 0.5f},   {2, 0.5f, 3, 1.125f},
                                 {3, 1.125f, 4, 2}, {4, 2, 5, 3.125f},      {5, 3.125f, 8, 3.125f}};
    ASSERT_EQ(ends.size(), 2 * std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ends[2 * i].x, expected[i][0]);
        EXPECT_EQ(ends[2 * i].y, expected[i][1]);
        EXPECT_EQ(ends[2 * i + 1].x, expected[i][2]);
        EXPECT_EQ(ends[2 * i + 1].y, expected[i][3]);
    }
}

TEST_F(RunTest, PhonePiecesShowTheIntegerDivisionOfTheirWidthsAndHeights) {
    // 89 div 32 = 2 m, not 2.78; heights below 32 pixels give an edge at 0.
    EXPECT_EQ(kPhoneGround.pieces[5].halfWidth / 32, 2);
    for (int piece = 0; piece < 4; ++piece) EXPECT_EQ(kPhoneGround.pieces[piece].height / 32, 0) << piece;
    EXPECT_DOUBLE_EQ(static_cast<double>(kPhoneGround.pieces[4].height / 32) - kPhoneGround.pieces[4].lowering, 0.3);
    EXPECT_DOUBLE_EQ(static_cast<double>(kTabletGround.pieces[4].height / 32) - kTabletGround.pieces[4].lowering, 1.3);
}

TEST_F(RunTest, ATapOnTheGroundJumpsASecondWithinHalfASecondJumpsAgainAndATapInTheAirAloneDoesNothing) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    b2Body* body = playerBody();
    const float mass = body->GetMass();
    const CGPoint middle = CGPointMake(240, 160);

    // The ground jump: the press's frame applies 20 N s upwards.
    pressAt(middle);
    const float vyBefore = body->GetLinearVelocity().y;
    frames(1);
    EXPECT_TRUE(layer->isPlayerJump());
    EXPECT_EQ(audio()->lastEffect(), "jump.mp3");
    EXPECT_NEAR(body->GetLinearVelocity().y - vyBefore, 20.0f / mass - 36.0f * static_cast<float>(kStep), 0.05f);
    releaseAt(middle);
    frames(1);

    // The second tap's end 20 frames later: the double jump, 10 N s.
    frames(18);
    pressAt(middle);
    frames(1);
    EXPECT_TRUE(layer->isPlayerJump()) << "the second press makes no ground jump in the air";
    releaseAt(middle);
    const float vyInAir = body->GetLinearVelocity().y;
    frames(1);
    EXPECT_FALSE(layer->isPlayerJump());
    EXPECT_NEAR(body->GetLinearVelocity().y - vyInAir, 10.0f / mass - 36.0f * static_cast<float>(kStep), 0.05f);
    EXPECT_TRUE(logs().contains("tap time = 0.33"));

    // A third tap in the air, soon after: no jump is owed, nothing happens.
    frames(5);
    const int effects = static_cast<int>(audio()->effectsPlayed());
    pressAt(middle);
    const float vyThird = body->GetLinearVelocity().y;
    frames(1);
    releaseAt(middle);
    frames(1);
    EXPECT_NEAR(body->GetLinearVelocity().y - vyThird, -2 * 36.0f * static_cast<float>(kStep), 0.05f);
    EXPECT_EQ(static_cast<int>(audio()->effectsPlayed()), effects);
}

TEST_F(RunTest, TheDoubleJumpNeedsTheEndsWithinHalfASecond) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    const CGPoint middle = CGPointMake(240, 160);
    tapAt(middle);
    ASSERT_TRUE(layer->isPlayerJump());
    frames(31);  // 32 frames between the ends: more than 0.5 s
    tapAt(middle);
    EXPECT_TRUE(layer->isPlayerJump()) << "too late for the double jump";
}

// A launch starts with no touch behind it, as the program's new process
// does, even when the touch that ended last in the launch before was
// stamped later on its clock than anything this launch's clock shows yet.
TEST_F(RunTest, TheFirstTouchOfALaunchGivesNoDoubleJump) {
    drawOnePixel(true);  // no pixel is read
    ASSERT_NE(startRun(), nullptr);
    const CGPoint middle = CGPointMake(240, 160);
    vxp::Clock::advance(3600LL * 1000000);  // an hour on, then a touch
    tapAt(middle);
    GameLayer* layer = startRun();  // its clock starts at the real time
    ASSERT_NE(layer, nullptr);
    tapAt(middle);
    EXPECT_TRUE(layer->isPlayerJump()) << "the first touch's end gave a double jump";
}

TEST_F(RunTest, ATapInThePauseAreaNeverJumps) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    // Inside the area (400, 290, 45, 42), beside the pause button itself.
    const CGPoint besideButton = CGPointMake(441, 300);
    tapAt(besideButton);
    EXPECT_TRUE(CGRectContainsPoint(layer->pauseArea(), besideButton));
    EXPECT_EQ(layer->pauseArea().origin.x, 400.0f);
    EXPECT_FALSE(layer->isPlayerJump());
    EXPECT_FALSE(isPaused);
}

// The ground test changes only in the next tick: every press before it
// jumps, each with its own push.
TEST_F(RunTest, EveryPressBeforeATickJumps) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    b2Body* body = playerBody();
    const float vy = body->GetLinearVelocity().y;
    const size_t effects = audio()->effectsPlayed();
    pressAt(CGPointMake(200, 160));
    releaseAt(CGPointMake(200, 160));
    pressAt(CGPointMake(260, 160));
    frames(1);
    EXPECT_NEAR(body->GetLinearVelocity().y - vy, 2 * 20.0f / body->GetMass() - 36.0f * static_cast<float>(kStep),
                0.05f);
    EXPECT_EQ(audio()->effectsPlayed(), effects + 2);
    EXPECT_TRUE(layer->isPlayerJump());
    releaseAt(CGPointMake(260, 160));
    frames(1);
}

// Several touches that begin in one event each make a jump (outside the
// pause area), through the view and the touch dispatcher.
TEST_F(RunTest, SeveralTouchesBeganInOneEventEachJump) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    EAGLView* view = VXDirector::sharedDirector()->openGLView();
    ASSERT_NE(view, nullptr);
    const CGSize win = winSize();

    // Fingers of touch screens of their own, so that each touch is still
    // beginning when the event carries them all; engine points.
    const CGPoint at[] = {CGPointMake(100, 160), CGPointMake(300, 160), CGPointMake(441, 300)};
    vxp::TouchTracker trackers[3];
    std::vector<vxp::TouchPtr> began;
    for (int i = 0; i < 3; ++i) {
        trackers[i].setHandler([&began](vxp::TouchPhase, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent&) {
            began.insert(began.end(), t.begin(), t.end());
        });
        trackers[i].handleFinger(vxp::MouseAction::Press, i + 1, 0,
                                 vxp::Point{at[i].x / win.width, (win.height - at[i].y) / win.height},
                                 vxp::Size{win.width, win.height});
    }
    ASSERT_EQ(began.size(), 3u);
    for (const vxp::TouchPtr& t : began) ASSERT_EQ(t->phase(), vxp::TouchPhase::Began);

    b2Body* body = playerBody();
    const float vy = body->GetLinearVelocity().y;
    const size_t effects = audio()->effectsPlayed();
    vxp::TouchEvent event;
    event.allTouches = began;
    view->touchesBegan(VXTouchSet(began), &event);
    // Two jumps: the third touch began in the pause area.
    EXPECT_TRUE(CGRectContainsPoint(layer->pauseArea(), at[2]));
    EXPECT_NEAR(body->GetLinearVelocity().y - vy, 2 * 20.0f / body->GetMass(), 1e-3f);
    EXPECT_EQ(audio()->effectsPlayed(), effects + 2);
    EXPECT_EQ(audio()->lastEffect(), "jump.mp3");
    EXPECT_TRUE(layer->isPlayerJump());
    EXPECT_FALSE(isPaused);

    // They end together: one touch end, with none before it.
    std::vector<vxp::TouchPtr> ended;
    for (int i = 0; i < 3; ++i) {
        trackers[i].setHandler([&ended](vxp::TouchPhase, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent&) {
            ended.insert(ended.end(), t.begin(), t.end());
        });
        trackers[i].handleFinger(vxp::MouseAction::Release, i + 1, 0,
                                 vxp::Point{at[i].x / win.width, (win.height - at[i].y) / win.height},
                                 vxp::Size{win.width, win.height});
    }
    ASSERT_EQ(ended.size(), 3u);
    event.allTouches = ended;
    view->touchesEnded(VXTouchSet(ended), &event);
    EXPECT_NE(GameLayer::lastTapTime(), 0.0);
    frames(1);
}

TEST_F(RunTest, AHitCostsOneLifeAndASecondOfBlinkingImmunity) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    b2Body* scarecrow = spawn(kTagScarecrow);
    b2Body* crow = spawn(kTagCrow);
    ASSERT_TRUE(scarecrow && crow);
    moveAway(crow);

    // A crow and a scarecrow in the same tick cost one life.
    moveOntoPlayer(scarecrow);
    moveOntoPlayer(crow);
    frames(1);
    EXPECT_EQ(lifesLeft, 9);
    EXPECT_EQ(isInvisible, 1);
    EXPECT_EQ(layer->invisibleCnt(), 4);
    EXPECT_EQ(audio()->lastEffect(), "hit.mp3");

    // Immune: touching goes on and costs nothing; the player blinks.
    std::vector<int> opacities;
    for (int i = 0; i < 30; ++i) {
        moveOntoPlayer(crow);
        frames(1);
        opacities.push_back(player()->playerSprite()->opacity());
    }
    EXPECT_EQ(lifesLeft, 9);
    EXPECT_NE(std::find(opacities.begin(), opacities.end(), 150), opacities.end());
    EXPECT_NE(std::find(opacities.begin(), opacities.end(), 255), opacities.end());

    // Four firings of the 0.25 s timer later (about a second) it is over.
    moveAway(crow);
    moveAway(scarecrow);
    frames(40);
    EXPECT_EQ(isInvisible, 0);
    EXPECT_EQ(player()->playerSprite()->opacity(), 255);
    moveOntoPlayer(crow);
    frames(1);
    EXPECT_EQ(lifesLeft, 8);
}

TEST_F(RunTest, CornGivesALifeAndGoesWithItsBody) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    b2Body* corn = spawn(kTagCorn);
    ASSERT_NE(corn, nullptr);
    // It hangs 1.5 m left of the newest gap's end, 4 m up, and stays there.
    EXPECT_FLOAT_EQ(corn->GetPosition().x, layer->nextloc().x - 1.5f);
    EXPECT_FLOAT_EQ(corn->GetPosition().y, 4.0f);
    VXSprite* sprite = spriteOf(corn);
    EXPECT_EQ(sprite->zOrder(), 50);
    const int32_t bodies = layer->world()->GetBodyCount();

    moveOntoPlayer(corn);
    frames(1);
    EXPECT_EQ(lifesLeft, 11);
    EXPECT_TRUE(bodiesTagged(kTagCorn).empty());
    EXPECT_EQ(layer->world()->GetBodyCount(), bodies - 1);
    EXPECT_TRUE(recordsNameLiveBodies());
    for (uint32_t i = 0; i < layer->children()->count(); ++i)
        EXPECT_NE(static_cast<VXNode*>(layer->children()->objectAtIndex(i))->tag(), kTagCorn);
}

TEST_F(RunTest, AFallEndsTheRunWhateverLivesAreLeft) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(lifesLeft, 10);
    revivesLeft = 0;
    dropPlayerIntoAGap();
    frames(1);
    EXPECT_EQ(logs().count("gameover"), 1u);
    EXPECT_EQ(audio()->lastEffect(), "dead.mp3");
    EXPECT_EQ(lifesLeft, 10);
    EXPECT_TRUE(isPaused);
    EXPECT_FALSE(isPlayerRunning);
    // 50 frames, the first of which has run already.
    EXPECT_EQ(countTime2, 49);

    // The run layer's timers are gone: the world no longer steps.
    const uint64_t steps = layer->worldSteps();
    frames(10);
    EXPECT_EQ(layer->worldSteps(), steps);
    EXPECT_EQ(countTime2, 39);
    // 50 frames of countdown, then the 0.5 s fade.
    EXPECT_NE(runUntil<GameOver>(80), nullptr);
}

TEST_F(RunTest, TheSpeedStepsUpAtEachThresholdAndNeverFalls) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    const struct {
        int score;  // after the frame's point
        int tier;
    } steps[] = {{500, 0},  {501, 1},  {1000, 1}, {1001, 2},  {1500, 2},
                 {1501, 3}, {5000, 3}, {5001, 4}, {10000, 4}, {10001, 5}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.score);
        runMeters = step.score - 1;
        frames(1);
        EXPECT_EQ(runMeters, step.score);
        EXPECT_EQ(additionalSpeed, step.tier);
        frames(1);  // the next tick runs the player at the new speed
        EXPECT_FLOAT_EQ(playerBody()->GetLinearVelocity().x, 5.0f + static_cast<float>(step.tier));
    }
    runMeters = 10;
    frames(1);
    EXPECT_EQ(additionalSpeed, 5);
}

TEST_F(RunTest, TheScoreCountsAFrameAndTheHudShowsLivesAndScore) {
    drawOnePixel(true);  // no pixel is read
    GameLayer* layer = startRun();
    ASSERT_NE(layer, nullptr);
    HudLayer* h = hud();
    ASSERT_NE(h, nullptr);
    const int score = runMeters;
    frames(60);
    EXPECT_EQ(runMeters, score + 60);
    EXPECT_EQ(h->scoreCnt()->string(), vxFormat("%d", runMeters));

    // Ten lives: one icon and "x10"; four: four icons; none after the last.
    auto iconsShown = [h] {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += h->getChildByTag(i)->visible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(iconsShown(), 1);
    EXPECT_TRUE(h->lifeCnt()->visible());
    EXPECT_EQ(h->lifeCnt()->string(), "x10");
    lifesLeft = 4;
    frames(7);
    EXPECT_EQ(iconsShown(), 4);
    EXPECT_FALSE(h->lifeCnt()->visible());
    lifesLeft = 5;
    frames(7);
    EXPECT_EQ(iconsShown(), 1);
    EXPECT_EQ(h->lifeCnt()->string(), "x5");
    lifesLeft = 0;
    frames(7);
    EXPECT_EQ(iconsShown(), 0);
    lifesLeft = 10;
}
