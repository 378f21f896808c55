// Shared pieces of the property-list tests: reading from text or bytes, and
// binary lists built object by object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vxPropertyList.h"

namespace plisttest {

using vxp::PlistValue;
using Bytes = std::vector<uint8_t>;

inline std::unique_ptr<PlistValue> read(const std::string& s, std::string* error = nullptr) {
    return vxp::propertyListReadData(s.data(), s.size(), error);
}
inline std::unique_ptr<PlistValue> read(const Bytes& b, std::string* error = nullptr) {
    return vxp::propertyListReadData(b.data(), b.size(), error);
}

// Binary lists built object by object: 4-byte references and offsets. The
// offset table names the objects in order, or, with `table`, object
// table[i] for index i (so that many indices can name one object).
inline Bytes bplistWithTable(const std::vector<Bytes>& objects, uint64_t top, const std::vector<uint32_t>& table) {
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint32_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(uint32_t(out.size()));
        out.insert(out.end(), o.begin(), o.end());
    }
    const uint64_t tableAt = out.size();
    auto put = [&](uint64_t v, int bytes) {
        for (int s = (bytes - 1) * 8; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    if (table.empty()) {
        for (uint32_t o : offsets) put(o, 4);
    } else {
        for (uint32_t t : table) put(offsets.at(t), 4);
    }
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    put(table.empty() ? objects.size() : table.size(), 8);
    put(top, 8);
    put(tableAt, 8);
    return out;
}
inline Bytes bplist(const std::vector<Bytes>& objects, uint64_t top) { return bplistWithTable(objects, top, {}); }

inline Bytes ref(uint32_t r) { return Bytes{uint8_t(r >> 24), uint8_t(r >> 16), uint8_t(r >> 8), uint8_t(r)}; }

// An object's marker with its count (in the marker, or in the integer after
// it).
inline Bytes marker(uint8_t kind, size_t count) {
    if (count < 15) return Bytes{uint8_t(kind << 4 | count)};
    Bytes m = {uint8_t(kind << 4 | 0xF), 0x12};  // a 4-byte integer follows
    Bytes c = ref(uint32_t(count));
    m.insert(m.end(), c.begin(), c.end());
    return m;
}

inline Bytes arrayOf(const std::vector<uint32_t>& refs) {
    Bytes o = marker(0xA, refs.size());
    for (uint32_t r : refs) {
        Bytes b = ref(r);
        o.insert(o.end(), b.begin(), b.end());
    }
    return o;
}

inline Bytes asciiString(const std::string& text) {
    Bytes o = marker(0x5, text.size());
    o.insert(o.end(), text.begin(), text.end());
    return o;
}

// A dictionary of `keys.size()` entries: the keys' references, then the
// values'.
inline Bytes dictOf(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& values) {
    Bytes o = marker(0xD, keys.size());
    for (const auto* refs : {&keys, &values}) {
        for (uint32_t r : *refs) {
            Bytes b = ref(r);
            o.insert(o.end(), b.begin(), b.end());
        }
    }
    return o;
}

// 0, 1, ... n - 1, each plus `first`.
inline std::vector<uint32_t> run(uint32_t n, uint32_t first = 0) {
    std::vector<uint32_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = first + i;
    return v;
}

}  // namespace plisttest
