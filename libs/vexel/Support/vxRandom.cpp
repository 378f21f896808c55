/*
 * Hands out 31-bit random draws from one mutex-guarded state: the replacement source while one is
 * set, otherwise a Mersenne Twister with a fixed starting seed.
 */
#include "vxRandom.h"

#include <mutex>
#include <random>

namespace {
std::mutex g_mutex;
std::function<uint32_t()> g_source;
std::mt19937 g_engine(0x5eed);
}  // namespace

uint32_t vxRandomInt() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The source runs with the lock held, so it must not call back into these functions.
    uint32_t v = g_source ? g_source() : static_cast<uint32_t>(g_engine());
    return v & 0x7fffffffu;
}

void vxSetRandomSource(std::function<uint32_t()> source) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = std::move(source);
}

void vxSeedRandom(uint32_t seed) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_engine.seed(seed);
}

void vxRandomDiscard(uint64_t count) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_source) {
        for (uint64_t i = 0; i < count; ++i) (void)g_source();
    } else {
        g_engine.discard(count);
    }
}
