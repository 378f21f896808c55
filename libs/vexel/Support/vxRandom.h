// The engine's source of random numbers. Tests replace the source to replay
// a seeded sequence. The step from a draw to a fraction is here too, for
// this source and for the C library's random(), which draw alike.
#pragma once

#include <cstdint>
#include <functional>

// A random integer from 0 to 2147483647.
uint32_t vxRandomInt();
// Replaces the source (its results are reduced to 0..2147483647); an empty
// function restores the default generator.
void vxSetRandomSource(std::function<uint32_t()> source);
// Reseeds the default generator.
void vxSeedRandom(uint32_t seed);
// Draws `count` numbers and drops them: the source goes on from where
// `count` calls of vxRandomInt would have left it.
void vxRandomDiscard(uint64_t count);

// A draw from 0 to 2147483647 divided by 2^31, in single or double
// precision: from 0 to below 1, except that in single precision the largest
// draws round to 1.0.
template <class Real = float>
constexpr Real vxFractionOfDraw(uint32_t draw) {
    return static_cast<Real>(draw) / static_cast<Real>(2147483648.0);
}
