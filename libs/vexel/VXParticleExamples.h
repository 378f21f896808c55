// Eleven ready-made effects: quad emitters that only set the emitter's
// values, all drawing the image "fire.png" from the shared texture cache.
// Each is usable through the node factory (its init makes the emitter with
// the effect's own particle count); initWithTotalParticles gives the same
// effect with another pool (and, where the rate comes from the count,
// another rate). All use gravity mode, keep their particles' birth size and
// are placed by the window size at their creation. particleWithFile makes
// the effect's own class from a particle list: the list's count makes the
// effect, whose values the list's keys then replace.
//
//   VXParticleFireworks  1500, bursts upward under gravity
//   VXParticleFire        250, a fire at the bottom centre
//   VXParticleSun         350, a glowing ball in the centre
//   VXParticleGalaxy      200, a swirl pulled inwards
//   VXParticleFlower      250, petals turning about the centre
//   VXParticleMeteor      150, a ball with a tail towards the upper left
//   VXParticleSpiral      500, long-lived particles spiralling in
//   VXParticleExplosion   700, one burst of 0.1 s
//   VXParticleSmoke       200, grey smoke rising from the bottom
//   VXParticleSnow        700, slow flakes from above the top edge
//   VXParticleRain       1000, fast slanted drops from the top edge
#pragma once

#include <cstdint>
#include <string>

#include "VXParticleSystemQuad.h"

#define VX_PARTICLE_PRESET(Name)                                          \
    class Name : public VXParticleSystemQuad {                            \
    public:                                                               \
        /* A new autoreleased effect of its own particle count. */        \
        static Name* node();                                              \
        /* A new autoreleased effect read from a particle list. */        \
        static Name* particleWithFile(const std::string& plistFile);      \
        bool init() override;                                             \
        bool initWithTotalParticles(uint32_t numberOfParticles) override; \
    };

VX_PARTICLE_PRESET(VXParticleFireworks)
VX_PARTICLE_PRESET(VXParticleFire)
VX_PARTICLE_PRESET(VXParticleSun)
VX_PARTICLE_PRESET(VXParticleGalaxy)
VX_PARTICLE_PRESET(VXParticleFlower)
VX_PARTICLE_PRESET(VXParticleMeteor)
VX_PARTICLE_PRESET(VXParticleSpiral)
VX_PARTICLE_PRESET(VXParticleExplosion)
VX_PARTICLE_PRESET(VXParticleSmoke)
VX_PARTICLE_PRESET(VXParticleSnow)
VX_PARTICLE_PRESET(VXParticleRain)

#undef VX_PARTICLE_PRESET
