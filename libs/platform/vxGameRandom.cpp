/*
 * Both public functions share one generator, created and entropy-seeded on first use; seeding
 * restarts the sequence that later draws continue.
 */
#include "vxGameRandom.h"

#include <random>

namespace vxp {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;  // the stream: any odd number

struct Pcg32 {
    uint64_t state = 0;

    void seed(uint64_t s) {
        // Clearing the state first makes the sequence depend on s alone, not on earlier draws.
        state = 0;
        next();
        state += s;
        next();
    }
    uint32_t next() {
        uint64_t old = state;
        state = old * kMultiplier + kIncrement;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        // Rotates right by rot; at rot 0 the mask turns an undefined shift by 32 into 0.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32& generator() {
    static Pcg32* g = [] {
        auto* p = new Pcg32();  // lives as long as the process
        std::random_device rd;
        p->seed((static_cast<uint64_t>(rd()) << 32) | rd());
        return p;
    }();
    return *g;
}

}  // namespace

uint32_t random32() { return generator().next(); }

void seedRandom(uint64_t seed) { generator().seed(seed); }

}  // namespace vxp
