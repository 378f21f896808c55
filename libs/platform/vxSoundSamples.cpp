#include "vxSoundSamples.h"

#include <SDL_audio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vxp {

namespace {

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }
uint32_t le32(const uint8_t* p) { return le24(p) | uint32_t(p[3]) << 24; }

bool refuse(std::string* why, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
bool refuse(std::string* why, const char* fmt, ...) {
    char text[200];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    *why = text;
    return false;
}

// The samples as they are gathered: counted, and copied where `out` is
// given. Past `most` bytes the file is refused rather than counted on (a
// VOC silence block of 7 bytes stands for up to 65,536 frames).
struct Gathered {
    uint8_t* out = nullptr;
    uint64_t most = 0;
    uint64_t bytes = 0;
    // `from` null: silence, in the format whose silent byte is `silence`.
    bool add(const uint8_t* from, uint64_t n, uint8_t silence, std::string* why) {
        if (n > most - std::min(most, bytes))
            return refuse(why, "its samples take more than the %llu bytes an effect may take",
                          static_cast<unsigned long long>(most));
        if (out && n) {
            if (from)
                std::memcpy(out + bytes, from, n);
            else
                std::memset(out + bytes, silence, n);
        }
        bytes += n;
        return true;
    }
};

uint8_t silentByte(uint16_t format) { return format == AUDIO_U8 ? 0x80 : 0x00; }

// ---- AIFF and 8SVX: a FORM of chunks, each an id, a big-endian length and
// its data padded to an even length. AIFF's COMM chunk gives the channels,
// frames, bits a sample and the rate (an 80-bit float), its SSND chunk the
// samples after an offset; 8SVX's VHDR chunk gives the rate and the
// compression, its BODY chunk the mono 8-bit samples.

// The 80-bit extended float of an AIFF rate, in whole hertz: 0 below 1 Hz,
// and anything past 32 bits kept past them (the caller refuses it).
int64_t rateOfExtended(const uint8_t* p) {
    const int exponent = ((p[0] & 0x7f) << 8 | p[1]) - 16383;
    uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | p[i];
    if ((p[0] & 0x80) || exponent < 0) return 0;
    if (exponent > 32) return int64_t(1) << 33;
    return int64_t(mantissa >> (63 - exponent));
}

bool walkIff(const uint8_t* d, size_t size, Gathered* g, SoundLayout* l, std::string* why) {
    if (size < 12) return refuse(why, "its FORM header is cut short");
    const bool aiff = std::memcmp(d + 8, "AIFF", 4) == 0;
    if (!aiff && std::memcmp(d + 8, "8SVX", 4) != 0) return refuse(why, "a FORM file that is neither AIFF nor 8SVX");
    // The FORM's own length is not relied on (writers that stream leave it
    // unset); the chunks run to the end of the file.
    const uint64_t end = size;
    bool haveFormat = false, haveSamples = false;
    uint64_t frames = 0, samplesAt = 0, samplesPresent = 0;
    int bits = 0;
    for (uint64_t at = 12; at + 8 <= end && !(haveFormat && haveSamples);) {
        const uint8_t* id = d + at;
        const uint64_t length = be32(d + at + 4), body = at + 8;
        const uint64_t present = std::min(length, end - body);
        const uint8_t* b = d + body;
        if (!haveFormat && aiff && std::memcmp(id, "COMM", 4) == 0) {
            if (present < 18) return refuse(why, "its COMM chunk is cut short");
            l->channels = be16(b);
            frames = be32(b + 2);
            bits = be16(b + 6);
            l->rate = rateOfExtended(b + 8);
            haveFormat = true;
        } else if (!haveSamples && aiff && std::memcmp(id, "SSND", 4) == 0) {
            if (present < 8) return refuse(why, "its SSND chunk is cut short");
            samplesAt = body + 8 + be32(b);
            samplesPresent = samplesAt < body + present ? body + present - samplesAt : 0;
            haveSamples = true;
        } else if (!haveFormat && !aiff && std::memcmp(id, "VHDR", 4) == 0) {
            if (present < 16) return refuse(why, "its VHDR chunk is cut short");
            if (b[15] != 0)
                return refuse(why, "its samples are compressed (method %u); only plain samples are read", b[15]);
            l->channels = 1;
            bits = 8;
            l->rate = be16(b + 12);
            haveFormat = true;
        } else if (!haveSamples && !aiff && std::memcmp(id, "BODY", 4) == 0) {
            samplesAt = body;
            samplesPresent = present;
            haveSamples = true;
        }
        at = body + length + (length & 1);
    }
    if (!haveFormat) return refuse(why, aiff ? "it has no COMM chunk" : "it has no VHDR chunk");
    if (!haveSamples) return refuse(why, aiff ? "it has no SSND chunk" : "it has no BODY chunk");
    if (bits != 8 && bits != 16) return refuse(why, "its samples are %d bits; 8 and 16 are read", bits);
    if (l->channels < 1) return refuse(why, "it has no channels");
    const uint64_t frameBytes = uint64_t(bits / 8) * uint64_t(l->channels);
    // An AIFF file says how many frames it holds; what is missing at its
    // end is left out, as SDL does with a WAV file's data.
    const uint64_t stated = aiff ? frames * frameBytes : samplesPresent;
    l->format = bits == 8 ? AUDIO_S8 : AUDIO_S16MSB;
    return g->add(samplesPresent ? d + samplesAt : d, std::min(stated, samplesPresent) / frameBytes * frameBytes, 0,
                  why);
}

// ---- Creative VOC: a 20-byte signature, the offset of the first block,
// then blocks of a type byte and a 24-bit length (a type of 0 ends them):
// 1 sound (a rate code and a codec), 2 more sound, 3 silence (a length in
// frames less one, and a rate code), 8 the rate and channels of the next
// sound block, 9 sound in the newer form (rate, bits, channels, codec).
// Markers, texts and loop marks are skipped (a loop plays once).
enum VocBlock : uint8_t {
    kVocEnd = 0,
    kVocSound = 1,
    kVocMoreSound = 2,
    kVocSilence = 3,
    kVocExtended = 8,
    kVocNewSound = 9,
};
// Rates from a block's rate code: 1 MHz / (256 - code), and for extended
// blocks 256 MHz / (65536 - code), shared by the channels.
int64_t vocRate(uint8_t code) { return 1000000 / (256 - code); }

bool walkVoc(const uint8_t* d, size_t size, Gathered* g, SoundLayout* l, std::string* why) {
    static const char kSignature[] = "Creative Voice File\x1a";
    if (size < 22 || std::memcmp(d, kSignature, 20) != 0) return refuse(why, "not a Creative Voice File");
    bool haveFormat = false, extended = false;
    int64_t extendedRate = 0;
    int extendedChannels = 0;
    // The format of a sound block: the first sets the file's, and every
    // later one must have the same (the mixer plays one format an effect).
    auto sound = [&](uint16_t format, int channels, int64_t rate) {
        if (!haveFormat) {
            l->format = format;
            l->channels = channels;
            l->rate = rate;
            haveFormat = true;
            return true;
        }
        if (l->format == format && l->channels == channels && l->rate == rate) return true;
        return refuse(why, "its blocks change the sound's format");
    };
    for (uint64_t at = le16(d + 20); at < size;) {
        const uint8_t type = d[at];
        // A file that ends, or whose last block header is cut short, ends
        // its sound there.
        if (type == kVocEnd || size - at < 4) break;
        const uint64_t length = le24(d + at + 1), body = at + 4;
        const uint64_t present = std::min<uint64_t>(length, size - body);
        const uint8_t* b = d + body;
        switch (type) {
            case kVocSound: {
                if (present < 2) return refuse(why, "a sound block is cut short");
                if (b[1] != 0) return refuse(why, "its sound is packed (codec %u); only PCM is read", b[1]);
                const bool fromExtended = extended;
                extended = false;
                if (!sound(AUDIO_U8, fromExtended ? extendedChannels : 1,
                           fromExtended ? extendedRate : vocRate(b[0])) ||
                    !g->add(b + 2, present - 2, 0, why))
                    return false;
                break;
            }
            case kVocNewSound: {
                if (present < 12) return refuse(why, "a sound block is cut short");
                const unsigned bits = b[4], codec = le16(b + 6);
                if (!(bits == 8 && codec == 0) && !(bits == 16 && codec == 4))
                    return refuse(why, "its sound is packed (codec %u, %u bits); only PCM is read", codec, bits);
                extended = false;
                if (!sound(bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, b[5], le32(b)) || !g->add(b + 12, present - 12, 0, why))
                    return false;
                break;
            }
            case kVocMoreSound:
                if (!haveFormat) return refuse(why, "a block continues a sound that has not begun");
                if (!g->add(b, present, 0, why)) return false;
                break;
            case kVocSilence: {
                if (present < 3) return refuse(why, "a silence block is cut short");
                if (!haveFormat) return refuse(why, "a silence block comes before any sound");
                // The silence's own rate code gives its length in time; it is
                // written out at the sound's rate. 64 bits hold it: 65,536
                // frames times a 32-bit rate times 256, times 510 bytes a frame
                // (255 channels of 16 bits) once divided by a million.
                const uint64_t frames = (uint64_t(le16(b)) + 1) * uint64_t(l->rate) * uint64_t(256 - b[2]) / 1000000;
                const uint64_t frameBytes = uint64_t(SDL_AUDIO_BITSIZE(l->format) / 8) * uint64_t(l->channels);
                if (!g->add(nullptr, frames * frameBytes, silentByte(l->format), why)) return false;
                break;
            }
            case kVocExtended:
                if (present < 4) return refuse(why, "an extended block is cut short");
                if (b[2] != 0) return refuse(why, "its sound is packed (method %u); only PCM is read", b[2]);
                extended = true;
                extendedChannels = b[3] ? 2 : 1;
                extendedRate = 256000000 / (65536 - le16(b)) / extendedChannels;
                break;
            default:
                break;
        }
        if (present < length) break;  // the file ends inside this block
        at = body + length;
    }
    if (!haveFormat || g->bytes == 0) return refuse(why, "it holds no sound");
    return true;
}

bool walk(const uint8_t* data, size_t size, Gathered* g, SoundLayout* l, std::string* why) {
    switch (soundContainerOf(data, size)) {
        case SoundContainer::Iff:
            return walkIff(data, size, g, l, why);
        case SoundContainer::Voc:
            return walkVoc(data, size, g, l, why);
        default:
            return refuse(why, "not an AIFF, 8SVX or VOC file");
    }
}

}  // namespace

SoundContainer soundContainerOf(const uint8_t* data, size_t size) {
    if (size < 4) return SoundContainer::Other;
    if (std::memcmp(data, "RIFF", 4) == 0 || std::memcmp(data, "WAVE", 4) == 0) return SoundContainer::Wave;
    if (std::memcmp(data, "FORM", 4) == 0) return SoundContainer::Iff;
    if (std::memcmp(data, "Crea", 4) == 0) return SoundContainer::Voc;
    return SoundContainer::Other;
}

bool readSoundLayout(const uint8_t* data, size_t size, uint64_t mostBytes, SoundLayout* layout, std::string* why) {
    Gathered g;
    g.most = mostBytes;
    SoundLayout l;
    if (!walk(data, size, &g, &l, why)) return false;
    // An AIFF whose samples all lie past its end (or before its SSND data)
    // holds none either.
    if (g.bytes == 0) return refuse(why, "it holds no sound");
    l.bytes = g.bytes;
    *layout = l;
    return true;
}

void copySoundSamples(const uint8_t* data, size_t size, uint64_t mostBytes, const SoundLayout& layout, uint8_t* out) {
    Gathered g;
    g.out = out;
    g.most = std::min(mostBytes, layout.bytes);
    SoundLayout l;
    std::string why;
    walk(data, size, &g, &l, &why);
}

}  // namespace vxp
