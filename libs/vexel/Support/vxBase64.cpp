// The base64 decoder, over the platform's group decoder.
#include "vxBase64.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vxBase64Groups.h"

namespace {

// Null stands for the standard streams. The pointer is atomic, so it may be replaced while another
// thread is decoding.
std::atomic<VXBase64LineSink> g_lineSink{nullptr};

// One line, with its newline, to its stream or to the sink.
void say(bool errorStream, const char* line) {
    // A single load serves both the test and the call, so a sink cleared in between cannot turn
    // into a null call.
    if (VXBase64LineSink sink = g_lineSink.load()) {
        sink(errorStream, line);
        return;
    }
    std::FILE* stream = errorStream ? stderr : stdout;
    std::fputs(line, stream);
    std::fflush(stream);
}

}  // namespace

void vxBase64SetLineSink(VXBase64LineSink sink) { g_lineSink.store(sink); }

// Four characters carry three bytes, so 8 characters give 6 + 1 = 7. The extra byte also keeps the
// size above 0 for empty input.
unsigned int vxBase64DecodeBufferLength(unsigned int inLength) {
    // In integers: a float product loses whole bytes once the length passes
    // 2^24, and the buffer would be too small.
    return static_cast<unsigned int>(uint64_t(inLength) * 3u / 4u + 1u);
}

int _base64Decode(const unsigned char* input, unsigned int inputLength, unsigned char* output,
                  unsigned int* outputLength) {
    const vxp::Base64Stop stop = vxp::decodeBase64Groups(input, inputLength, output);
    size_t written = stop.written;
    int result = 0;
    // One character before the padding carries 6 bits, 2 short of a byte, so nothing can be made
    // of it.
    if (stop.atPadding && stop.pending == 1) {
        say(true, "base64Decode: encoding incomplete: at least 2 bits missing\n");
        result = 1;
    } else if (stop.atPadding) {
        written += vxp::decodeBase64PaddedGroup(stop, output + written);
    } else if (stop.pending > 0) {
        char line[80];
        // Three pending characters report 6 missing bits, one reports 18.
        std::snprintf(line, sizeof line, "base64 encoding incomplete: at least %d bits truncated\n",
                      (4 - stop.pending) * 6);
        say(true, line);
        result = 1;
    }
    *outputLength = static_cast<unsigned int>(written);
    return result;
}

// On success the caller owns *out and releases it with std::free, even when the length is 0. On
// failure the partial output is discarded and *out is null.
unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    if (!out) return 0;
    *out = static_cast<unsigned char*>(std::malloc(vxBase64DecodeBufferLength(inLength)));
    if (!*out) return 0;
    if (!in) inLength = 0;

    unsigned int outLength = 0;
    if (_base64Decode(in, inLength, *out, &outLength) != 0) {
        say(false, "Base64Utils: error decoding\n");
        std::free(*out);
        *out = nullptr;
        outLength = 0;
    }
    return outLength;
}
