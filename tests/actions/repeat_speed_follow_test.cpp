// Repeat-forever, speed and follow.
#include <gtest/gtest.h>

#include "VXDirector.h"
#include "actionFixture.h"

using namespace actiontest;

namespace {

// These tests drive actions that wrap another action, or that follow a node, mostly by calling
// step() on them and sometimes through the manager. For the wrappers, a recording inner action
// writes its starts, updates and stops to a log, which shows the order of the calls that get
// passed on. The follow tests move one node and read where the action puts another, working from
// the window size and an optional world rectangle. An action has to be started before it is
// stepped, and the first step of an interval action counts as time zero.
class WrapperTest : public ActionFixture {
protected:
    // Recording actions hold a pointer to this, so it has to outlive their last call. GoogleTest
    // builds a new fixture for each test, so the log starts empty.
    EventLog log;
};

// ---------------------------------------------------------------------------
// Repeat forever

TEST_F(WrapperTest, RepeatForeverRestartsWithoutStopping) {
    RecInterval* inner = RecInterval::make("a", 1.0f, &log);
    VXRepeatForever* r = VXRepeatForever::actionWithAction(inner);
    r->startWithTarget(VXNode::node());
    // The first step gives progress 0 although 0.3 was passed. The fifth brings the time to 1.2,
    // which is capped at progress 1; the extra 0.2 is dropped, because the step made after the
    // restart is again a first step and leaves the elapsed time at 0.
    const struct {
        const char* log;  // what this step adds
        vxTime elapsed;
    } steps[] = {
        {"a:u0", 0.0f}, {"a:u0.3", 0.3f}, {"a:u0.6", 0.6f}, {"a:u0.9", 0.9f},
        // The cycle ends: progress 1, a restart (no stop) and progress 0.
        {"a:u1 a:start a:u0", 0.0f},
        {"a:u0.3", 0.3f},
    };
    EXPECT_EQ(log.str(), "a:start");
    for (const auto& s : steps) {
        // Cleared before each step, so the expected text covers that step alone.
        log.clear();
        r->step(0.3f);
        EXPECT_EQ(log.str(), s.log);
        EXPECT_NEAR(inner->elapsed(), s.elapsed, 1e-5f);
        EXPECT_FALSE(r->isDone());
    }
}

TEST_F(WrapperTest, RepeatForeverStaysWithTheManagerAndItsStopLeavesTheInnerAction) {
    VXNode* node = VXNode::node();
    VXMoveBy* move = VXMoveBy::actionWithDuration(0.5f, CGPointMake(10.0f, 0.0f));
    VXRepeatForever* r = VXRepeatForever::actionWithAction(move);
    manager()->addAction(r, node, false);
    // Uses up the first step, which counts as time zero, so that the ticks below are counted in
    // full.
    tick(0.0f);
    for (int i = 0; i < 20; ++i) tick(0.25f);
    EXPECT_EQ(running(node), 1u);
    // Each cycle starts from where the previous ended.
    EXPECT_GT(node->position().x, 50.0f);

    r->stop();
    EXPECT_EQ(r->target(), nullptr);
    // The stop clears only the wrapper's own target. The inner action is not stopped and still
    // points at the node, unlike under the speed wrapper, which passes the stop on.
    EXPECT_EQ(move->target(), node);
}

TEST_F(WrapperTest, SpeedScalesTheTimeStep) {
    RecInterval* inner = RecInterval::make("a", 1.0f, &log);
    VXSpeed* s = VXSpeed::actionWithAction(inner, 2.0f);
    s->startWithTarget(VXNode::node());
    s->step(0.25f);
    EXPECT_FALSE(s->isDone());
    s->step(0.25f);
    EXPECT_FALSE(s->isDone());
    s->step(0.25f);
    EXPECT_TRUE(s->isDone());
    // Twice the speed turns 0.25 into 0.5, so the inner action needs two counted steps for its one
    // second, plus the first at time zero.
    EXPECT_EQ(log.str(), "a:start a:u0 a:u0.5 a:u1");
    s->stop();
    EXPECT_EQ(log.str(), "a:start a:u0 a:u0.5 a:u1 a:stop");
    EXPECT_EQ(inner->target(), nullptr);
}

TEST_F(WrapperTest, SpeedThroughTheManagerAndAFactorOfZero) {
    VXNode* node = VXNode::node();
    VXSpeed* fast = VXSpeed::actionWithAction(VXMoveBy::actionWithDuration(1.0f, CGPointMake(100.0f, 0.0f)), 4.0f);
    manager()->addAction(fast, node, false);
    // Counts as time zero despite its length. Each tick of 0.125 then passes 0.5 to the move, so
    // two of them finish it.
    tick(0.1f);
    tick(0.125f);
    EXPECT_FLOAT_EQ(node->position().x, 50.0f);
    tick(0.125f);
    EXPECT_FLOAT_EQ(node->position().x, 100.0f);
    EXPECT_EQ(running(node), 0u);

    VXNode* still = VXNode::node();
    // With a factor of 0 the inner action is stepped by zero time, so it never finishes and the
    // manager keeps it.
    VXSpeed* stopped = VXSpeed::actionWithAction(VXMoveBy::actionWithDuration(1.0f, CGPointMake(100.0f, 0.0f)), 0.0f);
    manager()->addAction(stopped, still, false);
    for (int i = 0; i < 10; ++i) tick(1.0f);
    EXPECT_EQ(running(still), 1u);
    EXPECT_FLOAT_EQ(still->position().x, 0.0f);
    // The factor can be changed during a run and applies from the next step. One full second is
    // enough here because the inner action's first step was already used up.
    stopped->setSpeed(1.0f);
    tick(1.0f);
    EXPECT_EQ(running(still), 0u);
}

TEST_F(WrapperTest, WrappersReverseAndCopyTheirInnerAction) {
    VXSpeed* s = VXSpeed::actionWithAction(VXMoveBy::actionWithDuration(1.0f, CGPointMake(3.0f, 4.0f)), 1.5f);
    s->setTag(9);
    VXSpeed* back = s->reverse();
    ASSERT_NE(back, nullptr);
    // The reverse keeps the factor and reverses only the wrapped action, giving a move of (-3,
    // -4).
    EXPECT_FLOAT_EQ(back->speed(), 1.5f);
    auto* innerBack = dynamic_cast<VXMoveBy*>(back->innerAction());
    ASSERT_NE(innerBack, nullptr);
    EXPECT_TRUE(pointNear(innerBack->delta(), CGPointMake(-3.0f, -4.0f)));

    VXRef<VXSpeed> copy = VXRef<VXSpeed>::adopt(static_cast<VXSpeed*>(s->copy()));
    // A copied wrapper starts with the default tag of -1, not with the 9 set above; a copied
    // follow does keep its tag.
    EXPECT_EQ(copy->tag(), -1);
    EXPECT_FLOAT_EQ(copy->speed(), 1.5f);
    // The inner action is copied as well. Sharing it would make both wrappers advance the same
    // elapsed time and the same target.
    EXPECT_NE(copy->innerAction(), s->innerAction());
    EXPECT_EQ(copy->innerAction()->className(), "VXMoveBy");

    VXRepeatForever* r = VXRepeatForever::actionWithAction(VXRotateBy::actionWithDuration(1.0f, 30.0f));
    r->setTag(4);
    VXRepeatForever* rBack = r->reverse();
    ASSERT_NE(rBack, nullptr);
    auto* rotBack = dynamic_cast<VXRotateBy*>(rBack->innerAction());
    ASSERT_NE(rotBack, nullptr);
    EXPECT_FLOAT_EQ(rotBack->angle(), -30.0f);
    VXRef<VXRepeatForever> rCopy = VXRef<VXRepeatForever>::adopt(static_cast<VXRepeatForever*>(r->copy()));
    EXPECT_EQ(rCopy->tag(), -1);
    EXPECT_NE(rCopy->innerAction(), r->innerAction());

    // Around an action that cannot be reversed, there is no reverse.
    VXRepeatForever* moveTo = VXRepeatForever::actionWithAction(VXMoveTo::actionWithDuration(1.0f, CGPointMake(0, 0)));
    // A move to an absolute point has no opposite, and the wrapper passes the request straight on,
    // so the inner action's assertion surfaces here.
    EXPECT_VXASSERT(moveTo->reverse(), "VXIntervalAction: reverse not implemented.");
}

// With no inner action, the calls must pass without touching a null pointer. The two wrappers
// answer isDone() differently: repeat-forever is never done, while speed is done at once and so
// would not stay in the manager.
TEST_F(WrapperTest, WrappersAroundNothingDoNothing) {
    VXNode* node = VXNode::node();
    VXRepeatForever* r = VXRepeatForever::actionWithAction(nullptr);
    r->startWithTarget(node);
    r->step(1.0f);
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->reverse(), nullptr);
    VXSpeed* s = VXSpeed::actionWithAction(nullptr, 1.0f);
    s->startWithTarget(node);
    s->step(1.0f);
    EXPECT_TRUE(s->isDone());
    s->stop();
    EXPECT_EQ(s->reverse(), nullptr);
}

// ---------------------------------------------------------------------------
// Follow

struct FollowCase {
    const char* name;
    bool withRect;
    CGRect rect;
    // The limits of the target's position, not of the followed node: x is kept between left and
    // right, y between bottom and top.
    float left, right, top, bottom;
    bool fullyCovered;
    // Followed node positions and where the target ends up.
    std::vector<std::pair<CGPoint, CGPoint>> moves;
};

TEST_F(WrapperTest, FollowClampsInsideTheWorld) {
    const CGPoint untouched = CGPointMake(7.0f, -7.0f);
    // The target goes to half the window minus the followed position: (240, 160) - (1000, 50) =
    // (-760, 110). With a world, left is 480 minus its right edge, so 480 - 1000 = -520, and right
    // is minus its left edge; y works alike with 320. Where the world is narrower than the window
    // the two limits cross and are replaced by their mean, so a width of 300 gives (180 + 0) / 2 =
    // 90. Covered on both axes, the target is not moved.
    const FollowCase cases[] = {
        // All four boundaries 0: counted as covered, though without a
        // boundary that is not asked.
        {"no world", false, CGRectZero, 0, 0, 0, 0, true,
         {{{1000, 50}, {-760, 110}}, {{240, 160}, {0, 0}}, {{-100, -100}, {340, 260}}}},
        {"a wide world", true, CGRectMake(0, 0, 1000, 320), -520, 0, 0, 0, false,
         {{{1000, 50}, {-520, 0}}, {{100, 50}, {0, 0}}, {{500, 160}, {-260, 0}}}},
        {"a world larger both ways", true, CGRectMake(-100, -50, 2000, 1000), -1420, 100, 50, -630, false,
         {{{0, 0}, {100, 50}}, {{1000, 500}, {-760, -340}}, {{5000, 5000}, {-1420, -630}}}},
        {"narrower than the window", true, CGRectMake(0, 0, 300, 1000), 90, 90, 0, -680, false,
         {{{1000, 50}, {90, 0}}, {{-1000, 700}, {90, -540}}}},
        {"smaller than the window", true, CGRectMake(0, 0, 200, 100), 140, 140, 110, 110, true,
         {{{1000, 50}, untouched}, {{0, 0}, untouched}}},
        {"the window's size", true, CGRectMake(0, 0, 480, 320), 0, 0, 0, 0, true, {{{1000, 50}, untouched}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VXNode* followed = VXNode::node();
        VXNode* layer = VXNode::node();
        // An unusual position, so that the covered rows can tell a target left alone from one
        // moved to the origin or to a limit.
        layer->setPosition(untouched);
        VXFollow* f = c.withRect ? VXFollow::actionWithTarget(followed, c.rect) : VXFollow::actionWithTarget(followed);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->boundarySet(), c.withRect);
        EXPECT_TRUE(pointNear(f->fullScreenSize(), CGPointMake(480, 320)));
        EXPECT_TRUE(pointNear(f->halfScreenSize(), CGPointMake(240, 160)));
        EXPECT_FLOAT_EQ(f->leftBoundary(), c.left);
        EXPECT_FLOAT_EQ(f->rightBoundary(), c.right);
        EXPECT_FLOAT_EQ(f->topBoundary(), c.top);
        EXPECT_FLOAT_EQ(f->bottomBoundary(), c.bottom);
        EXPECT_EQ(f->boundaryFullyCovered(), c.fullyCovered);
        f->startWithTarget(layer);
        for (const auto& [at, expected] : c.moves) {
            followed->setPosition(at);
            // The followed node has not entered a scene, so isDone() would be true here, yet
            // step() still moves the layer. The check for the end is left to whoever drives the
            // action.
            f->step(0.1f);
            EXPECT_TRUE(pointNear(layer->position(), expected))
                << "followed at (" << at.x << ", " << at.y << "): (" << layer->position().x << ", "
                << layer->position().y << ")";
        }
    }
}

TEST_F(WrapperTest, AFollowWithoutAWorldSwitchedToItsBoundaryMovesNothing) {
    VXNode* followed = VXNode::node();
    VXNode* layer = VXNode::node();
    VXFollow* f = VXFollow::actionWithTarget(followed);
    f->startWithTarget(layer);
    followed->setPosition(CGPointMake(1000, 50));
    f->step(0.1f);
    EXPECT_TRUE(pointNear(layer->position(), CGPointMake(-760, 110)));
    // Without a world all four limits are 0, which counts as fully covered, so turning the
    // boundary on freezes the layer at its last position instead of pulling it to the origin.
    f->setBoundarySet(true);
    for (const CGPoint at : {CGPointMake(0, 0), CGPointMake(300, -20)}) {
        followed->setPosition(at);
        f->step(0.1f);
        EXPECT_TRUE(pointNear(layer->position(), CGPointMake(-760, 110)))
            << "(" << layer->position().x << ", " << layer->position().y << ")";
    }
    // Switched off again, it follows.
    f->setBoundarySet(false);
    f->step(0.1f);
    // The followed node is still at (300, -20) from the loop: 240 - 300 = -60 and 160 + 20 = 180.
    EXPECT_TRUE(pointNear(layer->position(), CGPointMake(-60, 180)));
}

TEST_F(WrapperTest, FollowReadsTheWindowSizeWhenMade) {
    VXFollow::setWinSizeSource([] { return CGSizeMake(1024.0f, 768.0f); });
    VXNode* followed = VXNode::node();
    VXFollow* f = VXFollow::actionWithTarget(followed, CGRectMake(0, 0, 2048, 768));
    // Changed before any value is read, to show that the follow took the size when it was made.
    // The limit below is 1024 - 2048 = -1024 and the later x is 512 - 600 = -88, both from the
    // first size.
    VXFollow::setWinSizeSource([] { return CGSizeMake(480.0f, 320.0f); });
    EXPECT_TRUE(pointNear(f->halfScreenSize(), CGPointMake(512, 384)));
    EXPECT_FLOAT_EQ(f->leftBoundary(), -1024.0f);
    VXNode* layer = VXNode::node();
    f->startWithTarget(layer);
    followed->setPosition(CGPointMake(600, 384));
    f->step(0.0f);
    EXPECT_TRUE(pointNear(layer->position(), CGPointMake(-88, 0)));

}

// A director whose window has a chosen size.
class SizedDirector : public VXDirector {
public:
    // The cast gives null if the shared director is of another class, so any existing one has to
    // be reset before this is called.
    static SizedDirector* shared() { return dynamic_cast<SizedDirector*>(sharedDirectorOfClass<SizedDirector>()); }
    CGSize winSize() override { return size; }
    CGSize size = CGSizeMake(568.0f, 320.0f);
};

TEST_F(WrapperTest, WithoutAnInstalledSourceTheDirectorsWindowCounts) {
    // Removes the installed source, which makes the window size come from the shared director.
    VXFollow::setWinSizeSource(nullptr);
    {
        VXLogCapture quiet;  // the director logs when it is made and released
        VXDirector::resetSharedDirectorForTesting();
        ASSERT_NE(SizedDirector::shared(), nullptr);
    }
    EXPECT_TRUE(CGSizeEqualToSize(VXFollow::winSize(), CGSizeMake(568.0f, 320.0f)));
    VXFollow* f = VXFollow::actionWithTarget(VXNode::node());
    EXPECT_TRUE(pointNear(f->halfScreenSize(), CGPointMake(284.0f, 160.0f)));
    VXLogCapture quiet;
    // The shared director outlives the test, so it is released here; otherwise later tests would
    // find this class and its window size.
    VXDirector::resetSharedDirectorForTesting();
}

TEST_F(WrapperTest, FollowIsDoneWhenTheFollowedNodeLeavesTheRunningScene) {
    VXNode* followed = VXNode::node();
    VXNode* layer = VXNode::node();
    VXFollow* f = VXFollow::actionWithTarget(followed);
    EXPECT_TRUE(f->isDone());  // not running yet
    // Entering makes the node count as running, which is what isDone() asks about.
    followed->onEnter();
    EXPECT_FALSE(f->isDone());

    manager()->addAction(f, layer, false);
    followed->setPosition(CGPointMake(300, 200));
    tick(0.1f);
    // One tick is enough: a follow has no duration and no first step at time zero, so it moves the
    // layer at once, to 240 - 300 and 160 - 200.
    EXPECT_TRUE(pointNear(layer->position(), CGPointMake(-60, -40)));
    EXPECT_EQ(running(layer), 1u);
    followed->onExit();
    followed->setPosition(CGPointMake(0, 0));
    tick(0.1f);
    EXPECT_EQ(running(layer), 0u);  // stopped and dropped at the first step after
    EXPECT_EQ(f->target(), nullptr);
}

TEST_F(WrapperTest, ACopiedFollowFollowsTheSameNode) {
    VXNode* followed = VXNode::node();
    followed->onEnter();
    VXFollow* f = VXFollow::actionWithTarget(followed, CGRectMake(0, 0, 1000, 320));
    f->setTag(12);
    VXRef<VXFollow> copy = VXRef<VXFollow>::adopt(static_cast<VXFollow*>(f->copy()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->followedNode(), followed);
    EXPECT_EQ(copy->tag(), 12);
    // The copy takes over the followed node, the limits and the tag, but not a target, so it has
    // to be started on its own.
    EXPECT_EQ(copy->target(), nullptr);
    EXPECT_TRUE(copy->boundarySet());
    EXPECT_FALSE(copy->boundaryFullyCovered());
    EXPECT_FLOAT_EQ(copy->leftBoundary(), -520.0f);
    EXPECT_FALSE(copy->isDone());

    VXNode* a = VXNode::node();
    VXNode* b = VXNode::node();
    f->startWithTarget(a);
    copy->startWithTarget(b);
    followed->setPosition(CGPointMake(700, 10));
    f->step(0.1f);
    copy->step(0.1f);
    // x is 240 - 700 = -460, inside the limits of -520 and 0. y would be 150 but is held at 0, as
    // the world is just as high as the window.
    EXPECT_TRUE(pointNear(a->position(), CGPointMake(-460, 0)));
    EXPECT_TRUE(pointNear(b->position(), a->position()));
    followed->onExit();
}

TEST_F(WrapperTest, AFollowOfNothingIsDoneAtOnce) {
    VXNode* layer = VXNode::node();
    layer->setPosition(CGPointMake(1, 2));
    VXFollow* f = VXFollow::actionWithTarget(nullptr);
    ASSERT_NE(f, nullptr);
    // Without a followed node there is nothing to wait for, so the action reports its end even
    // before it is started.
    EXPECT_TRUE(f->isDone());
    f->startWithTarget(layer);
    f->step(0.1f);
    // The step must return without reading the missing node, and must leave the layer where it
    // was.
    EXPECT_TRUE(pointNear(layer->position(), CGPointMake(1, 2)));
    VXRef<VXFollow> copy = VXRef<VXFollow>::adopt(static_cast<VXFollow*>(f->copy()));
    EXPECT_TRUE(copy->isDone());
    manager()->addAction(f, layer, false);
    tick(0.1f);
    EXPECT_EQ(running(layer), 0u);
}

TEST_F(WrapperTest, FollowHoldsTheFollowedNode) {
    VXNode* followed = VXNode::node();
    uint32_t before = followed->retainCount();
    {
        // Made with new and adopted, so this reference is the one that keeps the follow alive and
        // the end of the block destroys it at once. The followed node's count must then fall back
        // to what it was.
        VXRef<VXFollow> f = VXRef<VXFollow>::adopt(new VXFollow);
        f->initWithTarget(followed);
        EXPECT_EQ(followed->retainCount(), before + 1);
    }
    EXPECT_EQ(followed->retainCount(), before);
}

}  // namespace
