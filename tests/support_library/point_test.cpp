// Point math, clampf and the next power of two.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Support/vxPoint.h"
#include "vxTypes.h"

namespace {

// Pins down the point helpers by exact values where the arithmetic allows it and by a tolerance
// where trigonometry rounds. Most of the weight is on edge inputs: a zero vector, NaN, reversed
// limits, powers that don't fit in 32 bits and lines that never meet. The tables run through loops
// that name the current case in a trace, so a failure points to its row.
constexpr float kPi = 3.14159265358979323846f;

// A tolerance of zero demands equal values, but it can't tell zero from negative zero.
void expectPoint(CGPoint p, float x, float y, float tol = 1e-6f) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TEST(PointTest, InlineArithmetic) {
    const CGPoint a{1.5f, -2.0f}, b{4.0f, 0.25f};
    expectPoint(vxpAdd(a, b), 5.5f, -1.75f, 0.0f);
    expectPoint(vxpSub(a, b), -2.5f, -2.25f, 0.0f);
    expectPoint(vxpMult(a, 2.0f), 3.0f, -4.0f, 0.0f);
    expectPoint(vxpPerp(CGPoint{1.0f, 0.0f}), 0.0f, 1.0f, 0.0f);
    // The turn maps (x, y) to (-y, x), so (1.5, -2) becomes (2, 1.5).
    expectPoint(vxpPerp(a), 2.0f, 1.5f, 0.0f);
    EXPECT_EQ(vxpDot(a, b), 5.5f);
    EXPECT_EQ(vxpLengthSQ(CGPoint{3.0f, 4.0f}), 25.0f);
    EXPECT_EQ(vxpLength(CGPoint{3.0f, 4.0f}), 5.0f);
    expectPoint(vxpCompMult(a, b), 6.0f, -0.5f, 0.0f);

    // A sign flip: zero becomes negative zero.
    CGPoint n = vxpNeg(CGPoint{0.0f, 2.0f});
    // Negative zero compares equal to zero, so only the sign bit shows the flip.
    EXPECT_TRUE(std::signbit(n.x));
    EXPECT_EQ(n.y, -2.0f);

    vxColor3B c = vxc3(1, 2, 3);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.b, 3);
}

TEST(PointTest, NormalizeAngleRotateLerp) {
    CGPoint unit = vxpNormalize(CGPoint{3.0f, 4.0f});
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    CGPoint zero = vxpNormalize(CGPoint{0.0f, 0.0f});
    // A zero vector has no direction and gives NaN, so callers must rule it out beforehand.
    EXPECT_TRUE(std::isnan(zero.x));
    EXPECT_TRUE(std::isnan(zero.y));

    EXPECT_FLOAT_EQ(vxpToAngle(CGPoint{0.0f, 1.0f}), kPi / 2.0f);
    EXPECT_FLOAT_EQ(vxpToAngle(CGPoint{-1.0f, 0.0f}), kPi);
    EXPECT_FLOAT_EQ(vxpToAngle(CGPoint{1.0f, -1.0f}), -kPi / 4.0f);

    // Relative to the pivot the point is (1, 0); a quarter turn makes it (0, 1), and adding the
    // pivot back gives (1, 2).
    expectPoint(vxpRotateByAngle(CGPoint{2.0f, 1.0f}, CGPoint{1.0f, 1.0f}, kPi / 2.0f), 1.0f, 2.0f);
    expectPoint(vxpRotateByAngle(CGPoint{2.0f, 0.0f}, CGPoint{0.0f, 0.0f}, kPi), -2.0f, 0.0f, 1e-6f);

    const CGPoint a{1.0f, 2.0f}, b{3.0f, -6.0f};
    expectPoint(vxpLerp(a, b, 0.0f), 1.0f, 2.0f, 0.0f);
    expectPoint(vxpLerp(a, b, 1.0f), 3.0f, -6.0f, 0.0f);
    expectPoint(vxpLerp(a, b, 0.5f), 2.0f, -2.0f, 0.0f);
}

TEST(PointTest, Clampf) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value, lo, hi, expected;
    };
    // The limits may come in either order, and NaN ends at the larger of them, 10 in both rows.
    const Case cases[] = {
        {5, 10, 0, 5}, {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 10, 0, 10}, {10, 0, 10, 10}, {0, 0, 10, 0}, {nan, 0, 10, 10},
        {nan, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.lo << ".." << c.hi);
        EXPECT_EQ(clampf(c.value, c.lo, c.hi), c.expected);
    }
}

TEST(PointTest, NextPowerOfTwo) {
    struct Case {
        uint32_t x, pot;
    };
    // Exact powers stay as they are and zero stays zero. Above 0x80000000 the next power doesn't
    // fit, so the result is 0.
    const Case cases[] = {{1, 1},       {2, 2},       {3, 4},          {480, 512},         {1024, 1024},
                          {1025, 2048}, {0, 0},       {0x80000000u, 0x80000000u}, {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(vxNextPOT(c.x), c.pot);
    }
}

TEST(PointTest, LineIntersect) {
    struct Case {
        const char* what;
        CGPoint A, B, C, D;
        bool meets;
        float s, t;  // expected out values (sentinel when untouched)
    };
    // Filled in before each call, so a line given by two equal points can be seen to leave both
    // outputs alone.
    const float untouched = 123.0f;
    // The outputs are positions along AB and CD, not limited to 0..1: in the last row the lines
    // meet at (3, 0), which is s = 3 on AB and t = 0.5 on CD.
    const Case cases[] = {
        {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 0.5f, 0.5f},
        {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, -1.0f, -1.0f},
        {"the same line", {0, 0}, {1, 0}, {2, 0}, {3, 0}, true, 0.0f, 0.0f},
        {"A equals B", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, untouched, untouched},
        {"C equals D", {0, 0}, {2, 2}, {3, 1}, {3, 1}, false, untouched, untouched},
        {"meeting outside the segments", {0, 0}, {1, 0}, {3, -1}, {3, 1}, true, 3.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float s = untouched, t = untouched;
        EXPECT_EQ(vxpLineIntersect(c.A, c.B, c.C, c.D, &s, &t), c.meets);
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(t, c.t);
    }
    // The parallel case leaves the undivided values: scale the second line
    // and the values scale with it.
    float s = 0, t = 0;
    EXPECT_FALSE(vxpLineIntersect(CGPoint{0, 0}, CGPoint{1, 0}, CGPoint{0, 1}, CGPoint{3, 1}, &s, &t));
    // CD is three times as long as in the table's parallel row, so s goes from -1 to -3; t keeps
    // its -1 because AB is the same.
    EXPECT_FLOAT_EQ(s, -3.0f);
    EXPECT_FLOAT_EQ(t, -1.0f);
}

}  // namespace
