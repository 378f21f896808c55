// The presets: one recipe, one table of values a preset.
#include "VXParticleExamples.h"

#include "VXDirector.h"
#include "VXTextureCache.h"

namespace {

// Where the emission rate comes from.
enum class Rate { CountPerLife, CountPerDuration, Fixed };

// A length placed by the window: w * ofWidth + h * ofHeight + points.
struct WinLength {
    float ofWidth, ofHeight, points;
    // In a 480 x 320 window, kSnow's y of {0, 1, 10} gives 320 + 10 = 330, just above the top
    // edge.
    float at(CGSize win) const { return win.width * ofWidth + win.height * ofHeight + points; }
};

// The tables fill this by position, without field names, so a field added, removed or moved here
// must be changed at the same place in every table.
struct Preset {
    // Read only by the class's init(); configure takes the emitter's actual pool size instead.
    uint32_t count;
    // The divisor for Rate::CountPerDuration, so a preset with that rate needs a positive value.
    float duration;
    CGPoint gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    WinLength x, y;        // the node's position
    WinLength varX, varY;  // posVar
    // life is the divisor for Rate::CountPerLife and must not be zero there.
    float life, lifeVar;
    float startSize, startSizeVar;
    vxColor4F startColor, startColorVar, endColor, endColorVar;
    Rate rate;
    // Read only with Rate::Fixed; the other tables hold 0 here.
    float fixedRate;
    bool additive;
    // When true, the additive field is not read: configure turns additive blending on at the start
    // and leaves out the call at the end.
    bool additiveFirst;  // set before everything else instead of last
};

// Serves as a position and as a spread: kSnow and kRain use it for both x and varX, so in a window
// 480 wide they emit from 240 ± 240, the whole width.
constexpr WinLength kHalfWidth = {0.5f, 0.0f, 0.0f};
constexpr WinLength kHalfHeight = {0.0f, 0.5f, 0.0f};
constexpr WinLength kZero = {0.0f, 0.0f, 0.0f};
constexpr WinLength points(float p) { return WinLength{0.0f, 0.0f, p}; }
constexpr vxColor4F rgba(float r, float g, float b, float a) { return vxColor4F{r, g, b, a}; }
constexpr vxColor4F kNone = {0.0f, 0.0f, 0.0f, 0.0f};
// As the end colour of an additive preset, black adds no light, so the particle fades from view
// though its alpha stays 1.
constexpr vxColor4F kBlack = {0.0f, 0.0f, 0.0f, 1.0f};

// count, duration, gravity, speed, radial, tangential, angle, position,
// posVar, life, size, colours, rate, additive.
// clang-format off
const Preset kFireworks = {1500, -1.0f, {0.0f, -90.0f}, 180.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90.0f, 20.0f,
                           kHalfWidth, kHalfHeight, kZero, kZero, 3.5f, 1.0f, 8.0f, 2.0f,
                           rgba(0.5f, 0.5f, 0.5f, 1.0f), rgba(0.5f, 0.5f, 0.5f, 0.1f), rgba(0.1f, 0.1f, 0.1f, 0.2f),
                           rgba(0.1f, 0.1f, 0.1f, 0.2f), Rate::CountPerLife, 0.0f, false, false};
// Height is in points, not a share of the window: particles are born 40 to 80 above the bottom
// edge, whatever the window's height.
const Preset kFire = {250, -1.0f, {0.0f, 0.0f}, 60.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90.0f, 10.0f,
                      kHalfWidth, points(60.0f), points(40.0f), points(20.0f), 3.0f, 0.25f, 54.0f, 10.0f,
                      rgba(0.76f, 0.25f, 0.12f, 1.0f), kNone, kBlack, kNone, Rate::CountPerLife, 0.0f, true, false};
// The only table with additiveFirst set. An angle spread of 360 sends particles in every
// direction.
const Preset kSun = {350, -1.0f, {0.0f, 0.0f}, 20.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90.0f, 360.0f,
                     kHalfWidth, kHalfHeight, kZero, kZero, 1.0f, 0.5f, 30.0f, 10.0f,
                     rgba(0.76f, 0.25f, 0.12f, 1.0f), kNone, kBlack, kNone, Rate::CountPerLife, 0.0f, true, true};
// The inward pull (radial -80) and the sideways push (tangential 80) are equally strong, which
// bends the outward launch into a swirl.
const Preset kGalaxy = {200, -1.0f, {0.0f, 0.0f}, 60.0f, 10.0f, -80.0f, 0.0f, 80.0f, 0.0f, 90.0f, 360.0f,
                        kHalfWidth, kHalfHeight, kZero, kZero, 4.0f, 1.0f, 37.0f, 10.0f,
                        rgba(0.12f, 0.25f, 0.76f, 1.0f), kNone, kBlack, kNone, Rate::CountPerLife, 0.0f, true, false};
// Start colours of 0.5 ± 0.5 let red, green and blue each fall anywhere from 0 to 1. The sideways
// push is a quarter of the inward pull, so the turn is gentler than kGalaxy's.
const Preset kFlower = {250, -1.0f, {0.0f, 0.0f}, 80.0f, 10.0f, -60.0f, 0.0f, 15.0f, 0.0f, 90.0f, 360.0f,
                        kHalfWidth, kHalfHeight, kZero, kZero, 4.0f, 1.0f, 30.0f, 10.0f,
                        rgba(0.5f, 0.5f, 0.5f, 1.0f), rgba(0.5f, 0.5f, 0.5f, 0.5f), kBlack, kNone,
                        Rate::CountPerLife, 0.0f, true, false};
// Gravity outweighs the launch: within a second it adds 200 to the speed on both axes, against a
// launch speed of 15 ± 5, so the particles trail off up and left.
const Preset kMeteor = {150, -1.0f, {-200.0f, 200.0f}, 15.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90.0f, 360.0f,
                        kHalfWidth, kHalfHeight, kZero, kZero, 2.0f, 1.0f, 60.0f, 10.0f,
                        rgba(0.2f, 0.4f, 0.7f, 1.0f), rgba(0.0f, 0.0f, 0.2f, 0.1f), kBlack, kNone,
                        Rate::CountPerLife, 0.0f, true, false};
// Speed, angle, life, size and birth position have no spread, so particles are launched alike and
// differ only in colour. This regularity is what draws a clear spiral.
const Preset kSpiral = {500, -1.0f, {0.0f, 0.0f}, 150.0f, 0.0f, -380.0f, 0.0f, 45.0f, 0.0f, 90.0f, 0.0f,
                        kHalfWidth, kHalfHeight, kZero, kZero, 12.0f, 0.0f, 20.0f, 0.0f,
                        rgba(0.5f, 0.5f, 0.5f, 1.0f), rgba(0.5f, 0.5f, 0.5f, 0.0f), rgba(0.5f, 0.5f, 0.5f, 1.0f),
                        rgba(0.5f, 0.5f, 0.5f, 0.0f), Rate::CountPerLife, 0.0f, false, false};
// The one preset with a finite duration, and so the one whose rate comes from it.
const Preset kExplosion = {700, 0.1f, {0.0f, 0.0f}, 70.0f, 40.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90.0f, 360.0f,
                           kHalfWidth, kHalfHeight, kZero, kZero, 5.0f, 2.0f, 15.0f, 10.0f,
                           rgba(0.7f, 0.1f, 0.2f, 1.0f), rgba(0.5f, 0.5f, 0.5f, 0.0f), rgba(0.5f, 0.5f, 0.5f, 0.0f),
                           rgba(0.5f, 0.5f, 0.5f, 0.0f), Rate::CountPerDuration, 0.0f, false, false};
// Born on the bottom edge itself, within 20 points of the centre, and sent up within 5 degrees of
// vertical.
const Preset kSmoke = {200, -1.0f, {0.0f, 0.0f}, 25.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 90.0f, 5.0f,
                       kHalfWidth, kZero, points(20.0f), kZero, 4.0f, 1.0f, 60.0f, 10.0f,
                       rgba(0.8f, 0.8f, 0.8f, 1.0f), rgba(0.02f, 0.02f, 0.02f, 0.0f), kBlack, kNone,
                       Rate::CountPerLife, 0.0f, false, false};
// Born 10 points above the top edge: the largest flake, 10 + 5 = 15 across, reaches only 7.5 down
// from its centre and so starts out of sight. At 10 a second and a mean life of 45 s about 450
// flakes are alive, fewer than the pool of 700.
const Preset kSnow = {700, -1.0f, {0.0f, -1.0f}, 5.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, -90.0f, 5.0f,
                      kHalfWidth, WinLength{0.0f, 1.0f, 10.0f}, kHalfWidth, kZero, 45.0f, 15.0f, 10.0f, 5.0f,
                      rgba(1.0f, 1.0f, 1.0f, 1.0f), kNone, rgba(1.0f, 1.0f, 1.0f, 0.0f), kNone, Rate::Fixed, 10.0f,
                      false, false};
// The sideways gravity of 10 slants the drops. At 20 a second for 4.5 s about 90 are alive at
// once, so the density comes from the fixed rate and not from the pool of 1000.
const Preset kRain = {1000, -1.0f, {10.0f, -10.0f}, 130.0f, 30.0f, 0.0f, 1.0f, 0.0f, 1.0f, -90.0f, 5.0f,
                      kHalfWidth, WinLength{0.0f, 1.0f, 0.0f}, kHalfWidth, kZero, 4.5f, 0.0f, 4.0f, 2.0f,
                      rgba(0.7f, 0.8f, 1.0f, 1.0f), kNone, rgba(0.7f, 0.8f, 1.0f, 0.5f), kNone, Rate::Fixed, 20.0f,
                      false, false};
// clang-format on

// The recipe. Two orders matter: the rate after the life (or duration) it
// comes from, and the blend after the texture, whose alpha it depends on.
void configure(VXParticleSystemQuad* p, const Preset& v) {
    // The early blend is not repeated after the texture is set.
    if (v.additiveFirst) p->setBlendAdditive(true);

    p->setDuration(v.duration);

    p->setEmitterMode(VXEmitterModeGravity);
    p->setGravity(v.gravity);
    p->setSpeed(v.speed);
    p->setSpeedVar(v.speedVar);
    p->setRadialAccel(v.radialAccel);
    p->setRadialAccelVar(v.radialAccelVar);
    p->setTangentialAccel(v.tangentialAccel);
    p->setTangentialAccelVar(v.tangentialAccelVar);

    p->setAngle(v.angle);
    p->setAngleVar(v.angleVar);

    // Placed once, by the window size now.
    const CGSize win = VXDirector::sharedDirector()->winSize();
    p->setPosition(CGPointMake(v.x.at(win), v.y.at(win)));
    p->setPosVar(CGPointMake(v.varX.at(win), v.varY.at(win)));

    p->setLife(v.life);
    p->setLifeVar(v.lifeVar);

    p->setStartSize(v.startSize);
    p->setStartSizeVar(v.startSizeVar);
    p->setEndSize(VXParticleSizeUnchanged);

    // The pool the caller asked for, not v.count: kFire made with 500 particles emits 500 / 3,
    // about 167 a second, instead of 83.
    const float count = static_cast<float>(p->totalParticles());
    switch (v.rate) {
        case Rate::CountPerLife:
            // Emits one full pool in a mean lifetime, so births keep pace with deaths: kGalaxy
            // gives 200 / 4 = 50 a second.
            p->setEmissionRate(count / p->life());
            break;
        case Rate::CountPerDuration:
            // Emits the whole pool within the duration: kExplosion gives 700 / 0.1 = 7000 a
            // second. Dividing by its life of 5 s would give 140 a second, only 14 particles
            // before the emitter stops.
            p->setEmissionRate(count / p->duration());
            break;
        case Rate::Fixed:
            p->setEmissionRate(v.fixedRate);
            break;
    }

    p->setStartColor(v.startColor);
    p->setStartColorVar(v.startColorVar);
    p->setEndColor(v.endColor);
    p->setEndColorVar(v.endColorVar);

    p->setTexture(VXTextureCache::sharedTextureCache()->addImage("fire.png"));

    if (!v.additiveFirst) p->setBlendAdditive(v.additive);
}

}  // namespace

// node() runs init(), which passes the table's count to initWithTotalParticles. The base class
// sets up the pool first, because configure reads its size and overwrites the emitter's values; if
// that fails, configure is not run and false is returned.
#define VX_PARTICLE_PRESET_BODY(Name, values)                                   \
    Name* Name::node() {                                                        \
        return vxNewAutoreleased<Name>([](Name* p) { return p->init(); });      \
    }                                                                           \
    Name* Name::particleWithFile(const std::string& plistFile) {                \
        return vxNewAutoreleased<Name>(                                         \
            [&plistFile](Name* p) { return p->initWithFile(plistFile); });      \
    }                                                                           \
    bool Name::init() { return initWithTotalParticles((values).count); }        \
    bool Name::initWithTotalParticles(uint32_t numberOfParticles) {             \
        if (!VXParticleSystemQuad::initWithTotalParticles(numberOfParticles)) { \
            return false;                                                       \
        }                                                                       \
        configure(this, values);                                                \
        return true;                                                            \
    }

// Pairs a class from the header with its table. A class declared there but not listed here would
// have no method bodies and fail to link.
VX_PARTICLE_PRESET_BODY(VXParticleFireworks, kFireworks)
VX_PARTICLE_PRESET_BODY(VXParticleFire, kFire)
VX_PARTICLE_PRESET_BODY(VXParticleSun, kSun)
VX_PARTICLE_PRESET_BODY(VXParticleGalaxy, kGalaxy)
VX_PARTICLE_PRESET_BODY(VXParticleFlower, kFlower)
VX_PARTICLE_PRESET_BODY(VXParticleMeteor, kMeteor)
VX_PARTICLE_PRESET_BODY(VXParticleSpiral, kSpiral)
VX_PARTICLE_PRESET_BODY(VXParticleExplosion, kExplosion)
VX_PARTICLE_PRESET_BODY(VXParticleSmoke, kSmoke)
VX_PARTICLE_PRESET_BODY(VXParticleSnow, kSnow)
VX_PARTICLE_PRESET_BODY(VXParticleRain, kRain)

#undef VX_PARTICLE_PRESET_BODY
