// The grid actions on the canvas's window grid (15 x 10 cells of 32 x 32
// pixels unless a test says otherwise): each effect at sample vertices
// against its formula, the starts that make, replace or reuse a grid and
// the ones that refuse, the amplitude wrappers, copies and reverses, and an
// effect whose node holds another grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gridFixture.h"

using namespace gridtest;

namespace {

// A float, so the expected phases below are computed in single precision. Several are compared
// with EXPECT_FLOAT_EQ, which allows a difference of only four units in the last place.
constexpr float kPi = 3.1415927f;

// Puts the canvas on screen before each test. The tests then start and update the actions by hand,
// so the time an effect sees is exactly the t passed to it and the expected values can be written
// as formulas in t.
class GridEffectTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // A failed ASSERT in the base returns from the base's SetUp alone, and the director may
        // then still be null. Without this check runCanvas() would call through it.
        if (HasFatalFailure()) return;
        runCanvas();
    }
    // Starts the action on the canvas by hand (no action manager) and
    // applies one update.
    VXGrid3D* startAndUpdate(VXActionInterval* action, float t) {
        // The start comes first because it gives the canvas the grid that the update writes to.
        // The result is null when the canvas holds no VXGrid3D, so callers assert it before use.
        action->startWithTarget(canvas);
        action->update(t);
        return grid3D();
    }
    // Copies the vertices out, so the result stays as it is when a later action moves the mesh or
    // replaces the grid. Without a VXGrid3D it is empty.
    std::vector<vxVertex3F> mesh() const {
        VXGrid3D* g = grid3D();
        return g ? std::vector<vxVertex3F>(g->vertices(), g->vertices() + g->vertexCount())
                 : std::vector<vxVertex3F>{};
    }
};

// The wave depends on x + y in pixels, not on cell indices. At t = 0 the point (3, 4) lies at (96,
// 128), so z = sin(2.24) * 10, about 7.84.
TEST_F(GridEffectTest, Waves3DMovesZAlongTheDiagonalAndAdvancesItsPhase) {
    VXWaves3D* waves = VXWaves3D::actionWithWaves(1, 10.0f, vxg(15, 10), 1.0f);
    VXGrid3D* g = startAndUpdate(waves, 0.0f);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->active());
    const vxGridSize samples[] = {vxg(0, 0), vxg(3, 4), vxg(15, 10), vxg(7, 2)};
    for (vxGridSize s : samples) {
        const vxVertex3F o = g->originalVertex(s);
        EXPECT_FLOAT_EQ(g->vertex(s).z, sinf((o.x + o.y) * 0.01f) * 10.0f);
        EXPECT_EQ(g->vertex(s).x, o.x);
        EXPECT_EQ(g->vertex(s).y, o.y);
    }
    // A quarter of one wave later the phase is PI / 2 on.
    waves->update(0.25f);
    // The phase is t * 2 PI * waves, here 0.25 * 2 PI = PI / 2, and sin(a + PI / 2) = cos(a). For
    // (3, 4) that is cos(2.24) * 10, about -6.2.
    for (vxGridSize s : samples) {
        const vxVertex3F o = g->originalVertex(s);
        EXPECT_NEAR(g->vertex(s).z, cosf((o.x + o.y) * 0.01f) * 10.0f, 1e-4f);
    }
    // Half the amplitude rate halves the wave; each update starts afresh.
    waves->setAmplitudeRate(0.5f);
    // The phase is now PI, which flips the sign of the sine, and the amplitude is 10 * 0.5 = 5.
    // The point (3, 4) goes to about -3.92. Had the updates added up, the earlier z would show in
    // the result.
    waves->update(0.5f);
    const vxVertex3F o = g->originalVertex(vxg(3, 4));
    EXPECT_NEAR(g->vertex(vxg(3, 4)).z, -sinf((o.x + o.y) * 0.01f) * 5.0f, 1e-4f);
}

// Every point against the formula, on a flat mesh and after the mesh the
// effect starts from has changed under it (a reuse of a moved mesh, as a
// following effect would make it), so no figure of the old mesh lingers.
TEST_F(GridEffectTest, Waves3DFollowsTheMeshItStartsFromAtEveryPoint) {
    VXWaves3D* waves = VXWaves3D::actionWithWaves(3, 12.0f, vxg(15, 10), 1.0f);
    VXGrid3D* g = startAndUpdate(waves, 0.0f);
    ASSERT_NE(g, nullptr);
    // Updates the effect to t and checks all 16 x 11 points. The start mesh is read from the grid
    // on each call, so the same lambda serves the flat mesh and the moved one. An ASSERT in here
    // leaves the lambda only: the first bad point ends this check, and the next call still runs.
    auto expectFormula = [&](float t, const char* what) {
        SCOPED_TRACE(what);
        waves->update(t);
        const float phase = t * kPi * 3.0f * 2.0f;
        for (int i = 0; i <= 15; i++)
            for (int j = 0; j <= 10; j++) {
                const vxVertex3F o = g->originalVertex(vxg(i, j));
                const vxVertex3F v = g->vertex(vxg(i, j));
                // The effect writes z alone, so x and y must be equal to the bit and not merely
                // near.
                ASSERT_EQ(v.x, o.x) << i << "," << j;
                ASSERT_EQ(v.y, o.y) << i << "," << j;
                ASSERT_NEAR(v.z, o.z + sinf(phase + (o.y + o.x) * 0.01f) * 12.0f, 1e-3f) << i << "," << j;
            }
    };
    expectFormula(0.1f, "flat");
    expectFormula(0.37f, "flat, later");

    // The points moved in the plane and lifted, then kept as the start.
    for (int i = 0; i <= 15; i++)
        for (int j = 0; j <= 10; j++) {
            const vxVertex3F o = g->originalVertex(vxg(i, j));
            // The shift differs from point to point, so x + y changes as well as the position:
            // (15, 10) goes from (480, 320, 0) to (550, 275, 25). The z of i + j shows whether the
            // wave is added to the starting height or overwrites it.
            g->setVertex(vxg(i, j), vxVertex3F{o.x + 7.0f * static_cast<float>(j), o.y - 3.0f * static_cast<float>(i),
                                               static_cast<float>(i + j)});
        }
    // After this pair of calls the moved vertices are the grid's original ones, so the o in
    // expectFormula is the moved point. The action is not started again and has to pick up the new
    // mesh at its next update.
    g->setReuseGrid(1);
    g->reuse();
    expectFormula(0.37f, "moved start");
    expectFormula(0.8f, "moved start, later");
}

TEST_F(GridEffectTest, Ripple3DRingsInsideTheRadiusOnly) {
    // Centre on the point (5, 3) at (160, 96) pixels.
    const float radius = 100.0f;
    // Cells are 32 pixels wide, so the centre (160, 96) falls exactly on a vertex and the
    // distances to its neighbours in the row are multiples of 32.
    VXRipple3D* ripple = VXRipple3D::actionWithPosition(CGPointMake(160, 96), radius, 2, 8.0f, vxg(15, 10), 1.0f);
    VXGrid3D* g = startAndUpdate(ripple, 0.3f);
    ASSERT_NE(g, nullptr);
    const float phase = (0.3f * kPi * 2) * 2;
    // The wave is measured inwards from the rim: at distance d it uses 100 - d, and its strength
    // is the square of (100 - d) / 100. At the centre that is the full 100 and a factor of 1, so
    // the whole amplitude of 8 applies.
    EXPECT_FLOAT_EQ(g->vertex(vxg(5, 3)).z, sinf(phase + radius * 0.1f) * 8.0f);
    // (7, 3) is 64 pixels off: k = (36 / 100)^2.
    EXPECT_NEAR(g->vertex(vxg(7, 3)).z, sinf(phase + 3.6f) * 8.0f * 0.1296f, 1e-4f);
    // At or beyond the radius nothing moves.
    for (vxGridSize s : {vxg(0, 0), vxg(15, 10), vxg(5, 10), vxg(10, 3)})
        EXPECT_TRUE(sameVertex(g->vertex(s), g->originalVertex(s)));
}

TEST_F(GridEffectTest, Lens3DLiftsInsideTheRadiusOnceForEachPosition) {
    // The radius of 64 is two cells, which puts (7, 3) exactly on the rim. That it stays put below
    // shows the radius itself counts as outside.
    VXLens3D* lens = VXLens3D::actionWithPosition(CGPointMake(160, 96), 64.0f, vxg(15, 10), 1.0f);
    EXPECT_FLOAT_EQ(lens->lensEffect(), 0.7f);
    VXGrid3D* g = startAndUpdate(lens, 0.0f);
    ASSERT_NE(g, nullptr);
    // The centre has no direction to lift along; the rim is outside.
    EXPECT_TRUE(sameVertex(g->vertex(vxg(5, 3)), g->originalVertex(vxg(5, 3))));
    EXPECT_TRUE(sameVertex(g->vertex(vxg(7, 3)), g->originalVertex(vxg(7, 3))));
    // 32 pixels off: newR = (1/2)^0.7 radius, lifted by newR * 0.7.
    EXPECT_NEAR(g->vertex(vxg(6, 3)).z, powf(0.5f, 0.7f) * 64.0f * 0.7f, 1e-3f);
    // The lift leaves x at 6 * 32 = 192. The height checked above is 0.6156 * 64 * 0.7, about
    // 27.6.
    EXPECT_EQ(g->vertex(vxg(6, 3)).x, 192.0f);

    // The lens doesn't change with time: later updates leave the mesh.
    g->setVertex(vxg(6, 3), vxVertex3F{0, 0, 0});
    // The vertex was zeroed by hand as a marker: an update that computed the lens again would
    // bring it back to about 27.6.
    lens->update(0.5f);
    EXPECT_EQ(g->vertex(vxg(6, 3)).z, 0.0f);
    // The same position changes nothing; a new one computes it again.
    lens->setPosition(CGPointMake(160, 96));
    // Setting an equal position must not count as a change, so the marker still stands after this
    // update.
    lens->update(0.6f);
    EXPECT_EQ(g->vertex(vxg(6, 3)).z, 0.0f);
    // (224, 96) is the vertex (7, 3). Now (6, 3) is 32 pixels off on the other side and rises by
    // the same 27.6, while (5, 3) is 64 off, on the rim. The heights come from the original mesh,
    // or the zeroed marker would spoil them.
    lens->setPosition(CGPointMake(224, 96));
    lens->update(0.7f);
    EXPECT_EQ(g->vertex(vxg(7, 3)).z, 0.0f);  // the new centre
    EXPECT_NEAR(g->vertex(vxg(6, 3)).z, powf(0.5f, 0.7f) * 64.0f * 0.7f, 1e-3f);
    EXPECT_EQ(g->vertex(vxg(5, 3)).z, 0.0f);

    // Started again (as a repeat does) on a fresh flat grid, it lifts that.
    lens->startWithTarget(canvas);
    // A start without reuse gives the canvas a new flat grid. The lens has to forget that it was
    // already computed for this position, otherwise the new mesh would stay flat.
    lens->update(0.0f);
    ASSERT_NE(grid3D(), g);
    EXPECT_GT(grid3D()->vertex(vxg(6, 3)).z, 10.0f);
}

TEST_F(GridEffectTest, LiquidSwaysTheInnerPointsAndNeverTheBorder) {
    VXLiquid* liquid = VXLiquid::actionWithWaves(3, 6.0f, vxg(15, 10), 1.0f);
    VXGrid3D* g = startAndUpdate(liquid, 0.4f);
    ASSERT_NE(g, nullptr);
    // This phase is about 7.54. Each coordinate sways by its own value: for (5, 5) at (160, 160)
    // both x and y move by sin(7.54 + 1.6) * 6, about 1.69.
    const float phase = (0.4f * kPi * 3) * 2;
    for (int i = 0; i <= 15; i++) {
        for (int j = 0; j <= 10; j++) {
            const vxVertex3F o = g->originalVertex(vxg(i, j));
            const vxVertex3F v = g->vertex(vxg(i, j));
            // The outermost points must equal the originals exactly, so the edge of the picture
            // keeps its place while the inside moves.
            if (i == 0 || j == 0 || i == 15 || j == 10) {
                EXPECT_TRUE(sameVertex(v, o)) << i << "," << j;
            } else {
                EXPECT_FLOAT_EQ(v.x, o.x + sinf(phase + o.x * 0.01f) * 6.0f);
                EXPECT_FLOAT_EQ(v.y, o.y + sinf(phase + o.y * 0.01f) * 6.0f);
            }
        }
    }
}

// The vertical flag moves x and the horizontal flag moves y. All four combinations run, as the
// second move depends on whether the first took place.
TEST_F(GridEffectTest, WavesMoveXAlongYAndYAlongTheMovedX) {
    struct Case {
        bool horizontal, vertical;
    };
    for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "horizontal " << c.horizontal << " vertical " << c.vertical);
        VXWaves* waves = VXWaves::actionWithWaves(2, 12.0f, c.horizontal, c.vertical, vxg(15, 10), 1.0f);
        VXGrid3D* g = startAndUpdate(waves, 0.1f);
        ASSERT_NE(g, nullptr);
        const float phase = (0.1f * kPi * 2) * 2;
        const vxVertex3F o = g->originalVertex(vxg(4, 7));
        const vxVertex3F v = g->vertex(vxg(4, 7));
        // The order matters when both flags are set. (4, 7) starts at (128, 224): x goes to about
        // 123.83 first, and y computed from that x is about 231.23. From the original x it would
        // be about 230.83, far outside the tolerance.
        const float x = c.vertical ? o.x + sinf(phase + o.y * 0.01f) * 12.0f : o.x;
        const float y = c.horizontal ? o.y + sinf(phase + x * 0.01f) * 12.0f : o.y;
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(GridEffectTest, TwirlTurnsEachPointAboutTheCentreByItsDistanceInCells) {
    const CGPoint c = CGPointMake(200, 150);
    // With 16 x 10 cells the middle of the grid is the vertex (8, 5) at (240, 160); 15 columns
    // would put it between two vertices. The centre of the turn, (200, 150), is chosen apart from
    // it, because the angle depends on the distance from the grid's middle and not from that
    // centre.
    VXTwirl* twirl = VXTwirl::actionWithPosition(c, 1, 2.0f, vxg(16, 10), 1.0f);
    VXGrid3D* g = startAndUpdate(twirl, 0.125f);
    ASSERT_NE(g, nullptr);
    // The grid's middle point is no cell away: it stays.
    EXPECT_TRUE(sameVertex(g->vertex(vxg(8, 5)), g->originalVertex(vxg(8, 5))));
    // (12, 2) is 5 cells from the middle: turned by 5 cos(PI/2 + PI/4) 0.2.
    const float a = 5.0f * cosf(kPi / 2 + kPi / 4) * 0.2f;
    // The angle comes to 5 * -0.7071 * 0.2, about -0.707 radians. The distance of 5 is counted in
    // cells, sqrt(4 * 4 + 3 * 3), although the cells here are 30 x 32 pixels and not square.
    const vxVertex3F o = g->originalVertex(vxg(12, 2));
    const vxVertex3F v = g->vertex(vxg(12, 2));
    EXPECT_NEAR(v.x, c.x + sinf(a) * (o.y - c.y) + cosf(a) * (o.x - c.x), 1e-3f);
    EXPECT_NEAR(v.y, c.y + cosf(a) * (o.y - c.y) - sinf(a) * (o.x - c.x), 1e-3f);
    // A turn keeps the distance from the centre.
    EXPECT_NEAR(hypotf(v.x - c.x, v.y - c.y), hypotf(o.x - c.x, o.y - c.y), 1e-3f);
}

TEST_F(GridEffectTest, FlipX3DTurnsTheQuadAboutItsMiddle) {
    VXFlipX3D* flip = VXFlipX3D::actionWithDuration(1.0f);
    EXPECT_EQ(flip->gridSize().x, 1);
    EXPECT_EQ(flip->gridSize().y, 1);
    VXGrid3D* g = startAndUpdate(flip, 0.0f);
    ASSERT_NE(g, nullptr);
    // One cell has four vertices, and at t = 0 all of them must still be where the flat quad has
    // them.
    for (size_t k = 0; k < 4; k++) EXPECT_TRUE(sameVertex(g->vertices()[k], g->originalVertices()[k]));

    flip->update(0.5f);
    // Each side edge travels 480 * (1 - cos(t * PI / 2)). At the half that is about 140.6, so the
    // left edge is at 140.6 and the right one at 339.4, with the depth at its peak of 480 / 4 =
    // 120, towards the viewer on the left and away on the right.
    const float side = 480.0f * (1.0f - cosf(kPi / 4));
    EXPECT_NEAR(g->vertex(vxg(0, 0)).x, side, 1e-3f);
    EXPECT_NEAR(g->vertex(vxg(0, 1)).x, side, 1e-3f);
    EXPECT_EQ(g->vertex(vxg(0, 0)).z, 120.0f);
    EXPECT_NEAR(g->vertex(vxg(1, 1)).x, 480.0f - side, 1e-3f);
    EXPECT_EQ(g->vertex(vxg(1, 0)).z, -120.0f);

    // At the end the cosine is 0 and the edges have changed places: the left vertices are at 480
    // and the right ones at 0, which mirrors the picture.
    flip->update(1.0f);
    EXPECT_NEAR(g->vertex(vxg(0, 0)).x, 480.0f, 1e-3f);
    EXPECT_NEAR(g->vertex(vxg(1, 0)).x, 0.0f, 1e-3f);

    VXFlipY3D* flipY = VXFlipY3D::actionWithDuration(1.0f);
    g = startAndUpdate(flipY, 1.0f);
    ASSERT_NE(g, nullptr);
    // The same exchange along y: bottom at 320 and top at 0, with x untouched.
    EXPECT_NEAR(g->vertex(vxg(0, 0)).y, 320.0f, 1e-3f);
    EXPECT_NEAR(g->vertex(vxg(1, 1)).y, 0.0f, 1e-3f);
    EXPECT_NEAR(g->vertex(vxg(1, 1)).x, 480.0f, 1e-3f);
}

TEST_F(GridEffectTest, Shaky3DIsReproducibleFromASeed) {
    auto shake = [&](bool shakeZ) {
        // The effect draws its offsets from rand(), so seeding before each run makes two runs take
        // the same sequence. Any other rand() call between the seed and the update would break the
        // comparison.
        srand(1234);
        VXShaky3D* shaky = VXShaky3D::actionWithRange(5, shakeZ, vxg(15, 10), 1.0f);
        startAndUpdate(shaky, 0.5f);
        return mesh();
    };
    const std::vector<vxVertex3F> first = shake(false);
    const std::vector<vxVertex3F> second = shake(false);
    ASSERT_EQ(first.size(), 176u);
    // This is the grid of the second run. Its original vertices serve for both runs, because each
    // start made a flat grid of the same size.
    VXGrid3D* g = grid3D();
    bool anyMoved = false;
    for (size_t k = 0; k < first.size(); k++) {
        EXPECT_TRUE(sameVertex(first[k], second[k]));
        const float dx = first[k].x - g->originalVertices()[k].x;
        // Offsets are whole pixels. A range of 5 gives ten values, -5 to 4, so the upper bound is
        // one less than the range.
        EXPECT_EQ(dx, floorf(dx));
        EXPECT_GE(dx, -5.0f);
        EXPECT_LE(dx, 4.0f);
        EXPECT_EQ(first[k].z, 0.0f);
        anyMoved = anyMoved || dx != 0.0f;
    }
    // A mesh that never moved would pass every check in the loop, so at least one point has to
    // have a non-zero offset.
    EXPECT_TRUE(anyMoved);
    // With z, each point takes a third draw: the same seed gives another
    // mesh.
    const std::vector<vxVertex3F> withZ = shake(true);
    // Point 0 takes its x and y from the same first two draws either way. From point 1 on the
    // sequence is shifted, so points 1 and 2 are compared; two of them make a chance match
    // unlikely.
    EXPECT_FALSE(sameVertex(withZ[1], first[1]) && sameVertex(withZ[2], first[2]));
}

TEST_F(GridEffectTest, ShakingNeedsARangeOfAtLeastOne) {
    struct Case {
        // The offsets span twice the range, and that has to fit in an int32_t. INT32_MAX / 2
        // doubles to 2147483646, which fits; one more doubles to 2147483648, which doesn't.
        int32_t range;
        bool accepted;
    } cases[] = {{1, true}, {40, true}, {0, false}, {-3, false}, {INT32_MAX / 2, true}, {INT32_MAX / 2 + 1, false}};
    for (Case c : cases) {
        SCOPED_TRACE(c.range);
        VXLogCapture logs;
        VXShaky3D* shaky = VXShaky3D::actionWithRange(c.range, true, vxg(4, 4), 1.0f);
        // A refused range gives a null action and a log line rather than an exception, so callers
        // have to test the pointer.
        EXPECT_EQ(shaky != nullptr, c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(logs.contains(vxFormat("vexel: VXShaky3D: range %d is not between 1 and", c.range)));
        }
    }
}

TEST_F(GridEffectTest, PageTurnRollsThePageAndEndsFolded) {
    VXPageTurn3D* turn = VXPageTurn3D::actionWithSize(vxg(16, 12), 1.0f);
    VXGrid3D* g = startAndUpdate(turn, 0.0f);
    ASSERT_NE(g, nullptr);
    // At t = 0 the page is flat but already lifted to z = 0.5, the lowest height the effect gives
    // a vertex. x and y pass through trigonometry even here, hence a tolerance instead of
    // equality.
    for (size_t k = 0; k < g->vertexCount(); k++) {
        EXPECT_NEAR(g->vertices()[k].x, g->originalVertices()[k].x, 1e-2f);
        EXPECT_NEAR(g->vertices()[k].y, g->originalVertices()[k].y, 1e-2f);
        EXPECT_EQ(g->vertices()[k].z, 0.5f);
    }

    // Halfway: the apex is at -131.25; the left edge stays put.
    turn->update(0.5f);
    // The apex is -100 - 500 * (t - 0.25)^2, here -100 - 500 * 0.0625. The cone angle theta is
    // about 0.46 radians at this time.
    const float ay = -131.25f;
    const float theta = sqrtf(0.5f) * (-kPi / 2) + kPi / 2;
    for (int j = 0; j <= 12; j++) {
        const vxVertex3F o = g->originalVertex(vxg(0, j));
        EXPECT_EQ(g->vertex(vxg(0, j)).x, 0.0f);
        EXPECT_NEAR(g->vertex(vxg(0, j)).y, o.y, 1e-3f);
    }
    const vxVertex3F o = g->originalVertex(vxg(16, 12));  // the top-right corner
    // The cone formula traced for the corner (480, 320): R is about 658.8, r about 292.5 and beta
    // about 1.84, which puts the corner near x = 282, y = 363, z = 47. On the left edge x = 0
    // makes beta 0, so R + ay gives back the original y.
    const float R = hypotf(o.x, o.y - ay);
    const float r = R * sinf(theta);
    const float beta = asinf(o.x / R) / sinf(theta);
    const vxVertex3F v = g->vertex(vxg(16, 12));
    EXPECT_NEAR(v.x, r * sinf(beta), 1e-2f);
    EXPECT_NEAR(v.y, R + ay - r * (1 - cosf(beta)) * sinf(theta), 1e-2f);
    EXPECT_NEAR(v.z, r * (1 - cosf(beta)) * cosf(theta) / 7, 1e-2f);
    for (size_t k = 0; k < g->vertexCount(); k++) EXPECT_GE(g->vertices()[k].z, 0.5f);

    // At the end the page lies folded on the left edge, every vertex finite.
    turn->update(1.0f);
    const float ayEnd = -100 - 0.75f * 0.75f * 500;
    for (size_t k = 0; k < g->vertexCount(); k++) {
        const vxVertex3F p = g->originalVertices()[k];
        const vxVertex3F e = g->vertices()[k];
        // At t = 1 theta is 0, and the quotient asin(x / R) / sin(theta) used for beta above has
        // no finite value. This time therefore needs its own check that no infinity or NaN reaches
        // the mesh.
        ASSERT_TRUE(finite(e)) << k;
        EXPECT_EQ(e.x, 0.0f);
        // With r = 0 only R + ay is left of the height. The top-right corner ends at hypot(480,
        // 701.25) - 381.25, about 468.5, above the window's top.
        EXPECT_NEAR(e.y, hypotf(p.x, p.y - ayEnd) + ayEnd, 1e-2f);
        EXPECT_EQ(e.z, 0.5f);
    }
    // Just before it, the vertices are close to that.
    turn->update(0.9999f);
    // (8, 6) is (240, 160), whose final y is about 210.8. Being within a pixel of it just before
    // the end shows that the page doesn't jump when the last update comes.
    EXPECT_NEAR(g->vertex(vxg(8, 6)).y, hypotf(240, 160 - ayEnd) + ayEnd, 1.0f);
}

TEST_F(GridEffectTest, ANewGridActionReplacesTheGridUnlessItIsToBeReused) {
    VXWaves3D* first = VXWaves3D::actionWithWaves(1, 10.0f, vxg(15, 10), 1.0f);
    VXGrid3D* g1 = startAndUpdate(first, 0.3f);
    ASSERT_NE(g1, nullptr);

    // Without reuse: a fresh flat grid, the old one off.
    VXRef<VXGridBase> keep = g1;
    VXWaves3D* second = VXWaves3D::actionWithWaves(2, 4.0f, vxg(15, 10), 1.0f);
    second->startWithTarget(canvas);
    VXGrid3D* g2 = grid3D();
    // The extra reference in keep holds the first grid alive after the canvas lets go of it. Its
    // state can still be read, and its address can't be given to the new grid, which would make
    // this comparison meaningless.
    ASSERT_NE(g2, g1);
    EXPECT_FALSE(g1->active());
    EXPECT_TRUE(g2->active());
    EXPECT_EQ(g2->originalVertex(vxg(3, 4)).z, 0.0f);

    // Reused: the same grid, starting from the mesh the last one left.
    second->update(0.7f);
    // Saved before the next start, as that start makes the current vertices the original ones.
    const vxVertex3F left = g2->vertex(vxg(3, 4));
    VXReuseGrid* reuse = VXReuseGrid::actionWithTimes(1);
    reuse->startWithTarget(canvas);
    EXPECT_EQ(g2->reuseGrid(), 1);
    VXWaves3D* third = VXWaves3D::actionWithWaves(1, 1.0f, vxg(15, 10), 1.0f);
    third->startWithTarget(canvas);
    EXPECT_EQ(grid3D(), g2);
    // One start uses up one reuse. With the count back at 0, a further start would replace the
    // grid again.
    EXPECT_EQ(g2->reuseGrid(), 0);
    EXPECT_TRUE(sameVertex(g2->originalVertex(vxg(3, 4)), left));

    // A grid to reuse must be active and of the same size and kind.
    struct Refused {
        const char* what;
        VXGridAction* action;
        bool deactivate;
    } refused[] = {
        {"size", VXWaves3D::actionWithWaves(1, 1.0f, vxg(8, 8), 1.0f), false},
        {"kind", VXTiledGrid3DAction::actionWithSize(vxg(15, 10), 1.0f), false},
        {"inactive", VXWaves3D::actionWithWaves(1, 1.0f, vxg(15, 10), 1.0f), true},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        // Each round sets up a grid that could be reused, active and with a count of 1, so that
        // just the one property named in the case can be the cause of the refusal.
        g2->setActive(true);
        g2->setReuseGrid(1);
        if (r.deactivate) g2->setActive(false);
        EXPECT_VXRAISE(r.action->startWithTarget(canvas), "GridBase", "Cannot reuse grid");
        // A refused start leaves the old grid in place and doesn't replace it with one that fits.
        EXPECT_EQ(grid3D(), g2);
    }
}

TEST_F(GridEffectTest, StopGridTurnsTheGridOffAndReuseNeedsAnActiveGrid) {
    VXGrid3D* g = startAndUpdate(VXWaves3D::actionWithWaves(1, 10.0f, vxg(15, 10), 1.0f), 0.3f);
    ASSERT_NE(g, nullptr);
    VXStopGrid::action()->startWithTarget(canvas);
    EXPECT_FALSE(g->active());
    // Stopping only switches the grid off; the canvas keeps it until setGrid changes it.
    EXPECT_EQ(canvas->grid(), g);
    VXReuseGrid::actionWithTimes(3)->startWithTarget(canvas);
    // The grid is inactive by now, so the request for three reuses is ignored and the count stays
    // 0.
    EXPECT_EQ(g->reuseGrid(), 0);
    // Both do nothing to a node without a grid.
    canvas->setGrid(nullptr);
    VXStopGrid::action()->startWithTarget(canvas);
    VXReuseGrid::actionWithTimes(3)->startWithTarget(canvas);
    EXPECT_EQ(canvas->grid(), nullptr);
}

TEST_F(GridEffectTest, TheAbstractPiecesRaise) {
    // The base action can be created; it raises only when the start asks it for a grid, which a
    // subclass has to supply.
    EXPECT_VXRAISE(VXGridAction::actionWithSize(vxg(2, 2), 1.0f)->startWithTarget(canvas), "GridBase",
                   "Abstract class needs implementation");
    // Made with new because actionWithDuration takes no size and could not pass a wrong one. The
    // object outlives the exception, so the test releases it itself.
    auto* flip = new VXFlipX3D;
    EXPECT_VXRAISE(flip->initWithSize(vxg(2, 2), 1.0f), "FlipX3D", "Grid size must be (1,1)");
    flip->release();
    auto* flipY = new VXFlipY3D;
    // One column and three rows: a single matching dimension is not enough. The Y flip raises
    // under the name FlipX3D too.
    EXPECT_VXRAISE(flipY->initWithSize(vxg(1, 3), 1.0f), "FlipX3D", "Grid size must be (1,1)");
    flipY->release();

    // An amplitude wrapper around an effect without an amplitude.
    VXLens3D* lens = VXLens3D::actionWithPosition(CGPointMake(10, 10), 5.0f, vxg(4, 4), 1.0f);
    VXAccelAmplitude* accel = VXAccelAmplitude::actionWithAction(lens, 1.0f);
    accel->startWithTarget(canvas);
    // Creating and starting the wrapper succeed. The error appears at the first update, when the
    // wrapper sets a rate that a lens doesn't have.
    EXPECT_VXRAISE(accel->update(0.5f), "IntervalAction (Amplitude)", "Abstract class needs implementation");
    EXPECT_VXRAISE(lens->getAmplitudeRate(), "IntervalAction (Amplitude)", "Abstract class needs implementation");
    EXPECT_VXRAISE(VXWaves3D::actionWithWaves(1, 1.0f, vxg(2, 2), 1.0f)->getAmplitudeRate(),
                   "IntervalAction (Amplitude)", "Abstract class needs implementation");
}

TEST_F(GridEffectTest, AmplitudeWrappersDriveTheRate) {
    struct Case {
        VXAmplitudeWrapper* wrapper;
        float rate;
        float t;
        float expected;
    };
    // The effects last 5 seconds and their wrappers 2, so the duration check below tells the
    // wrapper's own duration from the inner one.
    auto waves = [] { return VXWaves3D::actionWithWaves(1, 10.0f, vxg(15, 10), 5.0f); };
    VXWaves3D* w1 = waves();
    VXWaves3D* w2 = waves();
    VXWaves3D* w3 = waves();
    VXAmplitudeWrapper* accelDeccel = VXAccelDeccelAmplitude::actionWithAction(w1, 2.0f);
    VXAmplitudeWrapper* accel = VXAccelAmplitude::actionWithAction(w2, 2.0f);
    VXAmplitudeWrapper* deccel = VXDeccelAmplitude::actionWithAction(w3, 2.0f);
    EXPECT_EQ(accelDeccel->rate(), 1.0f);
    EXPECT_EQ(accelDeccel->duration(), 2.0f);
    // The rate is an exponent: t^rate when speeding up, (1 - t)^rate when slowing down, and for
    // the combined wrapper 2t up to the half and 2 - 2t after it, raised to the rate. So t = 0.75
    // with rate 2 gives 0.5^2 = 0.25, and slowing down at 0.5 with rate 3 gives 0.5^3 = 0.125.
    const Case cases[] = {
        {accelDeccel, 1.0f, 0.0f, 0.0f}, {accelDeccel, 1.0f, 0.5f, 1.0f}, {accelDeccel, 1.0f, 1.0f, 0.0f},
        {accelDeccel, 1.0f, 0.25f, 0.5f}, {accelDeccel, 2.0f, 0.75f, 0.25f},
        {accel, 1.0f, 0.3f, 0.3f},        {accel, 2.0f, 0.5f, 0.25f},
        {deccel, 1.0f, 0.3f, 0.7f},       {deccel, 3.0f, 0.5f, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wrapper->className() << " rate " << c.rate << " t " << c.t);
        c.wrapper->setRate(c.rate);
        c.wrapper->startWithTarget(canvas);
        c.wrapper->update(c.t);
        // The cast holds because all three wrappers were built around a VXWaves3D.
        auto* inner = static_cast<VXWaves3D*>(c.wrapper->other());
        EXPECT_NEAR(inner->amplitudeRate(), c.expected, 1e-6f);
        // The wrapped effect is updated with the wrapper's own t.
        const vxVertex3F o = grid3D()->originalVertex(vxg(2, 2));
        EXPECT_NEAR(grid3D()->vertex(vxg(2, 2)).z,
                    sinf((c.t * kPi * 1) * 2 + (o.x + o.y) * 0.01f) * 10.0f * c.expected, 1e-4f);
    }
}

TEST_F(GridEffectTest, CopiesRepeatTheCreationArguments) {
    VXWaves3D* waves = VXWaves3D::actionWithWaves(3, 7.0f, vxg(5, 4), 2.0f);
    waves->setAmplitudeRate(0.25f);
    auto copy = VXRef<VXWaves3D>::adopt(static_cast<VXWaves3D*>(waves->copy()));
    EXPECT_EQ(copy->waves(), 3);
    EXPECT_EQ(copy->amplitude(), 7.0f);
    // The rate of 0.25 set above is running state and not a creation argument, so the copy starts
    // at the default of 1.
    EXPECT_EQ(copy->amplitudeRate(), 1.0f);
    EXPECT_EQ(copy->gridSize().x, 5);
    EXPECT_EQ(copy->duration(), 2.0f);

    VXShaky3D* shaky = VXShaky3D::actionWithRange(6, true, vxg(3, 3), 1.5f);
    auto shakyCopy = VXRef<VXShaky3D>::adopt(static_cast<VXShaky3D*>(shaky->copy()));
    EXPECT_EQ(shakyCopy->range(), 6);
    EXPECT_TRUE(shakyCopy->shakeZ());

    VXLens3D* lens = VXLens3D::actionWithPosition(CGPointMake(3, 4), 9.0f, vxg(2, 2), 1.0f);
    lens->setLensEffect(0.2f);
    auto lensCopy = VXRef<VXLens3D>::adopt(static_cast<VXLens3D*>(lens->copy()));
    EXPECT_EQ(lensCopy->position().y, 4.0f);
    EXPECT_EQ(lensCopy->radius(), 9.0f);
    // The copy has the default again, not the 0.2 set on the source.
    EXPECT_EQ(lensCopy->lensEffect(), 0.7f);

    auto flipCopy = VXRef<VXObject>::adopt(VXFlipY3D::actionWithDuration(3.0f)->copy());
    // Checked by its dynamic type, since a copy made as another kind of flip would still be a
    // valid action.
    EXPECT_NE(dynamic_cast<VXFlipY3D*>(flipCopy.get()), nullptr);
    auto turnCopy = VXRef<VXObject>::adopt(VXPageTurn3D::actionWithSize(vxg(16, 12), 3.0f)->copy());
    ASSERT_NE(dynamic_cast<VXPageTurn3D*>(turnCopy.get()), nullptr);
    EXPECT_EQ(static_cast<VXPageTurn3D*>(turnCopy.get())->gridSize().y, 12);

    // The wrappers copy their inner action and rate, the reuse its count.
    VXAccelDeccelAmplitude* wrapper = VXAccelDeccelAmplitude::actionWithAction(waves, 4.0f);
    wrapper->setRate(3.0f);
    auto wrapperCopy = VXRef<VXAmplitudeWrapper>::adopt(static_cast<VXAmplitudeWrapper*>(wrapper->copy()));
    ASSERT_NE(dynamic_cast<VXAccelDeccelAmplitude*>(wrapperCopy.get()), nullptr);
    // Unlike the amplitude rate of an effect, a rate set on a wrapper does go into its copy.
    EXPECT_EQ(wrapperCopy->rate(), 3.0f);
    EXPECT_EQ(wrapperCopy->duration(), 4.0f);
    ASSERT_NE(wrapperCopy->other(), nullptr);
    // The inner action has to be a separate object. A shared one would let the copy and the source
    // overwrite each other's amplitude rate.
    EXPECT_NE(wrapperCopy->other(), waves);
    EXPECT_EQ(static_cast<VXWaves3D*>(wrapperCopy->other())->waves(), 3);

    auto reuseCopy = VXRef<VXReuseGrid>::adopt(static_cast<VXReuseGrid*>(VXReuseGrid::actionWithTimes(4)->copy()));
    EXPECT_EQ(reuseCopy->times(), 4);
}

TEST_F(GridEffectTest, AReversedEffectPlaysBackwards) {
    VXWaves3D* waves = VXWaves3D::actionWithWaves(1, 10.0f, vxg(15, 10), 1.0f);
    VXFiniteTimeAction* reversed = waves->reverse();
    ASSERT_NE(dynamic_cast<VXReverseTime*>(reversed), nullptr);
    VXGrid3D* g = startAndUpdate(static_cast<VXActionInterval*>(reversed), 0.25f);
    ASSERT_NE(g, nullptr);
    const vxVertex3F o = g->originalVertex(vxg(4, 4));
    // The reversed action passes 1 - t on, so an update at 0.25 shows the wave at 0.75.
    EXPECT_FLOAT_EQ(g->vertex(vxg(4, 4)).z, sinf((0.75f * kPi * 1) * 2 + (o.x + o.y) * 0.01f) * 10.0f);

    // A wrapper reverses around the reversed effect, for its own duration.
    VXAccelAmplitude* accel = VXAccelAmplitude::actionWithAction(waves, 3.0f);
    auto* back = dynamic_cast<VXAccelAmplitude*>(accel->reverse());
    ASSERT_NE(back, nullptr);
    // The wrapper keeps its own 3 seconds, although the effect inside lasts 1.
    EXPECT_EQ(back->duration(), 3.0f);
    EXPECT_NE(dynamic_cast<VXReverseTime*>(back->other()), nullptr);
}

TEST_F(GridEffectTest, AnEffectLeavesAGridOfAnotherKindOrSizeAlone) {
    VXWaves3D* waves = VXWaves3D::actionWithWaves(1, 10.0f, vxg(15, 10), 1.0f);
    VXShaky3D* shaky = VXShaky3D::actionWithRange(4, true, vxg(15, 10), 1.0f);
    VXPageTurn3D* turn = VXPageTurn3D::actionWithSize(vxg(15, 10), 1.0f);
    VXActionInterval* effects[] = {waves, shaky, turn};
    // Each effect is started while it can make a grid of its own. The grids below are swapped in
    // afterwards, so it is the updates that have to notice the mismatch.
    for (VXActionInterval* e : effects) e->startWithTarget(canvas);

    VXGridBase* others[] = {VXTiledGrid3D::gridWithSize(vxg(2, 2)), VXGrid3D::gridWithSize(vxg(3, 2)), nullptr};
    for (VXGridBase* other : others) {
        canvas->setGrid(other);
        for (VXActionInterval* e : effects) e->update(0.6f);
        // On the null pass both casts give null, and what remains tested is that the updates and
        // the vertex access cope with a canvas without a grid.
        if (auto* tiled = dynamic_cast<VXTiledGrid3D*>(other)) {
            for (size_t k = 0; k < tiled->tileCount(); k++)
                EXPECT_EQ(tiled->vertices()[k].tr.z, tiled->originalVertices()[k].tr.z);
        }
        if (auto* small = dynamic_cast<VXGrid3D*>(other)) {
            for (size_t k = 0; k < small->vertexCount(); k++)
                EXPECT_TRUE(sameVertex(small->vertices()[k], small->originalVertices()[k]));
        }
        // Through the action, the points read as nothing and take nothing.
        waves->setVertex(vxg(1, 1), vxVertex3F{9, 9, 9});
        // The point (1, 1) exists in the 3 x 2 grid, at (160, 160), so reading zeros there shows
        // that a difference in size is refused as a whole, not just points out of range.
        EXPECT_TRUE(sameVertex(waves->vertex(vxg(1, 1)), vxVertex3F{}));
    }
}

}  // namespace
