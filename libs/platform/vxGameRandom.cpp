#include "vxGameRandom.h"

#include <random>

namespace vxp {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;  // the stream: any odd number

struct Pcg32 {
    uint64_t state = 0;

    void seed(uint64_t s) {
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

uint32_t randomUniform(uint32_t upperBound) {
    if (upperBound < 2) return 0;
    // Values below 2^32 mod upperBound would come up once too often.
    uint32_t threshold = (0u - upperBound) % upperBound;
    for (;;) {
        uint32_t r = random32();
        if (r >= threshold) return r % upperBound;
    }
}

void seedRandom(uint64_t seed) { generator().seed(seed); }

void seedRandomFromSystem() {
    std::random_device rd;
    generator().seed((static_cast<uint64_t>(rd()) << 32) | rd());
}

}  // namespace vxp
