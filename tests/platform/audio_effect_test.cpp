// Sound effects whose samples would overrun the mixer's buffers or hold more
// than an effect may, beside ordinary ones of every kind the engine reads
// itself. The mixer sizes the buffer it converts a WAV, AIFF, 8SVX or VOC
// file's samples in as their length times the conversion's growth, in an
// int: at a rate of a few hertz that wraps, and the converter writes a
// gigabyte past a small buffer. Its VOC reader also writes past its buffer
// for sound after a terminator block, and divides by zero for silence after
// sound at 256 Hz. A stream that understates its length (an Ogg file whose
// last page says 1 s) decoded to as much as the decoding budget held.
//
// Each file is played in a child process (a fresh run of this test, in the
// death tests' thread-safe style), so that a heap corruption fails its case
// rather than ends the run: the child plays it, then an ordinary WAV
// effect, and exits 0 only when the file was refused in one line (or played,
// holding the bytes of the mixer's samples it should) and the ordinary one
// played after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fileFixture.h"
#include "testCasesFixture.h"
#include "vxAudio.h"
#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"
#include "vxSoundSamples.h"

#include <SDL_audio.h>

namespace {

// ---- Sound files as bytes.

void le(std::string* s, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s->push_back(char((v >> (8 * i)) & 0xff));
}
void be(std::string* s, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) s->push_back(char((v >> (8 * i)) & 0xff));
}

// A RIFF WAVE file of a format chunk's fields and the data.
std::string wav(uint16_t tag, int channels, uint32_t rate, int bits, int blockAlign, const std::string& fmtExtra,
                const std::string& data) {
    std::string fmt;
    le(&fmt, tag, 2);
    le(&fmt, uint64_t(channels), 2);
    le(&fmt, rate, 4);
    le(&fmt, uint64_t(rate) * uint64_t(blockAlign), 4);
    le(&fmt, uint64_t(blockAlign), 2);
    le(&fmt, uint64_t(bits), 2);
    fmt += fmtExtra;
    std::string out = "RIFF";
    le(&out, 4 + 8 + fmt.size() + 8 + data.size(), 4);
    out += "WAVEfmt ";
    le(&out, fmt.size(), 4);
    out += fmt + "data";
    le(&out, data.size(), 4);
    return out + data;
}

// `frames` of PCM silence.
std::string pcmWAV(int channels, uint32_t rate, int bits, size_t frames) {
    const int frameBytes = channels * bits / 8;
    return wav(1, channels, rate, bits, frameBytes, "",
               std::string(frames * size_t(frameBytes), bits == 8 ? '\x80' : '\0'));
}

// Mono IMA ADPCM in blocks of 256 bytes (505 frames each), silent.
std::string imaAdpcmWAV(uint32_t rate, size_t blocks) {
    std::string extra;
    le(&extra, 2, 2);    // the extension's size
    le(&extra, 505, 2);  // frames a block
    return wav(0x11, 1, rate, 4, 256, extra, std::string(blocks * 256, '\0'));
}

// An AIFF rate: the 80-bit extended float of a whole number of hertz.
std::string extended80(uint32_t rate) {
    int top = 31;
    while (top > 0 && !(rate >> top)) --top;
    std::string out;
    be(&out, uint64_t(16383 + top), 2);
    be(&out, uint64_t(rate) << (63 - top), 8);
    return out;
}

std::string iffChunk(const char* id, const std::string& body) {
    std::string out = id;
    be(&out, body.size(), 4);
    out += body;
    if (body.size() % 2) out.push_back('\0');
    return out;
}

std::string form(const char* kind, const std::string& chunks) {
    std::string out = "FORM";
    be(&out, 4 + chunks.size(), 4);
    return out + kind + chunks;
}

// `frames` of AIFF silence, big-endian signed samples.
std::string aiff(int channels, uint32_t rate, int bits, uint32_t frames) {
    std::string comm;
    be(&comm, uint64_t(channels), 2);
    be(&comm, frames, 4);
    be(&comm, uint64_t(bits), 2);
    comm += extended80(rate);
    std::string ssnd(8, '\0');  // offset and block size
    ssnd.append(size_t(frames) * size_t(channels * bits / 8), '\0');
    return form("AIFF", iffChunk("COMM", comm) + iffChunk("SSND", ssnd));
}

// `samples` of 8SVX silence.
std::string svx(uint16_t rate, size_t samples) {
    std::string vhdr;
    be(&vhdr, samples, 4);  // one-shot samples
    be(&vhdr, 0, 8);        // repeated samples, samples a cycle
    be(&vhdr, rate, 2);
    vhdr += std::string("\x01\x00", 2);  // one octave, no compression
    be(&vhdr, 0x10000, 4);               // full volume
    return form("8SVX", iffChunk("VHDR", vhdr) + iffChunk("BODY", std::string(samples, '\0')));
}

// Creative VOC: the header, then blocks.
std::string vocHeader() {
    std::string out("Creative Voice File\x1a", 20);
    le(&out, 26, 2);
    le(&out, 0x010a, 2);
    le(&out, 0x1129, 2);
    return out;
}
std::string vocBlock(uint8_t type, const std::string& body) {
    std::string out(1, char(type));
    le(&out, body.size(), 3);
    return out + body;
}
// 8-bit mono sound at a rate code (1 MHz / (256 - code)).
std::string vocSound(uint8_t code, size_t bytes) {
    return vocBlock(1, std::string{char(code), '\0'} + std::string(bytes, '\x80'));
}
std::string vocNewSound(uint32_t rate, int bits, int channels, size_t bytes) {
    std::string body;
    le(&body, rate, 4);
    body.push_back(char(bits));
    body.push_back(char(channels));
    le(&body, bits == 16 ? 4 : 0, 2);  // PCM
    le(&body, 0, 4);
    return vocBlock(9, body + std::string(bytes, bits == 8 ? '\x80' : '\0'));
}
std::string vocSilence(uint16_t frames, uint8_t code) {
    std::string body;
    le(&body, uint64_t(frames) - 1, 2);
    body.push_back(char(code));
    return vocBlock(3, body);
}
std::string repeated(const std::string& unit, size_t times) {
    std::string s;
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}
const std::string kVocEnd(1, '\0');

// Ogg Vorbis silence from bytes: 44.1 kHz mono in blocks of 2048 frames
// (1,024 new frames a packet), each audio packet one byte (its floor says
// the channel is unused), under a setup of one codebook, floor, residue,
// mapping and mode. The last page's granule position says `statedSeconds`.
struct BitWriter {
    std::string out;
    int used = 8;
    void put(uint32_t v, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used == 8) {
                out.push_back('\0');
                used = 0;
            }
            if ((v >> i) & 1) out.back() = char(out.back() | (1 << used));
            ++used;
        }
    }
};
uint32_t oggCrc(const std::string& page) {
    uint32_t crc = 0;
    for (unsigned char c : page) {
        crc ^= uint32_t(c) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}
std::string oggPage(int flags, uint64_t granule, uint32_t sequence, const std::vector<std::string>& packets) {
    std::string lacing, body;
    for (const auto& p : packets) {
        size_t n = p.size();
        for (; n >= 255; n -= 255) lacing.push_back(char(255));
        lacing.push_back(char(n));
        body += p;
    }
    std::string page = "OggS";
    page.push_back('\0');
    page.push_back(char(flags));
    le(&page, granule, 8);
    le(&page, 0x5eed, 4);
    le(&page, sequence, 4);
    le(&page, 0, 4);  // the checksum, below
    page.push_back(char(lacing.size()));
    page += lacing + body;
    const uint32_t crc = oggCrc(page);
    for (int i = 0; i < 4; ++i) page[size_t(22 + i)] = char((crc >> (8 * i)) & 0xff);
    return page;
}
size_t oggPackets(double seconds) { return size_t(seconds * 44100 / 1024) + 1; }
std::string silentOgg(double seconds, double statedSeconds) {
    // Version 0, mono, 44.1 kHz, no bit rates, blocks of 2^11 frames.
    std::string ident = "\x01vorbis";
    le(&ident, 0, 4);
    ident.push_back(1);
    le(&ident, 44100, 4);
    for (int i = 0; i < 3; ++i) le(&ident, 0, 4);
    ident.push_back(char(0xbb));
    ident.push_back(1);
    std::string comment = "\x03vorbis";
    le(&comment, 0, 8);  // no vendor, no comments
    comment.push_back(1);
    // The setup, field by field as libvorbis reads it: one codebook (1
    // dimension, 2 entries of length 1, no lookup); one time-domain
    // placeholder; one floor 1 of no partitions; one residue 0, empty; one
    // mapping of one submap, no coupling; one mode of short blocks; the
    // framing bit.
    BitWriter b;
    b.put(0, 8), b.put(0x564342, 24), b.put(1, 16), b.put(2, 24), b.put(0, 1), b.put(0, 1), b.put(0, 5), b.put(0, 5),
        b.put(0, 4);
    b.put(0, 6), b.put(0, 16);
    b.put(0, 6), b.put(1, 16), b.put(0, 5), b.put(0, 2), b.put(4, 4);
    b.put(0, 6), b.put(0, 16), b.put(0, 24), b.put(0, 24), b.put(0, 24), b.put(0, 6), b.put(0, 8), b.put(0, 3),
        b.put(0, 1);
    b.put(0, 6), b.put(0, 16), b.put(0, 1), b.put(0, 1), b.put(0, 2), b.put(0, 8), b.put(0, 8), b.put(0, 8);
    b.put(0, 6), b.put(0, 1), b.put(0, 16), b.put(0, 16), b.put(0, 8);
    b.put(1, 1);
    const std::string setup = "\x05vorbis" + b.out;
    std::string out = oggPage(2, 0, 0, {ident}) + oggPage(0, 0, 1, {comment, setup});
    const size_t packets = oggPackets(seconds);
    uint32_t sequence = 2;
    for (size_t done = 0; done < packets;) {
        std::vector<std::string> page;
        for (; done < packets && page.size() < 255; ++done) page.push_back(std::string(1, '\0'));
        const bool last = done == packets;
        out +=
            oggPage(last ? 4 : 0, last ? uint64_t(statedSeconds * 44100) : uint64_t(done - 1) * 1024, sequence++, page);
    }
    return out;
}

// ---- The cases.

struct EffectCase {
    const char* name;
    const char* file;                   // its name, whose extension the engine doesn't look at
    std::function<std::string()> make;  // its bytes
    std::string reason;                 // how the refusal's reason begins; empty: it plays
    size_t decodedBytes;                // for one that plays, the mixer's bytes it holds
};
VX_PRINT_CASE(EffectCase)

const std::string kPastTheCap = " bytes decoded, past the " + std::to_string(vxp::kMaxSoundEffectDecodedBytes);

// The mixer plays 44.1 kHz 16-bit stereo: 176,400 bytes a second.
const EffectCase kCases[] = {
    // Refused: a few bytes at a few hertz, the samples of hours.
    {"VOC6130BytesAt1Hz", "button.voc", [] { return vocHeader() + vocNewSound(1, 8, 1, 6087) + kVocEnd; },
     "it plays 6087 s, 1073746800" + kPastTheCap, 0},
    {"VOC143BytesOfSilenceAt1Hz", "button.voc",
     [] { return vocHeader() + vocNewSound(1, 8, 1, 2) + repeated(vocSilence(65535, 1), 14) + kVocEnd; },
     "it plays 226 s, 39866400" + kPastTheCap, 0},
    {"VOCSilenceOf100MiBIn42Bytes", "button.voc",
     [] { return vocHeader() + vocNewSound(1000000, 8, 1, 1) + repeated(vocSilence(65535, 1), 6) + kVocEnd; },
     "its samples take more than the " + std::to_string(vxp::kMaxSoundEffectDecodingBytes) + " bytes", 0},
    {"ImaAdpcmWAV173KBAt1Hz", "button.wav", [] { return imaAdpcmWAV(1, 675); }, "it plays 340875 s, ", 0},
    {"SvxOf6136BytesAt1Hz", "button.8svx", [] { return svx(1, 6088); }, "it plays 6088 s, 1073923200" + kPastTheCap, 0},
    {"AiffAt1Hz", "button.aiff", [] { return aiff(1, 1, 8, 6000); }, "it plays 6000 s, 1058400000" + kPastTheCap, 0},
    {"WAVOneFramePastTheCap", "button.wav", [] { return pcmWAV(1, 44100, 8, 4194305); },
     "it plays 95 s, 16777220" + kPastTheCap, 0},
    // 12 MB once converted, but the converter's buffer for a rate just
    // under the mixer's is 32 times the samples.
    {"WAVWhoseConversionPassesTheBudget", "button.wav", [] { return pcmWAV(1, 44099, 8, 3000000); },
     "converting it takes 99000000 bytes, past the " + std::to_string(vxp::kMaxSoundEffectDecodingBytes), 0},
    {"OggOf200SecondsThatSays1", "button.ogg", [] { return silentOgg(200, 1); },
     "it decodes to more than the " + std::to_string(vxp::kMaxSoundEffectDecodedBytes) +
         " bytes an effect may decode to",
     0},
    // Played, converted to the mixer's format.
    {"WAV16BitStereoAt22050Hz", "button.wav", [] { return pcmWAV(2, 22050, 16, 11025); }, "", 88200},
    {"WAV8BitMonoAt8kHz", "button.wav", [] { return pcmWAV(1, 8000, 8, 8000); }, "", 176400},
    {"WAV24BitStereoAt192kHz", "button.wav", [] { return pcmWAV(2, 192000, 24, 48000); }, "", 44100},
    {"WAVFloatAt48kHz", "button.wav", [] { return wav(3, 1, 48000, 32, 4, "", std::string(48000 * 4, '\0')); }, "",
     176400},
    {"WAVMuLawAt8kHz", "button.wav", [] { return wav(7, 1, 8000, 8, 1, "", std::string(8000, '\xff')); }, "", 176400},
    {"ImaAdpcmWAVAt22050Hz", "button.wav", [] { return imaAdpcmWAV(22050, 100); }, "", 100 * 505 * 2 * 4},
    {"WAVThatDecodesToTheCap", "button.wav", [] { return pcmWAV(1, 44100, 8, 4194304); }, "",
     vxp::kMaxSoundEffectDecodedBytes},
    {"Aiff16BitStereoAt22050Hz", "button.aiff", [] { return aiff(2, 22050, 16, 11025); }, "", 88200},
    {"SvxAt8363Hz", "button.8svx", [] { return svx(8363, 8363); }, "", 176400},
    {"VOCOfSoundMoreSoundAndSilenceAt8kHz", "button.voc",
     [] {
         return vocHeader() + vocSound(131, 2000) + vocBlock(2, std::string(2000, '\x80')) + vocSilence(4000, 131) +
                kVocEnd;
     },
     "", 176400},
    {"VOCInTheMixersFormat", "button.voc", [] { return vocHeader() + vocNewSound(44100, 16, 2, 44100) + kVocEnd; }, "",
     44100},
    // Sound after the terminator is not read (the mixer wrote it past its
    // buffer).
    {"VOCWithSoundAfterItsEnd", "button.voc",
     [] { return vocHeader() + vocSound(131, 4000) + kVocEnd + vocSound(131, 4000) + kVocEnd; }, "", 88200},
    // 256 frames at 256 Hz and 256 frames of silence at 3,921.6 Hz (16 at
    // 256 Hz): the mixer divided by 256 less the rate.
    {"VOCSilenceAfterSoundAt256Hz", "button.voc",
     [] { return vocHeader() + vocNewSound(256, 8, 1, 256) + vocSilence(256, 1) + kVocEnd; }, "", 46856 * 4},
    {"OggOf90Seconds", "button.ogg", [] { return silentOgg(90, double(oggPackets(90) - 1) * 1024 / 44100); }, "",
     (oggPackets(90) - 1) * 1024 * 4},
};

// ---- The child's run.

// Plays the case in a new engine, then an ordinary effect; says on standard
// error what went otherwise than the case expects, and returns the exit
// status: 0 when nothing did.
int playInANewEngine(const EffectCase& c) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> lines;
    vxp::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    std::vector<std::string> wrong;
    {
        VXTempDir dir("vexel-audio");
        const std::string sound = dir.write(c.file, c.make());
        const std::string ordinary = dir.write("ordinary.wav", pcmWAV(2, 22050, 16, 11025));
        vxp::AudioEngine* audio = vxp::AudioEngine::sharedEngine();
        if (audio->isSilent()) wrong.push_back("no audio device");
        const unsigned id = audio->playEffect(sound);
        if (c.reason.empty()) {
            if (id == 0) wrong.push_back("it did not play");
            if (!lines.empty()) wrong.push_back("it was said: " + lines[0]);
            if (audio->effectBytes(sound) != c.decodedBytes)
                wrong.push_back("it holds " + std::to_string(audio->effectBytes(sound)) + " bytes");
        } else {
            const std::string said = "vexel platform: cannot load the sound \"" + sound + "\": " + c.reason;
            if (id != 0) wrong.push_back("it played");
            if (lines.size() != 1 || lines[0].compare(0, said.size(), said) != 0)
                wrong.push_back(std::to_string(lines.size()) + " lines said, the first \"" +
                                (lines.empty() ? "" : lines[0]) + "\", not one beginning \"" + said + "\"");
            if (audio->failedEffectCount() != 1) wrong.push_back("it is not remembered as failed");
        }
        if (audio->effectBytes(sound) > vxp::kMaxSoundEffectDecodedBytes) wrong.push_back("it holds past the cap");
        lines.clear();
        if (audio->playEffect(ordinary) == 0 || audio->effectBytes(ordinary) != 88200 || !lines.empty())
            wrong.push_back("the ordinary effect did not play after it");
        vxp::AudioEngine::end();
    }
    vxp::setLogSink(nullptr);
    for (const auto& w : wrong) std::fprintf(stderr, "%s: %s\n", c.name, w.c_str());
    return wrong.empty() ? 0 : 1;
}

class AudioEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(AudioEffect, IsRefusedInOneLineOrHoldsItsSamplesAndTheNextEffectPlays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(playInANewEngine(GetParam())), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Files, AudioEffect, ::testing::ValuesIn(kCases), VXCaseName());

// ---- The layouts read from the files' own headers and blocks.

struct LayoutCase {
    const char* name;
    std::function<std::string()> make;
    std::string reason;  // how the refusal begins; empty: read as `layout`
    vxp::SoundLayout layout;
};
VX_PRINT_CASE(LayoutCase)

std::string withoutLast(std::string s, size_t bytes) { return s.substr(0, s.size() - bytes); }

const LayoutCase kLayouts[] = {
    {"Aiff16BitStereo", [] { return aiff(2, 22050, 16, 11025); }, "", {AUDIO_S16MSB, 2, 22050, 44100}},
    // Cut inside its samples: the whole frames there are read.
    {"AiffCutShort", [] { return withoutLast(aiff(2, 48000, 16, 1000), 6); }, "", {AUDIO_S16MSB, 2, 48000, 3992}},
    {"Aifc", [] { return form("AIFC", ""); }, "a FORM file that is neither AIFF nor 8SVX", {}},
    {"Aiff24Bit", [] { return aiff(1, 44100, 24, 10); }, "its samples are 24 bits", {}},
    {"SvxCompressed",
     [] {
         std::string s = svx(8000, 100);
         s[12 + 8 + 15] = 1;  // VHDR's compression: Fibonacci-delta
         return s;
     },
     "its samples are compressed (method 1)",
     {}},
    // An extended block gives the next sound block its channels and its
    // rate, shared by them: code 59,732 is 256 MHz / 5,804 / 2 channels.
    {"VocExtendedStereo",
     [] {
         std::string ext;
         le(&ext, 59732, 2);
         ext += std::string("\0\1", 2);  // PCM, stereo
         return vocHeader() + vocBlock(8, ext) + vocSound(0, 400) + kVocEnd;
     },
     "",
     {AUDIO_U8, 2, 22053, 400}},
    {"VocCutInsideItsSound",
     [] { return withoutLast(vocHeader() + vocSound(131, 100), 30); },
     "",
     {AUDIO_U8, 1, 8000, 70}},
    {"VocOfTwoRates",
     [] { return vocHeader() + vocSound(131, 10) + vocSound(165, 10) + kVocEnd; },
     "its blocks change the sound's format",
     {}},
    {"VocSilenceFirst",
     [] { return vocHeader() + vocSilence(100, 131) + vocSound(131, 10) + kVocEnd; },
     "a silence block comes before any sound",
     {}},
    {"VocPacked",
     [] { return vocHeader() + vocBlock(1, std::string("\x83\x01xx", 4)) + kVocEnd; },
     "its sound is packed (codec 1)",
     {}},
    {"VocOfNoSound", [] { return vocHeader() + vocBlock(5, "text") + kVocEnd; }, "it holds no sound", {}},
};

class SoundLayoutOf : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SoundLayoutOf, FileIsReadFromItsOwnHeaderOrRefused) {
    const LayoutCase& c = GetParam();
    const std::string bytes = c.make();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    vxp::SoundLayout layout;
    std::string why;
    const bool read = vxp::readSoundLayout(data, bytes.size(), vxp::kMaxSoundEffectDecodingBytes, &layout, &why);
    if (!c.reason.empty()) {
        EXPECT_FALSE(read);
        EXPECT_EQ(why.substr(0, c.reason.size()), c.reason) << why;
        return;
    }
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(layout.format, c.layout.format);
    EXPECT_EQ(layout.channels, c.layout.channels);
    EXPECT_EQ(layout.rate, c.layout.rate);
    EXPECT_EQ(layout.bytes, c.layout.bytes);
    // The samples copied are the file's (silence written out, each block's
    // own bytes in order).
    std::vector<uint8_t> out(size_t(layout.bytes), 0x5a);
    vxp::copySoundSamples(data, bytes.size(), vxp::kMaxSoundEffectDecodingBytes, layout, out.data());
    const uint8_t silent = layout.format == AUDIO_U8 ? 0x80 : 0x00;
    EXPECT_EQ(std::count(out.begin(), out.end(), silent), std::ptrdiff_t(out.size()));
}

INSTANTIATE_TEST_SUITE_P(Files, SoundLayoutOf, ::testing::ValuesIn(kLayouts), VXCaseName());

}  // namespace
