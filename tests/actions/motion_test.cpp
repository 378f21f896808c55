// Motion and appearance actions: moves, rotations (the shortest turn),
// scales, skews, jumps, curves, blinks, and the byte values of fades and
// tints.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actionFixture.h"

using namespace actiontest;

namespace {

// These tests put an action on a node, feed it chosen progress values and compare what it wrote to
// the node, and often its stored fields, with worked numbers. Most go through run(), which starts
// the action and then updates it directly; two go through the manager with tick() instead, to
// cover stepping and removal. The start has to come first, because it is where an action reads the
// node's present state. Progress outside 0 to 1 is used on purpose in several tests, since eased
// actions can produce it.
class MotionTest : public ActionFixture {};

// Starts the action on the node and applies the updates.
void run(VXActionInterval* action, VXObject* target, std::initializer_list<float> ts) {
    // Starting again on the same action is allowed and is how the tests check restarts: relative
    // amounts are worked out afresh from wherever the node is now. The action is not stopped
    // afterwards, so callers can go on calling update() on the same run.
    action->startWithTarget(target);
    // The values reach update() in list order and unclamped, so a test can pass -0.5, 1.2 or even
    // NaN.
    for (float t : ts) action->update(t);
}

// ---------------------------------------------------------------------------
// Moves

TEST_F(MotionTest, MoveToAndMoveBy) {
    VXNode* node = VXNode::node();
    node->setPosition(CGPointMake(10.0f, 20.0f));
    VXMoveTo* to = VXMoveTo::actionWithDuration(1.0f, CGPointMake(110.0f, 220.0f));
    run(to, node, {0.5f});
    // Halfway from (10, 20) to (110, 220): 10 + 100 * 0.5 = 60 and 20 + 200 * 0.5 = 120.
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(60.0f, 120.0f)));
    to->update(1.0f);
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(110.0f, 220.0f)));
    // Started again it reads the new start: nothing left to move.
    run(to, node, {0.5f});
    EXPECT_TRUE(pointNear(to->delta(), CGPointMake(0.0f, 0.0f)));

    // A move-by keeps its amount: each start moves by the same.
    VXMoveBy* by = VXMoveBy::actionWithDuration(1.0f, CGPointMake(5.0f, -5.0f));
    run(by, node, {1.0f});
    run(by, node, {1.0f});
    // Two full runs from (110, 220) add (5, -5) twice, which gives (120, 210). This shows that the
    // second start took the moved node as its origin.
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(120.0f, 210.0f)));
    EXPECT_TRUE(pointNear(by->delta(), CGPointMake(5.0f, -5.0f)));
    // Ease overshoot is applied unchanged.
    run(by, node, {-0.5f});
    // The run starts at (120, 210) and adds -0.5 times (5, -5), so the node goes backwards past
    // its start, to (117.5, 212.5).
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(117.5f, 212.5f)));
}

// ---------------------------------------------------------------------------
// Rotations

struct RotateCase {
    // Both angles are given as a caller would set them, in degrees and possibly beyond a full
    // turn.
    float from, to;
    float startAngle;  // after the reduction
    float diff;        // the turn
    // What the node holds at progress 0 and 1. The end is startAngle + diff, so it may differ from
    // the requested angle by a full turn.
    float atStart, atEnd;
};

// The start angle is first reduced to its remainder by 360, keeping its sign: 540 becomes 180 and
// -370 becomes -10. The turn is the target minus that, shifted by 360 when it is more than half a
// turn: 10 - 350 = -340 becomes 20, and 270 - 0 becomes -90. A turn of exactly 180 or -180 keeps
// its direction, as the rows 0 to 180 and 0 to -180 show.
TEST_F(MotionTest, RotateToTurnsTheShorterWay) {
    const RotateCase cases[] = {
        {350.0f, 10.0f, 350.0f, 20.0f, 350.0f, 370.0f},
        {10.0f, 350.0f, 10.0f, -20.0f, 10.0f, -10.0f},
        {-90.0f, 180.0f, -90.0f, -90.0f, -90.0f, -180.0f},
        {720.0f, 90.0f, 0.0f, 90.0f, 0.0f, 90.0f},
        {-370.0f, 0.0f, -10.0f, 10.0f, -10.0f, 0.0f},
        {190.0f, 0.0f, 190.0f, 170.0f, 190.0f, 360.0f},
        {540.0f, 0.0f, 180.0f, -180.0f, 180.0f, 0.0f},
        {0.0f, 180.0f, 0.0f, 180.0f, 0.0f, 180.0f},
        {0.0f, -180.0f, 0.0f, -180.0f, 0.0f, -180.0f},
        {0.0f, 270.0f, 0.0f, -90.0f, 0.0f, -90.0f},
        {45.0f, 45.0f, 45.0f, 0.0f, 45.0f, 45.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        VXNode* node = VXNode::node();
        node->setRotation(c.from);
        VXRotateTo* r = VXRotateTo::actionWithDuration(1.0f, c.to);
        r->startWithTarget(node);
        EXPECT_FLOAT_EQ(r->startAngle(), c.startAngle);
        EXPECT_FLOAT_EQ(r->diffAngle(), c.diff);
        EXPECT_FLOAT_EQ(node->rotation(), c.from);  // nothing written before the first update
        r->update(0.0f);
        // The first update writes the reduced start, so a node set to 720 jumps to 0 and one set
        // to -370 to -10. The drawn angle is the same, but the stored number changes.
        EXPECT_FLOAT_EQ(node->rotation(), c.atStart);
        r->update(1.0f);
        // The end is not normalised: 350 to 10 finishes at 350 + 20 = 370. Code that compares
        // rotations after such an action has to allow for whole turns.
        EXPECT_FLOAT_EQ(node->rotation(), c.atEnd);
    }
}

TEST_F(MotionTest, RotateByAddsToTheAngleAsRead) {
    VXNode* node = VXNode::node();
    node->setRotation(400.0f);
    VXRotateBy* r = VXRotateBy::actionWithDuration(2.0f, 90.0f);
    run(r, node, {0.5f});
    // Unlike the rotate-to, the start is taken as it stands: 400 + 90 * 0.5 = 445, with no
    // reduction to 40.
    EXPECT_FLOAT_EQ(node->rotation(), 445.0f);
    auto* back = dynamic_cast<VXRotateBy*>(r->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->angle(), -90.0f);
    EXPECT_FLOAT_EQ(back->duration(), 2.0f);
}

// ---------------------------------------------------------------------------
// Scales and skews

TEST_F(MotionTest, ScaleToAndScaleBy) {
    VXNode* node = VXNode::node();
    VXScaleTo* to = VXScaleTo::actionWithDuration(0.5f, 1.2f);
    to->startWithTarget(node);
    // A new node has scale 1, so the way to 1.2 passes 1.1 at the middle. The single factor must
    // reach both axes.
    for (auto [t, s] : {std::pair<float, float>{0.0f, 1.0f}, {0.5f, 1.1f}, {1.0f, 1.2f}}) {
        to->update(t);
        EXPECT_FLOAT_EQ(node->scaleX(), s);
        EXPECT_FLOAT_EQ(node->scaleY(), s);
    }
    // A later start reads the scale of that moment.
    node->setScaleX(2.0f);
    node->setScaleY(0.2f);
    run(to, node, {0.5f});
    // Each axis runs from its own start: 2 + (1.2 - 2) * 0.5 = 1.6 and 0.2 + (1.2 - 0.2) * 0.5 =
    // 0.7.
    EXPECT_FLOAT_EQ(node->scaleX(), 1.6f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.7f);

    // With separate factors the axes may also differ in sign; the negative one arrives at the node
    // as given.
    VXScaleTo* axes = VXScaleTo::actionWithDuration(1.0f, 3.0f, -1.0f);
    run(axes, node, {1.0f});
    EXPECT_FLOAT_EQ(node->scaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->scaleY(), -1.0f);

    node->setScale(1.5f);
    VXScaleBy* by = VXScaleBy::actionWithDuration(1.0f, 2.0f);
    run(by, node, {0.5f});
    // The factor multiplies the scale found at the start, so the end is 1.5 * 2 = 3. The way there
    // is linear, which makes the middle 1.5 + 1.5 * 0.5 = 2.25.
    EXPECT_FLOAT_EQ(node->scaleX(), 2.25f);
    by->update(1.0f);
    EXPECT_FLOAT_EQ(node->scaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->scaleY(), 3.0f);
    auto* back = dynamic_cast<VXScaleBy*>(by->reverse());
    ASSERT_NE(back, nullptr);
    // Reversing a multiplication takes the reciprocal, 1 / 2 = 0.5, not the negative. Run from 3,
    // it therefore comes back to 1.5.
    EXPECT_FLOAT_EQ(back->endScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(back->endScaleY(), 0.5f);
    run(back, node, {1.0f});
    EXPECT_FLOAT_EQ(node->scaleX(), 1.5f);
}

struct SkewCase {
    float fromX, fromY, toX, toY;
    // The start skews after reduction and the signed differences to the target, as the action
    // stores them once it has started.
    float startX, startY, deltaX, deltaY;
};

// The start on X is the remainder by 180 and on Y by 360, both keeping their sign: 200 gives 20 on
// X but stays 200 on Y. Differences beyond 180 either way are then shifted by 360 on both axes.
// Thus Y from 200 to 0 is -200 + 360 = 160, and X from 0 to 270 becomes -90.
TEST_F(MotionTest, SkewToReducesXBy180AndYBy360) {
    const SkewCase cases[] = {
        {200.0f, 200.0f, 20.0f, 200.0f, 20.0f, 200.0f, 0.0f, 0.0f},
        {200.0f, 200.0f, 0.0f, 0.0f, 20.0f, 200.0f, -20.0f, 160.0f},
        {-200.0f, -400.0f, 0.0f, 0.0f, -20.0f, -40.0f, 20.0f, 40.0f},
        {0.0f, 0.0f, 270.0f, -270.0f, 0.0f, 0.0f, -90.0f, 90.0f},
        {10.0f, 10.0f, 40.0f, 50.0f, 10.0f, 10.0f, 30.0f, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.fromX << ", " << c.fromY << ") -> (" << c.toX << ", " << c.toY
                                        << ")");
        VXNode* node = VXNode::node();
        node->setSkewX(c.fromX);
        node->setSkewY(c.fromY);
        VXSkewTo* s = VXSkewTo::actionWithDuration(1.0f, c.toX, c.toY);
        run(s, node, {0.5f});
        EXPECT_FLOAT_EQ(s->startSkewX(), c.startX);
        EXPECT_FLOAT_EQ(s->startSkewY(), c.startY);
        EXPECT_FLOAT_EQ(s->deltaX(), c.deltaX);
        EXPECT_FLOAT_EQ(s->deltaY(), c.deltaY);
        // The node is checked against the reduced start, not the skew it was given. In the second
        // row X is 20 - 20 * 0.5 = 10 and Y is 200 + 160 * 0.5 = 280.
        EXPECT_FLOAT_EQ(node->skewX(), c.startX + c.deltaX * 0.5f);
        EXPECT_FLOAT_EQ(node->skewY(), c.startY + c.deltaY * 0.5f);
    }
}

// The class keeps its amounts apart from the end skews it computes. Each start overwrites the end
// skews with start plus amount, and a copy is built from those end skews, so what a copy does
// depends on whether the original has already run.
TEST_F(MotionTest, SkewByRewritesItsEndSkewsAtEveryStart) {
    VXNode* node = VXNode::node();
    node->setSkewX(10.0f);
    node->setSkewY(20.0f);
    VXSkewBy* by = VXSkewBy::actionWithDuration(1.0f, 30.0f, 40.0f);
    // A copy made before any start has the same amounts.
    VXRef<VXSkewBy> before = VXRef<VXSkewBy>::adopt(static_cast<VXSkewBy*>(by->copy()));
    EXPECT_FLOAT_EQ(before->skewX(), 30.0f);
    EXPECT_FLOAT_EQ(before->skewY(), 40.0f);

    run(by, node, {1.0f});
    // The node began at (10, 20), so adding (30, 40) ends at (40, 60), and those sums now stand in
    // the action's end skews.
    EXPECT_FLOAT_EQ(node->skewX(), 40.0f);
    EXPECT_FLOAT_EQ(node->skewY(), 60.0f);
    EXPECT_FLOAT_EQ(by->endSkewX(), 40.0f);
    EXPECT_FLOAT_EQ(by->endSkewY(), 60.0f);
    // One made after a start takes that run's end skews as its amounts.
    VXRef<VXSkewBy> after = VXRef<VXSkewBy>::adopt(static_cast<VXSkewBy*>(by->copy()));
    EXPECT_FLOAT_EQ(after->skewX(), 40.0f);
    EXPECT_FLOAT_EQ(after->skewY(), 60.0f);

    auto* back = dynamic_cast<VXSkewBy*>(by->reverse());
    ASSERT_NE(back, nullptr);
    // The reverse is made from the amounts, which the start left alone, and not from the end skews
    // of (40, 60). That is why it brings the node back to (10, 20) exactly.
    EXPECT_FLOAT_EQ(back->skewX(), -30.0f);
    EXPECT_FLOAT_EQ(back->skewY(), -40.0f);
    run(back, node, {1.0f});
    EXPECT_FLOAT_EQ(node->skewX(), 10.0f);
    EXPECT_FLOAT_EQ(node->skewY(), 20.0f);
}

// ---------------------------------------------------------------------------
// Jumps and curves

struct JumpCase {
    // Zero is a valid count and gives a straight move without any arc.
    unsigned int jumps;
    float t;
    CGPoint offset;  // from the start
};

// Each jump is a parabola over its share of the duration: with f the fraction of the current jump,
// the extra height is height * 4 * f * (1 - f). One jump at 0.25 gives 50 * 4 * 0.25 * 0.75 =
// 37.5. Two jumps at 0.25 are at the middle of the first, so at the full 50, and at 0.5 they touch
// the line between the jumps.
TEST_F(MotionTest, JumpByArcsAboveTheLine) {
    const JumpCase cases[] = {
        {1, 0.0f, {0.0f, 0.0f}},    {1, 0.25f, {25.0f, 37.5f}}, {1, 0.5f, {50.0f, 50.0f}},
        {1, 1.0f, {100.0f, 0.0f}},  {2, 0.25f, {25.0f, 50.0f}}, {2, 0.5f, {50.0f, 0.0f}},
        {2, 0.75f, {75.0f, 50.0f}}, {0, 0.5f, {50.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " jumps at " << c.t);
        VXNode* node = VXNode::node();
        node->setPosition(CGPointMake(10.0f, 20.0f));
        run(VXJumpBy::actionWithDuration(1.0f, CGPointMake(100.0f, 0.0f), 50.0f, c.jumps), node, {c.t});
        EXPECT_TRUE(pointNear(node->position(), vxpAdd(CGPointMake(10.0f, 20.0f), c.offset)))
            << node->position().x << ", " << node->position().y;
    }
}

TEST_F(MotionTest, JumpToTurnsItsEndIntoAnAmountAtEveryStart) {
    VXNode* node = VXNode::node();
    node->setPosition(CGPointMake(10.0f, 10.0f));
    VXJumpTo* to = VXJumpTo::actionWithDuration(1.0f, CGPointMake(110.0f, 10.0f), 30.0f, 1);
    run(to, node, {1.0f});
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(110.0f, 10.0f)));
    // The first start turns the absolute end into an amount, (110, 10) - (10, 10) = (100, 0), and
    // stores it over the end point.
    EXPECT_TRUE(pointNear(to->delta(), CGPointMake(100.0f, 0.0f)));
    // A second start moves by (the previous amount - the new start).
    run(to, node, {1.0f});
    // The stored (100, 0) is now treated as an end point again: (100, 0) - (110, 10) = (-10, -10),
    // which leads to (100, 0). A jump-to thus reaches its given point on its first start only, and
    // callers must not reuse one expecting the same destination.
    EXPECT_TRUE(pointNear(to->delta(), CGPointMake(-10.0f, -10.0f)));
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(100.0f, 0.0f)));

    VXJumpBy* by = VXJumpBy::actionWithDuration(2.0f, CGPointMake(7.0f, 8.0f), 9.0f, 3);
    auto* back = dynamic_cast<VXJumpBy*>(by->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(pointNear(back->delta(), CGPointMake(-7.0f, -8.0f)));
    // Only the movement is negated. The height keeps its sign, so the way back also arcs above the
    // line, with the same number of jumps.
    EXPECT_FLOAT_EQ(back->height(), 9.0f);
    EXPECT_EQ(back->jumps(), 3u);
}

TEST_F(MotionTest, BezierByFollowsTheCurveAndItsReverseRunsItBackwards) {
    // The end point comes first in the struct, before the two control points. All three are
    // offsets from the node's position at the start.
    const vxBezierConfig config{CGPointMake(100.0f, 0.0f), CGPointMake(0.0f, 100.0f), CGPointMake(100.0f, 100.0f)};
    const CGPoint start = CGPointMake(10.0f, 10.0f);
    VXNode* node = VXNode::node();
    node->setPosition(start);
    VXBezierBy* by = VXBezierBy::actionWithDuration(1.0f, config);
    run(by, node, {0.0f});
    EXPECT_TRUE(pointNear(node->position(), start));
    by->update(0.5f);
    // At the middle both control points weigh 3/8 and the end point 1/8. X is 100 * 3/8 + 100 / 8
    // = 50 and Y is 100 * 3/8 + 100 * 3/8 = 75, added to the start (10, 10).
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(60.0f, 85.0f)));
    by->update(1.0f);
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(110.0f, 10.0f)));

    // From the end, the reverse passes the same points in the other order.
    VXFiniteTimeAction* back = by->reverse();
    ASSERT_EQ(back->className(), "VXBezierBy");
    VXNode* other = VXNode::node();
    // The reverse is relative too, so its node has to stand at the end of the first curve for the
    // two paths to coincide.
    other->setPosition(CGPointMake(110.0f, 10.0f));
    back->startWithTarget(other);
    // The forward action is not restarted here; it still holds its start of (10, 10) and can be
    // evaluated at any progress, in any order. The two sides reach each point through different
    // arithmetic, hence the wider tolerance.
    for (float t : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f}) {
        back->update(t);
        by->update(1.0f - t);
        EXPECT_TRUE(pointNear(other->position(), node->position(), 1e-3f)) << "t " << t;
    }
}

TEST_F(MotionTest, BezierToUsesAbsolutePoints) {
    VXNode* node = VXNode::node();
    node->setPosition(CGPointMake(10.0f, 10.0f));
    VXBezierTo* to = VXBezierTo::actionWithDuration(
        1.0f, vxBezierConfig{CGPointMake(110.0f, 10.0f), CGPointMake(10.0f, 110.0f), CGPointMake(110.0f, 110.0f)});
    run(to, node, {0.5f});
    // These absolute points are the ones of the move-by test shifted by its start (10, 10), so the
    // same curve and the same middle point result.
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(60.0f, 85.0f)));
    to->update(1.0f);
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(110.0f, 10.0f)));
    // The stored points are now relative to that start.
    EXPECT_TRUE(pointNear(to->config().endPosition, CGPointMake(100.0f, 0.0f)));
    // The start subtracted (10, 10) from the control points as well as from the end, for example
    // (10, 110) - (10, 10) = (0, 100).
    EXPECT_TRUE(pointNear(to->config().controlPoint_1, CGPointMake(0.0f, 100.0f)));
    EXPECT_TRUE(pointNear(to->config().controlPoint_2, CGPointMake(100.0f, 100.0f)));
}

// ---------------------------------------------------------------------------
// Blink

TEST_F(MotionTest, BlinkHidesTheFirstHalfOfEachSlice) {
    // A slice is 1 / blinks long, and the node is shown when the remainder of t by the slice lies
    // in its second half. With 5 blinks the slice is 0.2: t = 0.25 leaves 0.05, hidden, and t =
    // 0.35 leaves 0.15, shown. A count of zero must not lead to a division problem; the node is
    // hidden at each progress listed.
    const struct {
        unsigned int blinks;
        float t;
        bool visible;
    } cases[] = {
        {5, 0.0f, false}, {5, 0.05f, false}, {5, 0.15f, true}, {5, 0.25f, false}, {5, 0.35f, true},
        {5, 0.95f, true}, {1, 0.49f, false}, {1, 0.51f, true}, {0, 0.0f, false},  {0, 0.9f, false},
        {0, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blinks << " blinks at " << c.t);
        VXNode* node = VXNode::node();
        // Starting from the opposite visibility makes the update do the work; a node that was left
        // alone would fail the row.
        node->setVisible(!c.visible);
        run(VXBlink::actionWithDuration(1.0f, c.blinks), node, {c.t});
        EXPECT_EQ(node->visible(), c.visible);
    }
}

TEST_F(MotionTest, BlinkSteppedToItsEndKeepsThePreviousVisibility) {
    VXNode* node = VXNode::node();
    VXBlink* blink = VXBlink::actionWithDuration(1.0f, 2);
    manager()->addAction(blink, node, false);
    // The first tick after adding counts as time zero whatever its length, so the later times are
    // sums from here: 0.4, then 0.6, then 1.0. Two blinks make slices of 0.5, and 0.4 lies in a
    // second half while 0.6 is 0.1 into the next slice.
    tick(0.1f);  // t = 0: hidden
    EXPECT_FALSE(node->visible());
    tick(0.4f);  // t = 0.4: shown
    EXPECT_TRUE(node->visible());
    tick(0.2f);  // t = 0.6: hidden
    EXPECT_FALSE(node->visible());
    tick(0.4f);  // done: the last update changes nothing
    EXPECT_FALSE(node->visible());
    EXPECT_EQ(running(node), 0u);
}

// ---------------------------------------------------------------------------
// Fades and tints

TEST_F(MotionTest, ByteConversionTruncatesWrapsAndClamps) {
    // The value is truncated towards zero and its low eight bits are kept: 300 - 256 = 44, and -10
    // + 256 = 246. C++ leaves a float to integer cast undefined when the value does not fit, so
    // the range limits, the infinities and NaN need results of their own. The upper clamp is
    // 0x7FFFFF80 because that is the largest float below 2^31; its low byte is 0x80.
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        uint8_t byte;
    } cases[] = {
        {0.0f, 0},
        {127.5f, 127},
        {254.745f, 254},
        {255.0f, 255},
        {255.9f, 255},
        {256.0f, 0},
        {300.0f, 44},
        {-0.5f, 0},
        {-10.0f, 246},
        {-255.0f, 1},
        {3e9f, 0x80},   // beyond the integer range: clamped to its top (0x7FFFFF80)
        {inf, 0x80},
        {-3e9f, 0},     // clamped to -2^31
        {-inf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vxByteFromFloat(c.value), c.byte) << c.value;
    }
}

struct FadeCase {
    const char* name;
    // A factory rather than an action, so that each row creates its own inside the loop.
    std::function<VXActionInterval*()> make;
    uint8_t startOpacity;
    float t;
    uint8_t opacity;
};

// Fade in writes 255 * t and fade out 255 * (1 - t), whatever the node had; the odd start of 9 in
// those rows would show up otherwise. Fade to starts from the node: 100 + (200 - 100) * 0.25 =
// 125. Overshoot wraps: 255 * 1.2 = 306 gives 50, and 100 - 100 * 1.5 = -50 gives 206.
TEST_F(MotionTest, FadeOpacityBytes) {
    auto fadeIn = [] { return VXFadeIn::actionWithDuration(1.0f); };
    auto fadeOut = [] { return VXFadeOut::actionWithDuration(1.0f); };
    // The inner lambda must capture the opacity by value, because the parameter is gone by the
    // time the factory is called.
    auto fadeTo = [](uint8_t o) { return [o] { return VXFadeTo::actionWithDuration(1.0f, o); }; };
    const FadeCase cases[] = {
        {"fade in, start", fadeIn, 9, 0.0f, 0},
        {"fade in, half", fadeIn, 9, 0.5f, 127},
        {"fade in, almost", fadeIn, 9, 0.999f, 254},
        {"fade in, end", fadeIn, 9, 1.0f, 255},
        {"fade in, overshoot wraps", fadeIn, 9, 1.2f, 50},
        {"fade in, undershoot wraps", fadeIn, 9, -0.1f, 231},
        {"fade in, no progress", fadeIn, 9, std::numeric_limits<float>::quiet_NaN(), 0},
        {"fade out, start", fadeOut, 9, 0.0f, 255},
        {"fade out, half", fadeOut, 9, 0.5f, 127},
        {"fade out, end", fadeOut, 9, 1.0f, 0},
        {"fade to 0 from 255, half", fadeTo(0), 255, 0.5f, 127},
        {"fade to 255 from 0, half", fadeTo(255), 0, 0.5f, 127},
        {"fade to 200 from 100, quarter", fadeTo(200), 100, 0.25f, 125},
        {"fade to 0 from 255, end", fadeTo(0), 255, 1.0f, 0},
        {"fade to 0 from 100, start", fadeTo(0), 100, 0.0f, 100},
        {"fade to 0 from 100, overshoot", fadeTo(0), 100, 1.5f, 206},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorNode* node = ColorNode::make(vxWHITE, c.startOpacity);
        run(c.make(), node, {c.t});
        // The cast to int makes a failure print numbers; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(static_cast<int>(node->opacity_), static_cast<int>(c.opacity));
        // A fade may only touch the opacity, so the node must not have been asked to set its
        // colour.
        EXPECT_EQ(node->colorSets, 0);
    }
}

struct TintCase {
    const char* name;
    std::function<VXActionInterval*()> make;
    vxColor3B start;
    float t;
    vxColor3B color;
};

TEST_F(MotionTest, TintChannelBytes) {
    // The tint-to takes end values for the channels, hence unsigned bytes, while the tint-by below
    // takes signed 16-bit amounts so that it can also darken.
    auto tintTo = [](uint8_t r, uint8_t g, uint8_t b) {
        return [=] { return VXTintTo::actionWithDuration(1.0f, r, g, b); };
    };
    auto tintBy = [](int16_t r, int16_t g, int16_t b) {
        return [=] { return VXTintBy::actionWithDuration(1.0f, r, g, b); };
    };
    // Each channel is converted to a byte on its own: start + (end - start) * t, or start + amount
    // * t. Overshoot from 255 to 0 at 1.2 gives -51, which wraps to 205. Of the large amounts,
    // 1000 leaves 1000 - 768 = 232, -1000 leaves 24, and 32767 leaves 255.
    const TintCase cases[] = {
        {"tint to, half", tintTo(0, 200, 255), vxc3(200, 100, 0), 0.5f, vxc3(100, 150, 127)},
        {"tint to, end", tintTo(0, 200, 255), vxc3(200, 100, 0), 1.0f, vxc3(0, 200, 255)},
        {"tint to, start", tintTo(0, 200, 255), vxc3(200, 100, 0), 0.0f, vxc3(200, 100, 0)},
        {"tint to, overshoot wraps", tintTo(255, 0, 0), vxc3(0, 255, 0), 1.2f, vxc3(50, 205, 0)},
        {"tint by past 255 wraps", tintBy(100, 0, 0), vxc3(200, 0, 0), 1.0f, vxc3(44, 0, 0)},
        {"tint by below 0 wraps", tintBy(-20, 0, 0), vxc3(10, 0, 0), 1.0f, vxc3(246, 0, 0)},
        {"tint by, half", tintBy(50, -50, 255), vxc3(100, 100, 0), 0.5f, vxc3(125, 75, 127)},
        {"tint by large amounts", tintBy(1000, -1000, 32767), vxc3(0, 0, 0), 1.0f, vxc3(232, 24, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorNode* node = ColorNode::make(c.start, 77);
        run(c.make(), node, {c.t});
        EXPECT_EQ(static_cast<int>(node->color_.r), static_cast<int>(c.color.r));
        EXPECT_EQ(static_cast<int>(node->color_.g), static_cast<int>(c.color.g));
        EXPECT_EQ(static_cast<int>(node->color_.b), static_cast<int>(c.color.b));
        // The start opacity of 77 has to survive, as a tint changes colour only.
        EXPECT_EQ(node->opacity_, 77);
    }
}

TEST_F(MotionTest, TintByReverseNegatesTheAmounts) {
    auto* back = dynamic_cast<VXTintBy*>(VXTintBy::actionWithDuration(2.0f, 10, -20, -32768)->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->deltaR(), -10);
    EXPECT_EQ(back->deltaG(), 20);
    // Negating -32768 would need 32768, which a signed 16-bit value cannot hold, so the result
    // stops at 32767 instead of wrapping back to -32768.
    EXPECT_EQ(back->deltaB(), 32767);  // the one amount without a negation in range
    EXPECT_FLOAT_EQ(back->duration(), 2.0f);
}

TEST_F(MotionTest, FadeThroughTheManager) {
    ColorNode* node = ColorNode::make(vxWHITE, 255);
    manager()->addAction(VXFadeTo::actionWithDuration(1.0f, 0), node, false);
    const struct {
        vxTime dt;
        // Expected after each tick. The first tick only sets time zero, so its 0.5 is not counted;
        // then 255 - 255 * 0.25 = 191.25 gives 191, the middle gives 127, and the last tick
        // completes the second.
        int opacity;
    } frames[] = {{0.5f, 255}, {0.25f, 191}, {0.25f, 127}, {0.5f, 0}};
    for (const auto& f : frames) {
        tick(f.dt);
        EXPECT_EQ(node->opacity_, f.opacity);
    }
    EXPECT_EQ(running(node), 0u);
}

TEST_F(MotionTest, ColourActionsRefuseATargetWithoutColour) {
    const struct {
        const char* cls;
        std::function<VXActionInterval*()> make;
    } cases[] = {
        {"VXFadeIn", [] { return VXFadeIn::actionWithDuration(1.0f); }},
        {"VXFadeOut", [] { return VXFadeOut::actionWithDuration(1.0f); }},
        {"VXFadeTo", [] { return VXFadeTo::actionWithDuration(1.0f, 3); }},
        {"VXTintTo", [] { return VXTintTo::actionWithDuration(1.0f, 1, 2, 3); }},
        {"VXTintBy", [] { return VXTintBy::actionWithDuration(1.0f, 1, 2, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        // A plain node has no colour interface, which is what the start has to notice.
        VXNode* node = VXNode::node();
        VXActionInterval* a = c.make();
        // The message names the action's own class first and then the target's, so each action
        // class must report under its own name even where it shares code with another.
        EXPECT_VXASSERT(a->startWithTarget(node), std::string(c.cls) +
                                                      ": the target VXNode does not offer colour and opacity "
                                                      "(VXRGBAProtocol)");
        // Left alone: updates do nothing and fail nothing.
        a->update(0.5f);
        a->update(1.0f);
        a->stop();
        EXPECT_TRUE(node->visible());
    }
}

}  // namespace
