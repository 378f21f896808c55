// Making PVR version-2 files for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "VXTexturePVR.h"
#include "fileFixture.h"

struct VXTestPVR {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t pixelType = 0x12;   // RGBA8888
    uint32_t extraFlags = 0;     // e.g. 0x00010000, vertically flipped
    uint32_t alphaMask = 0xff;
    uint32_t mipmapCount = 0;    // not read by the reader
    const char* tag = "PVR!";
    VXBytes payload;             // the levels
    long dataLengthOverride = -1;  // the header's data length, if not the payload's size

    VXBytes bytes() const {
        VXBytes b(52, 0);
        vxPutLE32(b, 0, 52);
        vxPutLE32(b, 4, height);
        vxPutLE32(b, 8, width);
        vxPutLE32(b, 12, mipmapCount);
        vxPutLE32(b, 16, pixelType | extraFlags);
        vxPutLE32(b, 20, dataLengthOverride >= 0 ? uint32_t(dataLengthOverride) : uint32_t(payload.size()));
        vxPutLE32(b, 24, 32);
        vxPutLE32(b, 40, alphaMask);
        for (int i = 0; i < 4; ++i) b[44 + i] = static_cast<unsigned char>(tag[i]);
        vxPutLE32(b, 48, 1);
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    }
};

// Every GL fact on, a generous size limit.
inline VXPVRConfigFlags vxAllFlags(int32_t maxSize = 4096) {
    VXPVRConfigFlags f;
    f.supportsPVRTC = true;
    f.supportsBGRA8888 = true;
    f.supportsNPOT = true;
    f.maxTextureSize = maxSize;
    return f;
}

// What Mesa offers: no PVRTC, no BGRA8888, no NPOT.
inline VXPVRConfigFlags vxMesaLikeFlags(int32_t maxSize = 4096) {
    VXPVRConfigFlags f;
    f.maxTextureSize = maxSize;
    return f;
}

// The level sizes of a full chain by the reader's own rule (block counts
// never below 2).
inline std::vector<uint32_t> vxPVRLevelSizes(uint32_t w, uint32_t h, uint32_t bpp, uint32_t blockW = 1,
                                             uint32_t blockH = 1) {
    std::vector<uint32_t> sizes;
    for (;;) {
        uint32_t bx = w / blockW < 2 ? 2 : w / blockW;
        uint32_t by = h / blockH < 2 ? 2 : h / blockH;
        sizes.push_back(bx * by * (blockW * blockH * bpp / 8));
        if (w == 1 && h == 1) break;
        w = w / 2 ? w / 2 : 1;
        h = h / 2 ? h / 2 : 1;
    }
    return sizes;
}
