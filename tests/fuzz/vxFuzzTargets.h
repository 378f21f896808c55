// The fuzz targets of the file readers. Each entry takes one input and
// answers whether it was read as valid data; it aborts (so the fuzzer or the
// replay reports it) when a reader breaks one of its promises: a result
// handed back on failure, output that doesn't match its stated length, a
// failure without its log line. Memory errors are the sanitizers' to find.
#pragma once

#include <cstddef>
#include <cstdint>

bool vxFuzzInflate(const uint8_t* data, size_t size);  // zlib or gzip data in memory
bool vxFuzzGzip(const uint8_t* data, size_t size);     // a gzip file's bytes, read as a file
bool vxFuzzVXZ(const uint8_t* data, size_t size);      // a VXZ container
bool vxFuzzBase64(const uint8_t* data, size_t size);   // base64 text
bool vxFuzzTGA(const uint8_t* data, size_t size);      // a TGA file
bool vxFuzzPVR(const uint8_t* data, size_t size);      // a PVR file, unpacked without GL
bool vxFuzzSpriteSheet(const uint8_t* data, size_t size);  // a sprite sheet's property list
bool vxFuzzBMFont(const uint8_t* data, size_t size);       // a bitmap font's .fnt file
bool vxFuzzGameStore(const uint8_t* data, size_t size);    // the game's stored defaults and leaderboard

struct VXFuzzTarget {
    const char* name;
    bool (*entry)(const uint8_t*, size_t);
};
extern const VXFuzzTarget vxFuzzTargets[];
extern const size_t vxFuzzTargetCount;

// Silences the log and makes failed assertions return, as a long fuzzing
// run needs (the readers continue on their sound path after one).
void vxFuzzQuiet();
