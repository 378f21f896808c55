// The game's random numbers: uniform 32-bit values from one seedable
// generator (PCG32: 64 bits of state, a fixed stream), so that a run with a
// given seed draws the same numbers every time.
//
// Unseeded, the generator starts from the system's entropy. Main thread
// only.
#pragma once

#include <cstdint>

namespace vxp {

// A uniform value over the whole 32-bit range.
uint32_t random32();

void seedRandom(uint64_t seed);

}  // namespace vxp
