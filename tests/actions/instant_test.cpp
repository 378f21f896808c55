// Instant actions: show, hide, toggle, place, and the call-back family with
// operations by name and with closures.
#include <gtest/gtest.h>

#include "actionFixture.h"

using namespace actiontest;

namespace {

// Checks that an instant action does its work when it is started, not when it is stepped. Tests
// either call startWithTarget themselves or hand the action to the manager, whose addAction starts
// it at once, and then move time with tick. The call-back tests hang a receiver or a closure on an
// action and look at what it recorded: the log, the nodes, the senders, the data. The last ones
// release or remove an action from inside its own call-back and then go on using the state around
// it.
class InstantTest : public ActionFixture {
protected:
    EventLog log;
};

TEST_F(InstantTest, BaseHasNoDurationAndIsAlwaysDone) {
    VXActionInstant* a = VXActionInstant::action();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->duration(), 0.0f);  // exactly 0, not the interval's epsilon
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(a->tag(), -1);

    RecInstant* r = RecInstant::make("i", &log);
    r->startWithTarget(VXNode::node());
    // Step ignores the time given and updates an instant action with 1, so 0.25 shows up as u1.
    r->step(0.25f);
    EXPECT_EQ(log.str(), "i:start i:u1");
}

TEST_F(InstantTest, ShowTakesEffectInsideAddActionAndIsDroppedAfterTheNextFrame) {
    VXNode* node = VXNode::node();
    node->setVisible(false);
    manager()->addAction(VXShow::action(), node, false);
    EXPECT_TRUE(node->visible());
    EXPECT_EQ(running(node), 1u);
    tick(0.1f);
    EXPECT_EQ(running(node), 0u);
}

TEST_F(InstantTest, HideDelayShowThroughTheManager) {
    VXNode* node = VXNode::node();
    // The list folds to ((hide, delay), show) and lasts 0 + 1 + 0 = 1 s. The first tick counts as
    // 0, so the later ones reach 0.5, 0.9 and 1.1 s; the last is clamped to progress 1, where a
    // trailing instant part starts.
    manager()->addAction(
        VXSequence::actions({VXHide::action(), VXDelayTime::actionWithDuration(1.0f), VXShow::action()}), node, false);
    EXPECT_TRUE(node->visible());  // the sequence starts no part by itself
    tick(0.1f);                    // the first update: hidden
    EXPECT_FALSE(node->visible());
    tick(0.5f);
    EXPECT_FALSE(node->visible());
    tick(0.4f);
    EXPECT_FALSE(node->visible());
    tick(0.2f);  // the end
    EXPECT_TRUE(node->visible());
    EXPECT_EQ(running(node), 0u);
}

TEST_F(InstantTest, ToggleTwiceInASequenceLeavesTheVisibility) {
    for (bool visible : {true, false}) {
        VXNode* node = VXNode::node();
        node->setVisible(visible);
        VXFiniteTimeAction* s = VXSequence::actionOne(VXToggleVisibility::action(), VXToggleVisibility::action());
        s->startWithTarget(node);
        // Two instants have their split at 0, so this one update starts and ends the first toggle
        // and then starts the second: both flips happen here.
        s->update(0.0f);
        EXPECT_EQ(node->visible(), visible);

        // A single toggle must flip the node; without this check, a toggle that did nothing would
        // pass the one above.
        VXToggleVisibility* once = VXToggleVisibility::action();
        once->startWithTarget(node);
        EXPECT_EQ(node->visible(), !visible);
    }
}

TEST_F(InstantTest, PlaceAndItsReverse) {
    VXNode* node = VXNode::node();
    VXPlace* place = VXPlace::actionWithPosition(CGPointMake(12.0f, -3.0f));
    place->startWithTarget(node);
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(12.0f, -3.0f)));
    auto* back = dynamic_cast<VXPlace*>(place->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, place);
    // Moved away first, so that the check below passes only if the reverse places the node again.
    // The reverse is a new action with the same position, not a way back to where the node was.
    node->setPosition(CGPointMake(0.0f, 0.0f));
    back->startWithTarget(node);
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(12.0f, -3.0f)));
}

TEST_F(InstantTest, ShowAndHideReverseIntoEachOther) {
    EXPECT_EQ(VXShow::action()->reverse()->className(), "VXHide");
    EXPECT_EQ(VXHide::action()->reverse()->className(), "VXShow");
    EXPECT_EQ(VXToggleVisibility::action()->reverse()->className(), "VXToggleVisibility");
}

// ---------------------------------------------------------------------------
// Call-backs by name

TEST_F(InstantTest, CallFuncCallsTheOperationAtItsStart) {
    Receiver* r = Receiver::make(&log);
    VXNode* node = VXNode::node();
    VXCallFunc* f = VXCallFunc::actionWithTarget(r, vxSEL(Receiver, ping));
    EXPECT_EQ(f->targetCallback(), r);
    manager()->addAction(f, node, false);
    EXPECT_EQ(log.str(), "ping");
    tick(0.1f);
    EXPECT_EQ(log.str(), "ping");  // stepping calls nothing more
    EXPECT_EQ(running(node), 0u);
}

TEST_F(InstantTest, CallFuncNPassesTheNodeTheActionRunsOn) {
    Receiver* r = Receiver::make(&log);
    VXNode* a = VXNode::node();
    // Operation with a node.
    VXFiniteTimeAction* s = VXSequence::actionOne(VXDelayTime::actionWithDuration(0.5f),
                                                  VXCallFuncN::actionWithTarget(r, vxSEL(Receiver, withNode)));
    manager()->addAction(s, a, false);
    tick(0.1f);
    EXPECT_EQ(r->calls, 0);
    // The first tick counted as 0, so this one brings the elapsed time to 0.5 s, progress 1, and
    // the call-back part starts.
    tick(0.5f);
    ASSERT_EQ(r->nodes.size(), 1u);
    EXPECT_EQ(r->nodes[0], a);

    // Operation with a sender: the node as the sender.
    VXCallFuncN* n = VXCallFuncN::actionWithTarget(r, vxSEL(Receiver, withSender));
    n->startWithTarget(a);
    ASSERT_EQ(r->senders.size(), 1u);
    EXPECT_EQ(r->senders[0], static_cast<VXObject*>(a));
}

TEST_F(InstantTest, CallFuncNDPassesTheNodeAndTheData) {
    Receiver* r = Receiver::make(&log);
    VXNode* node = VXNode::node();
    int datum = 7;
    VXCallFuncND* f = VXCallFuncND::actionWithTarget(r, vxSEL(Receiver, withNodeData), &datum);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->callbackMethod(), vxSEL(Receiver, withNodeData));
    f->startWithTarget(node);
    ASSERT_EQ(r->nodes.size(), 1u);
    EXPECT_EQ(r->nodes[0], node);
    EXPECT_EQ(r->datas[0], &datum);
}

TEST_F(InstantTest, CallFuncNDRefusesAMissingOperationWhenMade) {
    EXPECT_VXASSERT(VXCallFuncND::actionWithTarget(Stranger::make(), vxSEL(Receiver, withNodeData), nullptr),
                    "Signature not found for selector - does it have the following form? -(void)name:(id)sender "
                    "data:(void*)data");
}

TEST_F(InstantTest, OtherCallFuncsRefuseAMissingOperationWhenTheyRun) {
    Stranger* s = Stranger::make();
    VXNode* node = VXNode::node();
    VXCallFunc* f = VXCallFunc::actionWithTarget(s, vxSEL(Receiver, ping));
    ASSERT_NE(f, nullptr);  // made without complaint
    // The message names the class of the callback object and the operation, with a colon when the
    // operation takes an argument, as in withNode: below.
    EXPECT_VXASSERT(f->startWithTarget(node), "VXCallFunc: the callback object Stranger does not implement ping");
    VXCallFuncN* n = VXCallFuncN::actionWithTarget(s, vxSEL(Receiver, withNode));
    EXPECT_VXASSERT(n->startWithTarget(node), "VXCallFuncN: the callback object Stranger does not implement withNode:");
    VXCallFuncO* o = VXCallFuncO::actionWithTarget(s, vxSEL(Receiver, withSender), node);
    EXPECT_VXASSERT(o->startWithTarget(node),
                    "VXCallFuncO: the callback object Stranger does not implement withSender:");
}

TEST_F(InstantTest, CallFuncOPassesItsObjectAndItsCopySharesIt) {
    Receiver* r = Receiver::make(&log);
    VXNode* argument = VXNode::node();
    uint32_t before = argument->retainCount();
    VXCallFuncO* f = VXCallFuncO::actionWithTarget(r, vxSEL(Receiver, withSender), argument);
    EXPECT_EQ(argument->retainCount(), before + 1);
    EXPECT_EQ(f->object(), argument);

    // The reference that copy() returns belongs to the caller; adopt takes it over without
    // retaining again, so clearing the VXRef below frees the copy and with it the copy's hold on
    // the argument.
    VXRef<VXCallFuncO> copy = VXRef<VXCallFuncO>::adopt(static_cast<VXCallFuncO*>(f->copy()));
    EXPECT_EQ(copy->object(), argument);
    EXPECT_EQ(copy->targetCallback(), r);
    EXPECT_EQ(argument->retainCount(), before + 2);

    copy->startWithTarget(VXNode::node());
    ASSERT_EQ(r->senders.size(), 1u);
    EXPECT_EQ(r->senders[0], static_cast<VXObject*>(argument));
    copy = nullptr;
    EXPECT_EQ(argument->retainCount(), before + 1);
}

TEST_F(InstantTest, CallbackObjectsAreHeldAndTheDatumIsNot) {
    Receiver* r = Receiver::make(&log);
    uint32_t before = r->retainCount();
    {
        VXRef<VXCallFunc> f = VXRef<VXCallFunc>::adopt(new VXCallFunc);
        f->initWithTarget(r, vxSEL(Receiver, ping));
        EXPECT_EQ(r->retainCount(), before + 1);
        Receiver* other = Receiver::make(nullptr);
        // Replacing the callback object releases the old one and retains the new: r is back at
        // before, and other has one reference from make and one from the action.
        f->setTargetCallback(other);
        EXPECT_EQ(r->retainCount(), before);
        EXPECT_EQ(other->retainCount(), 2u);
    }
    // The action has died with the block. It must release only the object it held last; a second
    // release of r would show here as before - 1.
    EXPECT_EQ(r->retainCount(), before);
}

TEST_F(InstantTest, CallFuncDescription) {
    Receiver* r = Receiver::make(&log);
    VXCallFunc* f = VXCallFunc::actionWithTarget(r, vxSEL(Receiver, ping));
    f->setTag(5);
    EXPECT_EQ(f->description(),
              vxFormat("<VXCallFunc = %08X | Tag = 5 | target = Receiver | selector = ping>", vxAddr(f)));
    VXCallFuncN* n = VXCallFuncN::actionWithTarget(r, vxSEL(Receiver, withNode));
    EXPECT_EQ(n->description(),
              vxFormat("<VXCallFuncN = %08X | Tag = -1 | target = Receiver | selector = withNode:>", vxAddr(n)));
}

// ---------------------------------------------------------------------------
// Closures

TEST_F(InstantTest, CallBlockInARepeatOfThreeRunsThreeTimes) {
    int runs = 0;
    VXNode* node = VXNode::node();
    VXRepeat* r = VXRepeat::actionWithAction(VXCallBlock::actionWithBlock([&runs] { ++runs; }), 3);
    manager()->addAction(r, node, false);
    // Starting the repeat already runs the closure once. The first tick counts as 0, the next two
    // each cross one boundary and run it again, and a fourth completes the count. The limit of 6
    // keeps a repeat that does not end from hanging the test.
    for (int i = 0; i < 6 && running(node) > 0; ++i) tick(0.1f);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(running(node), 0u);
}

TEST_F(InstantTest, CallBlockNGetsTheNodeAndCopiesKeepTheCallable) {
    std::vector<VXNode*> seen;
    VXCallBlockN* b = VXCallBlockN::actionWithBlock([&seen](VXNode* n) { seen.push_back(n); });
    VXNode* a = VXNode::node();
    VXNode* c = VXNode::node();
    b->startWithTarget(a);
    VXRef<VXCallBlockN> copy = VXRef<VXCallBlockN>::adopt(static_cast<VXCallBlockN*>(b->copy()));
    copy->startWithTarget(c);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], a);
    EXPECT_EQ(seen[1], c);
}

// A receiver whose operation lets go of the last reference to the action
// that calls it (and so, through the action, of itself).
class DroppingReceiver : public VXObject {
public:
    void drop() {
        // Spends the reference handed over through victim, and only once, since the pointer is
        // cleared right after. The writes that follow touch this object when nothing but the
        // running call may still hold it.
        if (victim) victim->release();
        victim = nullptr;
        ++calls;  // still alive: the action holds both for the call
    }
    VXObject* victim = nullptr;
    int calls = 0;
};

TEST_F(InstantTest, ACallBackMayDropItsOwnActionAndCallbackObject) {
    auto* r = new DroppingReceiver;
    auto* f = new VXCallFunc;
    ASSERT_TRUE(f->initWithTarget(r, vxSEL(DroppingReceiver, drop)));
    r->release();  // held by the action only
    r->victim = f;
    f->startWithTarget(VXNode::node());  // released inside; no use after free
}

TEST_F(InstantTest, AClosureMayDropItsOwnAction) {
    bool ran = false;
    auto* b = new VXCallBlock;
    // The closure holds b as a plain pointer, so it does not keep its own action alive. Writing
    // ran goes through a captured reference, so the closure itself must outlast the release.
    b->initWithBlock([b, &ran] {
        b->release();
        ran = true;  // the closure still exists
    });
    b->startWithTarget(VXNode::node());
    EXPECT_TRUE(ran);
}

TEST_F(InstantTest, ACallBackMayRemoveItsActionFromTheManager) {
    VXNode* node = VXNode::node();
    int runs = 0;
    auto* b = new VXCallBlock;
    b->initWithBlock([&runs, node] {
        VXActionManager::sharedManager()->removeAllActionsFromTarget(node);
        ++runs;
    });
    VXFiniteTimeAction* s = VXSequence::actionOne(VXDelayTime::actionWithDuration(0.1f), b);
    b->release();
    manager()->addAction(s, node, false);
    tick(0.1f);
    // 0.2 s of a 0.1 s delay is clamped to progress 1, so the closure runs here and removes the
    // sequence while the manager is in the middle of stepping it.
    tick(0.2f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(running(node), 0u);
    tick(0.2f);
    EXPECT_EQ(runs, 1);
}

}  // namespace
