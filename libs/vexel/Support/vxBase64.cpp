// The base64 decoder.
#include "vxBase64.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Whether a byte belongs to the alphabet, and its 6-bit value; filled from
// the alphabet at the start of every decode.
bool alphabet[256];
unsigned char codes[256];

void fillTables() {
    for (int i = 0; i < 256; ++i) {
        alphabet[i] = false;
        codes[i] = 0;
    }
    for (int i = 0; i < 64; ++i) {
        const unsigned char c = static_cast<unsigned char>(kAlphabet[i]);
        alphabet[c] = true;
        codes[c] = static_cast<unsigned char>(i);
    }
}

}  // namespace

unsigned int vxBase64DecodeBufferLength(unsigned int inLength) {
    // In integers: a float product loses whole bytes once the length passes
    // 2^24, and the buffer would be too small.
    return static_cast<unsigned int>(uint64_t(inLength) * 3u / 4u + 1u);
}

int _base64Decode(const unsigned char* input, unsigned int inputLength, unsigned char* output,
                  unsigned int* outputLength) {
    fillTables();

    uint32_t bits = 0;
    int charCount = 0;
    unsigned int written = 0;
    bool sawPadding = false;

    for (unsigned int i = 0; i < inputLength; ++i) {
        const unsigned char c = input[i];
        if (c == '=') {
            sawPadding = true;
            break;
        }
        if (!alphabet[c]) continue;
        bits += codes[c];
        ++charCount;
        if (charCount == 4) {
            output[written++] = static_cast<unsigned char>(bits >> 16);
            output[written++] = static_cast<unsigned char>((bits >> 8) & 0xff);
            output[written++] = static_cast<unsigned char>(bits & 0xff);
            bits = 0;
            charCount = 0;
        } else {
            bits <<= 6;
        }
    }

    if (sawPadding) {
        switch (charCount) {
            case 1:
                std::fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing\n");
                *outputLength = written;
                return 1;
            case 2:
                output[written++] = static_cast<unsigned char>(bits >> 10);
                break;
            case 3:
                output[written++] = static_cast<unsigned char>(bits >> 16);
                output[written++] = static_cast<unsigned char>((bits >> 8) & 0xff);
                break;
            default:
                break;
        }
    } else if (charCount > 0) {
        std::fprintf(stderr, "base64 encoding incomplete: at least %d bits truncated\n", (4 - charCount) * 6);
        *outputLength = written;
        return 1;
    }

    *outputLength = written;
    return 0;
}

unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    if (!out) return 0;
    *out = static_cast<unsigned char*>(std::malloc(vxBase64DecodeBufferLength(inLength)));
    if (!*out) return 0;
    if (!in) inLength = 0;

    unsigned int outLength = 0;
    if (_base64Decode(in, inLength, *out, &outLength) != 0) {
        std::printf("Base64Utils: error decoding\n");
        std::fflush(stdout);
        std::free(*out);
        *out = nullptr;
        outLength = 0;
    }
    return outLength;
}
