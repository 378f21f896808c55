// The base64 group decoder (see vxBase64Groups.h).
#include "vxBase64Groups.h"

#include <array>

namespace vxp {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNoSymbol = 0xFF;

// Every byte's 6-bit value, or kNoSymbol. Made once, at compile time, so
// decoders on several threads share it without writing it.
constexpr std::array<uint8_t, 256> symbolValues() {
    std::array<uint8_t, 256> values{};
    for (auto& v : values) v = kNoSymbol;
    // The loop stops at 64, so the string's closing NUL at index 64 gets no value and a zero byte
    // in the text is skipped like any other stranger.
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return values;
}
constexpr std::array<uint8_t, 256> kValues = symbolValues();

}  // namespace

bool isBase64Symbol(unsigned char c) { return kValues[c] != kNoSymbol; }

Base64Stop decodeBase64Groups(const unsigned char* text, size_t length, unsigned char* out) {
    Base64Stop stop;
    uint32_t bits = 0;
    size_t i = 0;
    for (; i < length; ++i) {
        const unsigned char c = text[i];
        if (c == '=') {
            stop.atPadding = true;
            ++i;
            break;
        }
        const uint8_t v = kValues[c];
        if (v == kNoSymbol) continue;
        // Four symbols fill the low 24 bits: "TWFu" gives 19, 22, 5, 46, which make 0x4D616E,
        // written from the top byte down as "Man".
        bits = bits << 6 | v;
        // The first three values are also kept apart, so a group cut short can still be finished
        // from the result by decodeBase64PaddedGroup.
        if (stop.pending < 3) {
            stop.symbols[stop.pending++] = v;
            continue;
        }
        out[stop.written++] = static_cast<unsigned char>(bits >> 16);
        out[stop.written++] = static_cast<unsigned char>(bits >> 8);
        out[stop.written++] = static_cast<unsigned char>(bits);
        bits = 0;
        stop.pending = 0;
    }
    stop.next = i;
    return stop;
}

size_t decodeBase64PaddedGroup(const Base64Stop& stop, unsigned char* out) {
    // A single symbol carries only 6 bits, too few for a byte.
    if (!stop.atPadding || stop.pending < 2) return 0;
    const uint8_t* s = stop.symbols;
    // "TWE=" leaves 19, 22, 4: 76 | 1 is 77 ("M"), then 6 << 4 | 1 is 97 ("a").
    out[0] = static_cast<unsigned char>(s[0] << 2 | s[1] >> 4);
    if (stop.pending == 2) return 1;
    out[1] = static_cast<unsigned char>((s[1] & 15) << 4 | s[2] >> 2);
    return 2;
}

}  // namespace vxp
