// The fuzz target of the sound files the audio engine reads itself (AIFF,
// 8SVX and Creative VOC): any bytes read for their layout within a bound,
// and their samples copied out. It aborts when the reader breaks a promise:
// a refusal without its reason, a layout of no samples or past its bound,
// one that a bound below its samples still gives, or a copy that writes
// other than the bytes its layout states (the sanitizers see a write past
// them). It answers whether the bytes gave a layout.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "vxFuzzTargets.h"
#include "vxSoundSamples.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target sound: %s\n", what);
    std::abort();
}

volatile unsigned g_sink = 0;

// A caller's bound far below the engine's, so that a few bytes of VOC
// silence blocks cost a run little: 1 MiB of samples.
constexpr uint64_t kBound = uint64_t(1) << 20;

}  // namespace

bool vxFuzzSound(const uint8_t* data, size_t size) {
    vxp::SoundLayout layout;
    std::string why;
    if (!vxp::readSoundLayout(data, size, kBound, &layout, &why)) {
        check(!why.empty(), "a refusal without a reason");
        return false;
    }
    check(layout.bytes > 0 && layout.bytes <= kBound, "samples of no size or past the bound");
    vxp::SoundLayout smaller;
    std::string smallerWhy;
    check(!vxp::readSoundLayout(data, size, layout.bytes - 1, &smaller, &smallerWhy),
          "a layout within a bound below its samples");
    // Exactly the stated bytes: a copy past them is a heap overflow.
    std::unique_ptr<uint8_t[]> out(new uint8_t[layout.bytes]);
    vxp::copySoundSamples(data, size, kBound, layout, out.get());
    g_sink = g_sink + vxFuzzTouch(out.get(), layout.bytes);
    return true;
}
