// The interval base (first-step rule, durations) and the composites:
// sequences, spawns, repeats, reverse time and delays.
#include <gtest/gtest.h>

#include <cfloat>

#include "actionFixture.h"

using namespace actiontest;

namespace {

class IntervalTest : public ActionFixture {
protected:
    EventLog log;
};

// ---------------------------------------------------------------------------
// The interval base

struct StepCase {
    const char* name;
    vxTime duration;
    // What duration() reports: 0 is stored as FLT_EPSILON, which keeps the division by the
    // duration defined, while a negative duration stays as given.
    vxTime storedDuration;
    std::vector<vxTime> steps;      // the first one is the first step after the start
    std::vector<float> updates;     // one per step
    std::vector<bool> done;         // after each step
    std::vector<vxTime> elapsed;    // after each step
};

TEST_F(IntervalTest, StepTurnsTimeIntoProgress) {
    // Progress is min(1, elapsed / duration), with the first step counted as 0. In the overshoot
    // case 0.7 + 0.7 = 1.4 s gives 1. With duration 0 the first step is still short of
    // FLT_EPSILON, so the action is done only at the second. A negative duration is done at once,
    // since elapsed 0 is already past it, and 1 / -2 = -0.5 goes through because only the upper
    // end is clamped.
    const StepCase cases[] = {
        {"first step counts nothing", 1.0f, 1.0f, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.0f}, {false, false, true},
         {0.0f, 0.5f, 1.0f}},
        {"huge first step", 2.0f, 2.0f, {100.0f, 1.0f}, {0.0f, 0.5f}, {false, false}, {0.0f, 1.0f}},
        {"overshoot is clamped at 1", 1.0f, 1.0f, {0.1f, 0.7f, 0.7f}, {0.0f, 0.7f, 1.0f}, {false, false, true},
         {0.0f, 0.7f, 1.4f}},
        {"duration 0", 0.0f, FLT_EPSILON, {0.1f, 0.1f}, {0.0f, 1.0f}, {false, true}, {0.0f, 0.1f}},
        {"negative duration", -1.0f, -1.0f, {0.1f}, {0.0f}, {true}, {0.0f}},
        {"no lower clamp", -2.0f, -2.0f, {0.0f, 1.0f}, {0.0f, -0.5f}, {true, true}, {0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecInterval* a = RecInterval::make("a", c.duration, nullptr);
        EXPECT_EQ(a->duration(), c.storedDuration);
        VXNode* node = VXNode::node();
        a->startWithTarget(node);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            a->step(c.steps[i]);
            // Each step must make exactly one update; stopping here also keeps updates[i] within
            // range.
            ASSERT_EQ(a->updates.size(), i + 1);
            EXPECT_FLOAT_EQ(a->updates[i], c.updates[i]) << "step " << i;
            EXPECT_EQ(a->isDone(), c.done[i]) << "step " << i;
            EXPECT_FLOAT_EQ(a->elapsed(), c.elapsed[i]) << "step " << i;
        }
    }
}

TEST_F(IntervalTest, EveryStartBeginsAfresh) {
    RecInterval* a = RecInterval::make("a", 1.0f, nullptr);
    VXNode* node = VXNode::node();
    a->startWithTarget(node);
    a->step(0.0f);
    a->step(0.8f);
    EXPECT_FLOAT_EQ(a->elapsed(), 0.8f);
    // Starting again without a stop in between must reset both the time and the first-step rule:
    // the 0.5 below counts as 0 and does not lead to 1.3 s.
    a->startWithTarget(node);
    EXPECT_EQ(a->elapsed(), 0.0f);
    EXPECT_TRUE(a->firstTick());
    a->step(0.5f);
    EXPECT_EQ(a->updates.back(), 0.0f);
    EXPECT_FALSE(a->isDone());
}

TEST_F(IntervalTest, ThroughTheManagerTheFirstFrameAppliesZero) {
    VXNode* node = VXNode::node();
    node->setPosition(CGPointMake(0.0f, 0.0f));
    VXMoveBy* move = VXMoveBy::actionWithDuration(1.0f, CGPointMake(100.0f, 0.0f));
    manager()->addAction(move, node, false);
    // The first 0.5 counts as 0. Then 0.25 and 0.75 s give x = 25 and 75, and 1.25 s is clamped to
    // the full 100; the manager drops the action in that same frame, so running is 0 there.
    const struct {
        vxTime dt;
        float x;
        uint32_t running;
    } frames[] = {{0.5f, 0.0f, 1}, {0.25f, 25.0f, 1}, {0.5f, 75.0f, 1}, {0.5f, 100.0f, 0}};
    for (const auto& f : frames) {
        tick(f.dt);
        EXPECT_FLOAT_EQ(node->position().x, f.x);
        EXPECT_EQ(running(node), f.running);
    }
    EXPECT_EQ(move->target(), nullptr);  // stopped by the manager
}

TEST_F(IntervalTest, PlainInitAndBaseReverseAreRefused) {
    EXPECT_VXASSERT(VXActionInterval::action(), "IntervalActionInit: Init not supported. Use InitWithDuration");
    VXActionInterval* a = VXActionInterval::actionWithDuration(1.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_VXASSERT(a->reverse(), "VXIntervalAction: reverse not implemented.");
}

// ---------------------------------------------------------------------------
// Sequences

// A part of a sequence in a table: a duration, or an instant action.
struct Part {
    bool instant;
    vxTime duration;
};
const Part kInstant{true, 0.0f};
Part secs(vxTime d) { return Part{false, d}; }

// The name becomes the prefix of the log entries. A null log is allowed, for tests that look only
// at structure.
VXFiniteTimeAction* makePart(const Part& p, const std::string& name, EventLog* log) {
    if (p.instant) return RecInstant::make(name, log);
    return RecInterval::make(name, p.duration, log);
}

struct SequenceCase {
    const char* name;
    Part a, b;
    float split;
    std::vector<float> ts;  // updates of the sequence after its start
    const char* expected;
};

TEST_F(IntervalTest, SequenceBoundaries) {
    // The split is the first duration over the total. Below it the first part gets t / split; from
    // it on, the second gets (t - split) / (1 - split), so 0.75 with split 0.5 gives 0.5. With
    // split 1, where that would divide by 0, the second part gets 1. A part being left gets update
    // 1 and stop before the other starts, in either direction, hence b:u1 when falling back. A
    // first update past the split still runs the first part whole.
    const SequenceCase cases[] = {
        {"instant first: all inside the first update", kInstant, secs(1.0f), 0.0f, {0.0f},
         "a:start a:u1 a:stop b:start b:u0"},
        {"instant last: only when t reaches 1", secs(1.0f), kInstant, 1.0f, {0.0f, 0.5f, 0.99f, 1.0f},
         "a:start a:u0 a:u0.5 a:u0.99 a:u1 a:stop b:start b:u1"},
        {"two instants: durations add to 0", kInstant, kInstant, 0.0f, {0.0f}, "a:start a:u1 a:stop b:start b:u0"},
        {"gradual crossing", secs(1.0f), secs(1.0f), 0.5f, {0.0f, 0.25f, 0.75f, 1.0f},
         "a:start a:u0 a:u0.5 a:u1 a:stop b:start b:u0.5 b:u1"},
        {"first update past the split", secs(1.0f), secs(1.0f), 0.5f, {0.75f},
         "a:start a:u1 a:stop b:start b:u0.5"},
        {"one jump to the end", secs(1.0f), secs(3.0f), 0.25f, {1.0f}, "a:start a:u1 a:stop b:start b:u1"},
        {"falling back below the split", secs(1.0f), secs(1.0f), 0.5f, {0.75f, 0.25f},
         "a:start a:u1 a:stop b:start b:u0.5 b:u1 b:stop a:start a:u0.5"},
        {"exactly on the split", secs(1.0f), secs(1.0f), 0.5f, {0.25f, 0.5f},
         "a:start a:u0.5 a:u1 a:stop b:start b:u0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        VXSequence* s = VXSequence::actionOne(makePart(c.a, "a", &log), makePart(c.b, "b", &log));
        ASSERT_NE(s, nullptr);
        VXNode* node = VXNode::node();
        s->startWithTarget(node);
        EXPECT_FLOAT_EQ(s->split(), c.split);
        EXPECT_EQ(s->last(), -1);
        EXPECT_EQ(log.str(), "");  // neither part starts with the sequence
        for (float t : c.ts) s->update(t);
        EXPECT_EQ(log.str(), c.expected);
    }
}

TEST_F(IntervalTest, SequenceStepCrossingTheBoundary) {
    VXSequence* s = VXSequence::actionOne(RecInterval::make("a", 1.0f, &log), RecInterval::make("b", 1.0f, &log));
    EXPECT_FLOAT_EQ(s->duration(), 2.0f);
    s->startWithTarget(VXNode::node());
    s->step(0.75f);  // the first step: t = 0
    s->step(0.75f);  // t = 0.375: the first part at 0.75
    EXPECT_EQ(log.str(), "a:start a:u0 a:u0.75");
    log.clear();
    // 1.5 s of 2 s have passed: the first part ends on 1 although no step landed on its end, and
    // the 0.5 s beyond it go to the second.
    s->step(0.75f);  // t = 0.75: the first part ends, the second is at 0.5
    EXPECT_EQ(log.str(), "a:u1 a:stop b:start b:u0.5");
}

TEST_F(IntervalTest, SequenceOfZeroTotalDuration) {
    VXSequence* s = VXSequence::actionOne(RecInstant::make("a", &log), RecInstant::make("b", &log));
    EXPECT_EQ(s->duration(), FLT_EPSILON);
    s->startWithTarget(VXNode::node());
    s->step(1.0f);
    // Progress 0 is already at the split 0, so both parts run in the first step; yet the sequence
    // is not done, because the elapsed time is still 0 and below FLT_EPSILON.
    EXPECT_EQ(log.str(), "a:start a:u1 a:stop b:start b:u0");
    EXPECT_FALSE(s->isDone());
    s->step(1.0f);
    EXPECT_TRUE(s->isDone());
}

TEST_F(IntervalTest, SequenceStopReachesBothParts) {
    VXSequence* s = VXSequence::actionOne(RecInterval::make("a", 1.0f, &log), RecInterval::make("b", 1.0f, &log));
    VXNode* node = VXNode::node();
    s->startWithTarget(node);
    s->update(0.25f);
    // Stop goes to both parts whatever their state: b gets it without having been started. The
    // sequence drops target but keeps originalTarget.
    s->stop();
    EXPECT_EQ(log.str(), "a:start a:u0.5 a:stop b:stop");
    EXPECT_EQ(s->target(), nullptr);
    EXPECT_EQ(s->originalTarget(), node);
}

TEST_F(IntervalTest, StoppingANeverStartedSequenceLeavesTheNodeAlone) {
    VXNode* node = VXNode::node();
    node->setPosition(CGPointMake(3.0f, 4.0f));
    VXSequence* s = VXSequence::actionOne(VXMoveBy::actionWithDuration(1.0f, CGPointMake(10.0f, 0.0f)),
                                          VXMoveTo::actionWithDuration(1.0f, CGPointMake(50.0f, 50.0f)));
    // Both parts get a stop without ever having had a target or a start position, and that must
    // not move the node.
    s->stop();
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(3.0f, 4.0f)));
}

TEST_F(IntervalTest, SequenceInitialisationChecks) {
    VXFiniteTimeAction* a = RecInterval::make("a", 1.0f, nullptr);
    VXFiniteTimeAction* b = RecInterval::make("b", 1.0f, nullptr);
    EXPECT_VXASSERT(VXSequence::actionOne(nullptr, a), "Sequence: arguments must be non-nil");
    EXPECT_VXASSERT(VXSequence::actionOne(a, nullptr), "Sequence: arguments must be non-nil");
    VXSequence* s = VXSequence::actionOne(a, b);
    EXPECT_VXASSERT(s->initOne(a, RecInterval::make("c", 1.0f, nullptr)),
                    "Sequence: re-init using the same parameters is not supported");
    EXPECT_VXASSERT(s->initOne(RecInterval::make("c", 1.0f, nullptr), b),
                    "Sequence: re-init using the same parameters is not supported");
    // A fresh pair is accepted and the old parts are let go.
    uint32_t before = a->retainCount();
    // The count was read while the sequence held a; one less afterwards shows that the old part
    // was released. The duration is worked out anew as 1 + 2 = 3.
    EXPECT_TRUE(s->initOne(RecInterval::make("c", 1.0f, nullptr), RecInterval::make("d", 2.0f, nullptr)));
    EXPECT_EQ(a->retainCount(), before - 1);
    EXPECT_FLOAT_EQ(s->duration(), 3.0f);
}

TEST_F(IntervalTest, SequenceRunsAgainFromTheTargetsState) {
    VXNode* node = VXNode::node();
    VXSequence* s = VXSequence::actionOne(VXMoveBy::actionWithDuration(1.0f, CGPointMake(10.0f, 0.0f)),
                                          VXMoveBy::actionWithDuration(1.0f, CGPointMake(0.0f, 10.0f)));
    for (int run = 1; run <= 2; ++run) {
        s->startWithTarget(node);
        s->update(0.0f);
        s->update(1.0f);
        s->stop();
        // A move-by counts from where its node is when the part starts, so the second run goes on
        // from (10, 10) to (20, 20); start positions kept from the first run would end at (10, 10)
        // again.
        EXPECT_TRUE(pointNear(node->position(), CGPointMake(10.0f * run, 10.0f * run))) << "run " << run;
    }
}

// ---------------------------------------------------------------------------
// Lists folded into sequences and spawns

template <class C>
void checkFolding(const char* name, vxTime abcDuration) {
    SCOPED_TRACE(name);
    VXFiniteTimeAction* a = RecInterval::make("a", 1.0f, nullptr);
    VXFiniteTimeAction* b = RecInterval::make("b", 2.0f, nullptr);
    VXFiniteTimeAction* c = RecInterval::make("c", 3.0f, nullptr);

    // A single action comes back as it is, with no composite around it. The result of C::actions
    // is therefore not always a C, hence the dynamic_cast below.
    EXPECT_EQ(C::actions({a}), a);
    EXPECT_EQ(C::actions({a, nullptr}), a);
    EXPECT_EQ(C::actions({nullptr, a}), nullptr);
    EXPECT_EQ(C::actions(std::vector<VXFiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(C::actions({a, nullptr, c}), a);  // the list ends at its first null

    auto* abc = dynamic_cast<C*>(C::actions({a, b, c}));
    ASSERT_NE(abc, nullptr);
    // 1 + 2 + 3 = 6 for a sequence; for a spawn the longest part, 3.
    EXPECT_FLOAT_EQ(abc->duration(), abcDuration);

    VXArray* array = VXArray::array();
    EXPECT_EQ(C::actionsWithArray(array), nullptr);
    EXPECT_EQ(C::actionsWithArray(nullptr), nullptr);
    array->addObject(a);
    EXPECT_EQ(C::actionsWithArray(array), a);
    array->addObject(b);
    array->addObject(c);
    auto* fromArray = dynamic_cast<C*>(C::actionsWithArray(array));
    ASSERT_NE(fromArray, nullptr);
    EXPECT_FLOAT_EQ(fromArray->duration(), abcDuration);
}

TEST_F(IntervalTest, ListsFoldToTheLeft) {
    checkFolding<VXSequence>("sequence", 6.0f);
    checkFolding<VXSpawn>("spawn", 3.0f);

    VXFiniteTimeAction* a = RecInterval::make("a", 1.0f, nullptr);
    VXFiniteTimeAction* b = RecInterval::make("b", 2.0f, nullptr);
    VXFiniteTimeAction* c = RecInterval::make("c", 3.0f, nullptr);
    // The list form and the array form must give the same shape, ((a, b), c). The composites can
    // share a, b and c here because none of them is started.
    for (auto* s : {dynamic_cast<VXSequence*>(VXSequence::actions({a, b, c})),
                    dynamic_cast<VXSequence*>(VXSequence::actionsWithArray([&] {
                        VXArray* arr = VXArray::array();
                        arr->addObject(a);
                        arr->addObject(b);
                        arr->addObject(c);
                        return arr;
                    }()))}) {
        ASSERT_NE(s, nullptr);
        auto* ab = dynamic_cast<VXSequence*>(s->first());
        ASSERT_NE(ab, nullptr);
        EXPECT_EQ(ab->first(), a);
        EXPECT_EQ(ab->second(), b);
        EXPECT_EQ(s->second(), c);
        EXPECT_FLOAT_EQ(s->duration(), 6.0f);
    }
    // A spawn of (a, b, c): ((a, b), c), lasting the longest.
    auto* sp = dynamic_cast<VXSpawn*>(VXSpawn::actions({a, b, c}));
    ASSERT_NE(sp, nullptr);
    EXPECT_FLOAT_EQ(sp->duration(), 3.0f);
    EXPECT_NE(dynamic_cast<VXSequence*>(sp->one()), nullptr);  // (a, b) padded by 1 s
}

TEST_F(IntervalTest, ArrayElementThatIsNoActionIsRefused) {
    VXArray* array = VXArray::array();
    array->addObject(RecInterval::make("a", 1.0f, nullptr));
    array->addObject(VXNode::node());
    // An object that is no action is refused with the message for a null part; it does not end the
    // list quietly, as a null in a plain list does.
    EXPECT_VXASSERT(VXSequence::actionsWithArray(array), "Sequence: arguments must be non-nil");
}

// ---------------------------------------------------------------------------
// Spawns

struct SpawnCase {
    const char* name;
    Part a, b;
    vxTime duration;
    int padded;          // 0 none, 1 the first part, 2 the second
    // The longer duration minus the shorter, 3 - 1 = 2 in the first case; 0 when nothing is
    // padded.
    vxTime padding;      // the delay's duration
};

TEST_F(IntervalTest, SpawnPadsTheShorterPart) {
    const SpawnCase cases[] = {
        {"first shorter", secs(1.0f), secs(3.0f), 3.0f, 1, 2.0f},
        {"second shorter", secs(3.0f), secs(1.0f), 3.0f, 2, 2.0f},
        {"equal", secs(2.0f), secs(2.0f), 2.0f, 0, 0.0f},
        {"instant and 1 s", kInstant, secs(1.0f), 1.0f, 1, 1.0f},
        {"two instants", kInstant, kInstant, FLT_EPSILON, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VXFiniteTimeAction* a = makePart(c.a, "a", nullptr);
        VXFiniteTimeAction* b = makePart(c.b, "b", nullptr);
        VXSpawn* s = VXSpawn::actionOne(a, b);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->duration(), c.duration);
        VXFiniteTimeAction* padded = c.padded == 1 ? s->one() : c.padded == 2 ? s->two() : nullptr;
        VXFiniteTimeAction* plain = c.padded == 1 ? s->two() : s->one();
        VXFiniteTimeAction* original = c.padded == 1 ? a : b;
        if (c.padded == 0) {
            EXPECT_EQ(s->one(), a);
            EXPECT_EQ(s->two(), b);
            continue;
        }
        EXPECT_EQ(plain, c.padded == 1 ? b : a);
        auto* seq = dynamic_cast<VXSequence*>(padded);
        ASSERT_NE(seq, nullptr);
        EXPECT_EQ(seq->className(), "VXSequence");
        EXPECT_EQ(seq->first(), original);
        ASSERT_NE(dynamic_cast<VXDelayTime*>(seq->second()), nullptr);
        EXPECT_FLOAT_EQ(seq->second()->duration(), c.padding);
        // Original plus delay must last as long as the spawn, 1 + 2 = 3, so that one shared
        // progress value runs both parts at their right speed.
        EXPECT_FLOAT_EQ(seq->duration(), c.duration);
    }
}

TEST_F(IntervalTest, SpawnPartsRunTogetherAndTheShortOneFinishesAtItsTime) {
    VXSpawn* s = VXSpawn::actionOne(RecInterval::make("a", 1.0f, &log), RecInterval::make("b", 3.0f, &log));
    s->startWithTarget(VXNode::node());
    // The padding sequence starts its first part only at its first update.
    EXPECT_EQ(log.str(), "b:start");
    s->update(0.0f);
    // Half a second of 3 s. The padded part has its split at 1/3, so a stands at (1/6) / (1/3) =
    // 0.5; b spans the whole spawn and gets 1/6 unchanged.
    s->update(1.0f / 6.0f);
    EXPECT_EQ(log.str(), "b:start a:start a:u0 b:u0 a:u0.5 b:u0.166667");
    log.clear();
    s->update(1.0f / 3.0f);
    EXPECT_EQ(log.str(), "a:u1 a:stop b:u0.333333");
    log.clear();
    s->update(1.0f);
    // The delay's takeover has already stopped a, so a part's stop has to bear being called twice
    // with no start between.
    s->stop();
    // The padding sequence stops both of its parts again.
    EXPECT_EQ(log.str(), "b:u1 a:stop b:stop");
}

TEST_F(IntervalTest, SpawnThroughTheManagerMovesBothWays) {
    VXNode* node = VXNode::node();
    VXSpawn* s = VXSpawn::actionOne(VXMoveBy::actionWithDuration(1.0f, CGPointMake(100.0f, 0.0f)),
                                    VXRotateBy::actionWithDuration(2.0f, 90.0f));
    manager()->addAction(s, node, false);
    tick(0.1f);
    // 1 s of 2 s: the move, padded to a split of 0.5, is complete while the rotation is half way
    // at 45.
    tick(1.0f);
    EXPECT_FLOAT_EQ(node->position().x, 100.0f);
    EXPECT_FLOAT_EQ(node->rotation(), 45.0f);
    tick(1.0f);
    EXPECT_FLOAT_EQ(node->rotation(), 90.0f);
    EXPECT_EQ(running(node), 0u);
}

TEST_F(IntervalTest, SpawnInitialisationChecksAndReverseOfPadding) {
    VXFiniteTimeAction* a = RecInterval::make("a", 1.0f, nullptr);
    VXFiniteTimeAction* b = RecInterval::make("b", 3.0f, nullptr);
    EXPECT_VXASSERT(VXSpawn::actionOne(nullptr, b), "Spawn: arguments must be non-nil");
    EXPECT_VXASSERT(VXSpawn::actionOne(a, nullptr), "Spawn: arguments must be non-nil");
    VXSpawn* s = VXSpawn::actionOne(a, b);
    // The first part in use is the padding sequence, not a, so the check is made with s->one(); b
    // was the longer part and is stored unwrapped.
    EXPECT_VXASSERT(s->initOne(s->one(), RecInterval::make("c", 1.0f, nullptr)),
                    "Spawn: reinit using same parameters is not supported");
    EXPECT_VXASSERT(s->initOne(RecInterval::make("c", 1.0f, nullptr), b),
                    "Spawn: reinit using same parameters is not supported");

    // A padded part reverses into its delay followed by the reversed action.
    auto* r = dynamic_cast<VXSpawn*>(s->reverse());
    ASSERT_NE(r, nullptr);
    auto* one = dynamic_cast<VXSequence*>(r->one());
    ASSERT_NE(one, nullptr);
    EXPECT_NE(dynamic_cast<VXDelayTime*>(one->first()), nullptr);
    EXPECT_FLOAT_EQ(one->first()->duration(), 2.0f);
    auto* reversedA = dynamic_cast<RecInterval*>(one->second());
    ASSERT_NE(reversedA, nullptr);
    // The recording action marks its reverse with an apostrophe. With the delay now in front, the
    // short part runs last and ends together with b.
    EXPECT_EQ(reversedA->name, "a'");
    auto* reversedB = dynamic_cast<RecInterval*>(r->two());
    ASSERT_NE(reversedB, nullptr);
    EXPECT_EQ(reversedB->name, "b'");
}

// ---------------------------------------------------------------------------
// Repeats

struct RepeatCase {
    const char* name;
    unsigned int times;
    // Progress of the whole repeat. A value above 1, as in the overshoot case, needs a direct
    // update, since step clamps at 1.
    std::vector<float> ts;
    const char* expected;  // the inner action's log after the start
    unsigned int total;
    bool done;
};

TEST_F(IntervalTest, RepeatBoundaries) {
    // The repeat works with t * times and ends a round only when that exceeds total + 1: 0.5 * 3 =
    // 1.5 ends one and leaves 0.5 for the next, while 1/3 * 3 = 1 ends none and gives the
    // remainder 0. One update ends one round at most, so 0.9 * 3 = 2.7 hands the inner action 1.7,
    // past its end. At t = 1, when no boundary is crossed, total still goes up by one, which is
    // how the last round gets counted.
    const RepeatCase cases[] = {
        {"half way through three", 3, {0.0f, 0.5f}, "a:u0 a:u1 a:stop a:start a:u0.5", 1, false},
        {"exactly on a boundary restarts nothing", 3, {1.0f / 3.0f}, "a:u0", 0, false},
        {"the boundary is crossed just after", 3, {1.0f / 3.0f, 0.34f}, "a:u0 a:u1 a:stop a:start a:u0.02", 1, false},
        {"one boundary per update", 3, {0.1f, 0.9f}, "a:u0.3 a:u1 a:stop a:start a:u1.7", 1, false},
        {"the lagging count catches up", 3, {0.9f, 1.0f, 1.0f},
         "a:u1 a:stop a:start a:u1.7 a:u1 a:stop a:start a:u1 a:u1", 3, true},
        {"the end of two", 2, {0.25f, 0.75f, 1.0f}, "a:u0.5 a:u1 a:stop a:start a:u0.5 a:u1", 2, true},
        {"a jump to the end", 2, {0.25f, 1.0f}, "a:u0.5 a:u1 a:stop a:start a:u1", 1, false},
        {"overshoot past the last boundary gives 0", 2, {0.75f, 1.1f},
         "a:u1 a:stop a:start a:u0.5 a:u1 a:stop a:start a:u0", 2, true},
        {"once", 1, {0.5f, 1.0f}, "a:u0.5 a:u1", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        VXRepeat* r = VXRepeat::actionWithAction(RecInterval::make("a", 1.0f, &log), c.times);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->duration(), static_cast<float>(c.times));
        r->startWithTarget(VXNode::node());
        EXPECT_EQ(log.str(), "a:start");
        log.clear();
        for (float t : c.ts) r->update(t);
        // In the overshoot case 1.1 * 2 = 2.2 ends the last round; the inner action is still
        // restarted, and set to 0 instead of the remaining 0.2.
        EXPECT_EQ(log.str(), c.expected);
        EXPECT_EQ(r->total(), c.total);
        // Done compares total with times, not time with duration: the jump to the end of two
        // reaches progress 1 with total 1, so it is not done.
        EXPECT_EQ(r->isDone(), c.done);
    }
}

TEST_F(IntervalTest, RepeatOfZeroTimesIsDoneAtOnce) {
    VXRepeat* r = VXRepeat::actionWithAction(RecInterval::make("a", 1.0f, &log), 0);
    EXPECT_EQ(r->duration(), FLT_EPSILON);
    r->startWithTarget(VXNode::node());
    r->step(0.5f);
    // The inner action is started and updated once all the same; the repeat is done because total
    // 0 already equals times 0.
    EXPECT_EQ(log.str(), "a:start a:u0");
    EXPECT_TRUE(r->isDone());
}

TEST_F(IntervalTest, RepeatIsDoneByCountNotByTimeThroughTheManager) {
    VXNode* node = VXNode::node();
    VXRepeat* r = VXRepeat::actionWithAction(RecInterval::make("a", 1.0f, &log), 3);
    manager()->addAction(r, node, false);
    tick(0.1f);   // first step: t = 0
    tick(10.0f);  // t clamped to 1: one boundary only
    EXPECT_EQ(r->total(), 1u);
    // The 3 s ran out long ago, but each frame ends one round only, so the manager has to keep
    // stepping until total reaches 3.
    EXPECT_EQ(running(node), 1u);
    tick(0.1f);
    EXPECT_EQ(r->total(), 2u);
    EXPECT_EQ(running(node), 1u);
    tick(0.1f);
    EXPECT_EQ(r->total(), 3u);
    EXPECT_EQ(running(node), 0u);
    // The u2 comes from the 10 s tick: progress 1 * 3 less the one round counted leaves 2. The
    // final stop is the manager's.
    EXPECT_EQ(log.str(),
              "a:start a:u0 a:u1 a:stop a:start a:u2 a:u1 a:stop a:start a:u1 a:u1 a:stop");
}

TEST_F(IntervalTest, RepeatOfAMoveByAddsUp) {
    VXNode* node = VXNode::node();
    manager()->addAction(VXRepeat::actionWithAction(VXMoveBy::actionWithDuration(1.0f, CGPointMake(10.0f, 0.0f)), 3),
                         node, false);
    tick(0.0f);
    // Half-second steps let the count keep up: rounds end at 1.5, 2.5 and 3 s, and each restart
    // takes the position reached as its new origin, 10 and then 20.
    for (int i = 0; i < 6; ++i) tick(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 30.0f);
    EXPECT_EQ(running(node), 0u);
}

TEST_F(IntervalTest, RepeatInnerActionAccessors) {
    VXFiniteTimeAction* a = RecInterval::make("a", 1.0f, nullptr);
    VXFiniteTimeAction* b = RecInterval::make("b", 2.0f, nullptr);
    VXRepeat* r = VXRepeat::actionWithAction(a, 2);
    EXPECT_EQ(r->innerAction(), a);
    uint32_t aRefs = a->retainCount(), bRefs = b->retainCount();
    r->setInnerAction(b);
    EXPECT_EQ(r->innerAction(), b);
    EXPECT_EQ(a->retainCount(), aRefs - 1);
    EXPECT_EQ(b->retainCount(), bRefs + 1);
    // A null inner action makes this factory return null, where VXSequence::actionOne and
    // VXReverseTime assert.
    EXPECT_EQ(VXRepeat::actionWithAction(nullptr, 2), nullptr);
}

// ---------------------------------------------------------------------------
// Reverse time and delays

TEST_F(IntervalTest, ReverseTimePlaysBackwards) {
    VXReverseTime* r = VXReverseTime::actionWithAction(RecInterval::make("a", 2.0f, &log));
    EXPECT_FLOAT_EQ(r->duration(), 2.0f);
    r->startWithTarget(VXNode::node());
    r->step(0.0f);
    r->step(0.5f);
    r->step(1.5f);
    r->stop();
    // The inner action gets 1 minus the progress: 0, 0.25 and 1 become 1, 0.75 and 0. The first
    // step counts as 0 here too, so playback opens at the end state.
    EXPECT_EQ(log.str(), "a:start a:u1 a:u0.75 a:u0 a:stop");
}

TEST_F(IntervalTest, ReverseTimeOfASequenceRunsThePartsBackwards) {
    VXReverseTime* r = VXReverseTime::actionWithAction(
        VXSequence::actionOne(RecInterval::make("a", 1.0f, &log), RecInterval::make("b", 1.0f, &log)));
    r->startWithTarget(VXNode::node());
    r->update(0.0f);
    r->update(0.75f);
    r->update(1.0f);
    // The sequence is driven with 1, 0.25 and 0. Its first update, at 1, runs a whole before b;
    // coming back below the split it gives b another 1 and a stop, then starts a again at 0.25 /
    // 0.5 = 0.5.
    EXPECT_EQ(log.str(), "a:start a:u1 a:stop b:start b:u1 b:u1 b:stop a:start a:u0.5 a:u0");
}

TEST_F(IntervalTest, ReverseTimeOfAMoveReturnsToTheStart) {
    VXNode* node = VXNode::node();
    VXReverseTime* r = VXReverseTime::actionWithAction(VXMoveBy::actionWithDuration(1.0f, CGPointMake(40.0f, 0.0f)));
    r->startWithTarget(node);
    r->update(0.0f);
    EXPECT_FLOAT_EQ(node->position().x, 40.0f);
    r->update(0.25f);
    EXPECT_FLOAT_EQ(node->position().x, 30.0f);
    r->update(1.0f);
    EXPECT_FLOAT_EQ(node->position().x, 0.0f);
}

TEST_F(IntervalTest, ReverseTimeChecksAndItsReverse) {
    EXPECT_VXASSERT(VXReverseTime::actionWithAction(nullptr), "VXReverseTime: action should not be nil");
    VXFiniteTimeAction* a = VXMoveBy::actionWithDuration(1.0f, CGPointMake(1.0f, 2.0f));
    VXReverseTime* r = VXReverseTime::actionWithAction(a);
    EXPECT_VXASSERT(r->initWithAction(a), "VXReverseTime: re-init doesn't support using the same arguments");
    // The reverse is a plain copy of the wrapped action.
    VXFiniteTimeAction* back = r->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, a);
    EXPECT_EQ(back->className(), "VXMoveBy");
    // The delta keeps its sign, since undoing a backwards playback means playing the same move
    // forwards.
    EXPECT_TRUE(pointNear(static_cast<VXMoveBy*>(back)->delta(), CGPointMake(1.0f, 2.0f)));
}

TEST_F(IntervalTest, DelayDoesNothingForItsDuration) {
    VXNode* node = VXNode::node();
    node->setPosition(CGPointMake(5.0f, 6.0f));
    VXDelayTime* d = VXDelayTime::actionWithDuration(0.5f);
    manager()->addAction(d, node, false);
    tick(0.1f);
    tick(0.3f);
    EXPECT_EQ(running(node), 1u);
    // 0.3 + 0.3 = 0.6 s passes the 0.5 s; the 0.1 of the first tick is not counted.
    tick(0.3f);
    EXPECT_EQ(running(node), 0u);
    EXPECT_TRUE(pointNear(node->position(), CGPointMake(5.0f, 6.0f)));
    VXFiniteTimeAction* r = d->reverse();
    EXPECT_EQ(r->className(), "VXDelayTime");
    EXPECT_FLOAT_EQ(r->duration(), 0.5f);
    EXPECT_NE(r, d);
}

}  // namespace
