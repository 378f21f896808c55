// The pixel-format numbering shared by textures, the PVR reader and render
// textures. 0 names no format and is refused wherever a format is taken;
// values outside 1..9 are unrecognised.
#pragma once

#include <cstdint>

enum VXPixelFormat : int32_t {
    VXPixelFormatRGBA8888 = 1,  // 32 bits: 8 each of red, green, blue, alpha
    VXPixelFormatRGB565 = 2,    // 16 bits: 5 red, 6 green, 5 blue
    VXPixelFormatA8 = 3,        // 8 bits of alpha
    VXPixelFormatI8 = 4,        // 8 bits of intensity (luminance)
    VXPixelFormatAI88 = 5,      // 16 bits: luminance and alpha
    VXPixelFormatRGBA4444 = 6,  // 16 bits: 4 each of red, green, blue, alpha
    VXPixelFormatRGB5A1 = 7,    // 16 bits: 5 each of red, green, blue, 1 alpha
    VXPixelFormatPVRTC4 = 8,    // compressed, 4 bits a pixel
    VXPixelFormatPVRTC2 = 9,    // compressed, 2 bits a pixel
};
