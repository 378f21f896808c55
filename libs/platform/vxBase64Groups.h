// Base64 text decoded a group at a time: the standard alphabet (A to Z, a to
// z, 0 to 9, "+" and "/"), every four symbols three bytes, any byte outside
// the alphabet skipped, the first "=" ending the groups. The one decoder
// under the engine's base64Decode and the property lists' data values; what
// an unfinished last group means is each caller's own (the engine fails it
// with a line, a property list drops it), so the decoder says where it
// stopped and leaves the last group to them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vxp {

// Where the whole groups ended.
struct Base64Stop {
    size_t written = 0;       // the bytes of the whole groups
    int pending = 0;          // symbols read after the last whole group (0 to 3)
    uint8_t symbols[3] = {};  // their 6-bit values
    bool atPadding = false;   // ended at a "=" (else at the end of the text)
    size_t next = 0;          // the index just past that "=", or the text's length
};

// Whether the byte is one of the alphabet's 64 symbols.
bool isBase64Symbol(unsigned char c);

// Decodes the whole groups of `length` bytes of `text` into `out`, which
// holds at least length / 4 * 3 bytes.
Base64Stop decodeBase64Groups(const unsigned char* text, size_t length, unsigned char* out);

// The bytes of the group a "=" ended after 2 or 3 symbols (1 or 2 bytes),
// written at `out`; 0 for any other stop.
size_t decodeBase64PaddedGroup(const Base64Stop& stop, unsigned char* out);

}  // namespace vxp
