// The fuzz targets of the file readers. Each entry takes one input and
// answers whether it was read as valid data; it aborts (so the fuzzer or the
// replay reports it) when a reader breaks one of its promises: a result
// handed back on failure, output that doesn't match its stated length, a
// failure without its log line. Memory errors are the sanitizers' to find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

bool vxFuzzInflate(const uint8_t* data, size_t size);  // zlib or gzip data in memory
bool vxFuzzGzip(const uint8_t* data, size_t size);     // a gzip file's bytes, read as the file reader does
bool vxFuzzVXZ(const uint8_t* data, size_t size);      // a VXZ container
bool vxFuzzBase64(const uint8_t* data, size_t size);   // base64 text
bool vxFuzzTGA(const uint8_t* data, size_t size);      // a TGA file
bool vxFuzzPVR(const uint8_t* data, size_t size);      // a PVR file, unpacked without GL
bool vxFuzzSpriteSheet(const uint8_t* data, size_t size);  // a sprite sheet's property list
bool vxFuzzBMFont(const uint8_t* data, size_t size);       // a bitmap font's .fnt file
bool vxFuzzParticles(const uint8_t* data, size_t size);    // a particle property list, read without GL
bool vxFuzzTMX(const uint8_t* data, size_t size);          // a TMX map and its tileset files
bool vxFuzzTileMapAtlas(const uint8_t* data, size_t size); // a TGA tile map
bool vxFuzzGameStore(const uint8_t* data, size_t size);    // the game's stored defaults and leaderboard
bool vxFuzzPropertyList(const uint8_t* data, size_t size); // an XML or binary property list of up to 2 MB
bool vxFuzzImage(const uint8_t* data, size_t size);        // a PNG or JPEG file, decoded within two limits
bool vxFuzzSound(const uint8_t* data, size_t size);        // an AIFF, 8SVX or VOC file's layout and samples

struct VXFuzzTarget {
    const char* name;
    bool (*entry)(const uint8_t*, size_t);
};
extern const VXFuzzTarget vxFuzzTargets[];
extern const size_t vxFuzzTargetCount;

// Silences the log, as a long fuzzing run needs. Assertions stay loud: no
// input may reach one (they are for programming errors), so a failed
// assertion is counted, printed with the input's name and ends the run as a
// crash the fuzzer keeps.
void vxFuzzQuiet();
// The name printed with a failed assertion (the replay names each file).
void vxFuzzNameInput(const std::string& name);
// The assertions failed so far (for a handler that returns; the default one
// aborts).
size_t vxFuzzAssertionCount();

// Checks that n bytes at p lie inside their allocation (aborting as a
// finding when not), as reading every one would let AddressSanitizer see,
// in one call; returns a value read from them for a sink.
unsigned vxFuzzTouch(const void* p, size_t n);

// A target's own checking loops need no coverage callbacks (they are not the
// code under test, and in a fuzzing build a callback a cell costs more than
// the readers' work on a large map); the sanitizers still see their reads.
#if defined(__clang__)
#define VX_FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define VX_FUZZ_UNTRACED
#endif
