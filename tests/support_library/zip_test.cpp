// Inflating memory, reading gzip files and the VXZ container.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fileFixture.h"
#include "baseFixture.h"
#include "Support/vxZip.h"

namespace {

// Owns a buffer handed out by the inflating calls, so it is freed even when a failed ASSERT leaves
// the test early. Don't copy one: both copies would free the same pointer.
struct Inflated {
    unsigned int length = 0;
    unsigned char* data = nullptr;
    ~Inflated() { std::free(data); }
};

TEST(InflateMemory, ZlibAndGzipStreamsAreRecognised) {
    VXBytes payload = vxTestPattern(5000);
    // The same call gets both wrappers with nothing to tell it which one is coming, so it has to
    // work that out from the stream itself.
    for (bool gzip : {false, true}) {
        VXBytes z = vxTestDeflate(payload, gzip);
        Inflated r;
        r.length = vxInflateMemory(z.data(), static_cast<unsigned>(z.size()), &r.data);
        // ASSERT rather than EXPECT, because the memcmp below reads payload.size() bytes and would
        // run off a shorter or missing buffer.
        ASSERT_EQ(r.length, payload.size()) << gzip;
        ASSERT_NE(r.data, nullptr);
        EXPECT_EQ(0, std::memcmp(r.data, payload.data(), payload.size()));
        // 5000 bytes fit the default first buffer of 262144, so no doubling may have taken place.
        EXPECT_EQ(vxZipLastBufferCapacity(), 262144u);
    }
}

// The final capacity is the hint doubled until the output fits. For 3000000 bytes that is 262144,
// 524288, 1048576, 2097152, 4194304; for 1000 bytes with a hint of 100 it is 100, 200, 400, 800,
// 1600. The pair 262144 and 262145 pins the edge: output that just fills the buffer must not cause
// another doubling.
TEST(InflateMemory, TheBufferDoublesPastTheHint) {
    struct Case {
        size_t size;
        unsigned int hint;
        size_t capacity;
    } cases[] = {
        {262144, 262144, 262144},     // fits exactly
        {262145, 262144, 524288},     // one doubling
        {600000, 262144, 1048576},    // 256 KB, 512 KB, 1 MB
        {3000000, 262144, 4194304},   // ... and so on
        {1000, 100, 1600},            // a hint of the caller's
        {1000, 0, 262144},            // no hint: the default
    };
    for (const Case& c : cases) {
        VXBytes payload = vxTestPattern(c.size);
        VXBytes z = vxTestDeflate(payload);
        Inflated r;
        r.length = vxInflateMemoryWithHint(z.data(), static_cast<unsigned>(z.size()), &r.data, c.hint);
        EXPECT_EQ(r.length, c.size);
        EXPECT_EQ(vxZipLastBufferCapacity(), c.capacity) << c.size;
        ASSERT_NE(r.data, nullptr);
        // Comparing the whole payload shows that the bytes written before a doubling are still in
        // place after it.
        EXPECT_EQ(0, std::memcmp(r.data, payload.data(), payload.size()));
    }
}

// Input that ends early has to fail just as input that is wrong does. The "no checksum" case drops
// the four bytes of Adler-32 that close a zlib stream: all the data can come out, yet the stream
// counts as broken because its end was never confirmed.
TEST(InflateMemory, TruncatedEmptyOrGarbageDataIsAnError) {
    VXBytes z = vxTestDeflate(vxTestPattern(400000));
    VXBytes garbage = vxBytes("this is not compressed at all");
    struct Case {
        const char* what;
        VXBytes data;
    } cases[] = {
        {"empty", {}},
        {"header only", VXBytes(z.begin(), z.begin() + 2)},
        {"cut in half", VXBytes(z.begin(), z.begin() + z.size() / 2)},
        {"no checksum", VXBytes(z.begin(), z.end() - 4)},
        {"garbage", garbage},
    };
    for (const Case& c : cases) {
        VXLogCapture log;
        // A pointer that is not null and not from the heap: finding null afterwards proves that
        // the call cleared it, which a null start could not show. It must never reach free.
        unsigned char* out = reinterpret_cast<unsigned char*>(&log);
        EXPECT_EQ(vxInflateMemory(c.data.data(), static_cast<unsigned>(c.data.size()), &out), 0u) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: ZipUtils: Incorrect zlib compressed data!"}) << c.what;
        // The inner routine reports the code.
        unsigned int len = 1;
        EXPECT_EQ(inflateMemoryWithHint(c.data.data(), static_cast<unsigned>(c.data.size()), &out, &len, 1024),
                  Z_DATA_ERROR);
        // Unlike the outer call, the inner routine is not checked for a null result here, so
        // whatever it leaves in out is released; free accepts null as well.
        std::free(out);
    }
}

// Length 0 alone does not tell an empty stream from a failed one, since both return 0 and null.
// The log is what differs: broken data writes a line, a valid empty stream writes none.
TEST(InflateMemory, AValidEmptyStreamLeavesNoBuffer) {
    // 0 is the failure value: a caller keeping the contract frees nothing
    // then, so no buffer may be left behind (the leak checker sees one).
    for (bool gzip : {false, true}) {
        VXBytes z = vxTestDeflate(VXBytes{}, gzip);
        VXLogCapture log;
        unsigned char* out = reinterpret_cast<unsigned char*>(&log);
        EXPECT_EQ(vxInflateMemory(z.data(), static_cast<unsigned>(z.size()), &out), 0u) << gzip;
        EXPECT_EQ(out, nullptr) << gzip;
        EXPECT_TRUE(log.lines.empty()) << gzip;  // an empty stream is no broken one
    }
}

TEST(InflateMemory, OutputBeyondTheLimitIsRefused) {
    // A small stream of a repeating pattern that would inflate to 300 MB
    // (distant matches inflate faster than runs of one byte).
    z_stream s{};
    // The z_stream has to be zeroed before this call, since zlib reads its allocator fields here
    // and takes null ones to mean its own defaults.
    deflateInit(&s, Z_BEST_COMPRESSION);
    VXBytes zeros(1 << 20), z(1 << 20);
    // The pattern repeats every 1000 bytes, well within the 32 KB that deflate can look back, so
    // nearly all of a block is coded as matches with earlier bytes.
    for (size_t k = 0; k < zeros.size(); ++k) zeros[k] = static_cast<unsigned char>(((k % 1000) * 2654435761u) >> 13);
    size_t produced = 0;
    // The same 1 MiB block is fed 300 times, which makes 314572800 bytes of output without ever
    // holding them in memory.
    for (int i = 0; i < 300; ++i) {
        s.next_in = zeros.data();
        s.avail_in = static_cast<uInt>(zeros.size());
        // The loop runs until the block is used up. For the last block it also goes on while
        // deflate fills the space it was given, because Z_FINISH has to be repeated with more room
        // until the stream's end is written.
        do {
            // Keeps at least 64 KB free for the call. Since resize may move the vector, next_out
            // is worked out again from produced on every pass instead of being left to advance by
            // itself.
            if (z.size() - produced < 65536) z.resize(z.size() * 2);
            s.next_out = z.data() + produced;
            s.avail_out = static_cast<uInt>(z.size() - produced);
            deflate(&s, i == 299 ? Z_FINISH : Z_NO_FLUSH);
            // total_out counts from deflateInit on, so this is an assignment and not an addition.
            produced = s.total_out;
        } while (s.avail_in > 0 || (i == 299 && s.avail_out == 0));
    }
    deflateEnd(&s);
    // Makes sure the input is what the test needs: under 2000000 bytes for more than 300 million,
    // a ratio above 157.
    ASSERT_LT(produced, 2000000u);

    VXLogCapture log;
    unsigned char* out = nullptr;
    EXPECT_EQ(vxInflateMemory(z.data(), static_cast<unsigned>(produced), &out), 0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: ZipUtils: Out of memory while decompressing map data!"});
    // The buffer grew up to the ceiling and no further before the stream was refused; the line
    // logged for this is the out of memory one, not the one for incorrect data.
    EXPECT_EQ(vxZipLastBufferCapacity(), kMaxInflatedBytes);
}

// Inflation with a caller's limit: what would pass it is refused as soon as
// the output reaches it, and the buffer never grows beyond it.
TEST(InflateMemoryWithLimit, OutputUpToTheLimitIsKeptAndOnePastItRefused) {
    // The first buffer is the smaller of 262144 and the limit, and a doubling is cut back to the
    // limit. For 300000 bytes under a limit of 300000 the sizes are 262144 and then 300000 instead
    // of 524288. With 300001 bytes the same buffers are used, but one byte is left over and the
    // output is refused. A limit of 0 gives a capacity of 0.
    struct Case {
        size_t size;
        unsigned int limit;
        bool gzip;
        bool kept;
        size_t capacity;  // of the last buffer
    } cases[] = {
        {1000, 5000, false, true, 5000},          // a small limit is the first buffer
        {5000, 5000, false, true, 5000},          // exactly the limit
        {5001, 5000, false, false, 5000},         // one byte past it
        {5001, 5000, true, false, 5000},          // the same in gzip
        {262144, 262144, true, true, 262144},     // exactly the first buffer
        {300000, 300000, false, true, 300000},    // doubling stops at the limit
        {300001, 300000, false, false, 300000},
        {600000, 4u << 20, false, true, 1048576}, // doubling as without a limit
        {1, 0, false, false, 0},                  // nothing may come out
    };
    for (const Case& c : cases) {
        VXBytes payload = vxTestPattern(c.size);
        VXBytes z = vxTestDeflate(payload, c.gzip);
        // A fresh capture for each case, made before the call, so that the comparison below sees
        // the lines of this case alone.
        VXLogCapture log;
        Inflated r;
        r.length = vxInflateMemoryWithLimit(z.data(), static_cast<unsigned>(z.size()), &r.data, c.limit);
        // Checked for refused streams too: refusing must not have cost a buffer larger than the
        // limit.
        EXPECT_EQ(vxZipLastBufferCapacity(), c.capacity) << c.size << " " << c.limit;
        if (c.kept) {
            EXPECT_EQ(r.length, c.size);
            ASSERT_NE(r.data, nullptr);
            EXPECT_EQ(0, std::memcmp(r.data, payload.data(), payload.size()));
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_EQ(r.length, 0u) << c.size;
            EXPECT_EQ(r.data, nullptr) << c.size;
            EXPECT_EQ(log.lines, std::vector<std::string>{vxFormat(
                                     "vexel: ZipUtils: Inflated data would be larger than %u bytes, refused", c.limit)})
                << c.size;
        }
    }
}

TEST(InflateMemoryWithLimit, AHugeStreamStopsAtTheLimit) {
    // 64 MiB of zeros in about 64 KB: inflating all of it (256 KiB, 512 KiB,
    // ... 64 MiB of buffers) before judging its size would take 64 MiB.
    VXBytes z = vxTestDeflate(VXBytes(64u << 20, 0));
    // If the helper compressed badly, the test would no longer show a small input with a huge
    // output, so the input's size is checked first.
    ASSERT_LT(z.size(), 100000u);
    VXLogCapture log;
    unsigned char* out = reinterpret_cast<unsigned char*>(&log);
    EXPECT_EQ(vxInflateMemoryWithLimit(z.data(), static_cast<unsigned>(z.size()), &out, 4096), 0u);
    EXPECT_EQ(out, nullptr);
    // A limit below the default first buffer becomes the only buffer: 4096 bytes are allocated for
    // a stream of 67108864.
    EXPECT_EQ(vxZipLastBufferCapacity(), 4096u);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(InflateMemoryWithLimit, BrokenAndEmptyStreamsAsWithoutALimit) {
    VXBytes z = vxTestDeflate(vxTestPattern(4000));
    // The payload has 4000 bytes, so limits of 0 and 100 are passed before the cut is reached,
    // while 100000 leaves room for all there is and the missing end shows first.
    for (unsigned int limit : {0u, 100u, 100000u}) {
        {
            VXBytes cut(z.begin(), z.begin() + z.size() / 2);
            VXLogCapture log;
            unsigned char* out = reinterpret_cast<unsigned char*>(&log);
            // A stream cut short is broken, unless it passes the limit first.
            EXPECT_EQ(vxInflateMemoryWithLimit(cut.data(), static_cast<unsigned>(cut.size()), &out, limit), 0u);
            EXPECT_EQ(out, nullptr);
            // Which line is expected depends on what the inflater meets first: at 0 or 100 the
            // output passes the limit, at 100000 the input runs out.
            const std::string line =
                limit > 4000 ? "vexel: ZipUtils: Incorrect zlib compressed data!"
                             : vxFormat("vexel: ZipUtils: Inflated data would be larger than %u bytes, refused", limit);
            EXPECT_EQ(log.lines, std::vector<std::string>{line}) << limit;
        }
        for (bool gzip : {false, true}) {
            VXBytes empty = vxTestDeflate(VXBytes{}, gzip);
            VXLogCapture log;
            unsigned char* out = reinterpret_cast<unsigned char*>(&log);
            // Even a limit of 0 lets an empty stream through in silence, because no byte ever
            // tries to pass it.
            EXPECT_EQ(vxInflateMemoryWithLimit(empty.data(), static_cast<unsigned>(empty.size()), &out, limit), 0u);
            EXPECT_EQ(out, nullptr);
            EXPECT_TRUE(log.lines.empty()) << limit;
        }
    }
    unsigned char* out = nullptr;
    // With no address for the buffer this call is expected to return 0, whereas the gzip and VXZ
    // file readers are expected to assert on a null one.
    EXPECT_EQ(vxInflateMemoryWithLimit(z.data(), static_cast<unsigned>(z.size()), nullptr, 100), 0u);
    EXPECT_EQ(out, nullptr);
}

// A gzip file of the payload.
std::string writeGzip(const VXTempDir& dir, const std::string& name, const VXBytes& payload) {
    // Hands back what dir.write returns, which the tests then open as the file's path.
    return dir.write(name, vxTestDeflate(payload, true));
}

// The capacity is the sum of the reads asked for: 524288, then 1048576, then 2097152, giving
// totals of 524288, 1572864 and 3670016. A read that comes back full cannot tell whether the file
// is at its end, so a file of exactly 524288 bytes needs a second read. For 1600000 bytes the
// third read yields the last 27136.
TEST(GZipFile, ReadsGrowByDoublingReads) {
    VXTempDir dir;
    struct Case {
        size_t size;
        size_t capacity;
    } cases[] = {
        {1000, 524288},
        {524288, 1572864},  // two reads, the second gives nothing
        {600000, 1572864},  // the second read gives 75712 of the 1048576 asked
        {1600000, 3670016},
    };
    for (const Case& c : cases) {
        VXBytes payload = vxTestPattern(c.size);
        std::string path = writeGzip(dir, "data.gz", payload);
        unsigned char* out = nullptr;
        EXPECT_EQ(vxInflateGZipFile(path.c_str(), &out), static_cast<int>(c.size));
        EXPECT_EQ(vxZipLastBufferCapacity(), c.capacity) << c.size;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(0, std::memcmp(out, payload.data(), payload.size()));
        std::free(out);
    }
}

TEST(GZipFile, CutShortCorruptOrMissingFilesAreRefused) {
    VXTempDir dir;
    VXBytes gz = vxTestDeflate(vxTestPattern(300000), true);
    VXBytes badCrc = gz;
    // A gzip member ends in four bytes of CRC-32 and four of length, so the sixth byte from the
    // end lies in the CRC. The data itself still inflates, and only the check at the end can fail.
    badCrc[badCrc.size() - 6] ^= 0x55;
    struct Case {
        const char* what;
        VXBytes data;
        std::string line;
    } cases[] = {
        {"cut short", VXBytes(gz.begin(), gz.begin() + gz.size() / 2),
         "vexel: ZipUtils: gzip file is truncated: " + dir.file("cut short.gz")},
        {"no trailer", VXBytes(gz.begin(), gz.end() - 8),
         "vexel: ZipUtils: gzip file is truncated: " + dir.file("no trailer.gz")},
        {"bad checksum", badCrc, "vexel: ZipUtils: error in gzread"},
    };
    for (const Case& c : cases) {
        // The name is built from the case's label because the expected truncation lines contain
        // the path made from that same label; change one and the other has to follow.
        std::string path = dir.write(std::string(c.what) + ".gz", c.data);
        VXLogCapture log;
        unsigned char* out = nullptr;
        EXPECT_EQ(vxInflateGZipFile(path.c_str(), &out), -1) << c.what;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.what;
    }

    VXLogCapture log;
    unsigned char* out = nullptr;
    std::string missing = dir.file("missing.gz");
    EXPECT_EQ(vxInflateGZipFile(missing.c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: ZipUtils: error open gzip file: " + missing});
    EXPECT_VXASSERT(vxInflateGZipFile(missing.c_str(), nullptr), "vxInflateGZipFile: invalid 'out' parameter");
}

TEST(GZipFile, MembersPlainDataAndTrailingBytesReadAsZlibReadsAFile) {
    const VXBytes a = vxTestPattern(70000), b = vxBytes("second member");
    const VXBytes ga = vxTestDeflate(a, true), gb = vxTestDeflate(b, true);
    auto cat = [](std::initializer_list<VXBytes> parts) {
        VXBytes out;
        for (const VXBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const VXBytes cut(gb.begin(), gb.begin() + long(gb.size() / 2));
    // Only a complete gzip header after a member starts another one. Other trailing bytes are
    // dropped without a line, even a lone 0x1f, the first byte of the gzip signature. Data that
    // does not start with a gzip header at all is handed back as it stands, which makes the plain
    // text 21 bytes long. A second member that starts properly and is then cut refuses the whole
    // file, including the good first member.
    struct Case {
        const char* what;
        VXBytes data;
        int length;  // -1: refused
        VXBytes content;
    } cases[] = {
        {"two members", cat({ga, gb}), int(a.size() + b.size()), cat({a, b})},
        {"bytes after the member", cat({ga, vxBytes("not a member")}), int(a.size()), a},
        {"one byte of a header after it", cat({ga, VXBytes{0x1f}}), int(a.size()), a},
        {"plain data", vxBytes("plain text, no header"), 21, vxBytes("plain text, no header")},
        {"one byte of a header alone", VXBytes{0x1f}, 1, VXBytes{0x1f}},
        {"nothing", VXBytes{}, 0, VXBytes{}},
        {"a second member cut short", cat({ga, cut}), -1, {}},
    };
    VXTempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("data.gz", c.data);
        VXLogCapture log;
        unsigned char* fromMemory = nullptr;
        unsigned char* fromFile = nullptr;
        // The data in memory has no file of its own to name, so the path is passed along for the
        // log line.
        EXPECT_EQ(vxInflateGZipData(c.data.data(), c.data.size(), path.c_str(), &fromMemory), c.length);
        EXPECT_EQ(vxInflateGZipFile(path.c_str(), &fromFile), c.length);
        if (c.length < 0) {
            EXPECT_EQ(fromMemory, nullptr);
            // Two, because the read from memory and the read from the file share one capture and
            // have to report the same line.
            EXPECT_EQ(log.count("vexel: ZipUtils: gzip file is truncated: " + path), 2u);
        } else {
            // This holds for the empty file as well: these readers return length 0 with a buffer
            // that must be freed, unlike vxInflateMemory, which leaves null for an empty stream.
            ASSERT_TRUE(fromMemory && fromFile);
            EXPECT_EQ(VXBytes(fromMemory, fromMemory + c.length), c.content);
            EXPECT_EQ(VXBytes(fromFile, fromFile + c.length), c.content);
            EXPECT_TRUE(log.lines.empty());
        }
        std::free(fromMemory);
        std::free(fromFile);
    }
}

TEST(VXZFile, ReadsVersionsZeroToTwo) {
    VXTempDir dir;
    VXBytes payload = vxTestPattern(100000);
    // Versions 0 to 2 have to read alike and without a log line; 3 is the first one refused, as
    // the next test shows.
    for (uint16_t version : {0, 1, 2}) {
        std::string path = dir.write("sheet.pvr.vxz", vxTestVXZ(payload, 0, version));
        unsigned char* out = nullptr;
        VXLogCapture log;
        ASSERT_EQ(vxInflateVXZFile(path.c_str(), &out), 100000) << version;
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(0, std::memcmp(out, payload.data(), payload.size()));
        std::free(out);
    }
}

TEST(VXZFile, BadContainersAreRefusedWithTheirLine) {
    VXBytes payload = vxTestPattern(5000);
    VXBytes good = vxTestVXZ(payload);
    // Rewrites just the stated length, a big-endian number at offset 12 of the 16 byte header, and
    // leaves the stream alone. It works on a copy, so good stays intact for the other cases.
    auto withLength = [&](uint32_t n) {
        VXBytes b = good;
        vxPutBE32(b, 12, n);
        return b;
    };
    VXBytes badSignature = good;
    badSignature[3] = '?';
    // Keeps the 16 byte header whole and halves only the stream after it, so the failure comes
    // from inflating and not from the header checks.
    VXBytes truncated(good.begin(), good.begin() + 16 + (good.size() - 16) / 2);
    VXBytes corrupt = good;
    // Offsets 20 and 21 are the fifth and sixth bytes of the stream, behind its two byte zlib
    // header, so the damage hits the compressed data.
    corrupt[20] ^= 0xff;
    corrupt[21] ^= 0xff;
    // The stated length has to match exactly: for 5000 bytes both 5001 and 4999 fail, with the
    // same line as a broken stream. The first five cases fail on the header and get lines of their
    // own.
    struct Case {
        const char* what;
        VXBytes data;
        const char* line;
    } cases[] = {
        {"version 3", vxTestVXZ(payload, 0, 3), "vexel: Unsupported VXZ header format"},
        {"compression 1", vxTestVXZ(payload, 1, 0), "vexel: VXZ Unsupported compression method"},
        {"signature", badSignature, "vexel: Invalid VXZ file"},
        {"shorter than the header", VXBytes(good.begin(), good.begin() + 12), "vexel: Invalid VXZ file"},
        {"empty", VXBytes{}, "vexel: Invalid VXZ file"},
        {"stated length too large", withLength(5001), "vexel: VXZ: Failed to uncompress data"},
        {"stated length too small", withLength(4999), "vexel: VXZ: Failed to uncompress data"},
        {"stream cut short", truncated, "vexel: VXZ: Failed to uncompress data"},
        {"corrupt stream", corrupt, "vexel: VXZ: Failed to uncompress data"},
    };
    VXTempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.write("bad.vxz", c.data);
        VXLogCapture log;
        unsigned char* out = reinterpret_cast<unsigned char*>(&log);
        EXPECT_EQ(vxInflateVXZFile(path.c_str(), &out), -1) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(VXZFile, StatedLengthsNoStreamCanGiveAreRefusedBeforeAllocating) {
    VXBytes good = vxTestVXZ(vxTestPattern(100));
    size_t compressed = good.size() - 16;
    // Deflate cannot expand data by more than about 1032 to 1, so compressed * 1032 + 1 is one
    // byte more than the stream could give. The two largest values would not fit the int result
    // either; 0xFFFFFFFF would turn into -1, the failure value.
    for (uint32_t n : {0xFFFFFFFFu, 0x80000000u, kMaxInflatedBytes + 1, static_cast<uint32_t>(compressed * 1032 + 1)}) {
        VXBytes b = good;
        vxPutBE32(b, 12, n);
        VXLogCapture log;
        unsigned char* out = nullptr;
        EXPECT_EQ(vxInflateVXZData(b.data(), b.size(), &out), -1);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{
                                 vxFormat("vexel: VXZ: Invalid uncompressed length %u for %u compressed bytes", n,
                                          static_cast<unsigned>(compressed))});
    }
}

// Wrapped data read only as far as its own header says: the limit handed
// back for the first bytes is all that is inflated and allocated, the rest
// goes unread, and data that ends or breaks within the limit is refused as
// without one.
TEST(InflateWithHeaderLimit, NoMoreIsInflatedThanTheHeaderAllows) {
    const VXBytes payload = vxTestPattern(100000);
    const VXBytes gz = vxTestDeflate(payload, true), vxz = vxTestVXZ(payload);
    // The result is the smaller of the limit and the data's length, and the limit counts from the
    // first byte of the data, header included. So a limit of 3 with a header of 8 gives 3 bytes,
    // although 8 were inflated to ask for the limit.
    struct Case {
        const char* what;
        unsigned int headerLength;
        unsigned int limit;
        int length;  // -1: refused
    } cases[] = {
        {"a limit within the data", 8, 1000, 1000},
        {"a limit at the data's end", 8, 100000, 100000},
        {"a limit past the data", 8, 0xFFFFFFFFu, 100000},
        {"a limit within the header", 8, 3, 3},
        {"no header", 0, 5000, 5000},
        {"a header longer than the data", 200000, 0xFFFFFFFFu, 100000},
    };
    for (bool isGzip : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (isGzip ? "gzip: " : "VXZ: ") << c.what);
            std::vector<VXBytes> headers;
            // Copies the header bytes it is shown, so that they can be compared after the call,
            // and the number of copies tells how often it was asked: exactly once, even when the
            // header length is 0.
            auto limitOf = [&](const unsigned char* header, unsigned int length) {
                headers.emplace_back(header, header + length);
                return c.limit;
            };
            VXLogCapture log;
            unsigned char* out = nullptr;
            const int n =
                isGzip
                    ? vxInflateGZipDataWithHeaderLimit(gz.data(), gz.size(), "data.gz", &out, c.headerLength, limitOf)
                    : vxInflateVXZDataWithHeaderLimit(vxz.data(), vxz.size(), &out, c.headerLength, limitOf);
            EXPECT_EQ(n, c.length);
            EXPECT_TRUE(log.lines.empty());
            // Data shorter than the header asked for is passed on as far as it goes: for a header
            // of 200000 the callback gets the 100000 bytes there are.
            const size_t firstBytes = std::min<size_t>(c.headerLength, payload.size());
            ASSERT_EQ(headers.size(), 1u);
            EXPECT_EQ(headers[0], VXBytes(payload.begin(), payload.begin() + long(firstBytes)));
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(0, std::memcmp(out, payload.data(), size_t(n)));
            // The header's buffer, and reads that stay within the limit.
            EXPECT_LE(vxZipLastBufferCapacity(),
                      size_t(c.headerLength) + std::min<size_t>(c.limit, VX_GZIP_FIRST_READ));
            std::free(out);
        }
    }

    // 64 MiB of zeros in about 64 KB: the header's say is all that is
    // inflated.
    VXBytes zeros(size_t(64) << 20, 0);
    const VXBytes hugeGz = vxTestDeflate(zeros, true), hugeVxz = vxTestVXZ(zeros);
    // Drops the 64 MiB of input, which is of no use once both compressed forms exist.
    zeros = VXBytes();
    for (const VXBytes* data : {&hugeGz, &hugeVxz}) {
        unsigned char* out = nullptr;
        // The limit equals the header length, so the bytes inflated for the header are already the
        // whole result and the capacity stays at 52.
        auto fiftyTwo = [](const unsigned char*, unsigned int) { return 52u; };
        const int n = data == &hugeGz ? vxInflateGZipDataWithHeaderLimit(data->data(), data->size(), "zeros.gz", &out,
                                                                         52, fiftyTwo)
                                      : vxInflateVXZDataWithHeaderLimit(data->data(), data->size(), &out, 52, fiftyTwo);
        EXPECT_EQ(n, 52);
        EXPECT_EQ(vxZipLastBufferCapacity(), 52u);
        std::free(out);
    }

    // Cut or broken within the limit: refused with the line of a read
    // without one. Past the limit a gzip file goes unread, while a VXZ
    // stream must still give all of its stated length.
    const VXBytes gzCut(gz.begin(), gz.begin() + long(gz.size() / 2));
    VXBytes vxzCut(vxz.begin(), vxz.begin() + long(vxz.size() / 2));
    VXTempDir dir;
    const std::string gzPath = dir.write("cut.gz", gzCut), vxzPath = dir.write("cut.vxz", vxzCut);
    // Half of the compressed data still holds the first 1000 bytes but not all 100000, so the gzip
    // read succeeds under the first limit and fails under the second.
    for (unsigned int limit : {1000u, 100000u}) {
        SCOPED_TRACE(limit);
        auto limitOf = [limit](const unsigned char*, unsigned int) { return limit; };
        const bool refused = limit == 100000u;
        VXLogCapture log;
        unsigned char* out = nullptr;
        EXPECT_EQ(vxInflateGZipFileWithHeaderLimit(gzPath.c_str(), &out, 8, limitOf), refused ? -1 : 1000);
        EXPECT_EQ(out == nullptr, refused);
        std::free(out);
        out = nullptr;
        // Refused under both limits: the stream stops before its stated 100000 bytes, and that
        // counts even when the caller wants only 1000 of them.
        EXPECT_EQ(vxInflateVXZFileWithHeaderLimit(vxzPath.c_str(), &out, 8, limitOf), -1);
        EXPECT_EQ(out, nullptr);
        if (refused) {
            EXPECT_EQ(log.lines, (std::vector<std::string>{"vexel: ZipUtils: gzip file is truncated: " + gzPath,
                                                           "vexel: VXZ: Failed to uncompress data"}));
        } else {
            EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXZ: Failed to uncompress data"});
        }
    }
    VXLogCapture log;
    unsigned char* out = nullptr;
    const std::string missing = dir.file("missing.gz");
    auto any = [](const unsigned char*, unsigned int) { return 100u; };
    EXPECT_EQ(vxInflateGZipFileWithHeaderLimit(missing.c_str(), &out, 8, any), -1);
    EXPECT_EQ(vxInflateVXZFileWithHeaderLimit(missing.c_str(), &out, 8, any), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"vexel: ZipUtils: error open gzip file: " + missing,
                                                   "vexel: Error loading VXZ compressed file"}));
}

// A VXZ stream must give exactly its stated length, whatever limit its
// header leaves the caller: one that ends before it, however early or late
// against the limit, or goes on past it, or breaks past the limit, is
// refused with the line of a read without one, and never takes more memory
// than the limit.
TEST(InflateWithHeaderLimit, AVXZStreamMustGiveItsStatedLengthWhateverTheLimit) {
    const VXBytes payload = vxTestPattern(116);
    // Changes the claim and not the stream, so every mismatch below comes from the stated length
    // alone; stating the true 116 gives the one case that must be read.
    auto stating = [](const VXBytes& contents, uint32_t stated) {
        VXBytes b = vxTestVXZ(contents);
        vxPutBE32(b, 12, stated);
        return b;
    };
    // The last byte belongs to the checksum that closes the zlib stream, so all 5000 bytes come
    // out before the fault can be noticed, far beyond a limit of 52.
    VXBytes badChecksum = vxTestVXZ(vxTestPattern(5000));
    badChecksum.back() ^= 0x55;
    const struct Case {
        const char* what;
        VXBytes vxz;
        bool read;
    } cases[] = {
        {"116 bytes stated as 116", stating(payload, 116), true},
        {"116 bytes stated as 5,000", stating(payload, 5000), false},
        {"116 bytes stated as 117", stating(payload, 117), false},
        {"116 bytes stated as 115", stating(payload, 115), false},
        {"5,000 bytes of a broken checksum", badChecksum, false},
    };
    for (const Case& c : cases) {
        // The limits stand for the header alone, the exact payload, the largest length stated and
        // no bound at all.
        for (unsigned int limit : {52u, 116u, 5000u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << c.what << ", a limit of " << limit);
            auto limitOf = [limit](const unsigned char*, unsigned int) { return limit; };
            VXLogCapture log;
            unsigned char* out = nullptr;
            const int n = vxInflateVXZDataWithHeaderLimit(c.vxz.data(), c.vxz.size(), &out, 52, limitOf);
            // The header's 52 bytes are the least, and above them the smaller of the limit and the
            // largest stated length: 116 for a limit of 116, 5000 for 0xFFFFFFFF.
            EXPECT_LE(vxZipLastBufferCapacity(), std::max<size_t>(52, std::min<size_t>(limit, 5000)));
            if (c.read) {
                // A limit of 52 cuts the result to 52 bytes, while the larger ones give all 116.
                EXPECT_EQ(n, int(std::min(limit, 116u)));
                ASSERT_NE(out, nullptr);
                EXPECT_EQ(0, std::memcmp(out, payload.data(), size_t(n)));
                EXPECT_TRUE(log.lines.empty());
            } else {
                EXPECT_EQ(n, -1);
                EXPECT_EQ(out, nullptr);
                EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXZ: Failed to uncompress data"});
            }
            std::free(out);
            // The same as a read without a limit.
            out = nullptr;
            // The limit may shorten the result but must not change the verdict, so the plain read
            // has to accept and refuse the same containers.
            EXPECT_EQ(vxInflateVXZData(c.vxz.data(), c.vxz.size(), &out) >= 0, c.read);
            std::free(out);
        }
    }
}

TEST(VXZFile, MissingFilesAndNoOutAddress) {
    VXTempDir dir;
    std::string missing = dir.file("none.vxz");
    VXLogCapture log;
    unsigned char* out = nullptr;
    EXPECT_EQ(vxInflateVXZFile(missing.c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: Error loading VXZ compressed file"});
    // A null address is a caller's mistake and asserts, while a missing file is an ordinary
    // failure that returns -1 and logs a line.
    EXPECT_VXASSERT(vxInflateVXZFile(missing.c_str(), nullptr), "vxInflateVXZFile: invalid 'out' parameter");
}

}  // namespace
