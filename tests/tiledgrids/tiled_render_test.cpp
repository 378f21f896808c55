// The tiled-grid effects on screen, run by the action manager through the
// director's frames of 1/16 s: pixels read back from the 480 x 320 view of
// the four quadrants (red bottom-left, green bottom-right, blue top-left,
// yellow top-right). A seeded shuffle at its end, split rows half-way, the
// turn-off half-way and at its end, and each fade-out half-way.
#include <gtest/gtest.h>

#include "tiledGridFixture.h"

using namespace tiledtest;
using gridtest::kGreen;
using gridtest::kYellow;
using gridtest::rgbNear;
using transitiontest::kBlack;
using transitiontest::kBlue;
using transitiontest::kRed;

namespace {

// The canvas's colour at a point of the window.
VXRGBA quadrantAt(float x, float y) {
    if (x < 0 || x >= 480 || y < 0 || y >= 320) return kBlack;
    if (y < 160) return x < 240 ? kRed : kGreen;
    return x < 240 ? kBlue : kYellow;
}

class TiledRenderTest : public TiledGridFixture {};

TEST_F(TiledRenderTest, ASeededShuffleAtItsEndPutsTilesOnTheirDestinations) {
    VXRef<VXShuffleTiles> shuffle = VXShuffleTiles::actionWithSeed(3, vxg(15, 10), 0.5f);
    runFor(shuffle, 8);
    EXPECT_EQ(canvas->numberOfRunningActions(), 0u);
    frame();
    readBack();
    // A point 8 pixels into tile (i, j) shows up 8 pixels into its
    // destination's cell.
    int moved = 0;
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 10; j++) {
            const vxGridSize d = shuffle->getDelta(vxg(i, j));
            const int x = 32 * (i + d.x) + 8, y = 32 * (j + d.y) + 8;
            EXPECT_TRUE(rgbNear(x, y, quadrantAt(32.0f * i + 8, 32.0f * j + 8))) << i << "," << j;
            moved += (d.x != 0 || d.y != 0) ? 1 : 0;
        }
    EXPECT_GT(moved, 100);
}

TEST_F(TiledRenderTest, SplitRowsAtHalfTimeMoveRowsByHalfTheWindow) {
    runFor(VXSplitRows::actionWithRows(3, 1.0f), 8);
    readBack();
    // Rows of 106.67 pixels: 0 and 2 moved left by 240, 1 right by 240.
    struct Probe {
        int x, y;
        VXRGBA colour;
    } probes[] = {
        {120, 50, kGreen}, {230, 50, kGreen}, {250, 50, kBlack}, {360, 50, kBlack},
        {120, 130, kBlack}, {230, 130, kBlack}, {250, 130, kRed}, {360, 190, kBlue},
        {120, 260, kYellow}, {230, 300, kYellow}, {250, 260, kBlack},
    };
    for (const Probe& p : probes) EXPECT_TRUE(rgbNear(p.x, p.y, p.colour)) << p.x << "," << p.y;
}

TEST_F(TiledRenderTest, TurnOffAtItsEndShowsOnlyTheBackground) {
    runFor(VXTurnOffTiles::actionWithSeed(4, vxg(15, 10), 1.0f), 8);
    readBack();
    // Half-way exactly half of the 150 tiles are off.
    int off = 0;
    for (int i = 0; i < 15; i++)
        for (int j = 0; j < 10; j++) {
            const int x = 32 * i + 8, y = 32 * j + 8;
            if (rgbNear(x, y, kBlack)) {
                off++;
            } else {
                EXPECT_TRUE(rgbNear(x, y, quadrantAt(float(x), float(y)))) << i << "," << j;
            }
        }
    EXPECT_EQ(off, 75);

    frames(9);
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlack, 1));
}

TEST_F(TiledRenderTest, EachFadeOutHalfWay) {
    struct Probe {
        int x, y;
        bool shown;  // the canvas's colour there, else black
    };
    struct Case {
        const char* name;
        std::function<VXAction*()> make;
        Probe probes[4];
    };
    // On 15 x 10 tiles of 32 pixels, at t = 0.5.
    const Case cases[] = {
        // Tile (0, 0) off, (5, 5) shrunk to its middle 8 pixels, (14, 9) whole.
        {"TR", [] { return VXFadeOutTRTiles::actionWithSize(vxg(15, 10), 1.0f); },
         {{16, 16, false}, {176, 176, true}, {162, 162, false}, {450, 290, true}}},
        // Tile (0, 0) whole; (8, 5) a little shrunk; (14, 9) all but gone.
        {"BL", [] { return VXFadeOutBLTiles::actionWithSize(vxg(15, 10), 1.0f); },
         {{2, 2, true}, {257, 161, false}, {272, 176, true}, {450, 290, false}}},
        // Row 0 off, row 4 flattened to its middle 8 pixels, row 9 whole.
        {"Up", [] { return VXFadeOutUpTiles::actionWithSize(vxg(15, 10), 1.0f); },
         {{112, 16, false}, {65, 144, true}, {80, 130, false}, {100, 289, true}}},
        // Row 0 whole, row 6 flattened to its middle 10 pixels, row 9 a line.
        {"Down", [] { return VXFadeOutDownTiles::actionWithSize(vxg(15, 10), 1.0f); },
         {{98, 2, true}, {80, 195, false}, {80, 208, true}, {80, 316, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runFor(c.make(), 8);
        readBack();
        for (const Probe& p : c.probes) {
            const VXRGBA expected = p.shown ? quadrantAt(float(p.x), float(p.y)) : kBlack;
            EXPECT_TRUE(rgbNear(p.x, p.y, expected)) << p.x << "," << p.y;
        }
        canvas->stopAllActions();
    }
}

}  // namespace
