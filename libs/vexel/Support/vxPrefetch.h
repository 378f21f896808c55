// A hint to the processor's cache, for walks over many objects.
#pragma once

#include <cstddef>
#include <utility>

template <size_t... Line>
inline void vxPrefetchLines(const char* c, std::index_sequence<Line...>) {
    (__builtin_prefetch(c + Line * 64), ...);
}

// Prefetches the `Bytes` starting at `p` into the cache: a walk that knows
// which objects it reaches next, while they are still far away in memory,
// asks for them ahead. One hint a cache line of 64 bytes, and one for the
// last byte (an object need not start on a line), all worked out when
// compiled: a few instructions, no loop.
template <size_t Bytes>
inline void vxPrefetch(const void* p) {
    static_assert(Bytes > 0, "something to fetch");
    const char* c = static_cast<const char*>(p);
    vxPrefetchLines(c, std::make_index_sequence<(Bytes - 1) / 64 + 1>{});
    if constexpr ((Bytes - 1) % 64 != 0) __builtin_prefetch(c + Bytes - 1);
}
