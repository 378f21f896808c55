// The samples of the sound files the audio engine decodes itself: AIFF,
// 8SVX and Creative VOC (WAV files are read by SDL's own reader). The mixer
// reads these with loaders that size their buffers in 32 bits, then converts
// them to its own format in a buffer sized in 32 bits as well; a file at a
// rate of a few hertz, or a handful of bytes of VOC silence blocks, wraps
// those sizes and the mixer writes far past its buffers. So the engine never
// hands them to the mixer's loaders: it reads a file's layout here first
// (the format of its samples and how many bytes they take, from the file's
// own header and blocks, computed in 64 bits), judges what converting that
// many samples would take, and only then has them copied out and converts
// them itself.
//
// Nothing here allocates or keeps anything: a layout is read from the
// file's bytes, and the same bytes are walked again to copy the samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxp {

// The kinds of sound file, told by their first four bytes as the mixer
// tells them: each of the first three goes to a loader of its own there.
enum class SoundContainer {
    Wave,   // "RIFF" or "WAVE"
    Iff,    // "FORM": AIFF or 8SVX
    Voc,    // "Crea": Creative Voice File
    Other,  // anything else: decoded by the mixer's stream decoders
};
SoundContainer soundContainerOf(const uint8_t* data, size_t size);

// What an AIFF, 8SVX or VOC file holds, as stored: the samples' format
// (SDL's AUDIO_* value), channels, frames a second, and the bytes they take
// with every silence block written out. A rate or channel count the mixer
// can't convert is left for the caller to judge.
struct SoundLayout {
    uint16_t format = 0;
    int channels = 0;
    int64_t rate = 0;
    uint64_t bytes = 0;
};

// Reads the layout of an Iff or Voc file; false with the reason when it
// can't be read, holds no samples or is in a form not read here (compressed
// samples, a VOC whose blocks change format), or when its samples would take
// more than `mostBytes`.
bool readSoundLayout(const uint8_t* data, size_t size, uint64_t mostBytes, SoundLayout* layout, std::string* why);

// Copies the samples of a file whose layout readSoundLayout read (with the
// same `mostBytes`) into `out`, which holds layout.bytes bytes.
void copySoundSamples(const uint8_t* data, size_t size, uint64_t mostBytes, const SoundLayout& layout, uint8_t* out);

}  // namespace vxp
