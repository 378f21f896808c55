// The class of every action's copy and reverse, in one table: copies are
// new, unstarted actions of the receiver's own class (tag -1, except the
// follow, which carries its tag); reverses are of the class each action
// gives, or refused.
#include <gtest/gtest.h>

#include "actionFixture.h"

using namespace actiontest;

namespace {

class CopyReverseTest : public ActionFixture {};

// Serves twice: as the mark in the table for a reverse that must be refused, and as the exact
// assertion text expected then.
const char* const kRefused = "VXIntervalAction: reverse not implemented.";
// Tells the test to skip the reverse checks, which is different from expecting a refusal.
const char* const kNoReverse = "";  // actions without a reverse operation

struct CopyReverseCase {
    const char* cls;                      // the receiver's class, and its copy's
    // A function and not a finished action, so each action is made inside its own turn of the loop
    // and a failure there is reported under its class.
    std::function<VXAction*()> make;      // autoreleased
    const char* reverseClass;             // or kRefused / kNoReverse
    int copyTag;                          // the copy's tag when the receiver has tag 7
};

// The base action has no reverse, so the call goes through the classes that do; VXRepeatForever
// and VXSpeed are tried on their own. A null for an action that should have a reverse is caught by
// the caller. A class with a reverse outside these three needs a branch of its own.
VXObject* reverseOf(VXAction* a) {
    if (auto* f = dynamic_cast<VXFiniteTimeAction*>(a)) return f->reverse();
    if (auto* r = dynamic_cast<VXRepeatForever*>(a)) return r->reverse();
    if (auto* s = dynamic_cast<VXSpeed*>(a)) return s->reverse();
    return nullptr;
}

TEST_F(CopyReverseTest, EveryActionsCopyAndReverseClass) {
    EventLog log;
    Receiver* receiver = Receiver::make(&log);
    VXNode* followed = VXNode::node();
    // Makes a new move for each composite, so no two rows share a part.
    auto move = [] { return VXMoveBy::actionWithDuration(1.0f, CGPointMake(1, 2)); };
    const vxBezierConfig bezier{CGPointMake(1, 1), CGPointMake(0, 1), CGPointMake(1, 0)};

    // Many rows expect a reverse of the receiver's own class. The others are worth knowing: fade
    // in and fade out give each other, as do show and hide; VXReverseTime gives the class of the
    // action it wraps; and actions that go to an absolute value are refused, except VXJumpTo and
    // VXBezierTo. VXFollow is the one row whose copy keeps the tag. The lambdas that capture by
    // reference use locals of this test, so the table cannot move out of it as it stands.
    const CopyReverseCase cases[] = {
        // The interval base and the composites.
        {"VXActionInterval", [] { return VXActionInterval::actionWithDuration(1.0f); }, kRefused, -1},
        {"VXSequence", [&] { return VXSequence::actionOne(move(), VXRotateBy::actionWithDuration(1.0f, 5.0f)); },
         "VXSequence", -1},
        {"VXSpawn", [&] { return VXSpawn::actionOne(move(), VXRotateBy::actionWithDuration(2.0f, 5.0f)); }, "VXSpawn",
         -1},
        {"VXRepeat", [&] { return VXRepeat::actionWithAction(move(), 3); }, "VXRepeat", -1},
        {"VXReverseTime", [&] { return VXReverseTime::actionWithAction(move()); }, "VXMoveBy", -1},
        {"VXDelayTime", [] { return VXDelayTime::actionWithDuration(1.0f); }, "VXDelayTime", -1},
        // Motion and appearance.
        {"VXMoveTo", [] { return VXMoveTo::actionWithDuration(1.0f, CGPointMake(1, 2)); }, kRefused, -1},
        {"VXMoveBy", move, "VXMoveBy", -1},
        {"VXRotateTo", [] { return VXRotateTo::actionWithDuration(1.0f, 90.0f); }, kRefused, -1},
        {"VXRotateBy", [] { return VXRotateBy::actionWithDuration(1.0f, 90.0f); }, "VXRotateBy", -1},
        {"VXScaleTo", [] { return VXScaleTo::actionWithDuration(1.0f, 2.0f); }, kRefused, -1},
        {"VXScaleBy", [] { return VXScaleBy::actionWithDuration(1.0f, 2.0f, 4.0f); }, "VXScaleBy", -1},
        {"VXSkewTo", [] { return VXSkewTo::actionWithDuration(1.0f, 10.0f, 20.0f); }, kRefused, -1},
        {"VXSkewBy", [] { return VXSkewBy::actionWithDuration(1.0f, 10.0f, 20.0f); }, "VXSkewBy", -1},
        {"VXJumpBy", [] { return VXJumpBy::actionWithDuration(1.0f, CGPointMake(1, 2), 3.0f, 2); }, "VXJumpBy", -1},
        {"VXJumpTo", [] { return VXJumpTo::actionWithDuration(1.0f, CGPointMake(1, 2), 3.0f, 2); }, "VXJumpTo", -1},
        {"VXBezierBy", [&] { return VXBezierBy::actionWithDuration(1.0f, bezier); }, "VXBezierBy", -1},
        {"VXBezierTo", [&] { return VXBezierTo::actionWithDuration(1.0f, bezier); }, "VXBezierTo", -1},
        {"VXBlink", [] { return VXBlink::actionWithDuration(1.0f, 3); }, "VXBlink", -1},
        {"VXFadeIn", [] { return VXFadeIn::actionWithDuration(1.0f); }, "VXFadeOut", -1},
        {"VXFadeOut", [] { return VXFadeOut::actionWithDuration(1.0f); }, "VXFadeIn", -1},
        {"VXFadeTo", [] { return VXFadeTo::actionWithDuration(1.0f, 9); }, kRefused, -1},
        {"VXTintTo", [] { return VXTintTo::actionWithDuration(1.0f, 1, 2, 3); }, kRefused, -1},
        {"VXTintBy", [] { return VXTintBy::actionWithDuration(1.0f, 1, 2, 3); }, "VXTintBy", -1},
        // Instant actions and call-backs.
        {"VXActionInstant", [] { return VXActionInstant::action(); }, "VXActionInstant", -1},
        {"VXShow", [] { return VXShow::action(); }, "VXHide", -1},
        {"VXHide", [] { return VXHide::action(); }, "VXShow", -1},
        {"VXToggleVisibility", [] { return VXToggleVisibility::action(); }, "VXToggleVisibility", -1},
        {"VXPlace", [] { return VXPlace::actionWithPosition(CGPointMake(1, 2)); }, "VXPlace", -1},
        {"VXCallFunc", [&] { return VXCallFunc::actionWithTarget(receiver, vxSEL(Receiver, ping)); }, "VXCallFunc",
         -1},
        {"VXCallFuncN", [&] { return VXCallFuncN::actionWithTarget(receiver, vxSEL(Receiver, withNode)); },
         "VXCallFuncN", -1},
        {"VXCallFuncND",
         [&] { return VXCallFuncND::actionWithTarget(receiver, vxSEL(Receiver, withNodeData), nullptr); },
         "VXCallFuncND", -1},
        {"VXCallFuncO",
         [&] { return VXCallFuncO::actionWithTarget(receiver, vxSEL(Receiver, withSender), followed); },
         "VXCallFuncO", -1},
        {"VXCallBlock", [] { return VXCallBlock::actionWithBlock([] {}); }, "VXCallBlock", -1},
        {"VXCallBlockN", [] { return VXCallBlockN::actionWithBlock([](VXNode*) {}); }, "VXCallBlockN", -1},
        // Repeat forever, speed, follow.
        {"VXRepeatForever", [&] { return VXRepeatForever::actionWithAction(move()); }, "VXRepeatForever", -1},
        {"VXSpeed", [&] { return VXSpeed::actionWithAction(move(), 2.0f); }, "VXSpeed", -1},
        {"VXFollow", [&] { return VXFollow::actionWithTarget(followed); }, kNoReverse, 7},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        VXAction* a = c.make();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->className(), c.cls);
        // Any value but the default -1 will do: the copy's tag then tells whether it was carried
        // over or left at its default.
        a->setTag(7);
        // One kind of node has to serve every row, including the fades and tints, which work on
        // opacity and colour.
        VXNode* node = ColorNode::make();
        // Started before it is copied, so that the null targets and untouched clock checked below
        // belong to a fresh copy and not to a receiver that was never used.
        a->startWithTarget(node);

        // adopt takes over the reference copy() returns, so the copy is released at the end of
        // each turn.
        VXRef<VXObject> copy = VXRef<VXObject>::adopt(a->copy());
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), static_cast<VXObject*>(a));
        EXPECT_EQ(copy->className(), c.cls);
        EXPECT_EQ(copy->retainCount(), 1u);  // a new reference for the caller
        auto* copied = dynamic_cast<VXAction*>(copy.get());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->tag(), c.copyTag);
        EXPECT_EQ(copied->target(), nullptr);  // unstarted
        EXPECT_EQ(copied->originalTarget(), nullptr);
        if (auto* f = dynamic_cast<VXFiniteTimeAction*>(a)) {
            // The static cast relies on the class check above: a copy of the same class is a
            // finite-time action whenever the receiver is one.
            EXPECT_FLOAT_EQ(static_cast<VXFiniteTimeAction*>(copied)->duration(), f->duration());
        }
        if (auto* i = dynamic_cast<VXActionInterval*>(copied)) {
            // Start state, not progress, is what a copy gets: it will run from its beginning.
            EXPECT_TRUE(i->firstTick());
            EXPECT_EQ(i->elapsed(), 0.0f);
        }

        // Compared as strings because == on two char pointers would compare addresses.
        if (std::string(c.reverseClass) == kRefused) {
            // The assertion is raised inside reverseOf, so there is no result to look at on this
            // path.
            EXPECT_VXASSERT(reverseOf(a), kRefused);
        } else if (std::string(c.reverseClass) != kNoReverse) {
            VXObject* r = reverseOf(a);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->className(), c.reverseClass);
            EXPECT_NE(r, static_cast<VXObject*>(a));
            // Autoreleased: the pool holds the only reference.
            EXPECT_EQ(r->retainCount(), 1u);
            if (auto* rf = dynamic_cast<VXFiniteTimeAction*>(r)) {
                auto* f = dynamic_cast<VXFiniteTimeAction*>(a);
                // `f` is set here because in this table a finite-time reverse comes only from a
                // finite-time receiver. A reverse takes as long as the action it undoes.
                EXPECT_FLOAT_EQ(rf->duration(), f->duration());
                // The receiver carries 7, so -1 shows that the reverse is a newly built action and
                // not a changed copy.
                EXPECT_EQ(rf->tag(), -1);
            }
        }
        // Balances the start above before the loop moves on.
        a->stop();
    }
}

TEST_F(CopyReverseTest, CopiesKeepTheirParameters) {
    VXNode* node = VXNode::node();
    // The starting point for the jump further down, whose amount depends on where the node stands.
    node->setPosition(CGPointMake(10, 10));
    // Passes the caller's reference on to the pool, so the copies below need no release of their
    // own.
    auto copyOf = [](VXAction* a) { return a->copy()->autorelease(); };

    auto* moveTo = static_cast<VXMoveTo*>(copyOf(VXMoveTo::actionWithDuration(2.0f, CGPointMake(5, 6))));
    EXPECT_TRUE(pointNear(moveTo->endPosition(), CGPointMake(5, 6)));
    auto* rotateTo = static_cast<VXRotateTo*>(copyOf(VXRotateTo::actionWithDuration(2.0f, 33.0f)));
    EXPECT_FLOAT_EQ(rotateTo->dstAngle(), 33.0f);
    auto* scaleBy = static_cast<VXScaleBy*>(copyOf(VXScaleBy::actionWithDuration(2.0f, 3.0f, 4.0f)));
    EXPECT_FLOAT_EQ(scaleBy->endScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(scaleBy->endScaleY(), 4.0f);
    auto* blink = static_cast<VXBlink*>(copyOf(VXBlink::actionWithDuration(2.0f, 6)));
    EXPECT_EQ(blink->times(), 6u);
    auto* fadeTo = static_cast<VXFadeTo*>(copyOf(VXFadeTo::actionWithDuration(2.0f, 99)));
    EXPECT_EQ(fadeTo->toOpacity(), 99);
    auto* tintTo = static_cast<VXTintTo*>(copyOf(VXTintTo::actionWithDuration(2.0f, 1, 2, 3)));
    EXPECT_EQ(tintTo->to(), vxc3(1, 2, 3));
    auto* place = static_cast<VXPlace*>(copyOf(VXPlace::actionWithPosition(CGPointMake(8, 9))));
    EXPECT_TRUE(pointNear(place->position(), CGPointMake(8, 9)));

    // A jump-to copied after a start carries the amount its start computed.
    VXJumpTo* jumpTo = VXJumpTo::actionWithDuration(1.0f, CGPointMake(110, 10), 5.0f, 1);
    // From (10, 10) to (110, 10) leaves (100, 0) to travel. Without this start the amount would
    // not have been worked out yet.
    jumpTo->startWithTarget(node);
    auto* jumpCopy = static_cast<VXJumpTo*>(copyOf(jumpTo));
    EXPECT_TRUE(pointNear(jumpCopy->delta(), CGPointMake(100, 0)));

    // Composites copy their parts: new objects of the same classes.
    VXMoveBy* part = VXMoveBy::actionWithDuration(1.0f, CGPointMake(1, 0));
    VXRepeat* repeat = VXRepeat::actionWithAction(part, 4);
    auto* repeatCopy = static_cast<VXRepeat*>(copyOf(repeat));
    EXPECT_EQ(repeatCopy->times(), 4u);
    EXPECT_NE(repeatCopy->innerAction(), part);
    EXPECT_EQ(repeatCopy->innerAction()->className(), "VXMoveBy");
    VXSequence* seq = VXSequence::actionOne(part, VXDelayTime::actionWithDuration(1.0f));
    auto* seqCopy = static_cast<VXSequence*>(copyOf(seq));
    EXPECT_NE(seqCopy->first(), part);
    EXPECT_EQ(seqCopy->first()->className(), "VXMoveBy");
    EXPECT_EQ(seqCopy->second()->className(), "VXDelayTime");
    // Parts of 1 and 3 seconds make a spawn of 3. The shorter one is wrapped in a sequence that
    // waits out the missing 2 seconds, so one() is no longer the bare move.
    VXSpawn* spawn = VXSpawn::actionOne(part, VXDelayTime::actionWithDuration(3.0f));
    auto* spawnCopy = static_cast<VXSpawn*>(copyOf(spawn));
    EXPECT_FLOAT_EQ(spawnCopy->duration(), 3.0f);
    EXPECT_EQ(spawnCopy->one()->className(), "VXSequence");  // the padded part, copied
    EXPECT_FLOAT_EQ(spawnCopy->one()->duration(), 3.0f);
}

TEST_F(CopyReverseTest, SequenceAndRepeatReversesReverseTheirParts) {
    VXMoveBy* a = VXMoveBy::actionWithDuration(1.0f, CGPointMake(1, 0));
    VXRotateBy* b = VXRotateBy::actionWithDuration(2.0f, 10.0f);
    auto* seq = dynamic_cast<VXSequence*>(VXSequence::actionOne(a, b)->reverse());
    ASSERT_NE(seq, nullptr);
    // Undoing two steps means undoing the last one first: move by (1, 0) then rotate by 10 becomes
    // rotate by -10 then move by (-1, 0). The casts check the swapped order, the values the
    // reversed parts.
    auto* first = dynamic_cast<VXRotateBy*>(seq->first());
    auto* second = dynamic_cast<VXMoveBy*>(seq->second());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(first->angle(), -10.0f);
    EXPECT_TRUE(pointNear(second->delta(), CGPointMake(-1, 0)));

    // Keeps the number of rounds and reverses only the inner action. `a` can be used again because
    // reversing it above made a new object.
    auto* rep = dynamic_cast<VXRepeat*>(VXRepeat::actionWithAction(a, 5)->reverse());
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->times(), 5u);
    auto* inner = dynamic_cast<VXMoveBy*>(rep->innerAction());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(pointNear(inner->delta(), CGPointMake(-1, 0)));

    // A refused part refuses the whole.
    EXPECT_VXASSERT(VXSequence::actionOne(a, VXMoveTo::actionWithDuration(1.0f, CGPointMake(0, 0)))->reverse(),
                    kRefused);
}

// A subclass that does not make its own copy is caught instead of being
// copied as its base.
class LazyMove : public VXMoveBy {};

TEST_F(CopyReverseTest, ASubclassWithoutItsOwnCopyIsCaught) {
    auto* lazy = new LazyMove;
    // Set up by hand because the factory inherited from VXMoveBy would make a VXMoveBy, and the
    // class check would have nothing to catch.
    lazy->initWithDuration(1.0f, CGPointMake(1, 1));
    // Gives the reference from new to the pool, so the object is freed even though both calls
    // below are refused.
    lazy->autorelease();
    EXPECT_VXASSERT(lazy->copy(), "LazyMove must override copy");
    // The reverse is checked in the same way: inherited as it is, it would quietly give back a
    // VXMoveBy without whatever the subclass adds.
    EXPECT_VXASSERT(lazy->reverse(), "LazyMove must override reverse");
}

}  // namespace
