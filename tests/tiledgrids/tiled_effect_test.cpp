// The tiled-grid effects on the canvas's window grid, started and updated
// by hand: each effect's tiles against its formula, the jitter and the
// seeded orders replayed from the C generator, the fade-out values, the
// splits, the sizes and ranges refused, and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tiledGridFixture.h"

using namespace tiledtest;

namespace {

// A float, so the expected phases stay in single precision all the way into sinf; EXPECT_FLOAT_EQ
// then allows only 4 units in the last place.
constexpr float kPi = 3.1415927f;

// The C generator is global to the process, so each test that depends on its draws seeds it itself
// and does not rely on what an earlier test left behind.
class TiledEffectTest : public TiledGridFixture {};

// The jitter of the shaking tiles, replayed: the draws in the effect's
// order (tiles i outer, j inner; x of bl, br, tl, tr, then y, then z).
std::vector<vxQuad3> replayedJitter(VXTiledGrid3D* g, int range, bool z, std::vector<int>& draws, size_t& next) {
    // The range is half-open: a range of 5 gives draw % 10 - 5, which is -5 to 4 and never 5. Each
    // call uses up one recorded draw and moves the caller's index on.
    auto offset = [&] { return static_cast<float>(draws[next++] % (2 * range) - range); };
    std::vector<vxQuad3> quads;
    const vxGridSize size = g->gridSize();
    for (int i = 0; i < size.x; i++)
        for (int j = 0; j < size.y; j++) {
            vxQuad3 q = g->originalTile(vxg(i, j));
            // The axis loop is outside the corner loop, so the four x offsets are drawn before the
            // first y. Swapping the loops would use the same number of draws but give them to the
            // wrong coordinates.
            for (float vxVertex3F::*axis : {&vxVertex3F::x, &vxVertex3F::y, &vxVertex3F::z}) {
                // A skipped z must use no draw at all. That is why a tile costs 8 draws without z
                // and 12 with it.
                if (axis == &vxVertex3F::z && !z) continue;
                for (vxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->*axis += offset();
            }
            // Quads are collected column by column, so tile (i, j) is at i * size.y + j. The
            // callers compare them index by index with vertices(), which relies on the grid
            // storing its tiles in the same order.
            quads.push_back(q);
        }
    return quads;
}

// Seeds twice: once to record the first n draws, and again to rewind, so that the code under test
// receives exactly the recorded values. Nothing may call rand() between this call and the effect's
// first update.
std::vector<int> drawsAfterSeed(unsigned seed, size_t n) {
    srand(seed);
    std::vector<int> draws(n);
    for (int& d : draws) d = rand();
    srand(seed);
    return draws;
}

TEST_F(TiledEffectTest, ShakyTilesJitterEveryCornerAgainEachFrame) {
    for (bool z : {false, true}) {
        SCOPED_TRACE(z ? "with z" : "without z");
        const size_t perTile = z ? 12 : 8;
        // Four tiles, two updates, and one draw more for the check at the end: 65 draws without z
        // and 97 with it.
        std::vector<int> draws = drawsAfterSeed(77, 4 * perTile * 2 + 1);
        VXShakyTiles3D* shaky = VXShakyTiles3D::actionWithRange(5, z, vxg(2, 2), 1.0f);
        VXTiledGrid3D* g = startAndUpdate(shaky, 0.3f);
        ASSERT_NE(g, nullptr);
        // Kept across both replays. After the first it stands at 4 * perTile, where the second
        // update's draws begin.
        size_t next = 0;
        std::vector<vxQuad3> expected = replayedJitter(g, 5, z, draws, next);
        for (size_t k = 0; k < 4; k++) EXPECT_TRUE(sameQuad(g->vertices()[k], expected[k])) << k;

        // Every update jitters the original tiles afresh.
        shaky->update(0.6f);
        // The replay starts from the original tiles again, so jitter that piled up on the previous
        // frame's positions would not match.
        expected = replayedJitter(g, 5, z, draws, next);
        for (size_t k = 0; k < 4; k++) EXPECT_TRUE(sameQuad(g->vertices()[k], expected[k])) << k;
        // The next value matches only if the two updates together took exactly 8 * perTile draws;
        // one too many or too few would show up here.
        EXPECT_EQ(rand(), draws[next]) << "draws per update";
    }
}

TEST_F(TiledEffectTest, ShatteredTilesDrawOnlyOnTheirFirstUpdate) {
    // Four tiles of 12 draws each, and a 49th to show that nothing drew after the shattering.
    std::vector<int> draws = drawsAfterSeed(3, 4 * 12 + 1);
    VXShatteredTiles3D* shattered = VXShatteredTiles3D::actionWithRange(4, true, vxg(2, 2), 1.0f);
    EXPECT_FALSE(shattered->once());
    // Even an update at progress 0 shatters the tiles: the trigger is the first update, not the
    // time reached.
    VXTiledGrid3D* g = startAndUpdate(shattered, 0.0f);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(shattered->once());
    size_t next = 0;
    const std::vector<vxQuad3> expected = replayedJitter(g, 4, true, draws, next);

    // Later updates neither draw nor move anything: the tiles stay put.
    shattered->update(0.5f);
    shattered->update(1.0f);
    for (size_t k = 0; k < 4; k++) EXPECT_TRUE(sameQuad(g->vertices()[k], expected[k])) << k;
    // Still the 49th draw after three updates, so the two later ones left the generator alone.
    EXPECT_EQ(rand(), draws[next]);
}

TEST_F(TiledEffectTest, SeededOrdersTakeOneDrawATileAndRepeatForTheSeed) {
    // A 2 x 2 order: rand() % 4, % 3, % 2 and % 1, swapping from the end.
    srand(5);
    const std::vector<int32_t> order = replayedOrder(4);
    // The replay used four draws, one for each tile, so this is the fifth after the seed. The
    // action must leave the generator at the same place.
    const int after = rand();
    srand(1);  // the action reseeds
    VXShuffleTiles* shuffle = VXShuffleTiles::actionWithSeed(5, vxg(2, 2), 1.0f);
    // Starting is enough here, because the order is built at the start and not by the first
    // update.
    shuffle->startWithTarget(canvas);
    EXPECT_EQ(rand(), after) << "the reseed fixes the later draws";
    // Asserted before the raw tilesOrder() pointer is read as four elements; a shorter array would
    // be read past its end.
    ASSERT_EQ(shuffle->tilesCount(), 4u);
    EXPECT_EQ(std::vector<int32_t>(shuffle->tilesOrder(), shuffle->tilesOrder() + 4), order);
    // Each tile's delta is its destination (order[k] as a cell) less itself.
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            // A destination is a cell number counted column by column: column k / 2, row k % 2. If
            // tile (0, 1), which has index 1, gets k = 2, its destination is (1, 0) and its delta
            // is (1, -1).
            const int32_t k = order[static_cast<size_t>(i * 2 + j)];
            const vxShuffledTile& t = shuffle->tiles()[i * 2 + j];
            EXPECT_EQ(shuffle->getDelta(vxg(i, j)).x, k / 2 - i);
            EXPECT_EQ(shuffle->getDelta(vxg(i, j)).y, k % 2 - j);
            EXPECT_EQ(t.delta.x, k / 2 - i);
            EXPECT_EQ(t.startPosition.x, static_cast<float>(i));
            EXPECT_EQ(t.position.y, static_cast<float>(j));
        }

    // The same seed gives the turn-off the same order; the size-only
    // factories use seed 0.
    VXTurnOffTiles* off = VXTurnOffTiles::actionWithSeed(5, vxg(2, 2), 1.0f);
    off->startWithTarget(canvas);
    EXPECT_EQ(std::vector<int32_t>(off->tilesOrder(), off->tilesOrder() + 4), order);
    // Seeds for the replay only. The replay then leaves the generator 12 draws further on, so the
    // start below matches only because it reseeds with 0 itself.
    srand(0);
    const std::vector<int32_t> zero = replayedOrder(12);
    VXTurnOffTiles* plain = VXTurnOffTiles::actionWithSize(vxg(4, 3), 1.0f);
    EXPECT_EQ(plain->seed(), 0);
    EXPECT_EQ(VXShuffleTiles::actionWithSize(vxg(4, 3), 1.0f)->seed(), 0);
    plain->startWithTarget(canvas);
    EXPECT_EQ(std::vector<int32_t>(plain->tilesOrder(), plain->tilesOrder() + 12), zero);

    // Seed -1 leaves the generator alone: two starts continue one sequence.
    srand(9);
    const std::vector<int32_t> first = replayedOrder(12);
    const std::vector<int32_t> second = replayedOrder(12);
    // Guards the check itself: if both orders happened to be equal, a second start that wrongly
    // repeated the first sequence would go unnoticed.
    ASSERT_NE(first, second);
    srand(9);
    VXTurnOffTiles* a = VXTurnOffTiles::actionWithSeed(-1, vxg(4, 3), 1.0f);
    VXShuffleTiles* b = VXShuffleTiles::actionWithSeed(-1, vxg(4, 3), 1.0f);
    // The order of the starts matters: a takes draws 1 to 12 and b takes 13 to 24. Both actions
    // were created after the seeding, so creating them must not draw either.
    a->startWithTarget(canvas);
    b->startWithTarget(canvas);
    EXPECT_EQ(std::vector<int32_t>(a->tilesOrder(), a->tilesOrder() + 12), first);
    EXPECT_EQ(std::vector<int32_t>(b->tilesOrder(), b->tilesOrder() + 12), second);
}

TEST_F(TiledEffectTest, ShuffleSlidesByWholePixelsToTheDestinations) {
    // 18 x 12 tiles on the window: steps of 26.67 pixels.
    VXShuffleTiles* shuffle = VXShuffleTiles::actionWithSeed(11, vxg(18, 12), 1.0f);
    VXTiledGrid3D* g = startAndUpdate(shuffle, 0.3f);
    ASSERT_NE(g, nullptr);
    // The step is read from the grid, so the expected offsets use the same rounded float as the
    // effect.
    const CGPoint step = g->step();
    bool anyMoved = false;
    for (int i = 0; i < 18; i++)
        for (int j = 0; j < 12; j++) {
            const vxGridSize d = shuffle->getDelta(vxg(i, j));
            // Each product truncated toward zero.
            const float dx = std::trunc(static_cast<float>(d.x) * 0.3f * step.x);
            // The factors are multiplied in this order on purpose. A product can land almost on a
            // whole number, as 1 * 0.3 * 26.67 does on 8, and a different rounding could then
            // truncate to a pixel less.
            const float dy = std::trunc(static_cast<float>(d.y) * 0.3f * step.y);
            EXPECT_TRUE(sameQuad(g->tile(vxg(i, j)), moved(g->originalTile(vxg(i, j)), dx, dy))) << i << "," << j;
            anyMoved = anyMoved || d.x != 0 || d.y != 0;
        }
    // Without one nonzero delta the loop above would also pass for an effect that moves nothing.
    EXPECT_TRUE(anyMoved);

    // At t = 1 on whole-pixel steps every tile lies exactly on its
    // destination; a tile bound for its own cell never moved.
    VXShuffleTiles* whole = VXShuffleTiles::actionWithSeed(11, vxg(15, 10), 1.0f);
    g = startAndUpdate(whole, 1.0f);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 10; j++) {
            const vxGridSize d = whole->getDelta(vxg(i, j));
            // Adding the delta to the tile's own cell gives its destination, which lies inside the
            // grid because the order only rearranges the cells.
            const vxQuad3 destination = g->originalTile(vxg(i + d.x, j + d.y));
            EXPECT_TRUE(sameQuad(g->tile(vxg(i, j)), destination)) << i << "," << j;
        }
}

TEST_F(TiledEffectTest, TurnOffSwitchesTheFirstTilesOfItsOrderOff) {
    VXTurnOffTiles* off = VXTurnOffTiles::actionWithSeed(21, vxg(4, 3), 1.0f);
    VXTiledGrid3D* g = startAndUpdate(off, 0.0f);
    ASSERT_NE(g, nullptr);
    // Counts the tiles switched off and also checks that each of the others is exactly its
    // original, so a tile that is half changed fails the test.
    auto offCount = [&] {
        int n = 0;
        for (size_t k = 0; k < 12; k++) {
            if (isOff(g->vertices()[k])) {
                n++;
            } else {
                EXPECT_TRUE(sameQuad(g->vertices()[k], g->originalVertices()[k]));
            }
        }
        return n;
    };
    EXPECT_EQ(offCount(), 0);
    off->update(0.5f);
    // 0.5 * 12 tiles gives 6.
    EXPECT_EQ(offCount(), 6);
    for (int k = 0; k < 6; k++) {
        // An entry is a cell number on a grid 3 tiles high: 7 is column 7 / 3 = 2, row 7 % 3 = 1.
        const int32_t n = off->tilesOrder()[k];
        EXPECT_TRUE(isOff(g->tile(vxg(n / 3, n % 3)))) << n;
    }
    off->update(1.0f);
    EXPECT_EQ(offCount(), 12);
    // Back on as the progress falls (a reverse).
    off->update(0.25f);
    // 0.25 * 12 gives 3, so nine tiles that were off at t = 1 must have their original corners
    // again.
    EXPECT_EQ(offCount(), 3);
}

using FadeMaker = VXFadeOutTRTiles* (*)(vxGridSize, vxTime);

TEST_F(TiledEffectTest, FadeOutValuesOfEachDirection) {
    // The expected values follow from sums on 15 x 10 tiles. TR at 0.5 compares i + j with 25 *
    // 0.5 = 12.5, so tile (5, 5) gives (10 / 12.5)^6, about 0.26. Up at 0.4 compares the row with
    // 10 * 0.4 = 4, so row 3 gives 0.75^6, about 0.18. BL and Down put the tile's sum or row in
    // the divisor, which is 0 for tile (0, 0) and for the bottom row; those stay at 1.
    struct Case {
        const char* name;
        FadeMaker make;
        float t;
        vxGridSize tile;
        // The share of the tile's size that remains: 0 is off, values between shrink it, and 1 or
        // more leaves it whole. It is not capped, as (23 / 12.5)^6 shows, which is about 39.
        float expected;
    };
    const FadeMaker tr = [](vxGridSize s, vxTime d) { return VXFadeOutTRTiles::actionWithSize(s, d); };
    // The return type is written out because a deduced pointer to the derived class would make a
    // different function type, which does not convert to FadeMaker.
    const FadeMaker bl = [](vxGridSize s, vxTime d) -> VXFadeOutTRTiles* {
        return VXFadeOutBLTiles::actionWithSize(s, d);
    };
    const FadeMaker up = [](vxGridSize s, vxTime d) -> VXFadeOutTRTiles* {
        return VXFadeOutUpTiles::actionWithSize(s, d);
    };
    const FadeMaker down = [](vxGridSize s, vxTime d) -> VXFadeOutTRTiles* {
        return VXFadeOutDownTiles::actionWithSize(s, d);
    };
    // On 15 x 10 tiles.
    const Case cases[] = {
        {"TR at 0: all whole", tr, 0.0f, vxg(0, 0), 1.0f},
        {"TR at 0: all whole", tr, 0.0f, vxg(9, 4), 1.0f},
        {"TR: (0, 0) off for t > 0", tr, 0.01f, vxg(0, 0), 0.0f},
        {"TR half-way", tr, 0.5f, vxg(5, 5), powf(10.0f / 12.5f, 6)},
        {"TR half-way, beyond", tr, 0.5f, vxg(14, 9), powf(23.0f / 12.5f, 6)},
        {"BL: (0, 0) always whole", bl, 1.0f, vxg(0, 0), 1.0f},
        {"BL at 1: the others off", bl, 1.0f, vxg(3, 0), 0.0f},
        {"BL half-way", bl, 0.5f, vxg(8, 5), powf(12.5f / 13.0f, 6)},
        {"Up: the bottom row off for t > 0", up, 0.01f, vxg(6, 0), 0.0f},
        {"Up at 0", up, 0.0f, vxg(6, 0), 1.0f},
        {"Up", up, 0.4f, vxg(1, 3), powf(3.0f / 4.0f, 6)},
        {"Down: the bottom row always whole", down, 1.0f, vxg(6, 0), 1.0f},
        {"Down at 1: the others off", down, 1.0f, vxg(6, 1), 0.0f},
        {"Down half-way", down, 0.5f, vxg(0, 9), powf(5.0f / 9.0f, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VXFadeOutTRTiles* fade = c.make(vxg(15, 10), 1.0f);
        ASSERT_NE(fade, nullptr);
        // Called on an action that was never started, so the value may depend only on the grid
        // size given at creation and on the arguments.
        EXPECT_FLOAT_EQ(fade->testFunc(c.tile, c.t), c.expected);
    }
}

TEST_F(TiledEffectTest, FadeOutsSwitchOffShrinkOrKeepEachTile) {
    VXFadeOutTRTiles* tr = VXFadeOutTRTiles::actionWithSize(vxg(15, 10), 1.0f);
    VXTiledGrid3D* g = startAndUpdate(tr, 0.5f);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(isOff(g->tile(vxg(0, 0))));
    EXPECT_TRUE(sameQuad(g->tile(vxg(14, 9)), g->originalTile(vxg(14, 9))));
    // Shrunk about its centre by half a step times (1 - d) each side.
    const float h = 16.0f * (1.0f - powf(10.0f / 12.5f, 6));
    const vxQuad3 o = g->originalTile(vxg(5, 5));
    const vxQuad3 s = g->tile(vxg(5, 5));
    // Compared within a tolerance, since adding to a coordinate in the hundreds rounds off the low
    // digits of the inset.
    EXPECT_NEAR(s.bl.x, o.bl.x + h, 1e-4f);
    EXPECT_NEAR(s.bl.y, o.bl.y + h, 1e-4f);
    EXPECT_NEAR(s.br.x, o.br.x - h, 1e-4f);
    EXPECT_NEAR(s.tl.y, o.tl.y - h, 1e-4f);
    EXPECT_NEAR(s.tr.x, o.tr.x - h, 1e-4f);
    EXPECT_NEAR(s.tr.y, o.tr.y - h, 1e-4f);

    // The upward fade flattens a row: only y moves.
    VXFadeOutUpTiles* up = VXFadeOutUpTiles::actionWithSize(vxg(15, 10), 1.0f);
    g = startAndUpdate(up, 0.4f);
    ASSERT_NE(g, nullptr);
    // Row 3 keeps about 0.178 of its height: each edge moves about 13.2 pixels, leaving about 5.7
    // of 32.
    const float v = 16.0f * (1.0f - powf(3.0f / 4.0f, 6));
    const vxQuad3 uo = g->originalTile(vxg(1, 3));
    const vxQuad3 us = g->tile(vxg(1, 3));
    // x must be exactly equal, since a vertical fade has no reason to recompute it.
    EXPECT_EQ(us.bl.x, uo.bl.x);
    EXPECT_EQ(us.tr.x, uo.tr.x);
    EXPECT_NEAR(us.bl.y, uo.bl.y + v, 1e-4f);
    EXPECT_NEAR(us.br.y, uo.br.y + v, 1e-4f);
    EXPECT_NEAR(us.tl.y, uo.tl.y - v, 1e-4f);
    EXPECT_NEAR(us.tr.y, uo.tr.y - v, 1e-4f);
    for (int i = 0; i < 15; i++) EXPECT_TRUE(isOff(g->tile(vxg(i, 0))));
    // Row 4 is the boundary, 4 / 4 = 1: the first row that stays whole.
    EXPECT_TRUE(sameQuad(g->tile(vxg(3, 4)), g->originalTile(vxg(3, 4))));
}

TEST_F(TiledEffectTest, WavesKeepTilesFlatAndJumpsAlternateInPhase) {
    VXWavesTiles3D* waves = VXWavesTiles3D::actionWithWaves(2, 12.0f, vxg(15, 10), 1.0f);
    VXTiledGrid3D* g = startAndUpdate(waves, 0.3f);
    ASSERT_NE(g, nullptr);
    // Two waves over the duration, so the phase runs through two full turns: 0.3 * pi * 4, about
    // 3.77.
    const float phase = (0.3f * kPi * 2) * 2;
    for (vxGridSize s : {vxg(0, 0), vxg(4, 7), vxg(14, 9)}) {
        const vxQuad3 o = g->originalTile(s);
        const vxQuad3 q = g->tile(s);
        // The whole tile takes its phase from its bottom left corner, which keeps it flat. The
        // factor 0.01 puts tiles whose x + y differ by 100 pixels one radian apart.
        const float z = sinf(phase + (o.bl.y + o.bl.x) * 0.01f) * 12.0f;
        for (const vxVertex3F& c : {q.bl, q.br, q.tl, q.tr}) EXPECT_FLOAT_EQ(c.z, z);
        EXPECT_EQ(q.tr.x, o.tr.x);
        EXPECT_EQ(q.tr.y, o.tr.y);
    }
    // The amplitude wrappers drive its rate.
    VXAccelAmplitude* accel = VXAccelAmplitude::actionWithAction(waves, 1.0f);
    accel->startWithTarget(canvas);
    // The wrapper sets the amplitude rate and also passes the progress on to the waves, so one
    // call changes both.
    accel->update(0.5f);
    EXPECT_FLOAT_EQ(waves->amplitudeRate(), 0.5f);
    const vxQuad3 o = tiled()->originalTile(vxg(4, 7));
    // The height uses t = 0.5 and an amplitude of 12 * 0.5 = 6. At that time the first term is two
    // pi, so only the tile's position shapes the sine.
    EXPECT_FLOAT_EQ(tiled()->tile(vxg(4, 7)).tl.z, sinf((0.5f * kPi * 2) * 2 + (o.bl.y + o.bl.x) * 0.01f) * 6.0f);

    VXJumpTiles3D* jumps = VXJumpTiles3D::actionWithJumps(3, 20.0f, vxg(15, 10), 1.0f);
    g = startAndUpdate(jumps, 0.1f);
    ASSERT_NE(g, nullptr);
    // sin(0.1 * pi * 6) * 20 is about 19.
    const float s1 = sinf((0.1f * kPi * 3) * 2) * 20.0f;
    // Tiles with an even i + j, here 2 + 4 and 3 + 3, take the plain phase.
    EXPECT_FLOAT_EQ(g->tile(vxg(2, 4)).bl.z, s1);
    EXPECT_FLOAT_EQ(g->tile(vxg(3, 3)).tr.z, s1);
    // Tiles with an odd i + j are half a turn behind, and sin(x + pi) = -sin(x). The shift is
    // added in float, so the result is only near -s1 and needs a tolerance.
    EXPECT_NEAR(g->tile(vxg(2, 3)).br.z, -s1, 1e-4f);
    EXPECT_NEAR(g->tile(vxg(3, 4)).tl.z, -s1, 1e-4f);
    EXPECT_EQ(g->tile(vxg(2, 3)).br.x, g->originalTile(vxg(2, 3)).br.x);
}

TEST_F(TiledEffectTest, SplitsSlideAlternateStripsByTheWindow) {
    VXSplitRows* rows = VXSplitRows::actionWithRows(3, 1.0f);
    EXPECT_EQ(rows->gridSize().x, 1);
    EXPECT_EQ(rows->gridSize().y, 3);
    VXTiledGrid3D* g = startAndUpdate(rows, 0.5f);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(rows->winSize().width, 480.0f);
    EXPECT_EQ(rows->winSize().height, 320.0f);
    // Half of the 480-pixel window width; rows 0 and 2 go left and row 1 goes right. At t = 1 a
    // row has moved a full width.
    const float dx[3] = {-240, 240, -240};
    for (int j = 0; j < 3; j++)
        EXPECT_TRUE(sameQuad(g->tile(vxg(0, j)), moved(g->originalTile(vxg(0, j)), dx[j], 0))) << j;

    VXSplitCols* cols = VXSplitCols::actionWithCols(4, 1.0f);
    EXPECT_EQ(cols->gridSize().x, 4);
    EXPECT_EQ(cols->gridSize().y, 1);
    g = startAndUpdate(cols, 0.25f);
    ASSERT_NE(g, nullptr);
    // A quarter of the 320-pixel window height, with the even columns going down.
    const float dy[4] = {-80, 80, -80, 80};
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(sameQuad(g->tile(vxg(i, 0)), moved(g->originalTile(vxg(i, 0)), 0, dy[i]))) << i;
}

TEST_F(TiledEffectTest, SizesNoTiledGridTakesAndRangesBelowOneAreRefused) {
    struct Case {
        // Only a part of the message is matched; the two range cases stop before the upper limit,
        // so the test does not fix that number.
        const char* log;
        // A std::function, unlike a plain function pointer, accepts lambdas that return pointers
        // to different derived actions and converts each result.
        std::function<VXAction*()> make;
    };
    // Two positive sides are not enough: 200 x 100 is 20000 tiles and is refused, while 128 x 128,
    // or 16384, is accepted below.
    const Case cases[] = {
        {"vexel: VXSplitRows: can't make a grid of 1x0", [] { return VXSplitRows::actionWithRows(0, 1.0f); }},
        {"vexel: VXSplitRows: can't make a grid of 1x-2", [] { return VXSplitRows::actionWithRows(-2, 1.0f); }},
        {"vexel: VXSplitCols: can't make a grid of 0x1", [] { return VXSplitCols::actionWithCols(0, 1.0f); }},
        {"vexel: VXSplitCols: can't make a grid of -7x1", [] { return VXSplitCols::actionWithCols(-7, 1.0f); }},
        {"vexel: VXShuffleTiles: can't make a grid of 0x4",
         [] { return VXShuffleTiles::actionWithSeed(1, vxg(0, 4), 1.0f); }},
        {"vexel: VXShuffleTiles: can't make a grid of -3x-3",
         [] { return VXShuffleTiles::actionWithSize(vxg(-3, -3), 1.0f); }},
        {"vexel: VXTurnOffTiles: can't make a grid of 5x-1",
         [] { return VXTurnOffTiles::actionWithSeed(-1, vxg(5, -1), 1.0f); }},
        {"vexel: VXTurnOffTiles: can't make a grid of 200x100",
         [] { return VXTurnOffTiles::actionWithSize(vxg(200, 100), 1.0f); }},
        {"vexel: VXFadeOutTRTiles: can't make a grid of 0x0",
         [] { return VXFadeOutTRTiles::actionWithSize(vxg(0, 0), 1.0f); }},
        {"vexel: VXFadeOutDownTiles: can't make a grid of 3x0",
         [] { return VXFadeOutDownTiles::actionWithSize(vxg(3, 0), 1.0f); }},
        {"vexel: VXWavesTiles3D: can't make a grid of -1x5",
         [] { return VXWavesTiles3D::actionWithWaves(1, 2.0f, vxg(-1, 5), 1.0f); }},
        {"vexel: VXJumpTiles3D: can't make a grid of 4x0",
         [] { return VXJumpTiles3D::actionWithJumps(1, 2.0f, vxg(4, 0), 1.0f); }},
        {"vexel: VXShakyTiles3D: can't make a grid of 0x2",
         [] { return VXShakyTiles3D::actionWithRange(3, false, vxg(0, 2), 1.0f); }},
        {"vexel: VXTiledGrid3DAction: can't make a grid of 2x-9",
         [] { return VXTiledGrid3DAction::actionWithSize(vxg(2, -9), 1.0f); }},
        {"vexel: VXShakyTiles3D: range 0 is not between 1 and",
         [] { return VXShakyTiles3D::actionWithRange(0, true, vxg(2, 2), 1.0f); }},
        {"vexel: VXShatteredTiles3D: range -4 is not between 1 and",
         [] { return VXShatteredTiles3D::actionWithRange(-4, false, vxg(2, 2), 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Created anew for each case, so a message logged by an earlier case cannot satisfy this
        // one.
        VXLogCapture logs;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(logs.contains(c.log));
    }
    // The largest tiled grid and the smallest range are taken.
    EXPECT_NE(VXTurnOffTiles::actionWithSize(vxg(128, 128), 1.0f), nullptr);
    EXPECT_NE(VXSplitRows::actionWithRows(1, 1.0f), nullptr);
    // Range 1 is still a valid divisor: draw % 2 - 1 gives -1 or 0. With 0 the remainder would be
    // a division by zero.
    EXPECT_NE(VXShatteredTiles3D::actionWithRange(1, true, vxg(1, 1), 1.0f), nullptr);
}

TEST_F(TiledEffectTest, CopiesRepeatTheCreationArguments) {
    auto copyOf = [](VXObject* a) { return VXRef<VXObject>::adopt(a->copy()); };

    auto shaky = copyOf(VXShakyTiles3D::actionWithRange(6, true, vxg(3, 2), 1.5f));
    // The checked cast comes first and must succeed, because the static casts below assume the
    // type without testing it.
    ASSERT_NE(dynamic_cast<VXShakyTiles3D*>(shaky.get()), nullptr);
    EXPECT_EQ(static_cast<VXShakyTiles3D*>(shaky.get())->range(), 6);
    EXPECT_TRUE(static_cast<VXShakyTiles3D*>(shaky.get())->shakeZ());
    EXPECT_EQ(static_cast<VXShakyTiles3D*>(shaky.get())->duration(), 1.5f);

    VXShatteredTiles3D* shattered = VXShatteredTiles3D::actionWithRange(2, true, vxg(2, 2), 1.0f);
    shattered->startWithTarget(canvas);
    // The original has to be shattered first; otherwise a false once() in the copy would prove
    // nothing.
    shattered->update(0.0f);
    auto shatteredCopy = copyOf(shattered);
    EXPECT_FALSE(static_cast<VXShatteredTiles3D*>(shatteredCopy.get())->once()) << "a copy shatters again";
    EXPECT_TRUE(static_cast<VXShatteredTiles3D*>(shatteredCopy.get())->shatterZ());

    auto shuffle = copyOf(VXShuffleTiles::actionWithSeed(42, vxg(5, 4), 2.0f));
    EXPECT_EQ(static_cast<VXShuffleTiles*>(shuffle.get())->seed(), 42);
    EXPECT_EQ(static_cast<VXShuffleTiles*>(shuffle.get())->gridSize().x, 5);
    auto off = copyOf(VXTurnOffTiles::actionWithSeed(-1, vxg(5, 4), 2.0f));
    // The copy keeps -1 itself, not a seed drawn in its place, so it also goes on from wherever
    // the generator stands.
    EXPECT_EQ(static_cast<VXTurnOffTiles*>(off.get())->seed(), -1);

    VXWavesTiles3D* waves = VXWavesTiles3D::actionWithWaves(3, 7.0f, vxg(5, 4), 2.0f);
    // Moved away from 1 so the copy can show that it does not inherit the rate. Waves and
    // amplitude are creation arguments; the rate is running state and starts again at 1.
    waves->setAmplitudeRate(0.25f);
    auto wavesCopy = copyOf(waves);
    EXPECT_EQ(static_cast<VXWavesTiles3D*>(wavesCopy.get())->waves(), 3);
    EXPECT_EQ(static_cast<VXWavesTiles3D*>(wavesCopy.get())->amplitude(), 7.0f);
    EXPECT_EQ(static_cast<VXWavesTiles3D*>(wavesCopy.get())->amplitudeRate(), 1.0f);
    VXJumpTiles3D* jumps = VXJumpTiles3D::actionWithJumps(4, 9.0f, vxg(5, 4), 2.0f);
    jumps->setAmplitudeRate(0.5f);
    auto jumpsCopy = copyOf(jumps);
    EXPECT_EQ(static_cast<VXJumpTiles3D*>(jumpsCopy.get())->jumps(), 4);
    EXPECT_EQ(static_cast<VXJumpTiles3D*>(jumpsCopy.get())->amplitudeRate(), 1.0f);

    auto rows = copyOf(VXSplitRows::actionWithRows(5, 0.5f));
    EXPECT_EQ(static_cast<VXSplitRows*>(rows.get())->rows(), 5);
    // The row count must also reach the copy's grid, which is 1 x 5, and not just the rows()
    // value.
    EXPECT_EQ(static_cast<VXSplitRows*>(rows.get())->gridSize().y, 5);
    auto cols = copyOf(VXSplitCols::actionWithCols(2, 0.5f));
    EXPECT_EQ(static_cast<VXSplitCols*>(cols.get())->cols(), 2);

    // Each fade-out copies as its own class.
    VXObject* fades[] = {
        VXFadeOutTRTiles::actionWithSize(vxg(3, 3), 1.0f), VXFadeOutBLTiles::actionWithSize(vxg(3, 3), 1.0f),
        VXFadeOutUpTiles::actionWithSize(vxg(3, 3), 1.0f), VXFadeOutDownTiles::actionWithSize(vxg(3, 3), 1.0f)};
    // The fades are handled through the base pointer, so the names match only if each derived
    // class makes its own copy; one that inherited the copying of VXFadeOutTRTiles would fail.
    for (VXObject* f : fades) {
        auto c = copyOf(f);
        // Wrapped in std::string so that the characters are compared and not two pointers.
        EXPECT_EQ(std::string(c->className()), std::string(f->className()));
    }
}

}  // namespace
