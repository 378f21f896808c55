// The engine's source of random numbers. Tests replace the source to replay
// a seeded sequence.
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
