// Tile data as a TMX file holds it, for the tile-map tests and benchmark:
// GIDs as little-endian bytes, and base64 text of any bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::string vxBase64Encode(const std::vector<unsigned char>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += abc[v & 63];
    }
    if (i < in.size()) {
        // One or two bytes left: two or three characters and the padding.
        const bool two = i + 1 < in.size();
        const uint32_t v = (uint32_t(in[i]) << 16) | (two ? uint32_t(in[i + 1]) << 8 : 0u);
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        out += two ? abc[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// GIDs as the little-endian bytes of a layer.
inline std::vector<unsigned char> vxGIDBytes(const std::vector<uint32_t>& gids) {
    std::vector<unsigned char> b(gids.size() * 4);
    for (size_t i = 0; i < gids.size(); ++i)
        for (int k = 0; k < 4; ++k) b[i * 4 + size_t(k)] = static_cast<unsigned char>(gids[i] >> (8 * k));
    return b;
}
