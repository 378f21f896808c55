// The object layer: references, deferred release, owned fields, operations
// by name, closures, logs and assertions.
#include <gtest/gtest.h>

#include <thread>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "baseFixture.h"

namespace {

// Follows objects from creation to destruction, mostly through Probe, whose destructor reports to
// two globals: how many probes have died and in what order. The fixture resets both before a test,
// so the counts expected inside one test are running totals. A test typically makes an object
// holding one reference, passes it through retain and release, a pool or a VXRef, and then reads
// the globals to learn when it died. The geometry test at the end uses none of this state.
int g_destroyed = 0;
std::vector<int> g_order;

class Probe : public VXObject {
public:
    explicit Probe(int id = 0) : id(id) {}
    // The reference from new goes to the pool in place, so a caller that needs the probe after the
    // drain has to retain it.
    static Probe* probe(int id) { return static_cast<Probe*>((new Probe(id))->autorelease()); }
    void tick(vxTime dt) { ticks.push_back(dt); }
    // Has the signature of tick, so two selectors of one type can differ in nothing but the
    // member.
    void other(vxTime) {}
    void hello() { ++hellos; }
    void withSender(VXObject* s) { senders.push_back(s); }
    int id;
    int hellos = 0;
    std::vector<float> ticks;
    // Plain pointers that are not retained: compare them, but don't use them once the sender may
    // be gone.
    std::vector<VXObject*> senders;

protected:
    // Protected, so a probe can't be a local variable or be deleted from a test; it has to end
    // through release.
    ~Probe() override {
        ++g_destroyed;
        g_order.push_back(id);
    }
};

// Shares only the base class with Probe, so a selector made from a Probe member must reject it.
class Unrelated : public VXObject {};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_destroyed = 0;
        g_order.clear();
    }
};

TEST_F(ObjectTest, ReleaseDestroysAtZero) {
    auto* p = new Probe;
    EXPECT_EQ(p->retainCount(), 1u);
    p->retain();
    EXPECT_EQ(p->retainCount(), 2u);
    p->release();
    EXPECT_EQ(g_destroyed, 0);
    // The count goes 1, 2, 1, 0. After this p dangles, so only the global can still be checked.
    p->release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectTest, MakeInitReleasesWhatFailsOrThrowsAndHandsOnTheRest) {
    Probe* made = vxNewInitialized<Probe>([](Probe* p) {
        p->id = 7;
        return true;
    });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 7);
    EXPECT_EQ(made->retainCount(), 1u);  // the caller's reference
    made->release();
    EXPECT_EQ(g_destroyed, 1);

    // No pointer comes back here, so the count rising to 2 is the proof that the refused probe was
    // destroyed.
    EXPECT_EQ(vxNewInitialized<Probe>([](Probe*) { return false; }), nullptr);
    EXPECT_EQ(g_destroyed, 2);
    // The failed assertion leaves the initializer before its return, and the half-made probe must
    // still be released, which brings the count to 3.
    EXPECT_VXASSERT(vxNewAutoreleased<Probe>([](Probe*) -> bool {
                        VXAssert(false, "init refused");
                        return true;
                    }),
                    "init refused");
    EXPECT_EQ(g_destroyed, 3);
    // A null object gives null even with an initializer that would accept it.
    EXPECT_EQ(vxInitOrRelease<Probe>(nullptr, [](Probe*) { return true; }), nullptr);

    {
        VXAutoreleasePool pool;
        Probe* later = vxNewAutoreleased<Probe>([](Probe*) { return true; });
        ASSERT_NE(later, nullptr);
        // Autoreleasing defers a release and adds no reference, so the count is 1 until the pool's
        // destructor gives it up.
        EXPECT_EQ(later->retainCount(), 1u);
        EXPECT_EQ(g_destroyed, 3);
    }
    EXPECT_EQ(g_destroyed, 4);
}

TEST_F(ObjectTest, PoolDrainsWhatItHoldsInOrderAndNests) {
    VXAutoreleasePool outer;
    Probe* kept = Probe::probe(1);
    // Brings the count to 2: one reference for the pool to release and one for this test.
    kept->retain();
    {
        VXAutoreleasePool inner;
        // New entries go to the innermost pool, so inner holds probes 2 and 3 while outer still
        // holds just probe 1.
        Probe::probe(2);
        Probe::probe(3);
        EXPECT_EQ(inner.count(), 2u);
        EXPECT_EQ(outer.count(), 1u);
        EXPECT_EQ(g_destroyed, 0);
    }
    // The inner pool drained as its scope closed, releasing in the order of adding.
    EXPECT_EQ(g_order, (std::vector<int>{2, 3}));
    outer.drain();
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(kept->retainCount(), 1u);
    // The drain took the pool's reference only; this one is the test's own, and without it the
    // probe would leak.
    kept->release();
    EXPECT_EQ(g_destroyed, 3);
}

class Chain : public VXObject {
protected:
    ~Chain() override { Probe::probe(9); }  // autoreleases while the pool drains
};

TEST_F(ObjectTest, ObjectsAutoreleasedDuringDrainAreDrainedToo) {
    {
        VXAutoreleasePool pool;
        (new Chain)->autorelease();
        // Releasing the Chain runs its destructor, which puts probe 9 into the pool being emptied.
        // One drain must therefore go on until nothing is left, not stop at the entries it started
        // with.
        pool.drain();
        EXPECT_EQ(pool.count(), 0u);
        EXPECT_EQ(g_order, std::vector<int>{9});
    }
}

TEST_F(ObjectTest, NoPoolLogsAndLeaks) {
    VXLogCapture log;
    // Runs on a fresh thread because that thread has set up no pool.
    std::thread t([] {
        auto* p = new Probe(5);
        p->autorelease();
        p->release();  // clean up ourselves
    });
    // The log may be read only after the join, since the thread's message has to be in it by then.
    t.join();
    EXPECT_TRUE(log.contains("autoreleased with no pool in place"));
}

TEST_F(ObjectTest, RefRetainsBeforeItReleases) {
    auto* a = new Probe(1);
    {
        VXRef<Probe> r(a);
        EXPECT_EQ(a->retainCount(), 2u);
        a->release();  // the holder's reference is now the only one
        // Releasing the old pointer first would take the count from 1 to 0 and destroy the probe
        // before it could be retained again.
        r = r.get();   // self-assignment must not free it
        EXPECT_EQ(g_destroyed, 0);
        EXPECT_EQ(a->retainCount(), 1u);
        auto* b = new Probe(2);
        // Retains b, then drops the last reference to a, so probe 1 dies here while b lives on.
        r = b;
        b->release();
        EXPECT_EQ(g_order, std::vector<int>{1});
        VXRef<Probe> moved(std::move(r));
        EXPECT_FALSE(r);
        EXPECT_EQ(moved->id, 2);
    }
    EXPECT_EQ(g_destroyed, 2);
    // Adopting takes over the reference from new without another retain, so the count is 1, where
    // constructing from the pointer, as above, gives 2.
    auto adopted = VXRef<Probe>::adopt(new Probe(3));
    EXPECT_EQ(adopted->retainCount(), 1u);
}

TEST_F(ObjectTest, SelectorsCompareByMemberAndCheckTheirClass) {
    VXSelTime a = vxSEL(Probe, tick);
    VXSelTime b = vxSEL(Probe, tick);
    VXSelTime c = vxSEL(Probe, other);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // A member taking an argument has a colon after its name; hello, which takes none, has no
    // colon.
    EXPECT_EQ(a.name(), "tick:");
    EXPECT_EQ(vxSEL(Probe, hello).name(), "hello");
    VXSelTime none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);

    VXRef<Probe> p = VXRef<Probe>::adopt(new Probe);
    VXRef<Unrelated> u = VXRef<Unrelated>::adopt(new Unrelated);
    EXPECT_TRUE(a.isImplementedBy(p));
    EXPECT_FALSE(a.isImplementedBy(u));
    a(p, 0.5f);
    vxSEL(Probe, hello)(p);
    vxSEL(Probe, withSender)(p, u.get());
    EXPECT_EQ(p->ticks, std::vector<float>{0.5f});
    EXPECT_EQ(p->hellos, 1);
    EXPECT_EQ(p->senders, std::vector<VXObject*>{u.get()});

    // The base per-frame operation dispatches to overrides.
    VXSelTime update = vxSEL(VXObject, update);
    // Unrelated declares no update of its own, so an inherited member counts as implemented.
    EXPECT_TRUE(update.isImplementedBy(u));
}

TEST_F(ObjectTest, ClosuresStandInAsTargets) {
    VXAutoreleasePool pool;
    int calls = 0;
    VXObject* seen = nullptr;
    // Both closures capture locals by reference, so they may be called only while this test's
    // variables exist.
    VXCallbackBlock* plain = VXCallbackBlock::blockWithFunction([&] { ++calls; });
    VXCallbackBlock* withSender = VXCallbackBlock::blockWithSenderFunction([&](VXObject* s) { seen = s; });
    vxSEL(VXObject, vxCallbackBlock)(plain);
    vxSEL(VXObject, vxCallbackBlockWithSender)(withSender, plain);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, plain);
    // The copy comes with a reference the caller owns, hence adopt. It still captures the same
    // counter, which goes from 1 to 2.
    VXRef<VXObject> copy = VXRef<VXObject>::adopt(plain->copy());
    copy->vxCallbackBlock();
    EXPECT_EQ(calls, 2);
    // Any other object answers the block operations by doing nothing.
    VXRef<Unrelated> u = VXRef<Unrelated>::adopt(new Unrelated);
    u->vxCallbackBlock();
}

TEST_F(ObjectTest, DescriptionsAndFormats) {
    VXRef<Probe> p = VXRef<Probe>::adopt(new Probe);
    EXPECT_EQ(p->className(), "Probe");
    EXPECT_EQ(p->description(), vxFormat("<Probe = %08X>", vxAddr(p.get())));
    // The %@ form accepts an object, printed through its description, as well as a std::string,
    // printed as its text.
    EXPECT_EQ(vxFormat("a %@ b %@ c %d %.2f %s 100%%", p.get(), std::string("str"), 3, 1.5f, "x"),
              "a " + p->description() + " b str c 3 1.50 x 100%");
    // The cast gives the null an object type; formatting must print a placeholder without calling
    // description on it.
    EXPECT_EQ(vxFormat("%@", static_cast<VXObject*>(nullptr)), "(null)");
    // With no arguments the text still goes through formatting, so a doubled percent sign becomes
    // one.
    EXPECT_EQ(vxFormat("plain %% text"), "plain % text");
}

TEST_F(ObjectTest, LogSinkAndAssertHandlerAndException) {
    {
        VXLogCapture log;
        vxLog("vexel: value %d", 7);
        vxLog("line with newline\n");
        // The trailing newline of the second message is dropped, so each entry is a bare line.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"vexel: value 7", "line with newline"}));
    }
    EXPECT_VXASSERT(VXAssert(1 == 2, "index out of range in objectAtIndex(%d), index %i", 2, 5),
                    "index out of range in objectAtIndex(2), index 5");
    VXRef<Probe> p = VXRef<Probe>::adopt(new Probe);
    EXPECT_VXASSERT(p->setValueForKey("nothing", 1.0f), "Probe has no numeric property named 'nothing'");
    try {
        vxRaise("GridBase", "Abstract class needs implementation");
        // Reached only if vxRaise returns, which would otherwise let the test pass without
        // checking anything.
        FAIL();
    } catch (const VXException& e) {
        EXPECT_EQ(e.name(), "GridBase");
        EXPECT_EQ(e.reason(), "Abstract class needs implementation");
    }
}

TEST(GeometryTest, RectContainmentAndTransforms) {
    CGRect r = CGRectMake(0, 0, 10, 10);
    EXPECT_TRUE(CGRectContainsPoint(r, CGPointMake(0, 0)));
    // The right and bottom limits are exclusive: x = 10 is outside a rectangle from 0 to 10, while
    // x = 0 is inside.
    EXPECT_FALSE(CGRectContainsPoint(r, CGPointMake(10, 5)));
    EXPECT_FALSE(CGRectContainsPoint(r, CGPointMake(5, 10)));
    // Negative sizes extend back from the origin, so this rectangle covers 0 to 10 on both axes.
    EXPECT_TRUE(CGRectContainsPoint(CGRectMake(10, 10, -10, -10), CGPointMake(5, 5)));

    // Translate acts before the transform it modifies.
    CGAffineTransform s = CGAffineTransformMakeScale(2, 3);
    CGAffineTransform ts = CGAffineTransformTranslate(s, 1, 1);
    // The origin moves to (1, 1) and is then scaled to (2, 3); the opposite order would give (1,
    // 1).
    CGPoint p = CGPointApplyAffineTransform(CGPointMake(0, 0), ts);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 3);
    CGAffineTransform t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(5, 0), static_cast<float>(M_PI) / 2);
    // The quarter turn takes (1, 0) to (0, 1), and the translation then adds 5 to x, giving (5,
    // 1).
    p = CGPointApplyAffineTransform(CGPointMake(1, 0), t);
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    CGAffineTransform inv = CGAffineTransformInvert(t);
    CGPoint back = CGPointApplyAffineTransform(p, inv);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // A singular transform comes back unchanged: no NaN, no division by zero.
    CGAffineTransform singular = CGAffineTransformMakeScale(0, 1);
    EXPECT_TRUE(CGAffineTransformEqualToTransform(CGAffineTransformInvert(singular), singular));

    CGRect bb =
        CGRectApplyAffineTransform(CGRectMake(0, 0, 2, 1), CGAffineTransformMakeRotation(static_cast<float>(M_PI) / 2));
    // Turned a quarter, the corners span x from -1 to 0 and y from 0 to 2, so width and height
    // change places.
    EXPECT_NEAR(bb.origin.x, -1, 1e-5);
    EXPECT_NEAR(bb.size.width, 1, 1e-5);
    EXPECT_NEAR(bb.size.height, 2, 1e-5);
    EXPECT_TRUE(CGRectIntersectsRect(CGRectMake(0, 0, 2, 2), CGRectMake(1, 1, 2, 2)));
    // Sharing only the edge x = 1 does not count as intersecting.
    EXPECT_FALSE(CGRectIntersectsRect(CGRectMake(0, 0, 1, 1), CGRectMake(1, 0, 1, 1)));
}

}  // namespace
