// Ease actions: the reshaped progress each ease hands its inner action, at
// the ends and at known points (one table), the reverse of every class, the
// elastic period of 0, copies, the fixed duration, start and stop order, and
// an ease stepped by the action manager on a node.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "actionFixture.h"
#include "VXActionEase.h"

using namespace actiontest;

namespace {

using EaseMaker = std::function<VXActionEase*(VXActionInterval*)>;

// One row of the value table. The ease is described by a factory instead of an object, so the same
// maker can serve several rows and each row still runs on a fresh ease and a fresh inner action.
struct EaseCase {
    const char* name;
    EaseMaker make;
    float t;
    float expected;
    // 0: the exact float; otherwise the allowed difference.
    float tolerance;
};

// Tests feed an ease a time by hand and read what reached the recording inner action, so the
// curves are checked without a node, a target or the action manager.
class EaseTest : public ActionFixture {
protected:
    // The value the ease passes on for t.
    static float passed(VXActionEase* ease, RecInterval* inner, float t) {
        // Emptying the record first makes the size check below mean exactly one inner update per
        // ease update. It also lets one inner action serve several eases in turn, since no earlier
        // value can be read by mistake.
        inner->updates.clear();
        ease->update(t);
        EXPECT_EQ(inner->updates.size(), 1u);
        // When nothing was passed on, NAN is returned so that back() is not called on an empty
        // vector. NAN compares equal to nothing, so a caller's equality check fails as well.
        return inner->updates.empty() ? NAN : inner->updates.back();
    }
};

TEST_F(EaseTest, ValuesAtTheEndsAndAtKnownPoints) {
    // Binds a rate to a two-argument factory. Both fn and r are captured by value, so the maker
    // stays valid after this lambda has returned.
    auto rate = [](auto fn, float r) { return EaseMaker([fn, r](VXActionInterval* a) { return fn(a, r); }); };
    auto plain = [](auto fn) { return EaseMaker([fn](VXActionInterval* a) { return fn(a); }); };

    // Each factory is wrapped in a lambda because a plain function pointer would drop a default
    // argument or be ambiguous between overloads. The wrapper also lets the derived pointer
    // convert to the VXActionEase* that EaseMaker returns.
    const EaseMaker in2 = rate([](VXActionInterval* a, float r) { return VXEaseIn::actionWithAction(a, r); }, 2);
    const EaseMaker in0 = plain([](VXActionInterval* a) { return VXEaseIn::actionWithAction(a); });
    const EaseMaker out2 = rate([](VXActionInterval* a, float r) { return VXEaseOut::actionWithAction(a, r); }, 2);
    const EaseMaker inOut2 = rate([](VXActionInterval* a, float r) { return VXEaseInOut::actionWithAction(a, r); }, 2);
    const EaseMaker inOut3 = rate([](VXActionInterval* a, float r) { return VXEaseInOut::actionWithAction(a, r); }, 3);
    const EaseMaker expIn = plain([](VXActionInterval* a) { return VXEaseExponentialIn::actionWithAction(a); });
    const EaseMaker expOut = plain([](VXActionInterval* a) { return VXEaseExponentialOut::actionWithAction(a); });
    const EaseMaker expInOut = plain([](VXActionInterval* a) { return VXEaseExponentialInOut::actionWithAction(a); });
    const EaseMaker sineIn = plain([](VXActionInterval* a) { return VXEaseSineIn::actionWithAction(a); });
    const EaseMaker sineOut = plain([](VXActionInterval* a) { return VXEaseSineOut::actionWithAction(a); });
    const EaseMaker sineInOut = plain([](VXActionInterval* a) { return VXEaseSineInOut::actionWithAction(a); });
    const EaseMaker elIn = plain([](VXActionInterval* a) { return VXEaseElasticIn::actionWithAction(a); });
    const EaseMaker elOut = plain([](VXActionInterval* a) { return VXEaseElasticOut::actionWithAction(a); });
    const EaseMaker elInOut = plain([](VXActionInterval* a) { return VXEaseElasticInOut::actionWithAction(a); });
    const EaseMaker bounce = plain([](VXActionInterval* a) { return VXEaseBounce::actionWithAction(a); });
    const EaseMaker bIn = plain([](VXActionInterval* a) { return VXEaseBounceIn::actionWithAction(a); });
    const EaseMaker bOut = plain([](VXActionInterval* a) { return VXEaseBounceOut::actionWithAction(a); });
    const EaseMaker bInOut = plain([](VXActionInterval* a) { return VXEaseBounceInOut::actionWithAction(a); });
    const EaseMaker backIn = plain([](VXActionInterval* a) { return VXEaseBackIn::actionWithAction(a); });
    const EaseMaker backOut = plain([](VXActionInterval* a) { return VXEaseBackOut::actionWithAction(a); });
    const EaseMaker backInOut = plain([](VXActionInterval* a) { return VXEaseBackInOut::actionWithAction(a); });
    const EaseMaker base = plain([](VXActionInterval* a) { return VXActionEase::actionWithAction(a); });

    // Rows with tolerance 0 expect a value that floats reach exactly, such as 1 - 0.5 x 0.5^3 =
    // 0.9375 for in-out rate 3 at 0.75. The others allow for rounding in the curve's constants or
    // in the maths library. Related rows agree with each other: bounce out at 0.5 is 0.765625,
    // bounce in is 1 minus that, 0.234375, and bounce in-out at 0.25 is half of the latter,
    // 0.1171875. Exponential in at 0.5 is 2^-5 - 0.001 = 0.03025.
    const EaseCase cases[] = {
        {"ease (identity)", base, 0.37f, 0.37f, 0},
        {"in rate 2", in2, 0.0f, 0.0f, 0},
        {"in rate 2", in2, 0.5f, 0.25f, 0},
        {"in rate 2", in2, 1.0f, 1.0f, 0},
        // Made without a rate: powf(t, 0) is 1 from the first update.
        {"in rate 0", in0, 0.0f, 1.0f, 0},
        {"in rate 0", in0, 0.3f, 1.0f, 0},
        {"out rate 2", out2, 0.25f, 0.5f, 0},
        {"out rate 2", out2, 1.0f, 1.0f, 0},
        {"in-out rate 2", inOut2, 0.25f, 0.125f, 0},
        {"in-out rate 2", inOut2, 0.75f, 0.875f, 0},
        {"in-out rate 2", inOut2, 1.0f, 1.0f, 0},
        {"in-out rate 3", inOut3, 0.75f, 0.9375f, 0},
        {"in-out rate 3", inOut3, 0.0f, 0.0f, 0},
        {"exponential in", expIn, 0.0f, 0.0f, 0},
        // Never quite the end.
        {"exponential in", expIn, 1.0f, 0.999f, 0},
        {"exponential in", expIn, 0.5f, 0.03025f, 1e-7f},
        {"exponential out", expOut, 1.0f, 1.0f, 0},
        {"exponential out", expOut, 0.0f, 0.0f, 0},
        {"exponential out", expOut, 0.5f, 0.96875f, 0},
        // No special ends.
        {"exponential in-out", expInOut, 0.0f, 0.00048828125f, 0},
        {"exponential in-out", expInOut, 1.0f, 0.99951171875f, 0},
        {"exponential in-out", expInOut, 0.5f, 0.5f, 0},
        {"sine in", sineIn, 0.0f, 0.0f, 0},
        {"sine in", sineIn, 0.5f, 0.29289323f, 1e-6f},
        {"sine in", sineIn, 1.0f, 1.0f, 1e-6f},
        {"sine out", sineOut, 0.5f, 0.70710677f, 1e-6f},
        {"sine out", sineOut, 1.0f, 1.0f, 0},
        {"sine in-out", sineInOut, 0.0f, 0.0f, 0},
        {"sine in-out", sineInOut, 0.5f, 0.5f, 1e-6f},
        {"sine in-out", sineInOut, 1.0f, 1.0f, 0},
        {"elastic in", elIn, 0.0f, 0.0f, 0},
        {"elastic in", elIn, 1.0f, 1.0f, 0},
        // -2^(10 (0.9 - 1)) sin((-0.1 - 0.075) 2 pi / 0.3)
        {"elastic in", elIn, 0.9f, -0.25f, 1e-5f},
        {"elastic out", elOut, 0.0f, 0.0f, 0},
        {"elastic out", elOut, 1.0f, 1.0f, 0},
        {"elastic out", elOut, 0.1f, 1.25f, 1e-5f},
        {"elastic in-out", elInOut, 0.0f, 0.0f, 0},
        {"elastic in-out", elInOut, 1.0f, 1.0f, 0},
        // sin((0 - 0.075) 2 pi / 0.3) x 0.5 + 1
        {"elastic in-out", elInOut, 0.5f, 0.5f, 1e-5f},
        {"elastic in-out", elInOut, 0.45f, -0.125f, 1e-5f},
        {"bounce (identity)", bounce, 0.4f, 0.4f, 0},
        {"bounce in", bIn, 0.0f, 0.0f, 0},
        {"bounce in", bIn, 0.5f, 0.234375f, 1e-6f},
        {"bounce in", bIn, 1.0f, 1.0f, 0},
        {"bounce out", bOut, 0.0f, 0.0f, 0},
        {"bounce out", bOut, 0.5f, 0.765625f, 1e-6f},
        {"bounce out", bOut, 1.0f, 1.0f, 0},
        {"bounce in-out", bInOut, 0.25f, 0.1171875f, 1e-6f},
        {"bounce in-out", bInOut, 0.75f, 0.8828125f, 1e-6f},
        {"bounce in-out", bInOut, 1.0f, 1.0f, 0},
        {"back in", backIn, 1.0f, 1.0f, 0},
        {"back in", backIn, 0.5f, -0.0876975f, 1e-6f},
        {"back out", backOut, 0.0f, 0.0f, 0},
        {"back out", backOut, 0.5f, 1.0876975f, 1e-6f},
        {"back in-out", backInOut, 0.25f, -0.09968185f, 1e-6f},
        {"back in-out", backInOut, 0.5f, 0.5f, 0},
        {"back in-out", backInOut, 1.0f, 1.0f, 1e-6f},
    };

    for (const EaseCase& c : cases) {
        // Several rows share a name, so the time is added to tell a failing row from its
        // neighbours.
        SCOPED_TRACE(std::string(c.name) + " at t = " + num(c.t));
        RecInterval* inner = RecInterval::make("inner", 2.0f, nullptr);
        VXActionEase* ease = c.make(inner);
        // A fatal check, because the next line dereferences the ease. It ends the whole test, not
        // just this row.
        ASSERT_NE(ease, nullptr);
        float v = passed(ease, inner, c.t);
        // EXPECT_EQ uses the float ==, so a result of -0 passes for an expected 0, while a NAN
        // fails in either branch.
        if (c.tolerance == 0) {
            EXPECT_EQ(v, c.expected);
        } else {
            EXPECT_NEAR(v, c.expected, c.tolerance);
        }
    }
}

// Samples each curve at 0.01 to 0.99 and compares its extremes with the range 0 to 1. An inner
// action under these eases must cope with progress outside that range: elastic in gives -0.25 at
// 0.9, and back out gives about 1.088 at 0.5.
TEST_F(EaseTest, OvershootingEasesLeaveTheUnitRange) {
    struct Range {
        const char* name;
        EaseMaker make;
        bool below0, above1;
    };
    const Range ranges[] = {
        {"elastic in", [](VXActionInterval* a) { return VXEaseElasticIn::actionWithAction(a); }, true, false},
        {"elastic out", [](VXActionInterval* a) { return VXEaseElasticOut::actionWithAction(a); }, false, true},
        {"back in", [](VXActionInterval* a) { return VXEaseBackIn::actionWithAction(a); }, true, false},
        {"back out", [](VXActionInterval* a) { return VXEaseBackOut::actionWithAction(a); }, false, true},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.name);
        RecInterval* inner = RecInterval::make("inner", 1.0f, nullptr);
        VXActionEase* ease = r.make(inner);
        // Both start on the inner side of the limits, so neither check below can come out true
        // without a sample that really left the range.
        float lo = 1, hi = 0;
        // The In forms dip early, the Out forms overshoot late.
        for (int i = 1; i < 100; ++i) {
            // The ends are left out of the samples: they give 0 and 1, which are not outside the
            // range.
            float v = passed(ease, inner, static_cast<float>(i) / 100.0f);
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
        }
        // Comparing with the flag tests both directions: elastic in has to go below 0, and by the
        // next check it must not go above 1. Exactly 0 or 1 counts as inside.
        EXPECT_EQ(lo < 0, r.below0) << lo;
        EXPECT_EQ(hi > 1, r.above1) << hi;
    }
}

// Calls the bounce curve directly, without update, so the inner action plays no part beyond
// satisfying the factory.
TEST_F(EaseTest, BounceTimeEnds) {
    RecInterval* inner = RecInterval::make("inner", 1.0f, nullptr);
    VXEaseBounce* b = VXEaseBounce::actionWithAction(inner);
    EXPECT_EQ(b->bounceTime(0.0f), 0.0f);
    EXPECT_EQ(b->bounceTime(1.0f), 1.0f);
    // The four arcs meet their floors at the thresholds.
    EXPECT_NEAR(b->bounceTime(1.5f / 2.75f), 0.75f, 1e-6f);
    // The expected heights 3/4, 15/16 and 63/64 are exact floats. The tolerance is for the
    // arguments, since a division by 2.75 has to be rounded.
    EXPECT_NEAR(b->bounceTime(2.25f / 2.75f), 0.9375f, 1e-6f);
    EXPECT_NEAR(b->bounceTime(2.625f / 2.75f), 0.984375f, 1e-6f);
}

// What each class reverses into: the class, the inner action's reverse
// (named "inner'"), and the rate or period carried.
TEST_F(EaseTest, ReverseClasses) {
    struct ReverseCase {
        const char* name;
        EaseMaker make;
        // A reference, because std::type_info can't be copied. The object behind typeid lives
        // until the program ends, so it does not dangle.
        const std::type_info& reversedClass;
        float value;  // rate or period of the reverse; NAN when none
    };
    // In, out and the plain rate ease reverse into their own class with the reciprocal rate, 2 to
    // 0.5 and 4 to 0.25; these are powers of two, so the quotient is exact. In-out keeps its rate
    // of 3. The exponential, sine, elastic, bounce and back eases swap In for Out, and their
    // in-out forms return their own class. Elastic eases hand on their period unchanged.
    const ReverseCase cases[] = {
        {"base", [](VXActionInterval* a) { return VXActionEase::actionWithAction(a); }, typeid(VXActionEase), NAN},
        {"rate", [](VXActionInterval* a) { return VXEaseRateAction::actionWithAction(a, 4); },
         typeid(VXEaseRateAction), 0.25f},
        {"in", [](VXActionInterval* a) { return VXEaseIn::actionWithAction(a, 2); }, typeid(VXEaseIn), 0.5f},
        {"out", [](VXActionInterval* a) { return VXEaseOut::actionWithAction(a, 4); }, typeid(VXEaseOut), 0.25f},
        {"in-out", [](VXActionInterval* a) { return VXEaseInOut::actionWithAction(a, 3); }, typeid(VXEaseInOut), 3.0f},
        {"exp in", [](VXActionInterval* a) { return VXEaseExponentialIn::actionWithAction(a); },
         typeid(VXEaseExponentialOut), NAN},
        {"exp out", [](VXActionInterval* a) { return VXEaseExponentialOut::actionWithAction(a); },
         typeid(VXEaseExponentialIn), NAN},
        {"exp in-out", [](VXActionInterval* a) { return VXEaseExponentialInOut::actionWithAction(a); },
         typeid(VXEaseExponentialInOut), NAN},
        {"sine in", [](VXActionInterval* a) { return VXEaseSineIn::actionWithAction(a); }, typeid(VXEaseSineOut), NAN},
        {"sine out", [](VXActionInterval* a) { return VXEaseSineOut::actionWithAction(a); }, typeid(VXEaseSineIn), NAN},
        {"sine in-out", [](VXActionInterval* a) { return VXEaseSineInOut::actionWithAction(a); },
         typeid(VXEaseSineInOut), NAN},
        {"elastic in", [](VXActionInterval* a) { return VXEaseElasticIn::actionWithAction(a, 0.4f); },
         typeid(VXEaseElasticOut), 0.4f},
        {"elastic out", [](VXActionInterval* a) { return VXEaseElasticOut::actionWithAction(a, 0.2f); },
         typeid(VXEaseElasticIn), 0.2f},
        {"elastic in-out", [](VXActionInterval* a) { return VXEaseElasticInOut::actionWithAction(a, 0.7f); },
         typeid(VXEaseElasticInOut), 0.7f},
        {"bounce", [](VXActionInterval* a) { return VXEaseBounce::actionWithAction(a); }, typeid(VXEaseBounce), NAN},
        {"bounce in", [](VXActionInterval* a) { return VXEaseBounceIn::actionWithAction(a); },
         typeid(VXEaseBounceOut), NAN},
        {"bounce out", [](VXActionInterval* a) { return VXEaseBounceOut::actionWithAction(a); },
         typeid(VXEaseBounceIn), NAN},
        {"bounce in-out", [](VXActionInterval* a) { return VXEaseBounceInOut::actionWithAction(a); },
         typeid(VXEaseBounceInOut), NAN},
        {"back in", [](VXActionInterval* a) { return VXEaseBackIn::actionWithAction(a); }, typeid(VXEaseBackOut), NAN},
        {"back out", [](VXActionInterval* a) { return VXEaseBackOut::actionWithAction(a); }, typeid(VXEaseBackIn), NAN},
        {"back in-out", [](VXActionInterval* a) { return VXEaseBackInOut::actionWithAction(a); },
         typeid(VXEaseBackInOut), NAN},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecInterval* inner = RecInterval::make("inner", 1.5f, nullptr);
        VXActionEase* ease = c.make(inner);
        VXFiniteTimeAction* r = ease->reverse();
        ASSERT_NE(r, nullptr);
        // typeid on the dereferenced pointer gives the dynamic class and demands an exact match,
        // where a dynamic_cast would also accept a subclass.
        EXPECT_EQ(typeid(*r), c.reversedClass);
        auto* reversed = dynamic_cast<VXActionEase*>(r);
        ASSERT_NE(reversed, nullptr);
        // The reverse has to wrap the reversed inner action. Wrapping the original one would
        // change the curve but still move the target forwards; the prime in the name tells the two
        // apart.
        auto* innerReversed = dynamic_cast<RecInterval*>(reversed->other());
        ASSERT_NE(innerReversed, nullptr);
        EXPECT_EQ(innerReversed->name, "inner'");
        EXPECT_EQ(reversed->duration(), 1.5f);
        // Only the rate eases enter this branch and only the elastic ones the next. For a row
        // whose value is NAN, entering either branch would fail, so the rows also state which
        // classes carry no number.
        if (auto* rateEase = dynamic_cast<VXEaseRateAction*>(reversed)) {
            EXPECT_EQ(rateEase->rate(), c.value);
        }
        if (auto* elastic = dynamic_cast<VXEaseElastic*>(reversed)) {
            EXPECT_EQ(elastic->period(), c.value);
        }
        // The reverse is autoreleased: the pool holds its only reference.
        EXPECT_EQ(r->retainCount(), 1u);
    }
}

// The plain elastic ease has a period, 0.3 unless given, but no direction, so it has no
// counterpart to reverse into; its In, Out and in-out subclasses supply their own reverse.
TEST_F(EaseTest, PlainElasticCannotReverse) {
    VXEaseElastic* e = VXEaseElastic::actionWithAction(RecInterval::make("inner", 1.0f, nullptr));
    EXPECT_EQ(e->period(), 0.3f);
    EXPECT_VXASSERT(e->reverse(), "Override me");
}

// The base, rate, elastic and back factories take different arguments, yet a null inner action
// must end in the same assertion for each of them.
TEST_F(EaseTest, MissingInnerActionAsserts) {
    EXPECT_VXASSERT(VXActionEase::actionWithAction(nullptr), "Ease: arguments must be non-nil");
    EXPECT_VXASSERT(VXEaseIn::actionWithAction(nullptr, 2), "Ease: arguments must be non-nil");
    EXPECT_VXASSERT(VXEaseElasticOut::actionWithAction(nullptr, 0.3f), "Ease: arguments must be non-nil");
    EXPECT_VXASSERT(VXEaseBackInOut::actionWithAction(nullptr), "Ease: arguments must be non-nil");
}

// A period of 0 would divide by zero.
TEST_F(EaseTest, ElasticWithPeriodZero) {
    // One inner action is shared by all the eases of this test. That works because passed() clears
    // its record before each update and no ease is started here.
    RecInterval* inner = RecInterval::make("inner", 1.0f, nullptr);

    // The in-out form takes 0.3 x 1.5 at its first update strictly inside
    // (0, 1) and keeps it.
    VXEaseElasticInOut* inOut = VXEaseElasticInOut::actionWithAction(inner, 0);
    // At t = 0 the end value is passed on before the period is needed, so the stored 0 is still
    // there on the next line.
    EXPECT_EQ(passed(inOut, inner, 0.0f), 0.0f);
    EXPECT_EQ(inOut->period(), 0.0f);
    float v = passed(inOut, inner, 0.25f);
    // The product 0.3f x 1.5f rounds to 0.45000002f, which is not the float nearest to 0.45, so
    // the literal 0.45f would fail this exact comparison.
    EXPECT_EQ(inOut->period(), 0.45000002f);
    VXEaseElasticInOut* reference = VXEaseElasticInOut::actionWithAction(inner, 0.3f * 1.5f);
    // The value must equal that of an ease made with the period from the start, bit for bit. v was
    // taken by value earlier, so the reference ease clearing the shared record does not disturb
    // it.
    EXPECT_EQ(v, passed(reference, inner, 0.25f));

    // The In and Out forms oscillate with the default period; the stored
    // period stays 0.
    struct {
        // Made with an explicit period of 0.
        VXActionEase* zero;
        // The same class made without a period argument, as the yardstick for the one above.
        VXActionEase* standard;
    } forms[] = {
        {VXEaseElasticIn::actionWithAction(inner, 0), VXEaseElasticIn::actionWithAction(inner)},
        {VXEaseElasticOut::actionWithAction(inner, 0), VXEaseElasticOut::actionWithAction(inner)},
    };
    for (auto& f : forms) {
        // Both ends are included along with inner points, so the comparison covers the end values
        // as well as the oscillation, where a zero period would matter.
        for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
            float z = passed(f.zero, inner, t);
            // Equality alone would not rule out two infinities, hence the separate check.
            EXPECT_TRUE(std::isfinite(z)) << t;
            EXPECT_EQ(z, passed(f.standard, inner, t)) << t;
        }
        // Unlike the in-out form above, which writes its replacement period back, these leave the
        // field alone, so a caller reading period() still sees the 0 it passed.
        EXPECT_EQ(static_cast<VXEaseElastic*>(f.zero)->period(), 0.0f);
    }
}

TEST_F(EaseTest, CopiesAreOfTheSameClassAroundACopy) {
    RecInterval* inner = RecInterval::make("inner", 2.0f, nullptr);
    // A sample from each family. The rates and the period differ from the defaults, so a copy that
    // fell back to a default would be noticed.
    VXActionEase* eases[] = {
        VXActionEase::actionWithAction(inner),          VXEaseIn::actionWithAction(inner, 3),
        VXEaseInOut::actionWithAction(inner, 2),        VXEaseExponentialOut::actionWithAction(inner),
        VXEaseSineInOut::actionWithAction(inner),       VXEaseElasticOut::actionWithAction(inner, 0.6f),
        VXEaseBounceIn::actionWithAction(inner),        VXEaseBackOut::actionWithAction(inner),
    };
    for (VXActionEase* e : eases) {
        SCOPED_TRACE(e->className());
        // copy() hands its caller a reference of its own, unlike the factories, whose results are
        // autoreleased. It is given back at the end of the loop body.
        VXObject* c = e->copy();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(typeid(*c), typeid(*e));
        auto* ce = static_cast<VXActionEase*>(c);
        // The copy needs its own inner action: with a shared one, starting either ease would
        // overwrite the target and start state of the other.
        EXPECT_NE(ce->other(), e->other());
        auto* innerCopy = dynamic_cast<RecInterval*>(ce->other());
        ASSERT_NE(innerCopy, nullptr);
        EXPECT_EQ(innerCopy->name, "inner");
        EXPECT_EQ(ce->duration(), 2.0f);
        if (auto* r = dynamic_cast<VXEaseRateAction*>(c)) {
            EXPECT_EQ(r->rate(), static_cast<VXEaseRateAction*>(e)->rate());
        }
        if (auto* p = dynamic_cast<VXEaseElastic*>(c)) {
            // Only one ease in the list is elastic, so its period can be written here as a
            // constant.
            EXPECT_EQ(p->period(), 0.6f);
        }
        c->release();
    }
}

// A subclass that does not make its own copies is refused rather than
// copied as its base.
class HomeMadeEase : public VXEaseSineIn {};

// The subclass adds nothing and so inherits the copying of VXEaseSineIn, which would produce an
// object of the wrong class. The assertion names the subclass, so its author can see where an
// override is needed.
TEST_F(EaseTest, SubclassWithoutItsOwnCopyIsRefused) {
    // Built with new and initWithAction, because the static actionWithAction inherited from
    // VXEaseSineIn can't know it was called through a subclass. The reference from new is released
    // at the end.
    auto* e = new HomeMadeEase;
    ASSERT_TRUE(e->initWithAction(RecInterval::make("inner", 1.0f, nullptr)));
    EXPECT_VXASSERT(e->copy(), "HomeMadeEase must override copy");
    e->release();
}

TEST_F(EaseTest, DurationIsFixedWhenMade) {
    RecInterval* inner = RecInterval::make("inner", 2.0f, nullptr);
    VXEaseOut* e = VXEaseOut::actionWithAction(inner, 2);
    // The ease took its 2 seconds from the inner action when it was made. A later change to the
    // inner action doesn't reach it, so durations have to be set before wrapping.
    inner->setDuration(5.0f);
    EXPECT_EQ(e->duration(), 2.0f);
}

TEST_F(EaseTest, StartsAndStopsTheInnerAction) {
    EventLog log;
    RecInterval* inner = RecInterval::make("inner", 1.0f, &log);
    VXEaseIn* e = VXEaseIn::actionWithAction(inner, 2);
    VXNode* node = VXNode::node();
    // Starting the ease starts the inner action on the same target. The log string further down
    // also shows that this happens once, and that stop is passed on once.
    e->startWithTarget(node);
    EXPECT_EQ(inner->target(), node);
    e->stop();
    // The inner action stops first, then the ease forgets its target.
    EXPECT_EQ(log.str(), "inner:start inner:stop");
    // After a stop neither of the two still points at the node.
    EXPECT_EQ(inner->target(), nullptr);
    EXPECT_EQ(e->target(), nullptr);
}

// Stepped by the action manager: the ease's own time drives the inner
// action through update only.
TEST_F(EaseTest, SteppedByTheActionManager) {
    // The node belongs to no scene, so onEnter is called by hand before the action runs and is
    // matched by onExit at the end.
    VXNode* node = VXNode::node();
    node->onEnter();
    // The node starts at x = 0 and moves to 100, so x reads as the eased progress in percent.
    VXMoveTo* move = VXMoveTo::actionWithDuration(1.0f, CGPointMake(100, 0));
    VXEaseIn* e = VXEaseIn::actionWithAction(move, 2);
    node->runAction(e);

    tick(0.25f);  // the first step counts no time
    EXPECT_EQ(node->position().x, 0.0f);
    tick(0.5f);
    EXPECT_NEAR(node->position().x, 25.0f, 1e-4f);  // (0.5)^2
    EXPECT_EQ(move->elapsed(), 0.0f);  // never stepped
    // The ease's time is now 0.5 + 0.5 = 1.0, its full duration. 1 squared is 1, so the end is
    // reached exactly and the manager drops the action.
    tick(0.5f);
    EXPECT_EQ(node->position().x, 100.0f);
    EXPECT_EQ(running(node), 0u);
    node->onExit();
}

// The exponential in never brings its inner action to the end value.
TEST_F(EaseTest, ExponentialInStopsShortOfTheEnd) {
    VXNode* node = VXNode::node();
    node->onEnter();
    node->runAction(VXEaseExponentialIn::actionWithAction(VXMoveTo::actionWithDuration(1.0f, CGPointMake(1000, 0))));
    // The first step counts no time, so it is spent on a tick of 0. The next tick then covers the
    // whole duration in one step.
    tick(0);
    tick(1.0f);
    // The action counts as finished because its time has run out, not because the node arrived. No
    // later step makes up the missing distance.
    EXPECT_EQ(running(node), 0u);
    // The last progress is 1 - 0.001 = 0.999, which leaves the node 1 point short of 1000. Code
    // that needs the exact end position after this ease has to set it itself.
    EXPECT_NEAR(node->position().x, 999.0f, 1e-3f);
    node->onExit();
}

}  // namespace
