// The small tests and changes of text that file names and addresses need:
// lower case, a prefix, a suffix. Letters are the ASCII ones, as in the C
// locale, whatever the process locale is; other bytes (UTF-8 among them)
// stay as they are. And text made valid: UTF-8 that a stored file can hold
// and read back, and text shown escaped in a log line.
//
// Header only, and in the platform layer, so that every layer can share it
// (the web opener and the property lists here as much as the engine's
// loaders and the program above).
#pragma once

#include <string>
#include <string_view>

// The text with A to Z turned into a to z.
inline std::string vxLowercase(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Whether the text begins with the prefix.
inline bool vxHasPrefix(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Whether the text ends with the suffix.
inline bool vxHasSuffix(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// ---- Text as UTF-8, and what XML 1.0 can hold.

// The code point of the well-formed UTF-8 sequence at s[*at], *at moving
// past it; or -1 for a byte that begins none, *at moving past that byte
// alone. Overlong forms, surrogates and code points past U+10FFFF are not
// well formed.
inline long vxDecodeUTF8(std::string_view s, size_t* at) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(*at);
    size_t length = 1;
    unsigned long cp = lead, least = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, cp = lead & 0x1f, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, cp = lead & 0x0f, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else if (lead >= 0x80) {
        length = 0;  // a continuation byte, or one no sequence begins with
    }
    bool formed = length > 0 && s.size() - *at >= length;
    for (size_t k = 1; formed && k < length; ++k) {
        const unsigned char c = byte(*at + k);
        formed = (c & 0xc0) == 0x80;
        cp = (cp << 6) | (c & 0x3f);
    }
    formed = formed && cp >= least && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
    if (!formed) {
        ++*at;
        return -1;
    }
    *at += length;
    return static_cast<long>(cp);
}

// The code point in UTF-8 at the end of `out`.
inline void vxAppendUTF8(std::string* out, unsigned long cp) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xc0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xe0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        *out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        *out += static_cast<char>(0xf0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        *out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Whether XML 1.0 holds the character in its text: tab, line feed,
// carriage return, and U+0020 up but for the surrogates, U+FFFE and U+FFFF.
inline bool vxIsXMLCharacter(unsigned long cp) {
    if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
    return cp != 0xfffe && cp != 0xffff && (cp < 0xd800 || cp > 0xdfff) && cp <= 0x10ffff;
}

// Any character but NUL.
inline bool vxIsNotNul(unsigned long cp) { return cp != 0; }

// What stands for a character that can't be kept: U+FFFD.
inline constexpr const char* kReplacementCharacter = "\xef\xbf\xbd";

// The text as valid UTF-8 of only the characters `allowed` takes: each byte
// that begins no well-formed UTF-8 sequence becomes U+FFFD (or, with
// `latin1Bytes`, the Latin-1 character of that byte, for text from a
// source that may be in that encoding), and each character `allowed`
// refuses becomes U+FFFD. Text that needs no change comes back as it was.
inline std::string vxValidText(std::string_view s, bool (*allowed)(unsigned long), bool latin1Bytes = false) {
    std::string out;
    out.reserve(s.size());
    for (size_t at = 0; at < s.size();) {
        const size_t from = at;
        const long cp = vxDecodeUTF8(s, &at);
        if (cp < 0 && latin1Bytes) {
            const unsigned long latin1 = static_cast<unsigned char>(s[from]);
            if (allowed(latin1)) {
                vxAppendUTF8(&out, latin1);
                continue;
            }
        }
        if (cp < 0 || !allowed(static_cast<unsigned long>(cp)))
            out += kReplacementCharacter;
        else
            out.append(s.substr(from, at - from));
    }
    return out;
}

// The text for a log line: printable ASCII as it is, a backslash doubled,
// and every other byte (control characters, and each byte of the others)
// as \xNN, so that no text can break or fake a line.
inline std::string vxPrintableText(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\\') {
            shown += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0x0f];
        }
    }
    return shown;
}
