// The fuzz targets' entries (see vxFuzzTargets.h).
#include "vxFuzzTargets.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Support/vxDebug.h"
#include "Support/vxObject.h"
#include "VXTexturePVR.h"
#include "Support/vxBase64.h"
#include "vxBytes.h"
#include "Support/vxTGA.h"
#include "Support/vxZip.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VX_FUZZ_ASAN)
#define VX_FUZZ_ASAN 1
#endif
#ifdef VX_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

size_t g_logLines = 0;
size_t g_base64Lines = 0;
size_t g_assertions = 0;
std::string g_inputName = "(unnamed)";

void check(bool ok, const char* target, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what);
    std::abort();
}

volatile unsigned g_sink = 0;

}  // namespace

void vxFuzzQuiet() {
    vxSetLogSink([](const std::string&) { ++g_logLines; });
    // The base64 decoder writes its own lines to the standard streams.
    vxBase64SetLineSink([](bool, const char*) { ++g_base64Lines; });
    vxSetAssertHandler([](const char* file, int line, const char* condition, const std::string& message) {
        ++g_assertions;
        std::fprintf(stderr, "fuzz: input %s reached the assertion \"%s\" (%s) at %s:%d\n", g_inputName.c_str(),
                     message.c_str(), condition, file, line);
        std::abort();
    });
}

void vxFuzzNameInput(const std::string& name) { g_inputName = name; }

size_t vxFuzzAssertionCount() { return g_assertions; }

// In one call: in a fuzzing build a loop over the bytes pays a coverage
// callback a byte, which on large output cost many times the reader's own
// work. Without the sanitizer there is nothing to see, and the ends are
// read.
unsigned vxFuzzTouch(const void* p, size_t n) {
    if (n == 0) return 0;
#ifdef VX_FUZZ_ASAN
    check(__asan_region_is_poisoned(const_cast<void*>(p), n) == nullptr, "touch", "bytes beyond their allocation");
#endif
    const auto* bytes = static_cast<const unsigned char*>(p);
    return unsigned(bytes[0]) + bytes[n - 1];
}

namespace {

// The most output the inflate and gzip targets have the readers make. A
// 60 KB input can inflate to 60 MB: such inputs cost the readers tens of
// milliseconds each (fresh memory page by page, the checksum), and a corpus
// fills with them, while past the gzip reader's first doubling of its reads
// (512 KiB, then 1 MiB) they run through no other code.
constexpr size_t kLargestOutput = size_t(1) << 20;

// Whether data would inflate to more than `limit` bytes, found by
// inflating into a scratch buffer up to the limit: as the gzip reader reads
// it (gzip members one after another; data without a gzip header is read as
// it is), or as the memory inflater does (one zlib or gzip stream).
enum class InflatedBy { GzipReader, MemoryInflater };

VX_FUZZ_UNTRACED bool inflatesPast(const uint8_t* data, size_t size, size_t limit, InflatedBy by) {
    const bool gzip = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    if ((by == InflatedBy::GzipReader && !gzip) || size > 0xffffffffu) return false;
    z_stream s{};
    if (inflateInit2(&s, by == InflatedBy::GzipReader ? 15 + 16 : 15 + 32) != Z_OK) return false;
    s.next_in = const_cast<Bytef*>(data);
    s.avail_in = static_cast<uInt>(size);
    static unsigned char scratch[65536];
    size_t total = 0;
    bool passes = false;
    while (!passes) {
        s.next_out = scratch;
        s.avail_out = sizeof scratch;
        const int ret = inflate(&s, Z_NO_FLUSH);
        total += sizeof scratch - s.avail_out;
        passes = total > limit;
        if (ret == Z_STREAM_END && by == InflatedBy::GzipReader && s.avail_in > 1 && s.next_in[0] == 0x1f &&
            s.next_in[1] == 0x8b) {
            inflateReset(&s);
        } else if (ret != Z_OK) {
            break;
        }
    }
    inflateEnd(&s);
    return passes;
}

// The limit a header gives in the reads that a header limits: the first two
// bytes the data inflates to, times 16 (up to 1 MiB), or what there is when
// it gives fewer. *limit keeps what was handed back.
vxInflateHeaderLimit fuzzHeaderLimit(unsigned int* limit) {
    return [limit](const unsigned char* header, unsigned int length) {
        *limit = length < 2 ? length : (unsigned(header[0]) | unsigned(header[1]) << 8) * 16u;
        return *limit;
    };
}

// What a read that its header limits promises: no more than the limit, in a
// buffer no larger than the two header bytes and the limit; a refusal with
// one log line and no buffer; and, where the whole data reads (wholeLength
// not negative), its first bytes, which can't then be refused.
void checkHeaderLimited(const char* target, int n, unsigned char* out, unsigned int limit, size_t linesBefore,
                        const unsigned char* whole, int wholeLength) {
    if (n < 0) {
        check(n == -1, target, "a negative length other than -1 (header limit)");
        check(out == nullptr, target, "no output pointer cleared on failure (header limit)");
        check(g_logLines == linesBefore + 1, target, "a failure without exactly one log line (header limit)");
        check(wholeLength < 0, target, "the first bytes of data that reads whole refused (header limit)");
        return;
    }
    check(out != nullptr, target, "a length without a buffer (header limit)");
    check(g_logLines == linesBefore, target, "a success with a log line (header limit)");
    check(unsigned(n) <= limit, target, "more than the header's limit");
    check(vxZipLastBufferCapacity() <= size_t(limit) + 2, target, "a buffer past the header's limit");
    if (wholeLength >= 0) {
        check(unsigned(n) == std::min(unsigned(wholeLength), limit) && std::memcmp(out, whole, size_t(n)) == 0, target,
              "not the first bytes of the whole (header limit)");
    }
    g_sink = g_sink + vxFuzzTouch(out, static_cast<size_t>(n));
    std::free(out);
}

}  // namespace

bool vxFuzzInflate(const uint8_t* data, size_t size) {
    if (size > 0xffffffffu) return false;
    const unsigned int length = static_cast<unsigned>(size);
    // Output past the target's limit: refused by the limited inflater.
    if (inflatesPast(data, size, kLargestOutput, InflatedBy::MemoryInflater)) {
        unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
        const size_t before = g_logLines;
        const unsigned int n = vxInflateMemoryWithLimit(data, length, &out, kLargestOutput);
        check(n == 0 && out == nullptr && g_logLines == before + 1, "inflate", "output past the limit not refused");
        return false;
    }
    // A small first buffer, so that growth is exercised by small inputs.
    unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
    size_t before = g_logLines;
    unsigned int n = vxInflateMemoryWithHint(data, length, &out, 64);
    if (n == 0) {
        check(out == nullptr, "inflate", "no output pointer cleared on failure");
        // An empty stream inflates to nothing and is not a failure.
        if (g_logLines == before) return true;
        check(g_logLines == before + 1, "inflate", "a failure without exactly one log line");
        return false;
    }
    check(out != nullptr, "inflate", "a length without a buffer");
    check(n <= kMaxInflatedBytes, "inflate", "output beyond the limit");
    g_sink = g_sink + vxFuzzTouch(out, n);

    // With a limit: exactly the output's length keeps it, a byte less
    // refuses it in one line, and the buffer never passes the limit.
    unsigned char* kept = nullptr;
    const unsigned int k = vxInflateMemoryWithLimit(data, length, &kept, n);
    check(k == n && kept != nullptr && std::memcmp(kept, out, n) == 0, "inflate", "output within the limit not kept");
    check(vxZipLastBufferCapacity() <= n, "inflate", "a buffer past the limit");
    std::free(kept);
    unsigned char* refused = reinterpret_cast<unsigned char*>(&g_logLines);
    before = g_logLines;
    const unsigned int r = vxInflateMemoryWithLimit(data, length, &refused, n - 1);
    check(r == 0 && refused == nullptr && g_logLines == before + 1, "inflate", "output past the limit not refused");
    check(vxZipLastBufferCapacity() <= n - 1, "inflate", "a buffer past the limit");
    std::free(out);
    return true;
}

bool vxFuzzGzip(const uint8_t* data, size_t size) {
    // The gzip file reader, on the file's bytes in memory (what it reads a
    // file into), for data that inflates to no more than the target's limit.
    bool ok = false;
    unsigned char* whole = nullptr;
    int wholeLength = -1;
    if (!inflatesPast(data, size, kLargestOutput, InflatedBy::GzipReader)) {
        unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
        size_t before = g_logLines;
        int n = vxInflateGZipData(data, size, "fuzz input", &out);
        ok = n >= 0;
        if (!ok) {
            check(out == nullptr, "gzip", "no output pointer cleared on failure");
            check(n == -1, "gzip", "a negative length other than -1");
            check(g_logLines == before + 1, "gzip", "a failure without exactly one log line");
        } else {
            check(out != nullptr, "gzip", "a length without a buffer");
            check(g_logLines == before, "gzip", "a success with a log line");
            // Data without a gzip header is read as it is.
            if (size < 2 || data[0] != 0x1f || data[1] != 0x8b) {
                check(size_t(n) == size && std::memcmp(out, data, size) == 0, "gzip", "plain data not read as it is");
            }
            g_sink = g_sink + vxFuzzTouch(out, static_cast<size_t>(n));
            whole = out;
            wholeLength = n;
        }
    }

    // Read only as far as a header says.
    {
        unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
        unsigned int limit = 0;
        const size_t before = g_logLines;
        const int n = vxInflateGZipDataWithHeaderLimit(data, size, "fuzz input", &out, 2, fuzzHeaderLimit(&limit));
        checkHeaderLimited("gzip", n, out, limit, before, whole, wholeLength);
        std::free(whole);
    }

    // The same bytes for the memory inflater (one zlib or gzip stream); where
    // they would inflate past the target's limit, with that limit, which
    // stops the inflation there.
    if (size <= 0xffffffffu) {
        unsigned char* mem = nullptr;
        unsigned int m = 0;
        if (inflatesPast(data, size, kLargestOutput, InflatedBy::MemoryInflater)) {
            const size_t before = g_logLines;
            m = vxInflateMemoryWithLimit(data, static_cast<unsigned>(size), &mem, kLargestOutput);
            check(m == 0 && mem == nullptr && g_logLines == before + 1, "gzip", "output past the limit not refused");
        } else {
            m = vxInflateMemory(data, static_cast<unsigned>(size), &mem);
        }
        if (m > 0) g_sink = g_sink + vxFuzzTouch(mem, m);
        std::free(mem);
    }
    return ok;
}

bool vxFuzzVXZ(const uint8_t* data, size_t size) {
    unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
    size_t before = g_logLines;
    int n = vxInflateVXZData(data, size, &out);
    if (n < 0) {
        check(n == -1, "vxz", "a negative length other than -1");
        check(out == nullptr, "vxz", "no output pointer cleared on failure");
        check(g_logLines == before + 1, "vxz", "a failure without exactly one log line");
    } else {
        check(out != nullptr, "vxz", "a length without a buffer");
        check(size >= 16, "vxz", "success on a file without a header");
        const uint32_t stated = vxp::readBE32(data + 12);
        check(uint32_t(n) == stated, "vxz", "a length other than the header's");
        g_sink = g_sink + vxFuzzTouch(out, static_cast<size_t>(n));
    }

    // Read only as far as a header says (a limit of at most 1 MiB).
    unsigned char* limited = reinterpret_cast<unsigned char*>(&g_logLines);
    unsigned int limit = 0;
    before = g_logLines;
    const int k = vxInflateVXZDataWithHeaderLimit(data, size, &limited, 2, fuzzHeaderLimit(&limit));
    checkHeaderLimited("vxz", k, limited, limit, before, out, n);
    std::free(out);
    return n >= 0;
}

bool vxFuzzBase64(const uint8_t* data, size_t size) {
    if (size > 0xffffffffu) return false;
    unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
    const size_t linesBefore = g_base64Lines;
    unsigned int n = base64Decode(data, static_cast<unsigned>(size), &out);
    if (out == nullptr) {
        // The inner routine's line, then the decoder's own.
        check(g_base64Lines == linesBefore + 2, "base64", "a failure without its two lines");
        return false;
    }
    check(g_base64Lines == linesBefore, "base64", "a success with a line");
    check(n < vxBase64DecodeBufferLength(static_cast<unsigned>(size)), "base64", "more bytes than the buffer holds");
    g_sink = g_sink + vxFuzzTouch(out, n);
    std::free(out);
    return true;
}

bool vxFuzzTGA(const uint8_t* data, size_t size) {
    // fmemopen wants at least one byte of buffer.
    std::vector<unsigned char> copy(data, data + size);
    copy.push_back(0);
    FILE* f = fmemopen(copy.data(), size, "rb");
    if (size == 0 && !f) f = fmemopen(copy.data(), 1, "rb");
    check(f != nullptr, "tga", "fmemopen failed");
    if (size == 0) {
        // An empty stream: nothing to read.
        std::fseek(f, 0, SEEK_END);
    }
    sImageTGA* tga = tgaLoadStream(f);
    std::fclose(f);
    check(tga != nullptr, "tga", "no record");
    bool ok = tga->status == VX_TGA_OK;
    if (ok) {
        check(tga->imageData != nullptr, "tga", "success without pixels");
        check(tga->width > 0 && tga->height > 0, "tga", "success with a side not positive");
        check(tga->flipped == 0, "tga", "success with the rows still top first");
        size_t n = size_t(tga->width) * size_t(tga->height) * (tga->pixelDepth / 8u);
        check(n > 0 && n <= kMaxTGAImageBytes, "tga", "a pixel buffer of no size or beyond the limit");
        g_sink = g_sink + vxFuzzTouch(tga->imageData, n);
    } else {
        check(tga->imageData == nullptr || tga->status == VX_TGA_ERROR_MEMORY, "tga", "pixels handed back on failure");
    }
    tgaDestroy(tga);
    return ok;
}

bool vxFuzzPVR(const uint8_t* data, size_t size) {
    if (size > 0xffffffffu) return false;
    VXPVRConfigFlags all;
    all.supportsPVRTC = all.supportsBGRA8888 = all.supportsNPOT = true;
    all.maxTextureSize = 4096;
    VXPVRConfigFlags none;
    none.maxTextureSize = 2048;

    // Read as every device would: with every GL fact, and with none.
    bool result = false;
    const VXPVRConfigFlags configurations[] = {all, none};
    for (int k = 0; k < 2; ++k) {
        const VXPVRConfigFlags& flags = configurations[k];
        VXTexturePVR* reader = new VXTexturePVR();
        bool ok = reader->unpackPVRData(data, static_cast<unsigned>(size), flags);
        if (ok) {
            check(size >= VX_PVR_HEADER_LENGTH, "pvr", "success without a header");
            check(reader->numberOfMipmaps() >= 1 && reader->numberOfMipmaps() < VX_PVRMIPMAP_MAX, "pvr",
                  "a level count out of range");
            check(reader->width() >= 1 && reader->height() >= 1 && reader->width() <= uint32_t(flags.maxTextureSize) &&
                      reader->height() <= uint32_t(flags.maxTextureSize),
                  "pvr", "sides out of range");
            for (int i = 0; i < reader->numberOfMipmaps(); ++i) {
                const VXPVRMipmap& m = reader->mipmap(i);
                check(m.address >= data + VX_PVR_HEADER_LENGTH && m.len > 0 && m.address + m.len <= data + size, "pvr",
                      "a level outside the file");
                g_sink = g_sink + vxFuzzTouch(m.address, m.len);
            }
            ok = reader->levelsHoldTheirPixels();
        }
        if (k == 0) result = ok;
        reader->release();
    }
    return result;
}

const VXFuzzTarget vxFuzzTargets[] = {
    {"inflate", vxFuzzInflate}, {"gzip", vxFuzzGzip}, {"vxz", vxFuzzVXZ},
    {"base64", vxFuzzBase64},   {"tga", vxFuzzTGA},   {"pvr", vxFuzzPVR},
    {"spritesheet", vxFuzzSpriteSheet}, {"bmfont", vxFuzzBMFont},
    {"particles", vxFuzzParticles},
    {"tmx", vxFuzzTMX}, {"tilemapatlas", vxFuzzTileMapAtlas},
    {"gamestore", vxFuzzGameStore}, {"plist", vxFuzzPropertyList},
    {"image", vxFuzzImage}, {"sound", vxFuzzSound},
};
const size_t vxFuzzTargetCount = sizeof(vxFuzzTargets) / sizeof(vxFuzzTargets[0]);
