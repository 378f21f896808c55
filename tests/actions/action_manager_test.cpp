// The action manager: starting, stepping, finishing, pausing, lookups, and
// the changes actions may make while they are stepped.
#include <gtest/gtest.h>

#include <map>

#include "nodeFixture.h"

namespace {

// Gives every test one log that all its probes write to, so the order of starts, steps and stops
// across several actions can be compared as a single string.
class ActionManagerTest : public NodeFixture {
protected:
    // Fetched anew on each call instead of being kept, because some tests purge the manager and a
    // stored pointer would then be stale.
    VXActionManager* mgr() { return VXActionManager::sharedManager(); }
    // With stepsToDone left at 0 the probe keeps running, which suits tests about order and
    // removal. With 2 it reports done after its second step.
    ProbeAction* probe(const std::string& name, int stepsToDone = 0) {
        return ProbeAction::probe(name, &log, stepsToDone);
    }
    // Only the steps, as the names of the actions stepped.
    std::string stepsOf(const VXEventLog& l) {
        // Starts, stops and done queries are skipped: "a:start a:step b:step" becomes "a b". Tests
        // can thus compare the stepping order without clearing the starts first.
        std::string s;
        for (const auto& e : l) {
            auto colon = e.find(":step");
            if (colon == std::string::npos) continue;
            if (!s.empty()) s += ' ';
            s += e.substr(0, colon);
        }
        return s;
    }
    VXEventLog log;
};

TEST_F(ActionManagerTest, SharedInstanceRegistersAtPriorityZeroAndRefusesASecond) {
    VXActionManager* m = mgr();
    EXPECT_EQ(m, VXActionManager::sharedManager());
    // The shared pointer and the scheduler's registration.
    EXPECT_EQ(m->retainCount(), 2u);
    EXPECT_VXASSERT(new VXActionManager, "Attempted to allocate a second instance of a singleton.");
    VXActionManager::purgeSharedManager();
    VXActionManager* again = VXActionManager::sharedManager();
    ASSERT_NE(again, nullptr);
    // Again 2: the manager made after the purge has registered itself with the scheduler anew.
    EXPECT_EQ(again->retainCount(), 2u);
}

TEST_F(ActionManagerTest, AddStartsAtOnceAndStepsFromTheNextUpdate) {
    VXNode* t = VXNode::node();
    ProbeAction* a = probe("a");
    mgr()->addAction(a, t, false);
    // No tick has run yet, so the start can only have come from inside addAction. The step count
    // below stays 0 until the first tick.
    EXPECT_EQ(vxJoin(log), "a:start");
    EXPECT_EQ(a->target(), t);
    EXPECT_EQ(a->steps, 0);
    tick(0.25f);
    EXPECT_EQ(a->steps, 1);
    EXPECT_FLOAT_EQ(a->lastDt, 0.25f);
    // The manager and its record hold the action and the target.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(t->retainCount(), 2u);
}

TEST_F(ActionManagerTest, StepsWithTheScaledTimeStep) {
    VXNode* t = VXNode::node();
    ProbeAction* a = probe("a");
    mgr()->addAction(a, t, false);
    // Set after the action was added, so the scale has to be applied at update time: 0.2 * 0.5
    // gives the 0.1 the step receives.
    VXScheduler::sharedScheduler()->setTimeScale(0.5f);
    tick(0.2f);
    EXPECT_FLOAT_EQ(a->lastDt, 0.1f);
}

TEST_F(ActionManagerTest, FinishedActionIsStoppedAndDroppedInTheSameUpdate) {
    VXNode* t = VXNode::node();
    ProbeAction* a = probe("a", 2);
    // Done queries and stops reach the log only when these flags are set; starts and steps are
    // logged without them.
    a->logDoneQueries = a->logStops = true;
    // Taken before the add, so the comparison at the end holds whatever other references exist:
    // each retain made for the run must have been given back.
    uint32_t actionRefs = a->retainCount(), targetRefs = t->retainCount();
    mgr()->addAction(a, t, false);
    tick();
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 1u);
    tick();
    // isDone is asked after each step, not before it. The first answer is no; the second is yes,
    // and the stop follows in the same update.
    EXPECT_EQ(vxJoin(log), "a:start a:step a:done? a:step a:done? a:stop");
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 0u);
    EXPECT_EQ(a->retainCount(), actionRefs);
    EXPECT_EQ(t->retainCount(), targetRefs);  // the record went with its last action
    EXPECT_EQ(a->target(), nullptr);
    EXPECT_EQ(a->originalTarget(), t);
}

TEST_F(ActionManagerTest, MisuseAsserts) {
    VXNode* t = VXNode::node();
    ProbeAction* a = probe("a");
    EXPECT_VXASSERT(mgr()->addAction(nullptr, t, false), "Argument action must be non-nil");
    EXPECT_VXASSERT(mgr()->addAction(a, nullptr, false), "Argument target must be non-nil");
    mgr()->addAction(a, t, false);
    EXPECT_VXASSERT(mgr()->addAction(a, t, false), "runAction: Action already running");
    // Still 1: the refused second add left no duplicate entry behind.
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 1u);
    // -1 is the tag an action has until it is given one, so it could not single out an action.
    EXPECT_VXASSERT(mgr()->removeActionByTag(-1, t), "Invalid tag");
    EXPECT_VXASSERT(mgr()->removeActionByTag(1, nullptr), "Target should be ! nil");
    EXPECT_VXASSERT(mgr()->getActionByTag(-1, t), "Invalid tag");
}

TEST_F(ActionManagerTest, LookupsAndRemovalsOfWhatIsNotThereDoNothing) {
    VXNode* t = VXNode::node();
    VXNode* other = VXNode::node();
    ProbeAction* a = probe("a");
    a->setTag(5);
    mgr()->removeAction(nullptr);
    mgr()->removeAction(a);  // never added
    mgr()->removeAllActionsFromTarget(nullptr);
    mgr()->removeAllActionsFromTarget(t);
    mgr()->pauseTarget(nullptr);
    mgr()->resumeTarget(nullptr);
    // The tag is set, but the search goes through the actions registered for the target and not
    // through the actions that exist.
    EXPECT_EQ(mgr()->getActionByTag(5, t), nullptr);
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 0u);
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(nullptr), 0u);

    mgr()->addAction(a, t, false);
    mgr()->removeActionByTag(9, t);  // no action carries it
    // Tags are looked up per target: 5 is in use under `t`, yet asking for it under `other`
    // removes nothing.
    mgr()->removeActionByTag(5, other);
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 1u);
    EXPECT_EQ(mgr()->getActionByTag(5, t), a);
    mgr()->removeActionByTag(5, t);
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 0u);
    // Removing never stops.
    EXPECT_EQ(a->stops, 0);
}

TEST_F(ActionManagerTest, TagLookupsFindTheFirstMatch) {
    VXNode* t = VXNode::node();
    ProbeAction* a = probe("a");
    ProbeAction* b = probe("b");
    ProbeAction* c = probe("c");
    a->setTag(1);
    b->setTag(2);
    // Shares its tag with `b`, so the order of adding decides which of the two is found.
    c->setTag(2);
    mgr()->addAction(a, t, false);
    mgr()->addAction(b, t, false);
    mgr()->addAction(c, t, false);
    EXPECT_EQ(mgr()->getActionByTag(2, t), b);
    // Takes out one match, not all: `b` goes, the next lookup finds `c`, and the count drops from
    // 3 to 2.
    mgr()->removeActionByTag(2, t);
    EXPECT_EQ(mgr()->getActionByTag(2, t), c);
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 2u);
    tick();
    EXPECT_EQ(stepsOf(log), "a c");
}

TEST_F(ActionManagerTest, RecordKeepsItsPausedFlagUntilItsLastActionGoes) {
    VXNode* t = VXNode::node();
    ProbeAction* first = probe("first");
    // The paused argument matters here because this add creates the target's record. For the next
    // add the record exists, and its false is ignored.
    mgr()->addAction(first, t, true);
    ProbeAction* second = probe("second");
    mgr()->addAction(second, t, false);  // the record stays paused
    tick();
    EXPECT_EQ(stepsOf(log), "");
    mgr()->resumeTarget(t);
    tick();
    // The log was not cleared, but the paused tick added no steps, so both names come from the
    // tick after the resume.
    EXPECT_EQ(stepsOf(log), "first second");

    // Once the last action is gone the paused state goes with the record.
    mgr()->pauseTarget(t);
    mgr()->removeAllActionsFromTarget(t);
    ProbeAction* third = probe("third");
    mgr()->addAction(third, t, false);
    log.clear();
    tick();
    EXPECT_EQ(stepsOf(log), "third");

    // Pausing a target without actions remembers nothing.
    VXNode* u = VXNode::node();
    mgr()->pauseTarget(u);
    mgr()->addAction(probe("u"), u, false);
    log.clear();
    tick();
    // `third` is still running on the other target. `u` is stepped at once because the pause
    // before its first action found no record to mark.
    EXPECT_EQ(stepsOf(log), "third u");
}

TEST_F(ActionManagerTest, TargetsAreSteppedInTheOrderTheirRecordsCame) {
    VXNode* a = VXNode::node();
    VXNode* b = VXNode::node();
    mgr()->addAction(probe("a1"), a, false);
    mgr()->addAction(probe("b1"), b, false);
    mgr()->addAction(probe("a2"), a, false);
    tick();
    // `a2` was added after `b1` but joins the record A already has, so it is stepped with A's
    // actions.
    EXPECT_EQ(stepsOf(log), "a1 a2 b1");
    // A loses its record and gets a new one: it now comes after B.
    mgr()->removeAllActionsFromTarget(a);
    mgr()->addAction(probe("a3"), a, false);
    log.clear();
    tick();
    EXPECT_EQ(stepsOf(log), "b1 a3");
}

TEST_F(ActionManagerTest, ManyActionsOnOneTargetGrowTheArray) {
    VXNode* t = VXNode::node();
    std::string expected;
    for (int i = 0; i < 9; i++) {
        std::string name = "x" + std::to_string(i);
        mgr()->addAction(probe(name), t, false);
        // Built along with the adds as "x0 x1 ... x8", so the check covers the order as well as
        // the number: growing the array must neither lose nor move an entry.
        expected += (i ? " " : "") + name;
    }
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 9u);
    tick();
    EXPECT_EQ(stepsOf(log), expected);
}

// A per-frame update at priority 0 registered before the manager came runs
// before the actions; one registered after runs after them.
class Updater : public VXObject {
public:
    void update(vxTime) override { log->push_back(name + ":update"); }
    std::string name;
    // Has to be set before the first tick, since update writes through it without a null test.
    VXEventLog* log = nullptr;
};

TEST_F(ActionManagerTest, ZeroPriorityUpdatesAroundTheManagerKeepTheirOrder) {
    VXRef<Updater> before = VXRef<Updater>::adopt(new Updater);
    VXRef<Updater> after = VXRef<Updater>::adopt(new Updater);
    before->name = "before";
    before->log = &log;
    after->name = "after";
    after->log = &log;
    // Scheduled before this test first calls mgr(), because that call brings the manager into
    // being and registers it. With a call to mgr() above this line, "before" would no longer come
    // first.
    VXScheduler::sharedScheduler()->scheduleUpdateForTarget(before, 0, false);
    mgr()->addAction(probe("a"), VXNode::node(), false);
    VXScheduler::sharedScheduler()->scheduleUpdateForTarget(after, 0, false);
    log.clear();
    tick();
    EXPECT_EQ(vxJoin(log), "before:update a:step after:update");
    // Both updaters point at this test's log, so they have to leave the scheduler before the log
    // goes.
    VXScheduler::sharedScheduler()->unscheduleUpdateForTarget(before);
    VXScheduler::sharedScheduler()->unscheduleUpdateForTarget(after);
}

// ---------------------------------------------------------------------------
// Changes made while an action is stepped. Targets A, B and C; every action
// is a probe named after its target. The hook runs once, in the first frame,
// inside the step of the action named in `hookOn`.

struct Bench {
    VXActionManager* mgr;
    std::map<std::string, VXNode*> targets;
    std::map<std::string, ProbeAction*> actions;
    VXEventLog* log;
    // Used for the initial actions and from within hooks, so late additions are found in `actions`
    // too. The target must be one of the names filled in by the test; for another, the map would
    // supply a null node, which addAction refuses.
    ProbeAction* add(const std::string& name, const std::string& target, int stepsToDone = 0) {
        ProbeAction* a = ProbeAction::probe(name, log, stepsToDone);
        actions[name] = a;
        mgr->addAction(a, targets[target], false);
        return a;
    }
};

struct StepCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> initial;  // action, target
    // Must be a name from `initial`, since the hook is attached before the first tick and the
    // pointer found is used at once.
    std::string hookOn;
    std::function<void(Bench&)> hook;
    // The names stepped, in order, in the frame in which the hook runs; frame2 shows the lasting
    // effect.
    std::string frame1;
    std::string frame2;
    // Targets left out of the map are not checked.
    std::map<std::string, uint32_t> countsAfter;  // running actions per target after frame 2
};

// A removal at or before the current action moves the rest down, and nobody may be skipped or
// stepped twice for it: when a2 removes a1, the frame is still "a1 a2 a3". What is added behind
// the current place is reached in the same frame ("a1 n"), what is added to a target already
// passed waits ("a1 b1", then "a1 n b1"). A target that pauses itself still finishes its round:
// "a1 a2 b1", then "b1".
TEST_F(ActionManagerTest, ChangesDuringAStepFollowTheSalvageRules) {
    const std::vector<StepCase> cases = {
        {"removes itself",
         {{"a1", "A"}, {"a2", "A"}},
         "a1",
         [](Bench& b) { b.mgr->removeAction(b.actions["a1"]); },
         "a1 a2",
         "a2",
         {{"A", 1}}},
        {"removes itself by tag",
         {{"a1", "A"}, {"a2", "A"}},
         "a1",
         [](Bench& b) { b.mgr->removeActionByTag(11, b.targets["A"]); },
         "a1 a2",
         "a2",
         {{"A", 1}}},
        {"removes a later action of its target",
         {{"a1", "A"}, {"a2", "A"}, {"a3", "A"}},
         "a1",
         [](Bench& b) { b.mgr->removeAction(b.actions["a3"]); },
         "a1 a2",
         "a1 a2",
         {{"A", 2}}},
        {"removes an earlier action of its target",
         {{"a1", "A"}, {"a2", "A"}, {"a3", "A"}},
         "a2",
         [](Bench& b) { b.mgr->removeAction(b.actions["a1"]); },
         "a1 a2 a3",
         "a2 a3",
         {{"A", 2}}},
        {"adds to its own target",
         {{"a1", "A"}},
         "a1",
         [](Bench& b) { b.add("n", "A"); },
         "a1 n",
         "a1 n",
         {{"A", 2}}},
        {"adds to a target without record",
         {{"a1", "A"}, {"b1", "B"}},
         "a1",
         [](Bench& b) { b.add("c1", "C"); },
         "a1 b1 c1",
         "a1 b1 c1",
         {{"A", 1}, {"B", 1}, {"C", 1}}},
        {"adds to a target already visited",
         {{"a1", "A"}, {"b1", "B"}},
         "b1",
         [](Bench& b) { b.add("n", "A"); },
         "a1 b1",
         "a1 n b1",
         {{"A", 2}, {"B", 1}}},
        {"removes all of its target and adds one",
         {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}},
         "a1",
         [](Bench& b) {
             // Empties the record being stepped and fills it again within the same step. `n` waits
             // for the next frame, and A keeps its place before B ("n b1"), whereas the same two
             // calls made between updates would send A to the back.
             b.mgr->removeAllActionsFromTarget(b.targets["A"]);
             b.add("n", "A");
         },
         "a1 b1",
         "n b1",
         {{"A", 1}, {"B", 1}}},
        {"removes all of its target",
         {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}},
         "a1",
         [](Bench& b) { b.mgr->removeAllActionsFromTarget(b.targets["A"]); },
         "a1 b1",
         "b1",
         {{"A", 0}, {"B", 1}}},
        {"removes the next target's record",
         {{"a1", "A"}, {"b1", "B"}, {"c1", "C"}},
         "a1",
         [](Bench& b) { b.mgr->removeAllActionsFromTarget(b.targets["B"]); },
         "a1 c1",
         "a1 c1",
         {{"A", 1}, {"B", 0}, {"C", 1}}},
        {"removes every action",
         {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}},
         "a1",
         [](Bench& b) { b.mgr->removeAllActions(); },
         "a1",
         "",
         {{"A", 0}, {"B", 0}}},
        {"pauses its own target",
         {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}},
         "a1",
         [](Bench& b) { b.mgr->pauseTarget(b.targets["A"]); },
         "a1 a2 b1",
         "b1",
         {{"A", 2}, {"B", 1}}},
    };

    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Scoped to this block, so the pool has let go of the case's objects before the live
            // count is checked below it.
            VXAutoreleasePool pool;
            VXEventLog events;
            Bench bench{mgr(), {}, {}, &events};
            // All three are made for every case, so a hook can add to C although no initial action
            // uses it.
            for (const char* t : {"A", "B", "C"}) bench.targets[t] = VXNode::node();
            for (const auto& [action, target] : c.initial) bench.add(action, target);
            // Every case has an a1. The tag serves the case that removes by tag.
            bench.actions["a1"]->setTag(11);
            ProbeAction* hooked = bench.actions[c.hookOn];
            // Holds `bench` by reference, so the action must not be stepped once this block has
            // ended.
            hooked->onStep = [&bench, hook = c.hook](ProbeAction*) { hook(bench); };

            events.clear();
            tick();
            EXPECT_EQ(stepsOf(events), c.frame1);
            events.clear();
            tick();
            EXPECT_EQ(stepsOf(events), c.frame2);
            for (const auto& [target, n] : c.countsAfter)
                EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(bench.targets[target]), n) << target;
            // Nothing removed was stopped.
            for (const auto& [name, a] : bench.actions) EXPECT_EQ(a->stops, 0) << name;
            // Some actions are still running here. Left in place they would keep the live count
            // above 0 and be stepped in the next case, writing to an `events` that no longer
            // exists.
            mgr()->removeAllActions();
        }
        // Every action was released exactly as often as it was retained.
        EXPECT_EQ(ProbeAction::live, 0);
    }
}

TEST_F(ActionManagerTest, ActionRemovedInItsOwnStepLivesUntilTheStepReturns) {
    VXNode* t = VXNode::node();
    // -1 cannot be a live count, so a hook that never ran would show up.
    int liveDuringStep = -1;
    {
        // Closed before the tick, which leaves the manager as the only owner. The removal inside
        // the step would then destroy the action under its own feet if the manager did not hold it
        // until the step returns.
        VXAutoreleasePool pool;
        ProbeAction* a = probe("a", 1);  // would be done, but must not be asked
        a->logDoneQueries = a->logStops = true;
        a->onStep = [&](ProbeAction* self) {
            mgr()->removeAction(self);
            liveDuringStep = ProbeAction::live;
            self->name = "still alive";  // touches the object after its removal
        };
        mgr()->addAction(a, t, false);
    }
    tick();
    EXPECT_EQ(liveDuringStep, 1);
    EXPECT_EQ(ProbeAction::live, 0);
    // The new name does not show because the step is logged before the hook runs.
    EXPECT_EQ(vxJoin(log), "a:start a:step");  // neither asked isDone nor stopped
}

TEST_F(ActionManagerTest, ActionWhoseStopRemovesItselfIsNotLeaked) {
    VXNode* t = VXNode::node();
    {
        VXAutoreleasePool pool;
        ProbeAction* a = probe("a", 1);
        a->logStops = true;
        // Runs while the manager is already dropping the finished action, so two removals meet.
        // Between them the action must be released once, neither twice nor not at all.
        a->onStop = [this](ProbeAction* self) { mgr()->removeAction(self); };
        mgr()->addAction(a, t, false);
        // Keeps the record in use after `a` has gone, and shows that the action which moves up
        // into its place is still stepped in this update.
        ProbeAction* b = probe("b");
        mgr()->addAction(b, t, false);
    }
    tick();
    EXPECT_EQ(vxJoin(log), "a:start b:start a:step a:stop b:step");
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 1u);
    mgr()->removeAllActionsFromTarget(t);
    EXPECT_EQ(ProbeAction::live, 0);
}

TEST_F(ActionManagerTest, LastActionFinishingDropsTheRecordAndReleasesTheTarget) {
    VXNode* t = VXNode::node();
    // The test's own reference. It lets the node outlive the drain below and leaves a count that
    // can be read after the manager has let go.
    t->retain();
    drain();
    mgr()->addAction(probe("a", 1), t, false);
    // One reference from the test and one from the manager's record.
    EXPECT_EQ(t->retainCount(), 2u);
    // Takes away the pool's hold on the probe, so the live count of 0 after the tick depends on
    // the manager alone.
    drain();
    tick();
    EXPECT_EQ(mgr()->numberOfRunningActionsInTarget(t), 0u);
    EXPECT_EQ(t->retainCount(), 1u);
    EXPECT_EQ(ProbeAction::live, 0);
    t->release();
}

TEST_F(ActionManagerTest, PurgeReleasesEveryActionAndTarget) {
    VXNode* t = VXNode::node();
    t->retain();
    mgr()->addAction(probe("a"), t, false);
    mgr()->addAction(probe("b"), t, false);
    // From here on only the manager keeps the two probes alive, so the purge has to bring the live
    // count from 2 to 0.
    drain();
    EXPECT_EQ(ProbeAction::live, 2);
    VXActionManager::purgeSharedManager();
    EXPECT_EQ(ProbeAction::live, 0);
    EXPECT_EQ(t->retainCount(), 1u);
    t->release();
    // The scheduler no longer calls the purged manager.
    tick();
}

}  // namespace
