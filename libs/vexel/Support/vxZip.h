// Inflating zlib and gzip data in memory, reading whole gzip files and the
// engine's VXZ container (a 16-byte big-endian header and one zlib stream).
//
// Every function hands its result back in a new buffer through `out`, which
// the caller frees with free(); on failure `out` is set to null and one
// "vexel: " line is logged.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>

#include "vxLimits.h"

// The first output buffer of vxInflateMemory (256 KiB), and the first read
// of vxInflateGZipFile (512 KiB).
constexpr unsigned int VX_INFLATE_DEFAULT_HINT = 262144u;
constexpr unsigned int VX_GZIP_FIRST_READ = 524288u;

// The inner routine: inflates a zlib or gzip stream (detected from its
// header) into a buffer that starts at `outLengthHint` bytes and doubles when
// full. Returns zlib's result code (Z_OK on success), storing the buffer in
// *out and its length in *outLength. Input that ends before its stream does
// is a Z_DATA_ERROR; output beyond kMaxInflatedBytes a Z_MEM_ERROR. A
// hint of 0 is taken as VX_INFLATE_DEFAULT_HINT.
int inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                          unsigned int* outLength, unsigned int outLengthHint);

// Inflates into a new buffer and returns its length; 0 with *out null (and a
// log line naming the zlib error) on failure. A valid empty stream also gives
// 0 with *out null, without a line.
unsigned int vxInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int outLengthHint);
unsigned int vxInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Inflates where the caller knows the most the data may give: output that
// would pass maxLength bytes stops the inflation there and is refused (0,
// *out null, the line "vexel: ZipUtils: Inflated data would be larger than
// N bytes, refused"). The buffer starts at VX_INFLATE_DEFAULT_HINT bytes, or
// maxLength where that is less, and doubles toward at most maxLength (itself
// held to kMaxInflatedBytes). Otherwise as vxInflateMemory: one stream
// is inflated, and whatever input follows its end is not read;
// `inputAfterEnd`, when given, tells how many bytes that is (0 when the
// inflation fails).
unsigned int vxInflateMemoryWithLimit(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int maxLength, unsigned int* inputAfterEnd = nullptr);

// Reads a whole gzip file (a plain file is read as it is; gzip members
// follow one another, and bytes after the last that start no member are
// ignored). Returns the number of bytes, or -1 with *out null. A file cut
// short is refused. The output grows by reads of VX_GZIP_FIRST_READ bytes,
// doubling while they come back full. Asserts "vxInflateGZipFile: invalid
// 'out' parameter" for a null out.
int vxInflateGZipFile(const char* filename, unsigned char** out);

// The same on a gzip file's bytes in memory (what the one above reads the
// file into).
int vxInflateGZipData(const unsigned char* data, size_t length, const char* name, unsigned char** out);

// Reads a VXZ file: returns the uncompressed length stated in its header, or
// -1 with *out null. Asserts "vxInflateVXZFile: invalid 'out' parameter" for
// a null out.
int vxInflateVXZFile(const char* filename, unsigned char** out);

// The same on a VXZ container already in memory.
int vxInflateVXZData(const unsigned char* data, size_t length, unsigned char** out);

// Reading a wrapped file only as far as its contents' own header says they
// go (a texture's header states the length of its pixels, say), so that a
// small file can't inflate to far more than its contents need. `limitOf` is
// handed the first `headerLength` bytes the data inflates to (fewer when it
// holds fewer) and returns the most bytes the whole may hand back; no more
// than that is ever allocated. A gzip file is inflated no further, whatever
// it holds past the limit left unread (a damaged or cut stream there goes
// unnoticed); a VXZ stream is still inflated to its stated length, what
// passes the limit into a small scratch buffer, and must end there, as in
// vxInflateVXZFile. Within that, as vxInflateGZipFile and vxInflateVXZFile,
// with their log lines; the result is the number of bytes handed back. A
// file of more than `maxFileBytes` is refused from its size, unread.
using vxInflateHeaderLimit = std::function<unsigned int(const unsigned char* header, unsigned int length)>;
int vxInflateGZipFileWithHeaderLimit(const char* filename, unsigned char** out, unsigned int headerLength,
                                     const vxInflateHeaderLimit& limitOf, size_t maxFileBytes = INT_MAX);
int vxInflateVXZFileWithHeaderLimit(const char* filename, unsigned char** out, unsigned int headerLength,
                                    const vxInflateHeaderLimit& limitOf, size_t maxFileBytes = INT_MAX);
// The same on the file's bytes in memory.
int vxInflateGZipDataWithHeaderLimit(const unsigned char* data, size_t length, const char* name, unsigned char** out,
                                     unsigned int headerLength, const vxInflateHeaderLimit& limitOf);
int vxInflateVXZDataWithHeaderLimit(const unsigned char* data, size_t length, unsigned char** out,
                                    unsigned int headerLength, const vxInflateHeaderLimit& limitOf);

// The size in bytes of the last output buffer that the calling thread's most
// recent inflation or gzip read had allocated (its final capacity), for tests
// of the growth rules.
size_t vxZipLastBufferCapacity();
