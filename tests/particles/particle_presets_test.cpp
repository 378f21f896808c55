// The eleven presets: their values as the node factory makes them, the
// window size they are placed by, their rates with other counts, and every
// one running a few seconds of fixed steps, drawn each step.
#include <functional>
#include <string>
#include <vector>

#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXParticleExamples.h"
#include "particleFixture.h"

namespace {

// A phone director whose window size a test sets (no view needed).
class SizedDirector : public VXDirectorIOS {
public:
    // The cast gives null when the shared director already exists as another class, so the old one
    // has to be reset before the first call.
    static SizedDirector* shared() { return dynamic_cast<SizedDirector*>(sharedDirectorOfClass<SizedDirector>()); }
    // Writes the size straight into the director's field, so the next winSize() reading and any
    // preset made after it use the new value.
    void setWinSize(CGSize size) { winSizeInPoints_ = size; }
};

// Each test starts with a new SizedDirector of 480 by 320 points and ends with it dropped, so a
// size set in one test can't reach the next.
class ParticlePresetsTest : public ParticleFixture {
protected:
    void SetUp() override {
        ParticleFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before building on a half-made fixture.
        if (HasFatalFailure()) return;
        provideFirePNG();
        VXLogCapture quiet;
        // Drops any director left by earlier tests; otherwise the request below could find one of
        // another class and get null.
        VXDirector::resetSharedDirectorForTesting();
        ASSERT_NE(SizedDirector::shared(), nullptr);
        SizedDirector::shared()->setWinSize(CGSizeMake(480, 320));
    }
    void TearDown() override {
        {
            // The inner block ends the log capture before the base TearDown runs.
            VXLogCapture quiet;
            VXDirector::resetSharedDirectorForTesting();
        }
        ParticleFixture::TearDown();
    }
};

// One row of expectations for a preset. The functions hide the concrete class, so the tests can
// loop over presets whose types differ.
struct PresetCase {
    const char* name;
    std::function<VXParticleSystemQuad*()> node;
    std::function<VXParticleSystemQuad*(uint32_t)> withCount;
    // The class's particleWithFile, and whether an emitter is of the class.
    std::function<VXParticleSystem*(const std::string&)> fromFile;
    std::function<bool(VXParticleSystem*)> isOfClass;
    uint32_t count;
    float rate;  // with the default count
    bool additive;
    // Expected position as a function of the window size, worked out when a test asks for it: fire
    // in a 480 by 320 window is at (240, 60).
    std::function<CGPoint(CGSize)> at;
};

// Fills a row for class T. The lambdas capture nothing; T is fixed in each when the template is
// instantiated.
template <class T>
PresetCase preset(const char* name, uint32_t count, float rate, bool additive, std::function<CGPoint(CGSize)> at) {
    PresetCase c;
    c.name = name;
    c.node = [] { return static_cast<VXParticleSystemQuad*>(T::node()); };
    c.withCount = [](uint32_t n) -> VXParticleSystemQuad* {
        T* p = new T();
        // The new object is owned here until it is autoreleased, so a failed init must release it
        // before returning null.
        if (!p->initWithTotalParticles(n)) {
            p->release();
            return nullptr;
        }
        p->autorelease();
        return p;
    };
    c.fromFile = [](const std::string& file) -> VXParticleSystem* { return T::particleWithFile(file); };
    c.isOfClass = [](VXParticleSystem* p) { return dynamic_cast<T*>(p) != nullptr; };
    c.count = count;
    c.rate = rate;
    c.additive = additive;
    c.at = std::move(at);
    return c;
}

// Builds new rows on each call. Most rates are written as a count over seconds: explosion's 700 /
// 0.1 is 7000 a second. Those of snow and rain are plain numbers that don't follow the count.
std::vector<PresetCase> allPresets() {
    auto centre = [](CGSize w) { return CGPointMake(w.width / 2, w.height / 2); };
    return {
        preset<VXParticleFireworks>("fireworks", 1500, 1500 / 3.5f, false, centre),
        preset<VXParticleFire>("fire", 250, 250 / 3.0f, true, [](CGSize w) { return CGPointMake(w.width / 2, 60); }),
        preset<VXParticleSun>("sun", 350, 350.0f, true, centre),
        preset<VXParticleGalaxy>("galaxy", 200, 50.0f, true, centre),
        preset<VXParticleFlower>("flower", 250, 62.5f, true, centre),
        preset<VXParticleMeteor>("meteor", 150, 75.0f, true, centre),
        preset<VXParticleSpiral>("spiral", 500, 500 / 12.0f, false, centre),
        preset<VXParticleExplosion>("explosion", 700, 700 / 0.1f, false, centre),
        preset<VXParticleSmoke>("smoke", 200, 50.0f, false, [](CGSize w) { return CGPointMake(w.width / 2, 0); }),
        preset<VXParticleSnow>("snow", 700, 10.0f, false,
                               [](CGSize w) { return CGPointMake(w.width / 2, w.height + 10); }),
        preset<VXParticleRain>("rain", 1000, 20.0f, false, [](CGSize w) { return CGPointMake(w.width / 2, w.height); }),
    };
}

}  // namespace

TEST_F(ParticlePresetsTest, EachPresetIsMadeWithItsValues) {
    // Loaded through the shared cache, so the pointer comparison below proves that each preset
    // uses the cached texture and not a second copy.
    VXTexture2D* fire = VXTextureCache::sharedTextureCache()->addImage("fire.png");
    ASSERT_NE(fire, nullptr);
    const CGSize win = VXDirector::sharedDirector()->winSize();
    for (const PresetCase& k : allPresets()) {
        SCOPED_TRACE(k.name);
        VXParticleSystemQuad* p = k.node();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->totalParticles(), k.count);
        EXPECT_FLOAT_EQ(p->emissionRate(), k.rate);
        EXPECT_EQ(p->texture(), fire);
        EXPECT_EQ(p->blendAdditive(), k.additive);
        // Premultiplied colour already contains its alpha, so the expected source factor depends
        // on the texture; the destination factor is the same either way.
        if (!k.additive) {
            // NO after the texture: by the texture's alpha.
            EXPECT_EQ(p->blendFunc().src, fire->hasPremultipliedAlpha() ? 1u : 770u);
            EXPECT_EQ(p->blendFunc().dst, 771u);
        }
        EXPECT_EQ(p->emitterMode(), VXEmitterModeGravity);
        EXPECT_EQ(p->endSize(), VXParticleSizeUnchanged);
        const CGPoint at = k.at(win);
        EXPECT_TRUE(vxNear2(p->position().x, p->position().y, at.x, at.y));
        EXPECT_TRUE(p->active());
        p->cleanup();
    }
    // Confirms that the positions above were worked out from the fixture's size and not from some
    // other window.
    EXPECT_EQ(win.width, 480.0f);

    // Placed at creation: a later window size moves nothing.
    VXParticleSun* sun = VXParticleSun::node();
    // The centre of this size would be (512, 384), so a sun that followed the window would fail
    // the check for (240, 160).
    SizedDirector::shared()->setWinSize(CGSizeMake(1024, 768));
    EXPECT_TRUE(vxNear2(sun->position().x, sun->position().y, 240, 160));
    sun->cleanup();
    // Needed before the snow below is made: its horizontal spread is checked against half of the
    // first width, 240.
    SizedDirector::shared()->setWinSize(win);

    // A few values of the tables, read back.
    VXParticleFire* fireNode = VXParticleFire::node();
    EXPECT_FLOAT_EQ(fireNode->duration(), -1);
    EXPECT_FLOAT_EQ(fireNode->speed(), 60);
    EXPECT_FLOAT_EQ(fireNode->speedVar(), 20);
    EXPECT_FLOAT_EQ(fireNode->angleVar(), 10);
    EXPECT_TRUE(vxNear2(fireNode->posVar().x, fireNode->posVar().y, 40, 20));
    EXPECT_FLOAT_EQ(fireNode->life(), 3);
    EXPECT_FLOAT_EQ(fireNode->lifeVar(), 0.25f);
    EXPECT_FLOAT_EQ(fireNode->startSize(), 54);
    EXPECT_FLOAT_EQ(fireNode->startColor().r, 0.76f);
    EXPECT_FLOAT_EQ(fireNode->endColor().a, 1.0f);
    fireNode->cleanup();
    VXParticleSnow* snow = VXParticleSnow::node();
    EXPECT_TRUE(vxNear2(snow->gravity().x, snow->gravity().y, 0, -1));
    EXPECT_FLOAT_EQ(snow->radialAccelVar(), 1);
    EXPECT_FLOAT_EQ(snow->angle(), -90);
    EXPECT_FLOAT_EQ(snow->posVar().x, win.width / 2);
    EXPECT_FLOAT_EQ(snow->endColor().a, 0.0f);
    snow->cleanup();
    VXParticleGalaxy* galaxy = VXParticleGalaxy::node();
    EXPECT_FLOAT_EQ(galaxy->radialAccel(), -80);
    EXPECT_FLOAT_EQ(galaxy->tangentialAccel(), 80);
    galaxy->cleanup();
}

TEST_F(ParticlePresetsTest, OtherCountsDeriveTheirRatesExceptSnowAndRain) {
    for (const PresetCase& k : allPresets()) {
        SCOPED_TRACE(k.name);
        VXParticleSystemQuad* p = k.withCount(100);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->totalParticles(), 100u);
        // A std::string, so that == compares the text and not the pointers.
        const std::string name = k.name;
        // Scales the default rate by the new count: fire gives 83.33 * 100 / 250 = 33.33, which is
        // 100 / 3. Snow stays at 10 and rain at 20.
        const float expected = name == "snow" || name == "rain" ? k.rate : k.rate * 100.0f / float(k.count);
        // The tolerance is relative because the rates differ so much: 0.01 for explosion's 1000,
        // but 0.0001 for snow's 10.
        EXPECT_NEAR(p->emissionRate(), expected, expected * 1e-5f);
        p->cleanup();
    }
}

// A preset read from a particle list is an emitter of the preset's class:
// made by the preset's own initialiser with the list's count, then given
// the list's values.
TEST_F(ParticlePresetsTest, ParticleWithFileMakesThePresetsOwnClass) {
    writePlist("list.plist", *vxParticleList("fire.png"), vxp::PlistFormat::XML);
    for (const PresetCase& k : allPresets()) {
        SCOPED_TRACE(k.name);
        VXParticleSystem* p = k.fromFile("list.plist");
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(k.isOfClass(p));
        EXPECT_NE(dynamic_cast<VXParticleSystemQuad*>(p), nullptr);
        // The list's values, not the preset's.
        EXPECT_EQ(p->totalParticles(), 40u);
        EXPECT_FLOAT_EQ(p->angle(), 45);
        EXPECT_FLOAT_EQ(p->duration(), 2.5f);
        EXPECT_FLOAT_EQ(p->life(), 2);
        // The list's 40 particles over its life of 2 seconds. This holds for snow and rain too,
        // whose own rates ignore the count.
        EXPECT_FLOAT_EQ(p->emissionRate(), 20);
        EXPECT_FLOAT_EQ(p->endSize(), 8);
        // No preset places itself here in a 480 by 320 window, so the position must come from the
        // list.
        EXPECT_TRUE(vxNear2(p->position().x, p->position().y, 160, 120));
        EXPECT_EQ(p->blendFunc().src, 770u);
        EXPECT_EQ(p->blendFunc().dst, 1u);
        EXPECT_NE(p->texture(), nullptr);
        p->cleanup();
    }
    // A list that can't be read makes no preset.
    VXLogCapture log;
    EXPECT_EQ(VXParticleFire::particleWithFile("missing.plist"), nullptr);
}

TEST_F(ParticlePresetsTest, EveryPresetRunsAFewSeconds) {
    // Three seconds at 60 steps a second, every sixth step drawn.
    for (const PresetCase& k : allPresets()) {
        SCOPED_TRACE(k.name);
        VXParticleSystemQuad* p = k.node();
        ASSERT_NE(p, nullptr);
        uint32_t most = 0;
        std::vector<uint32_t> emitted;
        beginSceneDrawing();
        for (int step = 0; step < 180; ++step) {
            const uint32_t before = p->particleCount();
            p->update(1.0f / 60);
            // Births less deaths in one step. The difference is unsigned and would wrap if more
            // died than were born, so it is taken only for the first sixth of a second.
            if (step < 10) emitted.push_back(p->particleCount() - before);
            most = std::max(most, p->particleCount());
            // The invariant that matters at high rates: emission must stop at the capacity.
            ASSERT_LE(p->particleCount(), p->totalParticles());
            if (step % 6 == 5) p->visit();
        }
        // Checked before the scene ends, after all thirty visits.
        EXPECT_TRUE(vxNoGLError());
        endSceneDrawing();
        EXPECT_GT(most, 0u);
        // The one preset that ends by itself. 7000 a second over 60 steps is 116.67 a step, so
        // whole counts vary by one; six steps make 700, and the peak may fall a little short.
        if (std::string(k.name) == "explosion") {
            // About 116 a step for six steps (0.1 s), then none.
            EXPECT_GE(emitted[0], 115u);
            EXPECT_LE(emitted[0], 117u);
            EXPECT_FALSE(p->active());
            // Index 7 is the eighth step, clearly past 0.1 s. Index 6 is left out, since rounding
            // decides whether six float steps quite reach the duration.
            EXPECT_EQ(emitted[7], 0u);
            EXPECT_EQ(emitted[9], 0u);
            EXPECT_GE(most, 690u);
        } else {
            EXPECT_TRUE(p->active());
        }
        p->cleanup();
    }
}
