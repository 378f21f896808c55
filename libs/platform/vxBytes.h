// Unsigned numbers stored in bytes, most significant byte first (big-endian:
// binary property lists, the compressed-file header) or last (little-endian:
// texture and image headers), read the same way by every reader of a file
// format. The caller has checked that the bytes are there.
//
// Header only, and in the platform layer, so that every layer can share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vxp {

// The number in the `bytes` bytes at `p` (at most 8), most significant first.
inline uint64_t readBigEndian(const unsigned char* p, size_t bytes) {
    uint64_t v = 0;
    for (size_t k = 0; k < bytes; ++k) v = (v << 8) | p[k];
    return v;
}

// The number in the `bytes` bytes at `p` (at most 8), least significant first.
inline uint64_t readLittleEndian(const unsigned char* p, size_t bytes) {
    uint64_t v = 0;
    for (size_t k = bytes; k > 0; --k) v = (v << 8) | p[k - 1];
    return v;
}

inline uint16_t readBE16(const unsigned char* p) { return static_cast<uint16_t>(readBigEndian(p, 2)); }
inline uint32_t readBE32(const unsigned char* p) { return static_cast<uint32_t>(readBigEndian(p, 4)); }
inline uint16_t readLE16(const unsigned char* p) { return static_cast<uint16_t>(readLittleEndian(p, 2)); }
inline uint32_t readLE32(const unsigned char* p) { return static_cast<uint32_t>(readLittleEndian(p, 4)); }

}  // namespace vxp
