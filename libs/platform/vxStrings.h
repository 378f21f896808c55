// The small tests and changes of text that file names and addresses need:
// lower case, a prefix, a suffix. Letters are the ASCII ones, as in the C
// locale, whatever the process locale is; other bytes (UTF-8 among them)
// stay as they are.
//
// Header only, and in the platform layer, so that every layer can share it
// (the web opener here as much as the engine's loaders above).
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
