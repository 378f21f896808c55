// The scheduler and its timers: priority order, interval timing, pausing,
// and changes made by callbacks while a tick is under way.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "VXScheduler.h"
#include "baseFixture.h"

namespace {

// Drives VXScheduler and VXTimer with Probe targets that log their calls, the times they receive
// and their own destruction in three shared vectors, which the tests compare with expected lists.
// SchedulerTest starts each test with a fresh shared scheduler and empty logs, and its tick()
// empties the call and time logs first, so they describe the latest tick. One-shot hooks in
// Probe::once change the schedule from inside a callback. Retain counts show which references the
// scheduler holds: a probe made by Probe::probe() has a count of 1 while nothing is scheduled for
// it.
std::vector<std::string> g_calls;  // "A.a", "P.update", ... in call order
// Filled together with g_calls, so entry i is the time passed to call i.
std::vector<float> g_dts;          // the time each call received
// Written by the destructor, so a test can learn that a probe has died without touching the dead
// object.
std::vector<std::string> g_gone;   // names of destroyed probes

// A target with four timer operations and a per-frame update. A hook set in
// `once` runs inside the first call of that operation.
class Probe : public VXObject {
public:
    explicit Probe(std::string name) : name(std::move(name)) {}
    // The new probe is autoreleased: the pool owns the first reference and the test need not
    // release it. That reference is the 1 in the retain counts checked below.
    static Probe* probe(const std::string& name) { return static_cast<Probe*>((new Probe(name))->autorelease()); }

    void update(vxTime dt) override { record("update", dt); }
    void a(vxTime dt) { record("a", dt); }
    void b(vxTime dt) { record("b", dt); }
    void c(vxTime dt) { record("c", dt); }
    void d(vxTime dt) { record("d", dt); }

    std::string name;
    // Keyed by operation name, "a" to "d" or "update". An entry is removed just before it runs.
    std::map<std::string, std::function<void()>> once;

protected:
    // Being protected, the destructor keeps outside code from deleting a probe; it goes through
    // release() like other counted objects.
    ~Probe() override { g_gone.push_back(name); }

private:
    // Logs the call before running its hook, so whatever the hook sets off appears after it in the
    // lists.
    void record(const char* op, vxTime dt) {
        g_calls.push_back(name + "." + op);
        g_dts.push_back(dt);
        auto it = once.find(op);
        if (it != once.end()) {
            // The hook is moved out and its entry erased before it runs. It can therefore change
            // the map, and a second call of the same operation during the hook's effects does not
            // run it again. No member is touched after hook() returns.
            std::function<void()> hook = std::move(it->second);
            once.erase(it);
            hook();
        }
    }
};

// A target of another class, without Probe's operations, for the checks that a selector must fit
// its target.
class Other : public VXObject {
public:
    void tick(vxTime) {}
};

// A timer is identified by its target and selector together, so tests schedule and unschedule with
// these same constants.
const VXSelTime selA = vxSEL(Probe, a);
const VXSelTime selB = vxSEL(Probe, b);
const VXSelTime selC = vxSEL(Probe, c);
const VXSelTime selD = vxSEL(Probe, d);

class SchedulerTest : public BaseFixture {
protected:
    void SetUp() override {
        // The purge comes before the clearing, because a scheduler that lets go of its last
        // reference to a probe would add a name to g_gone.
        VXScheduler::purgeSharedScheduler();
        g_calls.clear();
        g_dts.clear();
        g_gone.clear();
        s = VXScheduler::sharedScheduler();
    }
    void TearDown() override { VXScheduler::purgeSharedScheduler(); }

    // One tick; returns its calls.
    std::vector<std::string> tick(vxTime dt = 0.1f) {
        // Without this the result would also hold the calls of earlier ticks. The times stay in
        // g_dts for the test to read after the call.
        g_calls.clear();
        g_dts.clear();
        s->tick(dt);
        return g_calls;
    }

    // Points to the shared scheduler. A test that purges it must fetch it again before calling
    // tick(), since the old pointer is then stale.
    VXScheduler* s = nullptr;
};

using Calls = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Order

TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimers) {
    // Lower numbers run first. The two probes of priority 3 run in the order they were scheduled,
    // p3a before p3b.
    const int priorities[] = {-5, 0, 3, -1, 3};
    const char* names[] = {"m5", "z", "p3a", "m1", "p3b"};
    Probe* t = Probe::probe("T");
    s->scheduleSelector(selA, t, 0.0f, false);  // timers come after every update
    for (int i = 0; i < 5; ++i) s->scheduleUpdateForTarget(Probe::probe(names[i]), priorities[i], false);
    EXPECT_EQ(tick(), (Calls{"m5.update", "m1.update", "z.update", "p3a.update", "p3b.update", "T.a"}));
    EXPECT_EQ(tick(), (Calls{"m5.update", "m1.update", "z.update", "p3a.update", "p3b.update", "T.a"}));
}

// The targets come in the order of their first timers, and each target runs all its timers before
// the next has its turn. B was scheduled first, so its second timer runs before A's first.
TEST_F(SchedulerTest, TimersRunTargetByTargetInSchedulingOrder) {
    Probe* A = Probe::probe("A");
    Probe* B = Probe::probe("B");
    s->scheduleSelector(selB, B, 0.0f, false);
    s->scheduleSelector(selC, A, 0.0f, false);
    s->scheduleSelector(selA, B, 0.0f, false);
    s->scheduleSelector(selA, A, 0.0f, false);
    EXPECT_EQ(tick(), (Calls{"B.b", "B.a", "A.c", "A.a"}));
}

TEST_F(SchedulerTest, ATargetThatLosesAllItsTimersMovesBehindTheOthers) {
    Probe* A = Probe::probe("A");
    Probe* B = Probe::probe("B");
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleSelector(selA, B, 0.0f, false);
    EXPECT_EQ(tick(), (Calls{"A.a", "B.a"}));
    // With its last timer gone, A loses its place in the order, so the timer added next puts it
    // behind B.
    s->unscheduleAllSelectorsForTarget(A);
    s->scheduleSelector(selB, A, 0.0f, false);
    EXPECT_EQ(tick(), (Calls{"B.a", "A.b"}));
    EXPECT_EQ(tick(), (Calls{"B.a", "A.b"}));
}

// ---------------------------------------------------------------------------
// Interval timing

TEST_F(SchedulerTest, IntervalZeroFiresEveryTickAndFirstWithZero) {
    Probe* A = Probe::probe("A");
    s->scheduleSelector(selA, A, 0.0f, false);
    // These steps are powers of two and exact as floats, so the times can be compared with ==.
    const float steps[] = {0.25f, 0.5f, 0.125f};
    std::vector<float> got;
    for (float dt : steps) {
        tick(dt);
        ASSERT_EQ(g_dts.size(), 1u);
        got.push_back(g_dts[0]);
    }
    // The first tick only starts the timer, at an elapsed time of 0, and 0 already reaches an
    // interval of 0. It therefore fires with 0.0 instead of the 0.25 of that tick.
    EXPECT_EQ(got, (std::vector<float>{0.0f, 0.5f, 0.125f}));
}

TEST_F(SchedulerTest, IntervalTimerSkipsItsFirstStepAndFiresWithTheSum) {
    Probe* A = Probe::probe("A");
    s->scheduleSelector(selA, A, 1.0f, false);
    // 1/60 has no exact float value, so the number of steps to reach 1.0 is found by the same
    // additions the timer makes instead of being assumed to be 60.
    const float step = 1 / 60.0f;
    // How many steps, added in single precision from 0, reach 1.0.
    int needed = 0;
    float sum = 0.0f;
    while (sum < 1.0f) {
        sum += step;
        ++needed;
    }

    std::vector<int> firedAt;
    std::vector<float> received;
    // Room for the starting frame and two full rounds, plus five spare frames that would show a
    // third firing coming too soon.
    for (int frame = 1; frame <= 1 + 2 * needed + 5; ++frame) {
        tick(step);
        if (!g_calls.empty()) {
            firedAt.push_back(frame);
            received.push_back(g_dts[0]);
        }
    }
    // Frame 1 only starts it; it fires on frame 1 + needed with the sum, and
    // then starts again from 0 (no lost step the second time).
    ASSERT_EQ(firedAt, (std::vector<int>{1 + needed, 1 + 2 * needed}));
    // Exact equality is meant: the timer must have added the same floats in the same order as the
    // loop above.
    EXPECT_EQ(received[0], sum);
    EXPECT_EQ(received[1], sum);
    EXPECT_GE(received[0], 1.0f);
    EXPECT_LT(received[0], 1.0f + step);
}

TEST_F(SchedulerTest, ALargeStepFiresOnceWithoutCatchingUp) {
    Probe* A = Probe::probe("A");
    s->scheduleSelector(selA, A, 0.5f, false);
    EXPECT_TRUE(tick(0.1f).empty());                 // starts
    EXPECT_EQ(tick(2.0f), (Calls{"A.a"}));           // once, with everything
    EXPECT_EQ(g_dts, (std::vector<float>{2.0f}));
    // Had the 1.5 beyond the interval been carried over, this tick would have fired.
    EXPECT_TRUE(tick(0.25f).empty());                // the excess was dropped
    EXPECT_EQ(tick(0.25f), (Calls{"A.a"}));
    EXPECT_EQ(g_dts, (std::vector<float>{0.5f}));
}

TEST_F(SchedulerTest, SchedulingAgainUpdatesTheIntervalAndKeepsTheTime) {
    VXLogCapture log;
    Probe* A = Probe::probe("A");
    s->scheduleSelector(selA, A, 1.0f, false);
    tick(0.1f);  // starts
    tick(0.5f);  // 0.5 accumulated
    // Same target and selector: the existing timer gets the new interval and keeps the 0.5 it has
    // gathered.
    s->scheduleSelector(selA, A, 0.75f, false);
    EXPECT_EQ(
        log.count("VXScheduler#scheduleSelector. Selector already scheduled. Updating interval from: 1.00 to 0.75"),
        1u);
    EXPECT_EQ(tick(0.25f), (Calls{"A.a"}));  // 0.5 + 0.25 reaches the new interval
    // 0.5 + 0.25 = 0.75. The 0.1 of the starting tick is not part of it.
    EXPECT_EQ(g_dts, (std::vector<float>{0.75f}));
    // One reference belongs to the pool and one to the scheduler.
    EXPECT_EQ(A->retainCount(), 2u);  // still one record
    s->unscheduleSelector(selA, A);
    EXPECT_TRUE(tick(1.0f).empty());  // and it was the only timer
}

TEST_F(SchedulerTest, TimeScaleAppliesToEverything) {
    Probe* A = Probe::probe("A");
    Probe* B = Probe::probe("B");
    Probe* P = Probe::probe("P");
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleSelector(selB, B, 0.05f, false);
    s->scheduleUpdateForTarget(P, 0, false);
    EXPECT_FLOAT_EQ(s->timeScale(), 1.0f);

    // Each tick of 0.1 now counts as 0.2. B starts on the first and on the second has 0.2, four
    // times its interval of 0.05, yet fires only once.
    s->setTimeScale(2.0f);
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(g_calls, (Calls{"P.update", "A.a", "B.b"}));
    EXPECT_EQ(g_dts, (std::vector<float>{0.2f, 0.2f, 0.2f}));

    // At scale 0 no time passes. Timers of interval 0 and updates are still called, with 0, but B
    // stays at 0 of 0.05.
    s->setTimeScale(0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tick(0.1f), (Calls{"P.update", "A.a"}));  // B never fires
        EXPECT_EQ(g_dts, (std::vector<float>{0.0f, 0.0f}));
    }
}

// ---------------------------------------------------------------------------
// Pausing

TEST_F(SchedulerTest, PauseAndResume) {
    Probe* A = Probe::probe("A");
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleUpdateForTarget(A, 0, false);
    // One call holds back both the timer and the update of the target.
    s->pauseTarget(A);
    EXPECT_TRUE(s->isTargetPaused(A));
    EXPECT_TRUE(tick().empty());
    s->resumeTarget(A);
    EXPECT_FALSE(s->isTargetPaused(A));
    EXPECT_EQ(tick(), (Calls{"A.update", "A.a"}));

    // Scheduled paused: nothing until resumed.
    Probe* B = Probe::probe("B");
    s->scheduleSelector(selA, B, 0.0f, true);
    s->scheduleUpdateForTarget(B, -1, true);
    EXPECT_TRUE(s->isTargetPaused(B));
    EXPECT_EQ(tick(), (Calls{"A.update", "A.a"}));
    s->resumeTarget(B);
    // B's update leads because of its priority of -1, while its timer follows A's because it was
    // scheduled later.
    EXPECT_EQ(tick(), (Calls{"B.update", "A.update", "A.a", "B.a"}));
}

TEST_F(SchedulerTest, PausedFlagOfAnUpdateIsNotTheTargetsPausedState) {
    Probe* P = Probe::probe("P");
    s->scheduleUpdateForTarget(P, 0, true);
    // The answer is false although the update is being held back, so isTargetPaused() cannot tell
    // whether a lone update will run.
    EXPECT_FALSE(s->isTargetPaused(P));
    EXPECT_TRUE(tick().empty());
}

TEST_F(SchedulerTest, PausingATargetWithNothingScheduledIsNotRemembered) {
    Probe* A = Probe::probe("A");
    // There is nothing to mark as paused yet, so the calls below neither hit the assertion about
    // differing pause values nor start out paused.
    s->pauseTarget(A);
    EXPECT_FALSE(s->isTargetPaused(A));
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleUpdateForTarget(A, 0, false);
    EXPECT_EQ(tick(), (Calls{"A.update", "A.a"}));
}

// The first timer fixes whether a target is paused, and later timers must be scheduled with the
// same value. Both directions are tried: a paused timer for running A, and a running one for
// paused B.
TEST_F(SchedulerTest, APauseValueDifferentFromTheTargetsIsAnAssertion) {
    const char* msg = "VXScheduler. Trying to schedule a selector with a pause value different than the target";
    Probe* A = Probe::probe("A");
    Probe* B = Probe::probe("B");
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleSelector(selA, B, 0.0f, true);
    EXPECT_VXASSERT(s->scheduleSelector(selB, A, 0.0f, true), msg);
    EXPECT_VXASSERT(s->scheduleSelector(selB, B, 0.0f, false), msg);
}

// ---------------------------------------------------------------------------
// Changes made by timers during their target's turn, as a table. A has the
// timers a, b, c and B has a, all of interval 0, scheduled in that order; C
// has nothing. `arrange` installs one-shot hooks; the two ticks are checked.

struct ReentryCase {
    const char* what;
    // Called after the four timers are scheduled and before the first tick. The hooks capture
    // plain pointers and hold no references; the pool keeps the probes alive.
    std::function<void(VXScheduler*, Probe* A, Probe* B, Probe* C)> arrange;
    // The first list shows what the change does to the tick it is made in, the second what remains
    // afterwards.
    Calls tick1, tick2;
};

// Unscheduling takes effect at once for timers that have not run yet, and a timer added at the end
// is still reached in the same tick. Pausing is different: it does not cut short a turn that has
// begun, so a target pausing itself still runs b and c, while a later target that is paused is
// skipped.
TEST_F(SchedulerTest, TimersChangingTimersDuringATick) {
    const ReentryCase cases[] = {
        {"a timer unschedules itself",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) { A->once["a"] = [=] { s->unscheduleSelector(selA, A); }; },
         {"A.a", "A.b", "A.c", "B.a"}, {"A.b", "A.c", "B.a"}},
        {"the middle timer unschedules itself",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) { A->once["b"] = [=] { s->unscheduleSelector(selB, A); }; },
         {"A.a", "A.b", "A.c", "B.a"}, {"A.a", "A.c", "B.a"}},
        {"the last timer unschedules itself",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) { A->once["c"] = [=] { s->unscheduleSelector(selC, A); }; },
         {"A.a", "A.b", "A.c", "B.a"}, {"A.a", "A.b", "B.a"}},
        {"the only timer of a target unschedules itself",
         [](VXScheduler* s, Probe*, Probe* B, Probe*) { B->once["a"] = [=] { s->unscheduleSelector(selA, B); }; },
         {"A.a", "A.b", "A.c", "B.a"}, {"A.a", "A.b", "A.c"}},
        {"a timer unschedules a later one",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) { A->once["a"] = [=] { s->unscheduleSelector(selC, A); }; },
         {"A.a", "A.b", "B.a"}, {"A.a", "A.b", "B.a"}},
        {"a timer unschedules the next one",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) { A->once["a"] = [=] { s->unscheduleSelector(selB, A); }; },
         {"A.a", "A.c", "B.a"}, {"A.a", "A.c", "B.a"}},
        {"a timer unschedules an earlier one",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) { A->once["c"] = [=] { s->unscheduleSelector(selA, A); }; },
         {"A.a", "A.b", "A.c", "B.a"}, {"A.b", "A.c", "B.a"}},
        {"a timer unschedules an earlier one and itself",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) {
             // Two timers go at or before the point the walk has reached, leaving c alone out of
             // a, b, c. The walk must still find c and not step past it.
             A->once["b"] = [=] {
                 s->unscheduleSelector(selA, A);
                 s->unscheduleSelector(selB, A);
             };
         },
         {"A.a", "A.b", "A.c", "B.a"}, {"A.c", "B.a"}},
        {"a timer schedules another for its own target",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) {
             // The new timer goes behind c, so A's turn still reaches it.
             A->once["b"] = [=] { s->scheduleSelector(selD, A, 0.0f, false); };
         },
         {"A.a", "A.b", "A.c", "A.d", "B.a"}, {"A.a", "A.b", "A.c", "A.d", "B.a"}},
        {"a timer unschedules itself and schedules itself again",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) {
             // The timer that comes back is a new one at the end of A's list, so a runs twice in
             // this tick. Only because the hook is one-shot does the turn end; a lasting hook
             // would add another a each time.
             A->once["a"] = [=] {
                 s->unscheduleSelector(selA, A);
                 s->scheduleSelector(selA, A, 0.0f, false);
             };
         },
         {"A.a", "A.b", "A.c", "A.a", "B.a"}, {"A.b", "A.c", "A.a", "B.a"}},
        {"a timer schedules one for a target without timers",
         [](VXScheduler* s, Probe* A, Probe*, Probe* C) {
             // C joins behind B in the order of targets, so the running tick still gets to it.
             A->once["a"] = [=] { s->scheduleSelector(selA, C, 0.0f, false); };
         },
         {"A.a", "A.b", "A.c", "B.a", "C.a"}, {"A.a", "A.b", "A.c", "B.a", "C.a"}},
        {"a timer unschedules all of its target's timers and schedules a new one",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) {
             // Removing all of A's timers ends its turn, so d waits for the next tick. A keeps its
             // place ahead of B here, unlike a target that is emptied and scheduled again between
             // ticks.
             A->once["b"] = [=] {
                 s->unscheduleAllSelectorsForTarget(A);
                 s->scheduleSelector(selD, A, 0.0f, false);
             };
         },
         {"A.a", "A.b", "B.a"}, {"A.d", "B.a"}},
        {"the first timer unschedules all of its target's timers and schedules a new one",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) {
             // The same from the first timer, when b and c have not run yet: both are dropped.
             A->once["a"] = [=] {
                 s->unscheduleAllSelectorsForTarget(A);
                 s->scheduleSelector(selD, A, 0.0f, false);
             };
         },
         {"A.a", "B.a"}, {"A.d", "B.a"}},
        {"a timer unschedules all of its target's timers",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) {
             // Nothing new is scheduled, so A is gone from the next tick altogether.
             A->once["b"] = [=] { s->unscheduleAllSelectorsForTarget(A); };
         },
         {"A.a", "A.b", "B.a"}, {"B.a"}},
        {"a timer unschedules a later target",
         [](VXScheduler* s, Probe* A, Probe* B, Probe*) {
             A->once["a"] = [=] { s->unscheduleAllSelectorsForTarget(B); };
         },
         {"A.a", "A.b", "A.c"}, {"A.a", "A.b", "A.c"}},
        {"a timer unschedules an earlier target",
         [](VXScheduler* s, Probe* A, Probe* B, Probe*) {
             // A has already had its turn, so the first tick looks unchanged and only the second
             // shows the removal.
             B->once["a"] = [=] { s->unscheduleAllSelectorsForTarget(A); };
         },
         {"A.a", "A.b", "A.c", "B.a"}, {"B.a"}},
        {"a timer unschedules everything and schedules again",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) {
             // B is dropped along with A's timers and does not run. The new d belongs to a target
             // whose turn is over, so it runs in the next tick.
             A->once["b"] = [=] {
                 s->unscheduleAllSelectors();
                 s->scheduleSelector(selD, A, 0.0f, false);
             };
         },
         {"A.a", "A.b"}, {"A.d"}},
        {"a timer unschedules everything and schedules for another target",
         [](VXScheduler* s, Probe* A, Probe* B, Probe*) {
             // B's old timer is gone, but the new one is scheduled before the walk has ended, so B
             // still runs in this tick. A's b and c do not.
             A->once["a"] = [=] {
                 s->unscheduleAllSelectors();
                 s->scheduleSelector(selA, B, 0.0f, false);
             };
         },
         {"A.a", "B.a"}, {"B.a"}},
        {"a timer pauses its own target",
         [](VXScheduler* s, Probe* A, Probe*, Probe*) { A->once["a"] = [=] { s->pauseTarget(A); }; },
         {"A.a", "A.b", "A.c", "B.a"}, {"B.a"}},
        {"a timer pauses a later target",
         [](VXScheduler* s, Probe* A, Probe* B, Probe*) { A->once["a"] = [=] { s->pauseTarget(B); }; },
         {"A.a", "A.b", "A.c"}, {"A.a", "A.b", "A.c"}},
    };

    for (const ReentryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own scheduler, so timers left by one case cannot run in the next.
        VXScheduler::purgeSharedScheduler();
        s = VXScheduler::sharedScheduler();
        g_gone.clear();
        {
            // A pool for this case alone, so that draining it gives up the creation references of
            // these three probes and no others.
            VXAutoreleasePool pool;
            Probe* A = Probe::probe("A");
            Probe* B = Probe::probe("B");
            Probe* C = Probe::probe("C");
            s->scheduleSelector(selA, A, 0.0f, false);
            s->scheduleSelector(selB, A, 0.0f, false);
            s->scheduleSelector(selC, A, 0.0f, false);
            s->scheduleSelector(selA, B, 0.0f, false);
            c.arrange(s, A, B, C);
            EXPECT_EQ(tick(), c.tick1);
            EXPECT_EQ(tick(), c.tick2);
            // Nothing is left over: every reference the scheduler took goes
            // with it.
            A->retain();
            B->retain();
            C->retain();
            pool.drain();
            // Several cases end with timers still scheduled, so the scheduler must be gone before
            // the counts are compared with 1.
            VXScheduler::purgeSharedScheduler();
            s = VXScheduler::sharedScheduler();
            // The one reference left is the test's own; a higher count would mean that the
            // scheduler had kept one.
            EXPECT_EQ(A->retainCount(), 1u);
            EXPECT_EQ(B->retainCount(), 1u);
            EXPECT_EQ(C->retainCount(), 1u);
            A->release();
            B->release();
            C->release();
        }
        // The three releases above must have destroyed all three probes.
        EXPECT_EQ(g_gone.size(), 3u);
    }
}

TEST_F(SchedulerTest, ATimerUnscheduledDuringItsCallLivesUntilTheCallEnds) {
    // The target is held only by the scheduler: unscheduling its last timer
    // from inside that timer must keep both the timer and the target alive
    // until the turn ends.
    Probe* A = new Probe("A");
    s->scheduleSelector(selA, A, 0.0f, false);
    // Gives up the test's own reference. From here A lives only as long as the scheduler holds it
    // and must not be used after the tick below.
    A->release();
    bool aliveAfterUnschedule = false;
    A->once["a"] = [&] {
        s->unscheduleSelector(selA, A);
        // Read inside the callback, the only moment that tells a late release from an immediate
        // one.
        aliveAfterUnschedule = g_gone.empty();
    };
    EXPECT_EQ(tick(), (Calls{"A.a"}));
    EXPECT_TRUE(aliveAfterUnschedule);
    EXPECT_EQ(g_gone, (std::vector<std::string>{"A"}));  // dropped at the end of its turn
    EXPECT_TRUE(tick().empty());
}

TEST_F(SchedulerTest, PurgingTheSchedulerFromInsideATick) {
    VXLogCapture log;
    Probe* A = Probe::probe("A");
    Probe* B = Probe::probe("B");
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleSelector(selA, B, 0.0f, false);
    A->once["a"] = [] { VXScheduler::purgeSharedScheduler(); };
    // The purged scheduler finishes the tick it is in, then goes.
    EXPECT_EQ(tick(), (Calls{"A.a", "B.a"}));
    EXPECT_TRUE(log.contains("vexel: deallocing <VXScheduler = "));
    // Only the pool's reference is left, so the purged scheduler gave back both targets.
    EXPECT_EQ(A->retainCount(), 1u);
    EXPECT_EQ(B->retainCount(), 1u);
    // The old pointer is stale once that tick has ended.
    s = VXScheduler::sharedScheduler();
    EXPECT_TRUE(tick().empty());
}

// ---------------------------------------------------------------------------
// Per-frame updates changed during a tick

TEST_F(SchedulerTest, AnUpdateUnscheduledDuringATickIsSkippedAndGoesAtItsEnd) {
    Probe* P = Probe::probe("P");
    Probe* Q = Probe::probe("Q");
    Probe* R = Probe::probe("R");
    s->scheduleUpdateForTarget(P, 0, false);
    s->scheduleUpdateForTarget(Q, 0, false);
    s->scheduleUpdateForTarget(R, 0, false);
    // While updates are being walked, unscheduling only marks an entry: it is skipped when its
    // turn comes and removed at the end of the tick. Q therefore never runs, yet still has the
    // references of the pool and of its entry inside the hook.
    P->once["update"] = [&] {
        s->unscheduleUpdateForTarget(Q);  // a later one
        s->unscheduleUpdateForTarget(P);  // itself
        EXPECT_EQ(Q->retainCount(), 2u);  // only marked while the tick runs
    };
    EXPECT_EQ(tick(), (Calls{"P.update", "R.update"}));
    EXPECT_EQ(P->retainCount(), 1u);
    EXPECT_EQ(Q->retainCount(), 1u);
    EXPECT_EQ(tick(), (Calls{"R.update"}));

    // Outside a tick the update goes at once.
    s->unscheduleUpdateForTarget(R);
    EXPECT_EQ(R->retainCount(), 1u);
}

TEST_F(SchedulerTest, AnUpdateRegisteredAgainInTheSameTickKeepsItsPlace) {
    Probe* P = Probe::probe("P");
    Probe* Q = Probe::probe("Q");
    Probe* R = Probe::probe("R");
    s->scheduleUpdateForTarget(P, -1, false);
    s->scheduleUpdateForTarget(Q, 0, false);
    s->scheduleUpdateForTarget(R, 0, false);
    // R runs after Q, so Q has already been called when it is unscheduled. Registering it again
    // takes the mark off the old entry instead of making a new one.
    R->once["update"] = [&] {
        s->unscheduleUpdateForTarget(Q);
        // New priority and paused flag are not used: the old entry stays.
        s->scheduleUpdateForTarget(Q, 7, true);
    };
    EXPECT_EQ(tick(), (Calls{"P.update", "Q.update", "R.update"}));
    // With priority 7 Q would now run after R, and with the paused flag it would not run at all.
    EXPECT_EQ(tick(), (Calls{"P.update", "Q.update", "R.update"}));
    // Still one entry: 1 for the pool and 1 for the update.
    EXPECT_EQ(Q->retainCount(), 2u);
    // Registering again is accepted only for an entry marked for removal. Q's is live, so this is
    // refused.
    EXPECT_VXASSERT(s->scheduleUpdateForTarget(Q, 0, false),
                    "VXScheduler: You can't re-schedule an 'update' selector'. Unschedule it first");
}

// A tick walks its lists again only for the updates unscheduled in it: one
// registered again does not count, the others still go, in every list.
TEST_F(SchedulerTest, TheUpdatesUnscheduledInATickGoAtItsEndWhateverWasRegisteredAgain) {
    // One probe for each list: negative, zero and positive priority.
    Probe* N = Probe::probe("N");
    Probe* Z = Probe::probe("Z");
    Probe* P = Probe::probe("P");
    s->scheduleUpdateForTarget(N, -2, false);
    s->scheduleUpdateForTarget(Z, 0, false);
    s->scheduleUpdateForTarget(P, 3, false);
    // Three updates are unscheduled and one is taken back. N has already run and P has not, so P
    // is skipped in this tick, and both must be gone at its end.
    Z->once["update"] = [&] {
        s->unscheduleUpdateForTarget(N);
        s->unscheduleUpdateForTarget(Z);
        s->scheduleUpdateForTarget(Z, 0, false);  // stays
        s->unscheduleUpdateForTarget(P);
    };
    EXPECT_EQ(tick(), (Calls{"N.update", "Z.update"}));
    EXPECT_EQ(N->retainCount(), 1u);
    EXPECT_EQ(P->retainCount(), 1u);
    EXPECT_EQ(tick(), (Calls{"Z.update"}));
    // Nothing left marked: an update unscheduled in a later tick goes too.
    Z->once["update"] = [&] { s->unscheduleUpdateForTarget(Z); };
    EXPECT_EQ(tick(), (Calls{"Z.update"}));
    EXPECT_EQ(Z->retainCount(), 1u);
    EXPECT_EQ(tick(), (Calls{}));
}

TEST_F(SchedulerTest, AnUpdateRegisteredDuringTheWalkRunsOnlyBehindTheRememberedSuccessor) {
    Probe* N1 = Probe::probe("N1");
    Probe* N2 = Probe::probe("N2");
    Probe* Z = Probe::probe("Z");
    Probe* between = Probe::probe("between");
    Probe* behind = Probe::probe("behind");
    Probe* later = Probe::probe("later");
    s->scheduleUpdateForTarget(N1, -5, false);
    s->scheduleUpdateForTarget(N2, -1, false);
    s->scheduleUpdateForTarget(Z, 0, false);
    // The walk notes N1's successor, N2, before it calls N1. An entry put in between is missed in
    // this tick, while one placed after N2 is still reached.
    N1->once["update"] = [&] {
        s->scheduleUpdateForTarget(between, -3, false);  // between N1 and its remembered successor
        s->scheduleUpdateForTarget(behind, -1, false);   // after N2
        s->scheduleUpdateForTarget(later, 2, false);     // a list not walked yet
    };
    EXPECT_EQ(tick(), (Calls{"N1.update", "N2.update", "behind.update", "Z.update", "later.update"}));
    // The next walk starts afresh and meets all six in order of priority.
    EXPECT_EQ(tick(), (Calls{"N1.update", "between.update", "N2.update", "behind.update", "Z.update", "later.update"}));
}

TEST_F(SchedulerTest, ATimerScheduledDuringTheUpdatePhaseRunsInTheSameTick) {
    Probe* P = Probe::probe("P");
    Probe* A = Probe::probe("A");
    s->scheduleUpdateForTarget(P, 0, false);
    P->once["update"] = [&] {
        // Timers run after the updates, so this one is still reached. It is only starting and
        // receives 0, while the update received 0.5.
        s->scheduleSelector(selA, A, 0.0f, false);
        s->scheduleSelector(selB, A, 1.0f, false);
    };
    EXPECT_EQ(tick(0.5f), (Calls{"P.update", "A.a"}));
    EXPECT_EQ(g_dts, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(tick(0.5f), (Calls{"P.update", "A.a"}));  // b: 0.5 of 1.0
    // Timer b started in the first tick without counting its time, so it reaches 0.5 + 0.5 = 1.0
    // only here.
    EXPECT_EQ(tick(0.5f), (Calls{"P.update", "A.a", "A.b"}));
}

TEST_F(SchedulerTest, AnUpdateUnschedulingEverythingDuringTheUpdatePhase) {
    Probe* P = Probe::probe("P");
    Probe* Q = Probe::probe("Q");
    Probe* A = Probe::probe("A");
    s->scheduleUpdateForTarget(P, -1, false);
    s->scheduleUpdateForTarget(Q, 1, false);
    s->scheduleSelector(selA, A, 0.0f, false);
    // Q's list and the timers are still to come when this runs, and neither may be called any
    // more.
    P->once["update"] = [&] { s->unscheduleAllSelectors(); };
    EXPECT_EQ(tick(), (Calls{"P.update"}));
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(P->retainCount(), 1u);
    EXPECT_EQ(Q->retainCount(), 1u);
    EXPECT_EQ(A->retainCount(), 1u);
}

// ---------------------------------------------------------------------------
// References, misuse, the shared instance

TEST_F(SchedulerTest, TheSchedulerHoldsOneReferencePerRecord) {
    Probe* A = Probe::probe("A");
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleSelector(selB, A, 0.5f, false);
    // Two timers but one reference: the timers of a target share one record.
    EXPECT_EQ(A->retainCount(), 2u);
    s->scheduleUpdateForTarget(A, 0, false);
    // The update has an entry of its own, with its own reference: 1 for the pool, 1 for the
    // timers, 1 for the update.
    EXPECT_EQ(A->retainCount(), 3u);
    s->unscheduleSelector(selA, A);
    // No change, because the other timer still needs the record.
    EXPECT_EQ(A->retainCount(), 3u);
    s->unscheduleSelector(selB, A);
    EXPECT_EQ(A->retainCount(), 2u);
    s->scheduleSelector(selB, A, 0.5f, false);
    // Removes the timer and the update together, which takes the count from 3 to 1.
    s->unscheduleAllSelectorsForTarget(A);
    EXPECT_EQ(A->retainCount(), 1u);

    // Unscheduling what is not scheduled does nothing.
    s->unscheduleSelector(selA, A);
    s->unscheduleUpdateForTarget(A);
    s->unscheduleAllSelectorsForTarget(A);
    s->unscheduleAllSelectorsForTarget(nullptr);
    s->unscheduleUpdateForTarget(nullptr);
    // Both arguments null is accepted quietly. Just one of them null is an assertion, as the next
    // test shows.
    s->unscheduleSelector(nullptr, nullptr);
    EXPECT_EQ(A->retainCount(), 1u);
}

TEST_F(SchedulerTest, MisuseIsReportedByAssertions) {
    Probe* A = Probe::probe("A");
    Other* o = new Other;
    EXPECT_VXASSERT(s->scheduleSelector(nullptr, A, 0.0f, false), "Argument selector must be non-nil");
    EXPECT_VXASSERT(s->scheduleSelector(selA, nullptr, 0.0f, false), "Argument target must be non-nil");
    // selA belongs to Probe and o is an Other, so the selector does not fit its target.
    EXPECT_VXASSERT(s->scheduleSelector(selA, o, 0.0f, false),
                    "Signature not found for selector - does it have the following form? -(void) name: (vxTime) dt");
    EXPECT_EQ(o->retainCount(), 1u);  // refused before anything was kept
    o->release();
    EXPECT_VXASSERT(s->unscheduleSelector(selA, nullptr), "Target MUST not be nil");
    EXPECT_VXASSERT(s->unscheduleSelector(nullptr, A), "Selector MUST not be NULL");
    EXPECT_VXASSERT(s->pauseTarget(nullptr), "target must be non nil");
    EXPECT_VXASSERT(s->resumeTarget(nullptr), "target must be non nil");
    EXPECT_VXASSERT(s->isTargetPaused(nullptr), "target must be non nil");
    s->scheduleUpdateForTarget(A, 3, false);
    EXPECT_VXASSERT(s->scheduleUpdateForTarget(A, 3, false),
                    "VXScheduler: You can't re-schedule an 'update' selector'. Unschedule it first");
    // The refused second call added neither an entry nor a reference, and the first registration
    // still runs once per tick.
    EXPECT_EQ(A->retainCount(), 2u);
    EXPECT_EQ(tick(), (Calls{"A.update"}));
}

TEST_F(SchedulerTest, SharedInstanceSecondInstanceAndPurge) {
    EXPECT_EQ(VXScheduler::sharedScheduler(), s);
    // A direct construction is refused as long as the shared instance exists.
    EXPECT_VXASSERT(new VXScheduler(), "Attempted to allocate a second instance of a singleton.");

    Probe* A = Probe::probe("A");
    s->scheduleSelector(selA, A, 0.0f, false);
    s->scheduleUpdateForTarget(A, 0, false);
    // 1 for the pool, 1 for the timer record and 1 for the update.
    EXPECT_EQ(A->retainCount(), 3u);
    // The text is built before the purge because it contains the address of the scheduler about to
    // go.
    std::string expected = vxFormat("vexel: deallocing <VXScheduler = %08X>", vxAddr(s));
    {
        VXLogCapture log;
        VXScheduler::purgeSharedScheduler();
        EXPECT_EQ(log.count(expected), 1u);
    }
    EXPECT_EQ(A->retainCount(), 1u);
    s = VXScheduler::sharedScheduler();
    EXPECT_FLOAT_EQ(s->timeScale(), 1.0f);
    EXPECT_TRUE(tick().empty());

    // Without a shared instance a scheduler of one's own is allowed.
    VXScheduler::purgeSharedScheduler();
    VXScheduler* own = new VXScheduler();
    // A scheduler made by hand must be initialised before it is used; sharedScheduler() hands out
    // one that is ready.
    ASSERT_TRUE(own->init());
    own->scheduleSelector(selA, A, 0.0f, false);
    own->tick(0.1f);
    // own->tick() does not clear the logs as the fixture's tick() does. The list holds one call
    // only because the empty tick above left it empty.
    EXPECT_EQ(g_calls, (Calls{"A.a"}));
    // Destroying this scheduler must also give back its reference to A.
    own->release();
    EXPECT_EQ(A->retainCount(), 1u);
    // s has been stale since the second purge.
    s = VXScheduler::sharedScheduler();
}

// ---------------------------------------------------------------------------
// VXTimer on its own

class TimerTest : public BaseFixture {
protected:
    // These tests call the timers directly and need no scheduler, so only the two logs they read
    // are cleared.
    void SetUp() override {
        g_calls.clear();
        g_dts.clear();
    }
};

TEST_F(TimerTest, CreationDescriptionAndUpdate) {
    Probe* A = Probe::probe("A");
    VXTimer* t = VXTimer::timerWithTarget(A, selB, 0.5f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->target(), A);
    EXPECT_EQ(t->selector(), selB);
    EXPECT_FLOAT_EQ(t->interval(), 0.5f);
    // -1 marks a timer that has not started. The first update sets it to 0 and adds nothing.
    EXPECT_FLOAT_EQ(t->elapsed(), -1.0f);
    EXPECT_EQ(A->retainCount(), 1u);  // the target is not retained
    EXPECT_EQ(t->description(), vxFormat("<VXTimer = %08X | target:Probe selector:(b:)>", vxAddr(t)));

    t->update(0.3f);  // starts
    EXPECT_FLOAT_EQ(t->elapsed(), 0.0f);
    t->update(0.3f);
    EXPECT_TRUE(g_calls.empty());
    t->update(0.3f);
    EXPECT_EQ(g_calls, (Calls{"A.b"}));
    // After the start come 0.3 and 0.6. The second reaches 0.5, so the call receives all of 0.6
    // and the elapsed time goes back to 0.
    EXPECT_FLOAT_EQ(g_dts[0], 0.6f);
    EXPECT_FLOAT_EQ(t->elapsed(), 0.0f);
    // With an interval of 0 the very next update fires, which makes it the second call.
    t->setInterval(0.0f);
    t->update(0.2f);
    EXPECT_EQ(g_calls.size(), 2u);

    // Left out, the interval is 0.
    VXTimer* zero = VXTimer::timerWithTarget(A, selA);
    ASSERT_NE(zero, nullptr);
    EXPECT_FLOAT_EQ(zero->interval(), 0.0f);
}

// A refused initialiser leaves the object usable: the same t is turned down three times and then
// accepts a proper target and selector.
TEST_F(TimerTest, RefusedInitialisers) {
    VXTimer* t = new VXTimer();
    EXPECT_VXASSERT(t->init(), "VXTimer: Init not supported.");
    Other* o = new Other;
    EXPECT_VXASSERT(t->initWithTarget(o, selA),
                    "Signature not found for selector - does it have the following form? -(void) name: (vxTime) dt");
    // A null target gets the same message as a selector that does not fit.
    EXPECT_VXASSERT(t->initWithTarget(nullptr, selA, 1.0f),
                    "Signature not found for selector - does it have the following form? -(void) name: (vxTime) dt");
    EXPECT_TRUE(t->initWithTarget(o, vxSEL(Other, tick), 2.0f));
    // The timer holds no reference to its target, so t must not be updated after this.
    o->release();
    t->release();
}

}  // namespace
