// The action base, the finite-time action and the closure operations.
#include <gtest/gtest.h>

#include "nodeFixture.h"

// Static counters need exactly one definition in a program. Other test files read
// ProbeAction::live as well, so a second definition there would clash with this one.
int ProbeAction::live = 0;
int RecNode::live = 0;

namespace {

class ActionBaseTest : public NodeFixture {};

TEST_F(ActionBaseTest, FreshActionHasNoTargetAndTagMinusOne) {
    VXAction* a = VXAction::action();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->target(), nullptr);
    EXPECT_EQ(a->originalTarget(), nullptr);
    EXPECT_EQ(a->tag(), -1);
    // The base action counts as done even before a start, which is why a plain action lasts for a
    // single step once the manager runs it.
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(a->description(), vxFormat("<VXAction = %08X | Tag = -1>", vxAddr(a)));
    a->setTag(7);
    EXPECT_EQ(a->description(), vxFormat("<VXAction = %08X | Tag = 7>", vxAddr(a)));
}

TEST_F(ActionBaseTest, StopForgetsTheTargetButKeepsTheOriginal) {
    VXAction* a = VXAction::action();
    VXNode* n = VXNode::node();
    a->startWithTarget(n);
    EXPECT_EQ(a->target(), n);
    EXPECT_EQ(a->originalTarget(), n);
    a->stop();
    EXPECT_EQ(a->target(), nullptr);
    EXPECT_EQ(a->originalTarget(), n);
    // It can be started again, on another target.
    VXNode* m = VXNode::node();
    // Replaces both pointers: the original target is that of the latest start, not of the first.
    a->startWithTarget(m);
    EXPECT_EQ(a->target(), m);
    EXPECT_EQ(a->originalTarget(), m);
}

TEST_F(ActionBaseTest, BaseOperationsToOverrideOnlyLog) {
    VXLogCapture log;
    VXAction* a = VXAction::action();
    a->step(0.1f);
    a->update(0.5f);
    VXFiniteTimeAction* f = VXFiniteTimeAction::action();
    // The plain finite-time action logs and returns null, where the interval actions refuse a
    // reverse with an assertion.
    EXPECT_EQ(f->reverse(), nullptr);
    // Compares the whole list, so an extra line or another order fails too.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[Action step]. override me", "[Action update]. override me",
                                                   "vexel: FiniteTimeAction#reverse: Implement me"}));
}

TEST_F(ActionBaseTest, CopyIsOfTheSameClassWithTheTagAndNoTarget) {
    VXAction* a = VXAction::action();
    a->setTag(42);
    // Started first, so that the null targets of the copy show they were not carried over.
    a->startWithTarget(VXNode::node());
    // copy() hands its caller a reference. adopt takes it over without another retain, hence the
    // count of 1 below.
    VXRef<VXObject> c = VXRef<VXObject>::adopt(a->copy());
    auto* copy = dynamic_cast<VXAction*>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->className(), "VXAction");
    EXPECT_EQ(copy->tag(), 42);
    EXPECT_EQ(copy->target(), nullptr);
    EXPECT_EQ(copy->originalTarget(), nullptr);
    EXPECT_EQ(copy->retainCount(), 1u);

    VXFiniteTimeAction* f = VXFiniteTimeAction::action();
    EXPECT_EQ(f->duration(), 0.0f);
    f->setDuration(2.5f);
    f->setTag(3);
    VXRef<VXObject> fc = VXRef<VXObject>::adopt(f->copy());
    auto* fcopy = dynamic_cast<VXFiniteTimeAction*>(fc.get());
    ASSERT_NE(fcopy, nullptr);
    EXPECT_EQ(fcopy->className(), "VXFiniteTimeAction");
    EXPECT_EQ(fcopy->tag(), 3);
}

// A subclass that forgot to make its own copy must not silently get a copy
// of the base class.
class Uncopyable : public VXAction {};

TEST_F(ActionBaseTest, CopyOfASubclassWithoutItsOwnCopyAsserts) {
    VXRef<Uncopyable> u = VXRef<Uncopyable>::adopt(new Uncopyable);
    u->init();
    // The message names the class the object really has, although the copy it inherits belongs to
    // the base.
    EXPECT_VXASSERT(u->copy(), "Uncopyable must override copy");
}

TEST_F(ActionBaseTest, PlainActionOnANodeLogsOnceIsDoneAtOnceAndIsDropped) {
    VXLogCapture log;
    VXNode* n = VXNode::node();
    n->onEnter();
    VXAction* a = VXAction::action();
    n->runAction(a);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    EXPECT_EQ(a->target(), n);
    tick();
    EXPECT_EQ(log.count("[Action step]. override me"), 1u);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(a->target(), nullptr);  // stopped
    tick();
    // Still 1 after a second tick: the action was dropped, not merely marked as done.
    EXPECT_EQ(log.count("[Action step]. override me"), 1u);
    n->onExit();
}

TEST_F(ActionBaseTest, ClosuresAnswerTheBlockOperations) {
    int plain = 0;
    VXObject* sender = nullptr;
    VXCallbackBlock* block = VXCallbackBlock::blockWithFunction([&] { ++plain; });
    VXCallbackBlock* withSender = VXCallbackBlock::blockWithSenderFunction([&](VXObject* s) { sender = s; });
    VXNode* item = VXNode::node();

    // The operation is fetched on its own and then applied to a target, so the same one serves any
    // closure.
    VXBlocksAdditions::callbackBlock()(block);
    EXPECT_EQ(plain, 1);
    // As a menu item does it: a copy of the closure is the target.
    VXRef<VXObject> target = VXRef<VXObject>::adopt(withSender->copy());
    VXSelSender op = VXBlocksAdditions::callbackBlockWithSender();
    EXPECT_EQ(op.name(), "vxCallbackBlockWithSender:");
    EXPECT_TRUE(op.isImplementedBy(target));
    op(target, item);
    EXPECT_EQ(sender, item);
    // Any other object answers them and does nothing.
    VXBlocksAdditions::callbackBlock()(item);
    // Goes through the same `op` that ran the closure above, so what happens depends on the object
    // it is given.
    op(item, item);
    EXPECT_EQ(plain, 1);
}

}  // namespace
