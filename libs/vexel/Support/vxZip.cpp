// Inflation, gzip files and the VXZ container over zlib.
#include "vxZip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vxDebug.h"
#include "vxFileUtils.h"
#include "vxBytes.h"

namespace {

thread_local size_t t_lastCapacity = 0;

using vxp::readBE16;
using vxp::readBE32;

}  // namespace

size_t vxZipLastBufferCapacity() { return t_lastCapacity; }

namespace {

// The result of inflating into a buffer of bounded growth: zlib's code, and
// whether the stream went on past the bound.
struct BoundedInflate {
    int err = Z_OK;
    bool overLimit = false;
    // The input bytes after the stream's end, once it has ended.
    unsigned int inputAfterEnd = 0;
};

// Inflates a zlib or gzip stream into a buffer that starts at `hint` bytes
// and doubles when full, never past `limit` bytes. Output that would pass
// the limit stops the inflation at once (a Z_MEM_ERROR with overLimit set).
BoundedInflate inflateBounded(const unsigned char* in, unsigned int inLength, unsigned char** out,
                              unsigned int* outLength, unsigned int hint, unsigned int limit) {
    BoundedInflate result;
    if (limit > kMaxInflatedBytes) limit = kMaxInflatedBytes;
    unsigned int bufferSize = hint ? hint : VX_INFLATE_DEFAULT_HINT;
    if (bufferSize > limit) bufferSize = limit;
    *outLength = 0;
    // At least one byte, so that a limit of 0 still has a buffer to hand.
    *out = static_cast<unsigned char*>(std::malloc(bufferSize ? bufferSize : 1));
    t_lastCapacity = *out ? bufferSize : 0;
    if (!*out) {
        result.err = Z_MEM_ERROR;
        return result;
    }

    z_stream d_stream;
    std::memset(&d_stream, 0, sizeof(d_stream));
    d_stream.next_in = const_cast<Bytef*>(in);
    d_stream.avail_in = in ? inLength : 0;
    d_stream.next_out = *out;
    d_stream.avail_out = bufferSize;

    // 15 + 32: a 32 KiB window, with a zlib or gzip header recognised.
    result.err = inflateInit2(&d_stream, 15 + 32);
    if (result.err != Z_OK) return result;

    // Once the buffer is full at the limit, the stream may only end: one more
    // byte of output goes here and refuses the whole.
    unsigned char probe = 0;
    bool atLimit = false;
    for (;;) {
        int err = inflate(&d_stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END && !(atLimit && d_stream.avail_out == 0)) {
            *outLength = atLimit ? bufferSize : bufferSize - d_stream.avail_out;
            result.inputAfterEnd = d_stream.avail_in;
            result.err = inflateEnd(&d_stream);
            return result;
        }
        if (atLimit && d_stream.avail_out == 0) {
            inflateEnd(&d_stream);
            result.err = Z_MEM_ERROR;
            result.overLimit = true;
            return result;
        }
        if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
        if (err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR) {
            inflateEnd(&d_stream);
            result.err = err;
            return result;
        }
        // No end of stream, yet room left in the buffer: the input ran out
        // before the stream did. More room would not help.
        if (d_stream.avail_out != 0) {
            inflateEnd(&d_stream);
            result.err = Z_DATA_ERROR;
            return result;
        }
        if (bufferSize >= limit) {
            atLimit = true;
            d_stream.next_out = &probe;
            d_stream.avail_out = 1;
            continue;
        }
        // The buffer is full: double it, within the limit.
        unsigned int newSize = bufferSize > limit / 2 ? limit : bufferSize * 2;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(*out, newSize));
        if (!grown) {
            vxLog("vexel: ZipUtils: realloc failed");
            inflateEnd(&d_stream);
            result.err = Z_MEM_ERROR;
            return result;
        }
        *out = grown;
        t_lastCapacity = newSize;
        d_stream.next_out = grown + bufferSize;
        d_stream.avail_out = newSize - bufferSize;
        bufferSize = newSize;
    }
}

// Logs the failure, frees the buffer and hands back 0, or hands back the
// length; a valid empty stream gives 0 with no buffer and no line.
unsigned int finishInflation(const BoundedInflate& result, unsigned char** out, unsigned int outLength,
                             unsigned int limit) {
    if (result.err != Z_OK || *out == nullptr) {
        if (result.overLimit) {
            vxLog("vexel: ZipUtils: Inflated data would be larger than %u bytes, refused", limit);
        } else if (result.err == Z_MEM_ERROR) {
            vxLog("vexel: ZipUtils: Out of memory while decompressing map data!");
        } else if (result.err == Z_VERSION_ERROR) {
            vxLog("vexel: ZipUtils: Incompatible zlib version!");
        } else if (result.err == Z_DATA_ERROR) {
            vxLog("vexel: ZipUtils: Incorrect zlib compressed data!");
        } else {
            vxLog("vexel: ZipUtils: Unknown error while decompressing map data!");
        }
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    if (outLength == 0) {
        // A valid empty stream: 0 is also the failure value, with which
        // callers free nothing, so no buffer is handed back.
        std::free(*out);
        *out = nullptr;
    }
    return outLength;
}

}  // namespace

int inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                          unsigned int* outLength, unsigned int outLengthHint) {
    return inflateBounded(in, inLength, out, outLength, outLengthHint, kMaxInflatedBytes).err;
}

unsigned int vxInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int outLengthHint) {
    if (!out) return 0;
    unsigned int outLength = 0;
    BoundedInflate result = inflateBounded(in, inLength, out, &outLength, outLengthHint, kMaxInflatedBytes);
    // Past the engine's own limit is "out of memory", as it always was.
    result.overLimit = false;
    return finishInflation(result, out, outLength, kMaxInflatedBytes);
}

unsigned int vxInflateMemoryWithLimit(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int maxLength, unsigned int* inputAfterEnd) {
    if (inputAfterEnd) *inputAfterEnd = 0;
    if (!out) return 0;
    const unsigned int limit = maxLength < kMaxInflatedBytes ? maxLength : kMaxInflatedBytes;
    unsigned int outLength = 0;
    const BoundedInflate result = inflateBounded(in, inLength, out, &outLength, VX_INFLATE_DEFAULT_HINT, limit);
    if (inputAfterEnd && result.err == Z_OK) *inputAfterEnd = result.inputAfterEnd;
    return finishInflation(result, out, outLength, limit);
}

unsigned int vxInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    return vxInflateMemoryWithHint(in, inLength, out, VX_INFLATE_DEFAULT_HINT);
}

namespace {

// gzip data in memory, read the way zlib reads a gzip file: gzip members one
// after another (bytes after a member that start no other are ignored), or,
// for data that starts with no gzip header, the bytes as they are.
class GZipMemoryReader {
public:
    GZipMemoryReader(const unsigned char* data, size_t length) {
        std::memset(&stream_, 0, sizeof stream_);
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(length);
        gzip_ = length > 1 && data[0] == 0x1f && data[1] == 0x8b;
        if (gzip_ && inflateInit2(&stream_, 15 + 16) != Z_OK) error_ = Z_MEM_ERROR;
        open_ = gzip_ && error_ == Z_OK;
    }
    ~GZipMemoryReader() {
        if (open_) inflateEnd(&stream_);
    }
    GZipMemoryReader(const GZipMemoryReader&) = delete;
    GZipMemoryReader& operator=(const GZipMemoryReader&) = delete;

    // Up to n bytes into dst: their count, 0 at the end, -1 on broken data.
    int read(unsigned char* dst, unsigned int n) {
        if (error_ != Z_OK && error_ != Z_BUF_ERROR) return -1;
        if (!gzip_) {
            const unsigned int k = n < stream_.avail_in ? n : stream_.avail_in;
            if (k > 0) std::memcpy(dst, stream_.next_in, k);
            stream_.next_in += k;
            stream_.avail_in -= k;
            return static_cast<int>(k);
        }
        stream_.next_out = dst;
        stream_.avail_out = n;
        while (stream_.avail_out > 0 && !done_) {
            if (stream_.avail_in == 0) {
                error_ = Z_BUF_ERROR;  // the data ends inside a member
                break;
            }
            const int ret = inflate(&stream_, Z_NO_FLUSH);
            if (ret == Z_STREAM_END) {
                // Another member, or the end (whatever follows is ignored).
                if (stream_.avail_in > 1 && stream_.next_in[0] == 0x1f && stream_.next_in[1] == 0x8b) {
                    inflateReset(&stream_);
                } else {
                    done_ = true;
                }
            } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
                error_ = ret == Z_MEM_ERROR ? Z_MEM_ERROR : Z_DATA_ERROR;
                return -1;
            } else if (ret == Z_BUF_ERROR && stream_.avail_in > 0) {
                error_ = Z_DATA_ERROR;  // no progress with input left
                return -1;
            }
        }
        return static_cast<int>(n - stream_.avail_out);
    }
    // The data ended inside a gzip member.
    bool truncated() const { return error_ == Z_BUF_ERROR; }

private:
    z_stream stream_;
    bool gzip_ = false;
    bool open_ = false;
    bool done_ = false;
    int error_ = Z_OK;
};

}  // namespace

int vxInflateGZipData(const unsigned char* data, size_t length, const char* name, unsigned char** out) {
    if (!out) return -1;
    *out = nullptr;
    if (!data && length > 0) return -1;
    if (length > UINT_MAX) {
        vxLog("vexel: ZipUtils: out of memory");
        return -1;
    }
    GZipMemoryReader reader(data, length);
    unsigned int readSize = VX_GZIP_FIRST_READ;
    unsigned int offset = 0;

    *out = static_cast<unsigned char*>(std::malloc(readSize));
    t_lastCapacity = *out ? readSize : 0;
    if (!*out) {
        vxLog("vexel: ZipUtils: out of memory");
        return -1;
    }
    auto fail = [&](const std::string& line) {
        vxLogLine(line);
        std::free(*out);
        *out = nullptr;
        return -1;
    };

    for (;;) {
        const int len = reader.read(*out + offset, readSize);
        if (len < 0) return fail("vexel: ZipUtils: error in gzread");
        if (len == 0) break;
        offset += static_cast<unsigned int>(len);
        if (static_cast<unsigned int>(len) < readSize) break;

        // Every byte asked for came: read twice as much next time, growing the
        // buffer by that much, within the limit.
        if (readSize > kMaxInflatedBytes / 2 || offset > kMaxInflatedBytes - readSize * 2) {
            return fail("vexel: ZipUtils: out of memory");
        }
        readSize *= 2;
        const unsigned int totalBufferSize = offset + readSize;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(*out, totalBufferSize));
        if (!grown) return fail("vexel: ZipUtils: out of memory");
        *out = grown;
        t_lastCapacity = totalBufferSize;
    }

    // Data that ends inside a compressed stream is a file cut short.
    if (reader.truncated())
        return fail(vxFormat("vexel: ZipUtils: gzip file is truncated: %s", name ? name : "(null)"));
    return static_cast<int>(offset);
}

int vxInflateGZipFile(const char* filename, unsigned char** out) {
    VXAssert(out, "vxInflateGZipFile: invalid 'out' parameter");
    if (!out) return -1;
    *out = nullptr;

    // Read whole, then inflated in memory.
    unsigned char* data = nullptr;
    const int length = filename ? vxLoadFileIntoMemory(filename, &data) : -1;
    if (length < 0) {
        vxLog("vexel: ZipUtils: error open gzip file: %s", filename ? filename : "(null)");
        return -1;
    }
    const int n = vxInflateGZipData(data, static_cast<size_t>(length), filename, out);
    std::free(data);
    return n;
}

namespace {

// A VXZ container's header: "VXZ!", compression type (u16), version (u16),
// reserved (u32), uncompressed length (u32), all big-endian. False, with its
// line, for one that can't be read; a stated length the compressed bytes
// can't possibly give, or one beyond our limit, is refused here, before
// anything is allocated.
bool readVXZHeader(const unsigned char* data, size_t length, uint32_t* uncompressedLength) {
    if (!data || length < 16 || std::memcmp(data, "VXZ!", 4) != 0) {
        vxLog("vexel: Invalid VXZ file");
        return false;
    }
    const uint16_t compressionType = readBE16(data + 4);
    const uint16_t version = readBE16(data + 6);
    const uint32_t len = readBE32(data + 12);
    if (version >= 3) {
        vxLog("vexel: Unsupported VXZ header format");
        return false;
    }
    if (compressionType != 0) {
        vxLog("vexel: VXZ Unsupported compression method");
        return false;
    }
    const size_t compressedLength = length - 16;
    if (len > kMaxInflatedBytes || uint64_t(len) > uint64_t(compressedLength) * vxp::kMaxDeflateRatio) {
        vxLog("vexel: VXZ: Invalid uncompressed length %u for %u compressed bytes", len,
              static_cast<unsigned int>(compressedLength > UINT_MAX ? UINT_MAX : compressedLength));
        return false;
    }
    *uncompressedLength = len;
    return true;
}

}  // namespace

int vxInflateVXZData(const unsigned char* data, size_t length, unsigned char** out) {
    if (!out) return -1;
    *out = nullptr;
    uint32_t len = 0;
    if (!readVXZHeader(data, length, &len)) return -1;
    const size_t compressedLength = length - 16;

    *out = static_cast<unsigned char*>(std::malloc(len ? len : 1));
    t_lastCapacity = *out ? len : 0;
    if (!*out) {
        vxLog("vexel: VXZ: Failed to allocate memory for texture");
        return -1;
    }

    uLongf destLen = len;
    int ret = uncompress(*out, &destLen, data + 16, static_cast<uLong>(compressedLength));
    // The stream must fill exactly the length the header states.
    if (ret != Z_OK || destLen != len) {
        vxLog("vexel: VXZ: Failed to uncompress data");
        std::free(*out);
        *out = nullptr;
        return -1;
    }
    return static_cast<int>(len);
}

int vxInflateVXZFile(const char* filename, unsigned char** out) {
    VXAssert(out, "vxInflateVXZFile: invalid 'out' parameter");
    if (!out) return -1;
    *out = nullptr;

    unsigned char* compressed = nullptr;
    int fileLen = vxLoadFileIntoMemory(filename, &compressed);
    if (fileLen < 0) {
        vxLog("vexel: Error loading VXZ compressed file");
        return -1;
    }
    int result = vxInflateVXZData(compressed, static_cast<size_t>(fileLen), out);
    std::free(compressed);
    return result;
}

// ---------------------------------------------------------------- as far as a header says

int vxInflateGZipDataWithHeaderLimit(const unsigned char* data, size_t length, const char* name, unsigned char** out,
                                     unsigned int headerLength, const vxInflateHeaderLimit& limitOf) {
    if (!out) return -1;
    *out = nullptr;
    if (!data && length > 0) return -1;
    if (length > UINT_MAX) {
        vxLog("vexel: ZipUtils: out of memory");
        return -1;
    }
    if (headerLength > kMaxInflatedBytes) headerLength = kMaxInflatedBytes;
    GZipMemoryReader reader(data, length);
    unsigned int capacity = headerLength ? headerLength : 1;
    *out = static_cast<unsigned char*>(std::malloc(capacity));
    t_lastCapacity = *out ? capacity : 0;
    if (!*out) {
        vxLog("vexel: ZipUtils: out of memory");
        return -1;
    }
    auto fail = [&](const std::string& line) {
        vxLogLine(line);
        std::free(*out);
        *out = nullptr;
        return -1;
    };

    const int headerRead = reader.read(*out, headerLength);
    if (headerRead < 0) return fail("vexel: ZipUtils: error in gzread");
    unsigned int offset = static_cast<unsigned int>(headerRead);
    bool ended = offset < headerLength;
    unsigned int limit = limitOf ? limitOf(*out, offset) : kMaxInflatedBytes;
    if (limit > kMaxInflatedBytes) limit = kMaxInflatedBytes;
    if (offset > limit) offset = limit;

    // The rest in reads that double, the buffer growing with them, up to the
    // limit.
    unsigned int readSize = VX_GZIP_FIRST_READ;
    while (!ended && offset < limit) {
        const unsigned int ask = readSize < limit - offset ? readSize : limit - offset;
        if (capacity - offset < ask) {
            unsigned char* grown = static_cast<unsigned char*>(std::realloc(*out, offset + ask));
            if (!grown) return fail("vexel: ZipUtils: out of memory");
            *out = grown;
            capacity = offset + ask;
            t_lastCapacity = capacity;
        }
        const int len = reader.read(*out + offset, ask);
        if (len < 0) return fail("vexel: ZipUtils: error in gzread");
        offset += static_cast<unsigned int>(len);
        ended = static_cast<unsigned int>(len) < ask;
        if (readSize <= kMaxInflatedBytes / 2) readSize *= 2;
    }

    // Data that ends inside a compressed stream is a file cut short.
    if (ended && reader.truncated())
        return fail(vxFormat("vexel: ZipUtils: gzip file is truncated: %s", name ? name : "(null)"));
    return static_cast<int>(offset);
}

int vxInflateGZipFileWithHeaderLimit(const char* filename, unsigned char** out, unsigned int headerLength,
                                     const vxInflateHeaderLimit& limitOf, size_t maxFileBytes) {
    VXAssert(out, "vxInflateGZipFile: invalid 'out' parameter");
    if (!out) return -1;
    *out = nullptr;
    unsigned char* data = nullptr;
    const int length = filename ? vxLoadFileIntoMemory(filename, &data, maxFileBytes) : -1;
    if (length < 0) {
        vxLog("vexel: ZipUtils: error open gzip file: %s", filename ? filename : "(null)");
        return -1;
    }
    const int n =
        vxInflateGZipDataWithHeaderLimit(data, static_cast<size_t>(length), filename, out, headerLength, limitOf);
    std::free(data);
    return n;
}

namespace {

// Inflates `stream` into `buffer` until `upTo` bytes of it are out, the
// stream ends or it can go no further; zlib's last code.
int inflateUpTo(z_stream* stream, unsigned char* buffer, unsigned int upTo) {
    stream->next_out = buffer + stream->total_out;
    stream->avail_out = upTo - static_cast<unsigned int>(stream->total_out);
    int ret = Z_OK;
    while (stream->avail_out > 0) {
        ret = inflate(stream, Z_NO_FLUSH);
        if (ret != Z_OK) break;
    }
    return ret;
}

}  // namespace

int vxInflateVXZDataWithHeaderLimit(const unsigned char* data, size_t length, unsigned char** out,
                                    unsigned int headerLength, const vxInflateHeaderLimit& limitOf) {
    if (!out) return -1;
    *out = nullptr;
    uint32_t len = 0;
    if (!readVXZHeader(data, length, &len)) return -1;
    const size_t compressedLength = length - 16;

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    stream.next_in = const_cast<Bytef*>(data + 16);
    stream.avail_in = static_cast<uInt>(compressedLength > UINT_MAX ? UINT_MAX : compressedLength);
    if (inflateInit(&stream) != Z_OK) {
        vxLog("vexel: VXZ: Failed to allocate memory for texture");
        return -1;
    }
    const unsigned int head = headerLength < len ? headerLength : len;
    unsigned int capacity = head ? head : 1;
    *out = static_cast<unsigned char*>(std::malloc(capacity));
    t_lastCapacity = *out ? capacity : 0;
    auto finish = [&](const char* line) {
        inflateEnd(&stream);
        vxLog(line);
        std::free(*out);
        *out = nullptr;
        return -1;
    };
    if (!*out) return finish("vexel: VXZ: Failed to allocate memory for texture");

    int ret = inflateUpTo(&stream, *out, head);
    const unsigned int headerRead = static_cast<unsigned int>(stream.total_out);
    unsigned int want = len;
    if (limitOf) {
        const unsigned int limit = limitOf(*out, headerRead);
        if (limit < want) want = limit;
    }
    if (want > capacity) {
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(*out, want));
        if (!grown) return finish("vexel: VXZ: Failed to allocate memory for texture");
        *out = grown;
        capacity = want;
        t_lastCapacity = capacity;
    }
    if (want > headerRead && (ret == Z_OK || ret == Z_BUF_ERROR)) ret = inflateUpTo(&stream, *out, want);
    if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
        return finish("vexel: VXZ: Failed to uncompress data");
    if (stream.total_out < want) return finish("vexel: VXZ: Failed to uncompress data");
    // The stream must give all of its stated length and end there, however
    // little of it the caller keeps: the rest is inflated into scratch and
    // dropped, at no cost of memory.
    unsigned char scratch[16384];
    while (ret == Z_OK && stream.total_out < len) {
        stream.next_out = scratch;
        stream.avail_out = static_cast<uInt>(std::min<uLong>(sizeof scratch, len - stream.total_out));
        ret = inflate(&stream, Z_NO_FLUSH);
    }
    if (stream.total_out < len || (ret != Z_OK && ret != Z_STREAM_END))
        return finish("vexel: VXZ: Failed to uncompress data");
    if (ret != Z_STREAM_END) {
        unsigned char probe = 0;
        stream.next_out = &probe;
        stream.avail_out = 1;
        ret = inflate(&stream, Z_NO_FLUSH);
        if (ret != Z_STREAM_END || stream.avail_out == 0) return finish("vexel: VXZ: Failed to uncompress data");
    }
    inflateEnd(&stream);
    return static_cast<int>(want);
}

int vxInflateVXZFileWithHeaderLimit(const char* filename, unsigned char** out, unsigned int headerLength,
                                    const vxInflateHeaderLimit& limitOf, size_t maxFileBytes) {
    VXAssert(out, "vxInflateVXZFile: invalid 'out' parameter");
    if (!out) return -1;
    *out = nullptr;
    unsigned char* compressed = nullptr;
    int fileLen = vxLoadFileIntoMemory(filename, &compressed, maxFileBytes);
    if (fileLen < 0) {
        vxLog("vexel: Error loading VXZ compressed file");
        return -1;
    }
    int result = vxInflateVXZDataWithHeaderLimit(compressed, static_cast<size_t>(fileLen), out, headerLength, limitOf);
    std::free(compressed);
    return result;
}
