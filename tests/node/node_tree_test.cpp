// The node tree: children in z order, tags, the lifecycle passed down the
// tree, actions and timers that run only inside the running scene, removal
// with and without clean-up, and properties by name.
#include <gtest/gtest.h>

#include "nodeFixture.h"

namespace {

// Shared ground for the tree tests. Nodes made by make() write their hooks into the one log, so a
// joined log shows the order across several nodes at once; tests clear it between phases to check
// each phase alone. namesOf() shows the order in which a parent keeps its children.
class NodeTreeTest : public NodeFixture {
protected:
    RecNode* make(const std::string& name) { return RecNode::make(name, &log); }
    // A parent that never had a child has no array, which gives the same empty string as an
    // emptied one. The cast is unchecked, so this may only be used on parents whose children are
    // all RecNode or derived from it.
    static std::string namesOf(VXNode* parent) {
        std::string s;
        if (!parent->children()) return s;
        for (VXObject* o : *parent->children()) {
            if (!s.empty()) s += ' ';
            s += static_cast<RecNode*>(o)->name;
        }
        return s;
    }
    VXEventLog log;
};

TEST_F(NodeTreeTest, FreshNodeDefaults) {
    VXNode* n = VXNode::node();
    EXPECT_EQ(n->tag(), -1);
    EXPECT_EQ(n->zOrder(), 0);
    EXPECT_EQ(n->children(), nullptr);
    EXPECT_EQ(n->parent(), nullptr);
    EXPECT_FALSE(n->isRunning());
    EXPECT_TRUE(n->visible());
    EXPECT_EQ(n->userData(), nullptr);
    EXPECT_EQ(n->grid(), nullptr);
    EXPECT_EQ(n->rotation(), 0.0f);
    EXPECT_EQ(n->scale(), 1.0f);
    EXPECT_TRUE(n->isRelativeAnchorPoint());
    // The expected text is built from this node's own address, because that changes from run to
    // run.
    EXPECT_EQ(n->description(), vxFormat("<VXNode = %08X | Tag = -1>", vxAddr(n)));
}

// Insertion is stable: adding a(0), b(0), c(-1), d(2), e(0) puts c in front, keeps a, b, e in the
// order they were added, and leaves d last.
TEST_F(NodeTreeTest, ChildrenAreKeptInZOrderEqualZAfterTheEarlierOnes) {
    VXNode* p = make("p");
    RecNode* a = make("a");
    RecNode* b = make("b");
    RecNode* c = make("c");
    RecNode* d = make("d");
    RecNode* e = make("e");
    p->addChild(a, 0);
    // The array appears with the first child and has room for four. This must be read before the
    // fifth child is added, which no longer fits in that capacity.
    EXPECT_EQ(p->children()->capacity(), 4u);
    p->addChild(b, 0);
    p->addChild(c, -1);
    p->addChild(d, 2);
    p->addChild(e, 0);
    EXPECT_EQ(namesOf(p), "c a b e d");
    EXPECT_EQ(c->zOrder(), -1);
    EXPECT_EQ(d->zOrder(), 2);
    EXPECT_EQ(a->parent(), p);
    // The parent's array holds one reference to each child.
    EXPECT_EQ(a->retainCount(), 2u);

    // Reordering puts the child after the children that already have its z.
    p->reorderChild(c, 0);
    EXPECT_EQ(namesOf(p), "a b e c d");
    EXPECT_EQ(c->zOrder(), 0);
    p->reorderChild(d, -5);
    EXPECT_EQ(namesOf(p), "d a b e c");
    p->reorderChild(a, 10);
    EXPECT_EQ(namesOf(p), "d b e c a");
    // Moving a child within the array must neither lose nor add a reference. After a was moved,
    // its count is still two: the pool's and the array's.
    EXPECT_EQ(a->retainCount(), 2u);
}

TEST_F(NodeTreeTest, AddChildFormsReuseTheChildsZAndTag) {
    VXNode* p = make("p");
    RecNode* a = make("a");
    RecNode* b = make("b");
    a->setTag(3);
    p->addChild(a, 5);
    EXPECT_EQ(a->tag(), 3);
    EXPECT_EQ(a->zOrder(), 5);
    p->removeChild(a, true);
    // Added again elsewhere, its tag and z travel with it.
    VXNode* q = make("q");
    // This form sets both values on the child, so b gets z 7 and tag 9 whatever it had before.
    q->addChild(b, 7, 9);
    // No z is passed, so the 5 that a kept from its time under p decides its place: before b,
    // which has 7, although b was added first.
    q->addChild(a);
    EXPECT_EQ(namesOf(q), "a b");
    EXPECT_EQ(a->zOrder(), 5);
    EXPECT_EQ(a->tag(), 3);
    EXPECT_EQ(b->tag(), 9);
}

TEST_F(NodeTreeTest, MisuseAsserts) {
    VXNode* p = make("p");
    RecNode* a = make("a");
    EXPECT_VXASSERT(p->addChild(nullptr), "Argument must be non-nil");
    EXPECT_VXASSERT(p->addChild(nullptr, 1), "Argument must be non-nil");
    EXPECT_VXASSERT(p->addChild(nullptr, 1, 2), "Argument must be non-nil");
    p->addChild(a);
    // Even when the parent is the same node.
    EXPECT_VXASSERT(p->addChild(a), "child already added. It can't be added again");
    VXNode* q = make("q");
    EXPECT_VXASSERT(q->addChild(a, 1, 1), "child already added. It can't be added again");
    // The rejected calls must leave the tree as it was: p has a once, and a still belongs to p
    // rather than q.
    EXPECT_EQ(p->children()->count(), 1u);
    EXPECT_EQ(a->parent(), p);

    // A fresh node has tag -1, so a lookup by -1 would match any untagged child. The value is
    // therefore refused as an argument instead of being searched for.
    EXPECT_VXASSERT(p->getChildByTag(-1), "Invalid tag");
    EXPECT_VXASSERT(p->removeChildByTag(-1, true), "Invalid tag");
    EXPECT_VXASSERT(p->stopActionByTag(-1), "Invalid tag");
    EXPECT_VXASSERT(p->getActionByTag(-1), "Invalid tag");
    EXPECT_VXASSERT(p->reorderChild(nullptr, 1), "Child must be non-nil");
    EXPECT_VXASSERT(p->runAction(nullptr), "Argument must be non-nil");
    EXPECT_VXASSERT(p->schedule(VXSelTime()), "Argument must be non-nil");
    EXPECT_VXASSERT(p->schedule(vxSEL(RecNode, tick), -1.0f), "Arguemnt must be positive");
    // NaN compares false with everything, so a check that only refuses values below zero would let
    // it through. The condition has to demand a value that is zero or more.
    EXPECT_VXASSERT(p->schedule(vxSEL(RecNode, tick), std::nanf("")), "Arguemnt must be positive");
}

TEST_F(NodeTreeTest, ReorderingANodeThatIsNotAChildAssertsAndLeavesBothTreesIntact) {
    VXNode* p = make("p");
    VXNode* q = make("q");
    RecNode* a = make("a");
    RecNode* stranger = make("s");
    p->addChild(a);
    q->addChild(stranger);
    EXPECT_VXASSERT(p->reorderChild(stranger, 3), "Child must be a child of this node");
    EXPECT_EQ(namesOf(p), "a");
    EXPECT_EQ(namesOf(q), "s");
    EXPECT_EQ(stranger->parent(), q);
    EXPECT_EQ(stranger->zOrder(), 0);
    // A count of two, the pool's and q's array's, shows that the refused call took no reference of
    // its own and dropped none of q's.
    EXPECT_EQ(stranger->retainCount(), 2u);
    // A parentless node, and a node without children at all.
    RecNode* orphan = make("o");
    EXPECT_VXASSERT(p->reorderChild(orphan, 1), "Child must be a child of this node");
    EXPECT_VXASSERT(orphan->reorderChild(a, 1), "Child must be a child of this node");
    EXPECT_EQ(orphan->parent(), nullptr);
    EXPECT_EQ(orphan->retainCount(), 1u);
}

TEST_F(NodeTreeTest, TagsFindTheFirstInDrawingOrder) {
    VXNode* p = make("p");
    EXPECT_EQ(p->getChildByTag(1), nullptr);  // no children array yet
    RecNode* a = make("a");
    RecNode* b = make("b");
    RecNode* c = make("c");
    p->addChild(a, 1, 7);
    p->addChild(b, 0, 7);
    p->addChild(c, 2, 8);
    // Both a and b carry tag 7. The search walks the children array, where b with z 0 stands
    // before a with z 1, so b is found although a was added first.
    EXPECT_EQ(p->getChildByTag(7), b);
    EXPECT_EQ(p->getChildByTag(8), c);
    EXPECT_EQ(p->getChildByTag(9), nullptr);

    // The capture has to exist before the call whose output it collects. A tag that matches no
    // child is reported in the log only; there is no assert and the children stay.
    VXLogCapture logs;
    p->removeChildByTag(9, true);
    EXPECT_EQ(logs.lines, std::vector<std::string>{"vexel: removeChildByTag: child not found!"});
    EXPECT_EQ(namesOf(p), "b a c");
    // Only the first match goes. b is removed, while a, which has the same tag, remains.
    p->removeChildByTag(7, true);
    EXPECT_EQ(namesOf(p), "a c");
}

TEST_F(NodeTreeTest, RemovingWhatIsNotThereDoesNothing) {
    VXNode* p = make("p");
    RecNode* a = make("a");
    RecNode* b = make("b");
    p->removeChild(a, true);  // no children array
    p->removeChild(nullptr, true);
    p->addChild(a);
    p->removeChild(b, true);  // not a child
    b->removeFromParentAndCleanup(true);  // no parent
    p->removeAllChildrenWithCleanup(true);
    p->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(a->parent(), nullptr);
    // The emptied array stays.
    ASSERT_NE(p->children(), nullptr);
    EXPECT_EQ(p->children()->count(), 0u);
    // One entry proves two things: the second removal found nothing to clean up, and no exit was
    // sent, because p was never running.
    EXPECT_EQ(vxJoin(log), "a:cleanup");
}

TEST_F(NodeTreeTest, EnterExitAndCleanupReachTheTreeInOrder) {
    RecNode* root = make("root");
    RecNode* a = make("a");
    RecNode* a1 = make("a1");
    RecNode* b = make("b");
    root->addChild(a, 0);
    root->addChild(b, 1);
    a->addChild(a1);
    EXPECT_TRUE(log.empty());  // nothing until the root enters

    root->onEnter();
    // Hooks go depth first, parent before children and siblings in array order, so a1 comes
    // between a and b.
    EXPECT_EQ(vxJoin(log), "root:onEnter a:onEnter a1:onEnter b:onEnter");
    EXPECT_TRUE(root->isRunning() && a->isRunning() && a1->isRunning() && b->isRunning());
    log.clear();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ(vxJoin(log), "root:didFinish a:didFinish a1:didFinish b:didFinish");
    log.clear();

    // Joining a running tree enters at once, the whole subtree with it.
    RecNode* c = make("c");
    RecNode* c1 = make("c1");
    c->addChild(c1);
    root->addChild(c, 2);
    // The two hooks are two separate passes over the subtree: c and c1 have both entered before
    // either is told that the transition finished. Adding c1 to c earlier logged nothing, since c
    // was not running then.
    EXPECT_EQ(vxJoin(log), "c:onEnter c1:onEnter c:didFinish c1:didFinish");
    EXPECT_TRUE(c1->isRunning());
    log.clear();

    root->onExit();
    EXPECT_EQ(vxJoin(log), "root:onExit a:onExit a1:onExit b:onExit c:onExit c1:onExit");
    EXPECT_FALSE(root->isRunning() || a->isRunning() || a1->isRunning() || c1->isRunning());
    log.clear();
    // Exit and clean-up are independent passes. Leaving the scene logs no clean-up, so it has to
    // be asked for separately.
    root->cleanup();
    EXPECT_EQ(vxJoin(log), "root:cleanup a:cleanup a1:cleanup b:cleanup c:cleanup c1:cleanup");
}

// The node is inactive (not running) or running as it enters and exits:
// observed from the children's hooks.
class WatchNode : public RecNode {
public:
    // The parent's state is read before the base hook runs, so it is the state at the moment the
    // call arrives from the parent.
    void onEnter() override {
        parentRunningOnEnter = parent() && parent()->isRunning();
        RecNode::onEnter();
    }
    void onExit() override {
        parentRunningOnExit = parent() && parent()->isRunning();
        RecNode::onExit();
    }
    // Both flags start as true, the value the test does not expect, so a hook that is never called
    // makes the test fail instead of passing unnoticed.
    bool parentRunningOnEnter = true;
    bool parentRunningOnExit = true;
};

TEST_F(NodeTreeTest, ChildrenEnterBeforeTheParentRunsAndExitAfterItStopped) {
    VXNode* root = make("root");
    VXRef<WatchNode> w = VXRef<WatchNode>::adopt(new WatchNode);
    w->init();
    root->addChild(w);
    root->onEnter();
    EXPECT_FALSE(w->parentRunningOnEnter);
    root->onExit();
    EXPECT_FALSE(w->parentRunningOnExit);
    root->removeChild(w, true);
}

TEST_F(NodeTreeTest, RemovalFromARunningParentExitsAndCleansUpOnlyWhenAsked) {
    RecNode* root = make("root");
    root->onEnter();
    RecNode* a = make("a");
    RecNode* b = make("b");
    root->addChild(a);
    root->addChild(b);
    log.clear();
    root->removeChild(a, false);
    EXPECT_EQ(vxJoin(log), "a:onExit");
    EXPECT_EQ(a->parent(), nullptr);
    // With the array's reference gone, only the pool keeps the node alive. Code that wants to use
    // a removed child later must hold its own reference.
    EXPECT_EQ(a->retainCount(), 1u);  // the pool's
    log.clear();
    b->removeFromParentAndCleanup(true);
    EXPECT_EQ(vxJoin(log), "b:onExit b:cleanup");
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->retainCount(), 1u);  // the pool's
    log.clear();

    RecNode* c = make("c");
    RecNode* d = make("d");
    root->addChild(c);
    root->addChild(d);
    log.clear();
    root->removeAllChildrenWithCleanup(true);
    // Each child is finished before the next one is touched: c exits and is cleaned up, then d.
    // The hooks are not sent in two passes over all children.
    EXPECT_EQ(vxJoin(log), "c:onExit c:cleanup d:onExit d:cleanup");
    EXPECT_EQ(c->parent(), nullptr);
    root->onExit();
}

TEST_F(NodeTreeTest, DestroyingAParentClearsEachParentLinkBeforeReleasingChildren) {
    VXEventLog order;
    class Child : public VXNode {
    public:
        VXEventLog* log;
        std::string name;

    protected:
        // The destructor asks for the parent while the base part of the node still exists, so a
        // link that was not cleared beforehand shows up in the logged text.
        ~Child() override { log->push_back(name + (parent() ? ":dealloc with parent" : ":dealloc")); }
    };
    // These nodes come from plain new and never enter a pool, so every reference is counted by the
    // test itself and each release has an exact effect.
    VXNode* p = new VXNode;
    p->init();
    Child* a = new Child;
    a->init();
    a->log = &order;
    a->name = "a";
    Child* b = new Child;
    b->init();
    b->log = &order;
    b->name = "b";
    p->addChild(a);
    p->addChild(b);
    a->release();  // the array's reference is a's only one; b keeps ours too
    p->release();
    EXPECT_EQ(vxJoin(order), "a:dealloc");  // released by the array with its link already cleared
    // b outlives its parent through the test's reference. Its link must be null by now, or it
    // would point at a destroyed node.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->retainCount(), 1u);
    b->release();
    EXPECT_EQ(vxJoin(order), "a:dealloc b:dealloc");
}

TEST_F(NodeTreeTest, DestructionSendsNoCleanupAndNoExit) {
    {
        VXAutoreleasePool pool;
        RecNode* root = make("root");
        root->addChild(make("a"));
        root->onEnter();
        root->onExit();
        log.clear();
    }
    // The inner pool ended with the block and released both nodes. The root goes first in either
    // order of release, because its array holds a reference to a until the root itself is
    // destroyed. The log was cleared after the exit, so only destruction is seen here.
    EXPECT_EQ(vxJoin(log), "root:dealloc a:dealloc");
}

// ---------------------------------------------------------------------------
// Timers, per-frame updates and actions follow the running state.

TEST_F(NodeTreeTest, ActionsAndTimersWaitOutsideTheRunningSceneAndResumeOnEnter) {
    // Actions, timers and the per-frame update can be registered before the node runs, but they
    // start out paused. Entering resumes them and exiting pauses them again, without registering
    // anything anew.
    RecNode* n = make("n");
    ProbeAction* a = ProbeAction::probe("act", nullptr);
    n->runAction(a);
    n->schedule(vxSEL(RecNode, tick));
    n->scheduleUpdate();
    tick();
    tick();
    EXPECT_EQ(a->steps, 0);
    EXPECT_EQ(n->ticks, 0);
    EXPECT_EQ(n->updates, 0);

    n->onEnter();
    tick();
    // One tick gives exactly one step: the two ticks that passed before entering are not made up
    // for.
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(n->ticks, 1);
    EXPECT_EQ(n->updates, 1);

    n->onExit();
    tick();
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(n->ticks, 1);
    EXPECT_EQ(n->updates, 1);

    n->onEnter();
    tick();
    EXPECT_EQ(a->steps, 2);
    EXPECT_EQ(n->ticks, 2);
    EXPECT_EQ(n->updates, 2);

    // Clean-up removes them for good.
    n->onExit();
    n->cleanup();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    // Entering again tells removal from pausing. Had clean-up merely paused the registrations,
    // this call would bring them back.
    n->onEnter();
    tick();
    EXPECT_EQ(a->steps, 2);
    EXPECT_EQ(n->ticks, 2);
    EXPECT_EQ(n->updates, 2);
    n->onExit();
}

TEST_F(NodeTreeTest, ARunningNodeRegistersUnpausedAndTimersFireAtTheirInterval) {
    RecNode* n = make("n");
    n->onEnter();
    n->schedule(vxSEL(RecNode, tick), 0.5f);
    // With an interval of 0.5, the ticks bring the elapsed time to 0, 0.25, 0.5 and, after firing,
    // 0.25 again. That gives one call, which receives 0.5.
    for (int i = 0; i < 4; i++) tick(0.25f);  // the first tick only starts it
    EXPECT_EQ(n->tickDts, (std::vector<vxTime>{0.5f}));
    n->unschedule(vxSEL(RecNode, tick));
    // An empty selector is ignored here, whereas schedule() asserts on it.
    n->unschedule(VXSelTime());  // nothing
    tick(1.0f);
    EXPECT_EQ(n->ticks, 1);
    n->scheduleUpdateWithPriority(-3);
    tick();
    EXPECT_EQ(n->updates, 1);
    n->unscheduleUpdate();
    tick();
    EXPECT_EQ(n->updates, 1);
    n->onExit();
}

TEST_F(NodeTreeTest, ANodePausedWithNothingScheduledKeepsNoPausedMark) {
    // The game pauses a running subtree, then schedules a countdown on one of
    // its nodes: the countdown must run.
    RecNode* n = make("n");
    n->onEnter();
    n->pauseSchedulerAndActions();
    // The pause above had nothing registered to act on and left no trace. New registrations take
    // their state from the node, which is running, so this timer and the action below start at
    // once.
    n->schedule(vxSEL(RecNode, tick));
    ProbeAction* a = ProbeAction::probe("act", nullptr);
    n->runAction(a);
    tick();
    EXPECT_EQ(n->ticks, 1);
    EXPECT_EQ(a->steps, 1);
    EXPECT_FALSE(VXScheduler::sharedScheduler()->isTargetPaused(n));

    // What is already registered is paused, and stays so until resumed.
    n->pauseSchedulerAndActions();
    tick();
    EXPECT_EQ(n->ticks, 1);
    EXPECT_EQ(a->steps, 1);
    EXPECT_TRUE(n->isRunning());  // pausing does not touch the running state
    n->resumeSchedulerAndActions();
    tick();
    EXPECT_EQ(n->ticks, 2);
    EXPECT_EQ(a->steps, 2);
    n->onExit();
}

TEST_F(NodeTreeTest, PausingANodeDoesNotReachItsChildren) {
    RecNode* p = make("p");
    RecNode* c = make("c");
    p->addChild(c);
    p->onEnter();
    c->schedule(vxSEL(RecNode, tick));
    p->schedule(vxSEL(RecNode, tick));
    // The pause acts on this one target only. To stop a whole subtree, the call has to be made on
    // each of its nodes.
    p->pauseSchedulerAndActions();
    tick();
    EXPECT_EQ(p->ticks, 0);
    EXPECT_EQ(c->ticks, 1);
    p->onExit();
}

TEST_F(NodeTreeTest, RemovalWithoutCleanupKeepsActionsAndTimersForTheNextEnter) {
    RecNode* root = make("root");
    root->onEnter();
    RecNode* child = make("child");
    RecNode* grandchild = make("grandchild");
    child->addChild(grandchild);
    root->addChild(child);
    ProbeAction* a = ProbeAction::probe("a", nullptr);
    child->runAction(a);
    child->schedule(vxSEL(RecNode, tick));
    grandchild->schedule(vxSEL(RecNode, tick));
    tick();
    EXPECT_EQ(a->steps, 1);

    // This reference covers the time in which no parent holds the child. It is given back once the
    // array has its own again.
    child->retain();
    root->removeChild(child, false);
    // Removal made the subtree exit, so this tick reaches neither the child nor the grandchild,
    // yet the action is still registered with the child.
    tick();
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(child->ticks, 1);
    EXPECT_EQ(grandchild->ticks, 1);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    root->addChild(child);
    child->release();
    tick();
    EXPECT_EQ(a->steps, 2);
    EXPECT_EQ(child->ticks, 2);
    EXPECT_EQ(grandchild->ticks, 2);

    // With clean-up the whole subtree's actions and timers go.
    child->retain();
    root->removeChild(child, true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    root->addChild(child);
    child->release();
    // The grandchild's timer does not come back either, although only the child was removed
    // directly: clean-up went down the subtree.
    tick();
    EXPECT_EQ(a->steps, 2);
    EXPECT_EQ(child->ticks, 2);
    EXPECT_EQ(grandchild->ticks, 2);
    root->onExit();
}

TEST_F(NodeTreeTest, ActionHooksReachTheManager) {
    RecNode* n = make("n");
    n->onEnter();
    ProbeAction* a = ProbeAction::probe("a", nullptr);
    ProbeAction* b = ProbeAction::probe("b", nullptr);
    b->setTag(4);
    // The action passed in is returned, so a caller can create, start and keep it in one
    // expression.
    EXPECT_EQ(n->runAction(a), a);
    n->runAction(b);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(4), b);
    n->stopActionByTag(4);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    n->stopAction(a);
    n->stopAction(nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    n->runAction(a);
    n->stopAllActions();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    // Taking actions off by tag, by pointer or all together leaves their stop counters at zero, so
    // an action cannot rely on its stop hook to learn that it was removed.
    EXPECT_EQ(a->stops + b->stops, 0);
    n->onExit();
}

TEST_F(NodeTreeTest, AnActionMayRemoveItsNodeFromTheTreeDuringItsStep) {
    RecNode* root = make("root");
    // The drain below gives up the pool's references, and the root has no parent to hold it, so
    // the test needs its own.
    root->retain();
    root->onEnter();
    RecNode* n = make("n");
    root->addChild(n);
    ProbeAction* a = ProbeAction::probe("a", nullptr);
    // The node is reached through the action's target at the time of the step. Removing it with
    // clean-up also removes the very action that is being stepped.
    a->onStep = [](ProbeAction* self) { static_cast<VXNode*>(self->target())->removeFromParentAndCleanup(true); };
    n->runAction(a);
    // From here the node is no longer kept alive by the pool. The tick therefore removes it while
    // nothing in the test holds it, which is the case under test.
    drain();
    tick();
    EXPECT_EQ(root->children()->count(), 0u);
    EXPECT_EQ(RecNode::live, 1);  // only the root is left
    EXPECT_EQ(ProbeAction::live, 0);
    root->onExit();
    root->release();
}

// ---------------------------------------------------------------------------
// Absent objects and properties by name.

TEST_F(NodeTreeTest, CallsOnAbsentObjectsDoNothing) {
    VXNode* n = make("n");
    n->setGrid(nullptr);
    EXPECT_EQ(n->grid(), nullptr);
    n->removeFromParentAndCleanup(false);
    n->removeAllChildrenWithCleanup(true);
    n->stopAction(nullptr);
    n->stopAllActions();
    n->unscheduleAllSelectors();
    n->unscheduleUpdate();
    n->onExit();
    n->cleanup();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(n->nodeToWorldTransform().a, 1.0f);  // no parent to walk
    n->transformAncestors();                       // no parent: no GL call at all
}

TEST_F(NodeTreeTest, GridAndUserDataAreStoredAsTheyShouldBe) {
    VXNode* n = make("n");
    RecordingGrid* g = RecordingGrid::make(nullptr, false);
    n->setGrid(g);
    EXPECT_EQ(n->grid(), g);
    // Two references: the pool's and the node's. Replacing the grid below gives the node's one
    // back.
    EXPECT_EQ(g->retainCount(), 2u);
    RecordingGrid* h = RecordingGrid::make(nullptr, false);
    n->setGrid(h);
    EXPECT_EQ(g->retainCount(), 1u);
    // Setting the grid that is already set must leave the count at two. Dropping the old reference
    // first would be fatal if the node held the last one.
    n->setGrid(h);  // the same grid again
    EXPECT_EQ(h->retainCount(), 2u);
    int data = 0;
    n->setUserData(&data);
    EXPECT_EQ(n->userData(), &data);
}

TEST_F(NodeTreeTest, NumericPropertiesByName) {
    VXNode* n = make("n");
    struct KeyCase {
        const char* key;
        float value;
        // Reads the result through the typed getter, so a value written by name is checked apart
        // from the reader by name.
        std::function<float(VXNode*)> read;
    };
    const std::vector<KeyCase> cases = {
        {"rotation", 30.0f, [](VXNode* x) { return x->rotation(); }},
        {"scale", 2.0f, [](VXNode* x) { return x->scaleX() + x->scaleY(); }},
        {"scaleX", 3.0f, [](VXNode* x) { return x->scaleX(); }},
        {"scaleY", 4.0f, [](VXNode* x) { return x->scaleY(); }},
        {"skewX", 10.0f, [](VXNode* x) { return x->skewX(); }},
        {"skewY", 20.0f, [](VXNode* x) { return x->skewY(); }},
        {"vertexZ", 5.0f, [](VXNode* x) { return x->vertexZ(); }},
        {"position.x", 11.0f, [](VXNode* x) { return x->position().x; }},
        {"position.y", 12.0f, [](VXNode* x) { return x->position().y; }},
        {"positionInPixels.x", 13.0f, [](VXNode* x) { return x->positionInPixels().x; }},
        {"positionInPixels.y", 14.0f, [](VXNode* x) { return x->positionInPixels().y; }},
        {"contentSize.width", 40.0f, [](VXNode* x) { return x->contentSize().width; }},
        {"contentSize.height", 20.0f, [](VXNode* x) { return x->contentSize().height; }},
        {"anchorPoint.x", 0.5f, [](VXNode* x) { return x->anchorPointInPixels().x; }},
        {"anchorPoint.y", 0.25f, [](VXNode* x) { return x->anchorPointInPixels().y; }},
        {"tag", 7.9f, [](VXNode* x) { return static_cast<float>(x->tag()); }},
        {"visible", 0.0f, [](VXNode* x) { return x->visible() ? 1.0f : 0.0f; }},
    };
    // The cases share one node and run in order. Scale 2 reads as 2 + 2 = 4. The anchor reads in
    // pixels, 0.5 * 40 = 20 and 0.25 * 20 = 5, so the content size has to be set before it. Tag
    // 7.9 is cut to 7.
    const std::vector<float> expected = {30, 4, 3, 4, 10, 20, 5, 11, 12, 13, 14, 40, 20, 20, 5, 7, 0};
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].key);
        n->setValueForKey(cases[i].key, cases[i].value);
        EXPECT_FLOAT_EQ(cases[i].read(n), expected[i]);
        // The tag cannot give back the 7.9 it was set from, so it is left out. Reading the scale
        // by name is tried below, where the two scales differ.
        if (std::string(cases[i].key) != "scale" && std::string(cases[i].key) != "tag") {
            EXPECT_FLOAT_EQ(n->valueForKey(cases[i].key), cases[i].value);
        }
    }
    // Each position component leaves the other alone.
    EXPECT_FLOAT_EQ(n->position().x, 13.0f);
    // Integers from any float, without undefined conversions.
    n->setValueForKey("tag", std::nanf(""));
    EXPECT_EQ(n->tag(), 0);
    n->setValueForKey("tag", 1e20f);
    // Values beyond the int range are clamped to its ends, and NaN above became 0; a plain cast of
    // any of them would be undefined.
    EXPECT_EQ(n->tag(), 2147483647);
    n->setValueForKey("tag", -1e20f);
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int, so a
    // minus sign in front of it would give a wider type.
    EXPECT_EQ(n->tag(), -2147483647 - 1);
    // "scale" asserts when the two scales differ, as its reader does.
    EXPECT_VXASSERT(n->valueForKey("scale"), "VXNode#scale. ScaleX != ScaleY. Don't know which one to return");
    // The message names the class of the object, RecNode, although the call goes through a VXNode
    // pointer. An unknown key asserts both when writing and when reading.
    EXPECT_VXASSERT(n->setValueForKey("opacity", 1.0f), "RecNode has no numeric property named 'opacity'");
    EXPECT_VXASSERT(n->valueForKey("nothing"), "RecNode has no numeric property named 'nothing'");
}

}  // namespace
