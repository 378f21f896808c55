// A hint to the processor's cache, for walks over many objects.
#pragma once

#include <cstddef>

// Prefetches the `Bytes` starting at `p` into the cache: a walk that knows
// which objects it reaches next, while they are still far away in memory,
// asks for them ahead. One hint a cache line of 64 bytes, and one for the
// last byte (an object need not start on a line); the count is known when
// compiled, so the loop unrolls into a few instructions.
template <size_t Bytes>
inline void vxPrefetch(const void* p) {
    static_assert(Bytes > 0, "something to fetch");
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < Bytes; at += 64) __builtin_prefetch(c + at);
    if constexpr ((Bytes - 1) % 64 != 0) __builtin_prefetch(c + Bytes - 1);
}
