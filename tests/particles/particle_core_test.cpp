// The emitter core: creation, emission over time, birth values and their
// draws, the two motion models against their formulas, death, the position
// types, automatic removal and the mode and blend properties.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "particleFixture.h"

namespace {

using ParticleCoreTest = ParticleFixture;

constexpr float kDeg = 0.017453292f;

// A node that notes its per-frame update in a shared list.
class OrderNode : public VXNode {
public:
    static OrderNode* make(const std::string& name, std::vector<std::string>* log) {
        auto* n = new OrderNode();
        n->init();
        n->name = name;
        n->log = log;
        n->autorelease();
        return n;
    }
    void update(vxTime) override { log->push_back(name); }
    std::string name;
    std::vector<std::string>* log = nullptr;
};

// A parent that notes whether its removed child was still alive right after
// the removal.
class WatchingParent : public VXNode {
public:
    void removeChild(VXNode* child, bool cleanup) override {
        VXNode::removeChild(child, cleanup);
        aliveAfterRemoval = ProbeEmitter::live;
        ++removals;
    }
    int aliveAfterRemoval = -1;
    int removals = 0;
};

}  // namespace

TEST_F(ParticleCoreTest, InitIsRefusedAndCreationSetsTheDefaults) {
    for (VXParticleSystem* bare : {new VXParticleSystem(), static_cast<VXParticleSystem*>(new VXParticleSystemQuad()),
                                   static_cast<VXParticleSystem*>(new VXParticleSystemPoint())}) {
        EXPECT_VXASSERT(bare->init(), "VXParticleSystem: Init not supported.");
        bare->release();
    }

    ProbeEmitter* p = ProbeEmitter::emitter(5);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->active());
    EXPECT_EQ(p->totalParticles(), 5u);
    EXPECT_EQ(p->capacity(), 5u);
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_EQ(p->blendFunc().src, 1u);
    EXPECT_EQ(p->blendFunc().dst, 771u);
    EXPECT_EQ(p->positionType(), VXPositionTypeFree);
    EXPECT_EQ(p->emitterMode(), VXEmitterModeGravity);
    EXPECT_FALSE(p->autoRemoveOnFinish());
    EXPECT_EQ(p->duration(), 0.0f);
    EXPECT_EQ(p->emissionRate(), 0.0f);
    EXPECT_EQ(p->texture(), nullptr);
    EXPECT_TRUE(CGPointEqualToPoint(p->gravity(), CGPointZero));
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(p->particles()[i].timeToLive, 0.0f);
}

TEST_F(ParticleCoreTest, TheUpdateRunsAfterTheActionsAndOnlyWhileRunning) {
    std::vector<std::string> order;
    ProbeEmitter* p = ProbeEmitter::emitter(5);
    p->onPostStep = [&] { order.push_back("emitter"); };
    OrderNode* before = OrderNode::make("priority0", &order);
    OrderNode* after = OrderNode::make("priority2", &order);
    before->scheduleUpdateWithPriority(0);
    after->scheduleUpdateWithPriority(2);

    VXScheduler::sharedScheduler()->tick(1.0f / 60);  // nothing runs yet: none of them is running
    EXPECT_TRUE(order.empty());
    for (VXNode* n : {static_cast<VXNode*>(p), static_cast<VXNode*>(before), static_cast<VXNode*>(after)}) n->onEnter();
    VXScheduler::sharedScheduler()->tick(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"priority0", "emitter", "priority2"}));
    for (VXNode* n : {static_cast<VXNode*>(p), static_cast<VXNode*>(before), static_cast<VXNode*>(after)}) {
        n->onExit();
        n->cleanup();
    }
}

TEST_F(ParticleCoreTest, EmissionCountsOverTime) {
    // Steps of 0.25 s; a rate of 8 a second emits while the counter is
    // strictly above 1/8 s, so the first step emits one and each later one
    // two. Particles live long enough never to die here.
    struct Case {
        const char* name;
        float rate;
        float duration;
        uint32_t pool;
        std::vector<uint32_t> counts;
        bool activeAtEnd;
        float elapsedAtEnd;
    } cases[] = {
        {"8 a second for 1 s stops after the step that passes it", 8, 1.0f, 100, {1, 3, 5, 7, 9, 9, 9}, false, 1.0f},
        {"forever", 8, VXParticleDurationInfinite, 100, {1, 3, 5, 7, 9, 11, 13}, true, 1.75f},
        {"no duration: the first update only", 8, 0.0f, 100, {1, 1, 1}, false, 0.0f},
        {"rate 0 emits nothing and never ends", 0, 1.0f, 100, {0, 0, 0, 0, 0, 0}, true, 0.0f},
        {"a pool of 4 stops at 4", 8, VXParticleDurationInfinite, 4, {1, 3, 4, 4, 4}, true, 1.25f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ProbeEmitter* p = ProbeEmitter::emitter(k.pool);
        p->setLife(100);
        p->setEmissionRate(k.rate);
        p->setDuration(k.duration);
        std::vector<uint32_t> counts;
        for (size_t i = 0; i < k.counts.size(); ++i) {
            p->step(0.25f);
            counts.push_back(p->particleCount());
            // Every live particle reached the renderer, once.
            EXPECT_EQ(p->handed.size(), p->particleCount());
            EXPECT_EQ(p->particleIdx(), p->particleCount());
        }
        EXPECT_EQ(counts, k.counts);
        EXPECT_EQ(p->active(), k.activeAtEnd);
        EXPECT_FLOAT_EQ(p->elapsed(), k.elapsedAtEnd);
        p->cleanup();
    }
}

TEST_F(ParticleCoreTest, AFullPoolKeepsItsBacklogAndTheLimitNeverPassesThePool) {
    ProbeEmitter* p = ProbeEmitter::emitter(4);
    p->setLife(100);
    p->setEmissionRate(8);
    p->setDuration(VXParticleDurationInfinite);
    for (int i = 0; i < 5; ++i) p->step(0.25f);
    EXPECT_EQ(p->particleCount(), 4u);
    EXPECT_FLOAT_EQ(p->emitCounter(), 0.75f);  // still growing while full

    // The reset retires every particle at the next step (which still finds
    // the pool full), and the step after it refills the pool from the
    // backlog at once.
    p->resetSystem();
    p->step(0.25f);
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_TRUE(p->handed.empty());
    p->step(0.25f);
    EXPECT_EQ(p->particleCount(), 4u);
    EXPECT_FLOAT_EQ(p->elapsed(), 0.5f);

    // A larger limit is cut to the pool: an endless rate fills only it.
    p->setTotalParticles(1000);
    EXPECT_EQ(p->totalParticles(), 4u);
    p->setTotalParticles(2);
    EXPECT_EQ(p->totalParticles(), 2u);
    p->setTotalParticles(1000);
    p->resetSystem();
    p->step(0.1f);
    p->setEmissionRate(INFINITY);
    p->step(0.1f);
    EXPECT_EQ(p->particleCount(), 4u);
    p->cleanup();
}

TEST_F(ParticleCoreTest, BirthDrawsEveryValueInOrder) {
    // Bases 0 and variances 1: each value is its own draw. The draws are
    // (i + 1) / 64 for i = 0, 1, 2, ...
    std::vector<double> draws;
    for (int i = 0; i < 24; ++i) draws.push_back((i + 1) / 64.0);
    auto r = [&](int i) { return static_cast<float>(draws[size_t(i)]); };
    VXScriptedRandom random;

    for (bool radius : {false, true}) {
        for (bool keepSize : {true, false}) {
            SCOPED_TRACE(std::string(radius ? "radius" : "gravity") + (keepSize ? ", size kept" : ", size drawn"));
            ProbeEmitter* p = ProbeEmitter::emitter(1);
            p->setLife(1);
            p->setLifeVar(1);
            p->setPosVar(CGPointMake(1, 1));
            p->setStartColorVar(vxColor4F{1, 1, 1, 1});
            p->setEndColorVar(vxColor4F{1, 1, 1, 1});
            p->setStartSizeVar(1);
            p->setEndSize(keepSize ? VXParticleSizeUnchanged : 0.0f);
            p->setEndSizeVar(1);
            p->setStartSpinVar(1);
            p->setEndSpinVar(1);
            p->setAngleVar(1);
            if (radius) {
                p->setEmitterMode(VXEmitterModeRadius);
                p->setStartRadiusVar(1);
                p->setEndRadius(0);
                p->setEndRadiusVar(1);
                p->setRotatePerSecondVar(1);
            } else {
                p->setSpeedVar(1);
                p->setRadialAccelVar(1);
                p->setTangentialAccelVar(1);
            }
            random.script(draws);
            ASSERT_TRUE(p->addParticle());
            EXPECT_EQ(random.draws(), keepSize ? 18u : 19u);

            const sVXParticle& q = p->particles()[0];
            const float ttl = 1 + r(0);
            EXPECT_FLOAT_EQ(q.timeToLive, ttl);
            EXPECT_FLOAT_EQ(q.position.x, r(1));
            EXPECT_FLOAT_EQ(q.position.y, r(2));
            EXPECT_FLOAT_EQ(q.color.r, r(3));
            EXPECT_FLOAT_EQ(q.color.a, r(6));
            EXPECT_FLOAT_EQ(q.colorStep.r, (r(7) - r(3)) / ttl);
            EXPECT_FLOAT_EQ(q.colorStep.a, (r(10) - r(6)) / ttl);
            EXPECT_FLOAT_EQ(q.size, r(11));
            int next = 12;
            if (keepSize) {
                EXPECT_EQ(q.sizeStep, 0.0f);
            } else {
                EXPECT_FLOAT_EQ(q.sizeStep, (r(12) - r(11)) / ttl);
                next = 13;
            }
            EXPECT_FLOAT_EQ(q.rotation, r(next));
            EXPECT_FLOAT_EQ(q.rotationStep, (r(next + 1) - r(next)) / ttl);
            const float a = r(next + 2) * kDeg;
            if (radius) {
                EXPECT_FLOAT_EQ(q.mode.B.angle, a);
                EXPECT_FLOAT_EQ(q.mode.B.radius, r(next + 3));
                EXPECT_FLOAT_EQ(q.mode.B.deltaRadius, (r(next + 4) - r(next + 3)) / ttl);
                EXPECT_FLOAT_EQ(q.mode.B.degreesPerSecond, r(next + 5) * kDeg);
            } else {
                EXPECT_FLOAT_EQ(q.mode.A.dir.x, std::cos(a) * r(next + 3));
                EXPECT_FLOAT_EQ(q.mode.A.dir.y, std::sin(a) * r(next + 3));
                EXPECT_FLOAT_EQ(q.mode.A.radialAccel, r(next + 4));
                EXPECT_FLOAT_EQ(q.mode.A.tangentialAccel, r(next + 5));
            }
            p->cleanup();
        }
    }
}

TEST_F(ParticleCoreTest, BirthClampsColoursAndSizesAndScalesToPixels) {
    VXScriptedRandom random({-0.5, 0.5, -1.0, 0.75, -0.75, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -0.75});
    VXScaleGuard scale(2.0f);
    ProbeEmitter* p = ProbeEmitter::emitter(1);
    p->setLife(2);
    p->setLifeVar(8);  // 2 + 8 * -0.5 < 0: no time to live
    p->setSourcePosition(CGPointMake(10, 20));
    p->setPosVar(CGPointMake(4, 4));
    p->setStartColor(vxColor4F{0.5f, 0.5f, 0.5f, 0.5f});
    p->setStartColorVar(vxColor4F{1, 1, 1, 1});
    p->setStartSize(3);
    p->setStartSizeVar(8);
    p->setEndSize(VXParticleSizeUnchanged);
    p->setSpeed(5);
    ASSERT_TRUE(p->addParticle());
    const sVXParticle& q = p->particles()[0];
    EXPECT_EQ(q.timeToLive, 0.0f);
    EXPECT_FLOAT_EQ(q.position.x, (10 + 4 * 0.5f) * 2);
    EXPECT_FLOAT_EQ(q.position.y, (20 - 4) * 2);
    EXPECT_FLOAT_EQ(q.color.r, 1.0f);  // 0.5 + 0.75 clamped
    EXPECT_FLOAT_EQ(q.color.g, 0.0f);  // 0.5 - 0.75 clamped
    EXPECT_EQ(q.size, 0.0f);           // 3 - 6 clamped
    EXPECT_FLOAT_EQ(q.mode.A.dir.x, 10.0f);
    // No time to live: retired by the next step before the renderer sees it.
    p->step(0.01f);
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_TRUE(p->handed.empty());
    p->cleanup();
}

TEST_F(ParticleCoreTest, GravityModeFollowsItsFormulas) {
    VXScriptedRandom random;  // every draw 0: base values only
    // Straight up at 40, gravity -10: after n steps of dt the height is
    // n dt 40 - 10 dt^2 n (n + 1) / 2 (each step adds to the velocity first).
    {
        ProbeEmitter* p = ProbeEmitter::emitter(1);
        p->setLife(100);
        p->setAngle(90);
        p->setSpeed(40);
        p->setGravity(CGPointMake(0, -10));
        p->setEmissionRate(1000);
        p->setDuration(0.001f);
        const float dt = 0.1f;
        // Emitted in the first step and moved by that same step.
        p->step(dt);
        ASSERT_EQ(p->handed.size(), 1u);
        EXPECT_NEAR(p->handed[0].position.y, 0.1 * 40 - 10 * 0.01, 1e-4);
        for (int n = 2; n <= 10; ++n) {
            p->step(dt);
            const double expected = n * 0.1 * 40 - 10 * 0.01 * n * (n + 1) / 2.0;
            EXPECT_NEAR(p->particles()[0].position.y, expected, 1e-3) << "step " << n;
            EXPECT_NEAR(p->particles()[0].position.x, 0.0, 1e-3);
        }
        p->cleanup();
    }
    // Radial and tangential acceleration about the emitter's origin, at
    // content scale 1 and 2 (accelerations and positions in pixels).
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        VXScaleGuard guard{float(scale)};
        ProbeEmitter* p = ProbeEmitter::emitter(1);
        p->setLife(100);
        p->setSourcePosition(CGPointMake(10, 0));
        p->setRadialAccel(40);
        p->setTangentialAccel(20);
        p->setPositionType(VXPositionTypeGrouped);
        ASSERT_TRUE(p->addParticle());
        double x = 10 * scale, y = 0, vx = 0, vy = 0;
        for (int n = 1; n <= 3; ++n) {
            const double len = std::sqrt(x * x + y * y);
            const double ux = x / len, uy = y / len;
            vx += (ux * 40 * scale - uy * 20 * scale) * 0.5;
            vy += (uy * 40 * scale + ux * 20 * scale) * 0.5;
            x += vx * 0.5;
            y += vy * 0.5;
            p->step(0.5f);
            ASSERT_EQ(p->handed.size(), 1u);
            EXPECT_NEAR(p->handed[0].position.x, x, 1e-3 * scale) << "step " << n;
            EXPECT_NEAR(p->handed[0].position.y, y, 1e-3 * scale) << "step " << n;
        }
        p->cleanup();
    }
}

TEST_F(ParticleCoreTest, RadiusModeFollowsItsFormulas) {
    VXScriptedRandom random;
    struct Case {
        float endRadius;
        double radiusAtHalfSecond;
    } cases[] = {{VXParticleRadiusUnchanged, 100.0}, {50.0f, 100.0 - 12.5 * 0.5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.endRadius);
        ProbeEmitter* p = ProbeEmitter::emitter(1);
        p->setEmitterMode(VXEmitterModeRadius);
        p->setLife(4);
        p->setStartRadius(100);
        p->setEndRadius(k.endRadius);
        p->setRotatePerSecond(90);
        p->setPositionType(VXPositionTypeGrouped);
        ASSERT_TRUE(p->addParticle());
        for (int n = 0; n < 5; ++n) p->step(0.1f);
        // A quarter turn a second: 45 degrees after half a second, the
        // position opposite the angle.
        const double angle = 0.5 * 90 * 3.14159265358979 / 180;
        EXPECT_NEAR(p->particles()[0].mode.B.radius, k.radiusAtHalfSecond, 1e-3);
        EXPECT_NEAR(p->handed[0].position.x, -std::cos(angle) * k.radiusAtHalfSecond, 1e-3);
        EXPECT_NEAR(p->handed[0].position.y, -std::sin(angle) * k.radiusAtHalfSecond, 1e-3);
        p->cleanup();
    }
}

TEST_F(ParticleCoreTest, ADeathMovesTheLastRecordIntoTheGap) {
    VXScriptedRandom random;
    ProbeEmitter* p = ProbeEmitter::emitter(3);
    for (float life : {0.3f, 1.0f, 2.0f}) {
        p->setLife(life);
        ASSERT_TRUE(p->addParticle());
    }
    p->step(0.5f);
    ASSERT_EQ(p->particleCount(), 2u);
    // The longest-lived one took index 0 and was handed over there.
    ASSERT_EQ(p->handed.size(), 2u);
    EXPECT_EQ(p->handed[0].index, 0u);
    EXPECT_FLOAT_EQ(p->handed[0].timeToLive, 1.5f);
    EXPECT_EQ(p->handed[1].index, 1u);
    EXPECT_FLOAT_EQ(p->handed[1].timeToLive, 0.5f);
    // The last live record dies without being copied onto itself.
    p->step(0.75f);
    EXPECT_EQ(p->particleCount(), 1u);
    EXPECT_FLOAT_EQ(p->particles()[0].timeToLive, 0.75f);
    EXPECT_EQ(p->postSteps, 2);
    p->cleanup();
}

TEST_F(ParticleCoreTest, PositionTypesKeepTheirParticlesWhereTheySay) {
    VXScriptedRandom random;
    // Born at the emitter's origin (100, 50) in the world; then the emitter
    // moves by (10, 0) and its parent by (0, 20).
    struct Case {
        VXPositionType type;
        CGPoint drawn;  // in the emitter's space
    } cases[] = {
        {VXPositionTypeGrouped, {0, 0}},     // moves with the emitter
        {VXPositionTypeFree, {-10, -20}},    // stays at (100, 50) in the world
        {VXPositionTypeRelative, {-10, 0}},  // stays in the parent, follows it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.type));
        VXNode* parent = VXNode::node();
        ProbeEmitter* p = ProbeEmitter::emitter(1);
        parent->addChild(p);
        p->setPosition(CGPointMake(100, 50));
        p->setPositionType(k.type);
        p->setLife(10);
        ASSERT_TRUE(p->addParticle());
        p->step(0.0f);
        EXPECT_TRUE(vxNear2(p->handed[0].position.x, p->handed[0].position.y, 0, 0));
        p->setPosition(CGPointMake(110, 50));
        parent->setPosition(CGPointMake(0, 20));
        p->step(0.0f);
        EXPECT_TRUE(vxNear2(p->handed[0].position.x, p->handed[0].position.y, k.drawn.x, k.drawn.y));
        parent->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(ParticleCoreTest, TheLastDeathRemovesAnEmitterThatAsksAndKeepsItAliveThroughTheStep) {
    VXScriptedRandom random;
    WatchingParent* parent = new WatchingParent();
    parent->init();
    {
        ProbeEmitter* p = ProbeEmitter::emitter(2);
        parent->addChild(p);
        p->setAutoRemoveOnFinish(true);
        p->setLife(0.5f);
        // Never had a particle: never removed.
        p->step(1.0f);
        EXPECT_EQ(parent->removals, 0);
        ASSERT_TRUE(p->addParticle());
        ASSERT_TRUE(p->addParticle());
        p->step(0.25f);
        EXPECT_EQ(p->postSteps, 2);
        pool_.drain();
        // Only the parent (and the scheduler) hold it now: the removal would
        // free it, but it lives until its step returns.
        EXPECT_EQ(p->retainCount(), 2u);
        p->step(0.5f);
    }
    EXPECT_EQ(parent->removals, 1);
    EXPECT_EQ(parent->aliveAfterRemoval, 1);
    EXPECT_EQ(ProbeEmitter::live, 0);
    EXPECT_EQ(parent->children() ? parent->children()->count() : 0u, 0u);
    parent->release();
}

// A particle that lives no longer than the step that makes it is retired
// by that step before it is drawn. Where no particle can live longer (a
// particle list of lifespan 0 has an endless rate), the step makes none:
// before, each step filled and emptied the whole pool (100,000 particles:
// 120 frames in 12.8 s). The births still take their draws, and still count
// for an emitter that removes itself once its last particle is gone.
TEST_F(ParticleCoreTest, BirthsThatTheStepWouldRetireUnseenAreNotMade) {
    const struct Case {
        const char* what;
        float life, lifeVar;
        bool made;
    } cases[] = {
        {"a lifespan of 0", 0.0f, 0.0f, false},
        {"a lifespan of the step", 0.25f, 0.0f, false},
        {"at most the step, with the variance", 0.125f, -0.125f, false},
        {"a variance that lives past the step", 0.0f, 0.5f, true},
        {"a lifespan a little past the step", 0.26f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXScriptedRandom random(std::vector<double>(1000 * 24, 0.75));
        ProbeEmitter* p = ProbeEmitter::emitter(1000);
        p->setLife(c.life);
        p->setLifeVar(c.lifeVar);
        p->setEmissionRate(INFINITY);
        p->setDuration(VXParticleDurationInfinite);
        p->step(0.25f);
        EXPECT_EQ(random.draws(), 1000u * 19u);
        EXPECT_EQ(p->particleCount(), c.made ? 1000u : 0u);
        EXPECT_EQ(p->handed.size(), p->particleCount());
        EXPECT_EQ(p->postSteps, 1);
        p->cleanup();
    }

    WatchingParent* parent = new WatchingParent();
    parent->init();
    {
        VXScriptedRandom random;
        ProbeEmitter* p = ProbeEmitter::emitter(1000);
        parent->addChild(p);
        p->setAutoRemoveOnFinish(true);
        p->setEmissionRate(INFINITY);
        p->step(0.25f);
        EXPECT_EQ(random.draws(), 1000u * 19u);
        EXPECT_EQ(p->postSteps, 0);
    }
    EXPECT_EQ(parent->removals, 1);
    parent->release();
}

// Births that a step makes no particle for take the draws the particle
// would have taken, in order: the particles made afterwards get the values
// of the seeded sequence that every birth, made or not, takes 18 or 19 of.
TEST_F(ParticleCoreTest, BirthsNotMadeStillTakeTheirDrawsAndLaterParticlesGetTheirOwn) {
    constexpr uint32_t kSeed = 20240601;
    for (bool radius : {false, true}) {
        for (bool keepSize : {true, false}) {
            SCOPED_TRACE(std::string(radius ? "radius" : "gravity") + (keepSize ? ", size kept" : ", size drawn"));
            std::mt19937 source(kSeed);
            size_t drawn = 0;
            vxSetRandomSource([&] {
                ++drawn;
                return static_cast<uint32_t>(source());
            });
            // The sequence as the emitter must see it: draw k of the seed is
            // r(k) = (raw & 0x7fffffff) / 2^30 - 1.
            std::vector<float> r;
            std::mt19937 replay(kSeed);
            for (int k = 0; k < 200; ++k)
                r.push_back(static_cast<float>(replay() & 0x7fffffffu) / 1073741824.0f - 1.0f);
            const uint32_t perBirth = keepSize ? 18u : 19u;

            ProbeEmitter* p = ProbeEmitter::emitter(100);
            p->setEmissionRate(8);
            p->setDuration(VXParticleDurationInfinite);
            p->setEndSize(keepSize ? VXParticleSizeUnchanged : 0.0f);
            p->setPosVar(CGPointMake(100, 100));
            if (radius) {
                p->setEmitterMode(VXEmitterModeRadius);
                p->setStartRadiusVar(100);
                p->setEndRadius(VXParticleRadiusUnchanged);
            }
            EXPECT_EQ(p->drawsPerParticle(), perBirth);

            // Lives of at most 0.1 s in steps of 0.25 s: one birth, then two,
            // none of them made.
            p->setLife(0.05f);
            p->setLifeVar(0.05f);
            p->step(0.25f);
            p->step(0.25f);
            EXPECT_EQ(p->particleCount(), 0u);
            EXPECT_TRUE(p->handed.empty());
            EXPECT_EQ(drawn, 3 * perBirth);

            // Lives of 9 to 11 s: the next two births are made, as births 3
            // and 4 of the sequence.
            p->setLife(10);
            p->setLifeVar(1);
            p->step(0.25f);
            ASSERT_EQ(p->particleCount(), 2u);
            EXPECT_EQ(drawn, 5 * perBirth);
            for (uint32_t j = 0; j < 2; ++j) {
                SCOPED_TRACE(testing::Message() << "particle " << j);
                const sVXParticle& q = p->particles()[j];
                const size_t first = (3 + j) * perBirth;
                EXPECT_FLOAT_EQ(q.timeToLive, 10.0f + r[first] - 0.25f);
                if (radius) {
                    // The radius comes after the spins and the angle.
                    const size_t startRadius = first + (keepSize ? 15 : 16);
                    EXPECT_FLOAT_EQ(q.mode.B.radius, 100.0f * r[startRadius]);
                } else {
                    // Nothing moves them: they stand where they were born.
                    EXPECT_FLOAT_EQ(q.position.x, 100.0f * r[first + 1]);
                    EXPECT_FLOAT_EQ(q.position.y, 100.0f * r[first + 2]);
                }
            }
            p->cleanup();
            vxSetRandomSource(nullptr);
        }
    }
}

TEST_F(ParticleCoreTest, ModePropertiesBelongToTheirMode) {
    ProbeEmitter* p = ProbeEmitter::emitter(1);
    p->setEmitterMode(VXEmitterModeRadius);
    EXPECT_VXASSERT(p->setGravity(CGPointMake(1, 1)), "Particle Mode should be Gravity");
    EXPECT_VXASSERT(p->speed(), "Particle Mode should be Gravity");
    EXPECT_VXASSERT(p->setTangentialAccelVar(1), "Particle Mode should be Gravity");
    EXPECT_VXASSERT(p->radialAccel(), "Particle Mode should be Gravity");
    p->setStartRadius(30);
    p->setEmitterMode(VXEmitterModeGravity);
    EXPECT_VXASSERT(p->startRadius(), "Particle Mode should be Radius");
    EXPECT_VXASSERT(p->setRotatePerSecondVar(1), "Particle Mode should be Radius");
    EXPECT_VXASSERT(p->endRadius(), "Particle Mode should be Radius");
    // The groups share storage: the radius written above reads as gravity x.
    EXPECT_FLOAT_EQ(p->gravity().x, 30.0f);
    p->cleanup();
}

TEST_F(ParticleCoreTest, BlendFollowsTheTextureAndTheAdditiveSwitch) {
    ProbeEmitter* p = ProbeEmitter::emitter(1);
    VXRef<VXTexture2D> straight = VXRef<VXTexture2D>::adopt(new VXTexture2D());  // no premultiplied alpha
    auto blend = [&] { return std::make_pair(p->blendFunc().src, p->blendFunc().dst); };
    using B = std::pair<uint32_t, uint32_t>;

    p->setBlendAdditive(false);
    EXPECT_EQ(blend(), B(1, 771));  // no texture
    p->setTexture(straight);
    EXPECT_EQ(blend(), B(770, 771));
    EXPECT_EQ(straight->retainCount(), 2u);
    p->setBlendAdditive(true);
    EXPECT_EQ(blend(), B(770, 1));
    EXPECT_TRUE(p->blendAdditive());
    p->setTexture(straight);  // not the default pair: kept
    EXPECT_EQ(blend(), B(770, 1));
    p->setBlendAdditive(false);
    EXPECT_EQ(blend(), B(770, 771));
    EXPECT_FALSE(p->blendAdditive());

    VXRef<VXTexture2D> premultiplied = pixelTexture(2, 2, fill(2, 2, VXRGBA{255, 0, 0, 128}));
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    p->setBlendFunc(vxBlendFunc{1, 771});
    p->setTexture(premultiplied);
    EXPECT_EQ(blend(), B(1, 771));
    EXPECT_EQ(straight->retainCount(), 1u);
    p->setBlendAdditive(false);
    EXPECT_EQ(blend(), B(1, 771));
    p->cleanup();
}
