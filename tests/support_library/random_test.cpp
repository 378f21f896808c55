// The step from a random draw to a fraction, which the object array, the
// particle systems and the physics demo share.
#include <gtest/gtest.h>

#include <cstdint>

#include "VXParticleSystem.h"
#include "Support/vxRandom.h"

TEST(RandomFraction, IsTheDrawOver2To31InEitherPrecision) {
    struct Case {
        uint32_t draw;
        float single;
        double twice;
    };
    const Case cases[] = {
        {0u, 0.0f, 0.0},
        {1u, 1.0f / 2147483648.0f, 1.0 / 2147483648.0},
        {1073741824u, 0.5f, 0.5},
        // Rounds down to 2^30 in single precision, stays above it in double.
        {1073741825u, 0.5f, 1073741825.0 / 2147483648.0},
        // The largest draws round to 2^31 in single precision.
        {2147483647u, 1.0f, 2147483647.0 / 2147483648.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        EXPECT_EQ(vxFractionOfDraw(c.draw), c.single);
        EXPECT_EQ(vxFractionOfDraw<double>(c.draw), c.twice);
    }
    EXPECT_LT(vxFractionOfDraw<double>(2147483647u), 1.0);
    EXPECT_GT(vxFractionOfDraw<double>(1073741825u), 0.5);
}

TEST(RandomFraction, TheParticlesDrawIsTheDrawOver2To30LessOne) {
    for (uint32_t draw : {0u, 1u, 3u, 12345677u, 1073741823u, 1073741825u, 1610612737u, 2147483520u, 2147483647u}) {
        SCOPED_TRACE(draw);
        vxSetRandomSource([draw] { return draw; });
        EXPECT_EQ(VXParticleSystem::vxRandomMinus1To1(), static_cast<float>(draw) / 1073741824.0f - 1.0f);
    }
    vxSetRandomSource(nullptr);
}

// Dropping draws leaves the source where as many draws would have: the
// default generator and a source put in its place alike.
TEST(RandomDiscard, LeavesTheSourceWhereAsManyDrawsWould) {
    for (uint64_t count : {0u, 1u, 19u, 1000u}) {
        SCOPED_TRACE(count);
        vxSeedRandom(77);
        for (uint64_t i = 0; i < count; ++i) (void)vxRandomInt();
        const uint32_t drawn[2] = {vxRandomInt(), vxRandomInt()};
        vxSeedRandom(77);
        vxRandomDiscard(count);
        EXPECT_EQ(vxRandomInt(), drawn[0]);
        EXPECT_EQ(vxRandomInt(), drawn[1]);

        uint32_t next = 0;
        vxSetRandomSource([&next] { return next++; });
        vxRandomDiscard(count);
        EXPECT_EQ(vxRandomInt(), static_cast<uint32_t>(count));
        vxSetRandomSource(nullptr);
    }
}
