// Property lists: XML ones read with the XML parser, binary ones through
// libplist (copied into our own value tree); both written through libplist.
#include "vxPropertyList.h"

#include <cctype>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include <plist/plist.h>

#include "vxBase64Groups.h"
#include "vxBytes.h"
#include "vxFiles.h"
#include "vxNumbers.h"
#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"
#include "vxStrings.h"
#include "vxXML.h"

namespace vxp {

namespace {

// What a list takes once read: each value costs about this much in libplist's
// tree and in ours together, plus its text or data (held by both); the
// limits on it are in vxPlatformLimits.h.
constexpr uint64_t kBytesPerValue = 240;

uint64_t expansionLimit(size_t fileBytes) {
    const uint64_t proportional = uint64_t(fileBytes) * kMaxPlistExpansionPerFileByte;
    return std::min(kMaxPlistExpandedBytes, std::max(kMinPlistExpansionCapBytes, proportional));
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

thread_local uint64_t t_keyComparisons = 0;
thread_local uint64_t t_binaryCheckWork = 0;
// Dictionaries up to this many keys are searched in order.
constexpr size_t kLinearKeys = 8;

const std::string kEmptyString;
const std::vector<uint8_t> kEmptyData;
const std::vector<std::string> kNoKeys;

// ------------------------------------------------------------ checks before libplist
//
// libplist builds and frees its trees recursively and copies shared objects
// of binary lists once per reference: a deeply nested list overflows its
// stack, a small binary list whose objects refer to each other many times
// over grows without bound. Both are refused here before libplist sees them.

// The deepest nesting of <array> and <dict> elements of an XML list, and
// what its tree would take (*expandedBytes: every element a value, and the
// text twice over).
bool xmlNestingAcceptable(const char* p, size_t n, uint64_t* expandedBytes) {
    int depth = 0;
    *expandedBytes = uint64_t(n) * 2;
    size_t i = 0;
    auto startsWith = [&](size_t at, const char* text) {
        const size_t len = std::strlen(text);
        return at + len <= n && std::memcmp(p + at, text, len) == 0;
    };
    auto skipPast = [&](size_t from, const char* text) -> size_t {
        const size_t len = std::strlen(text);
        for (size_t k = from; k + len <= n; ++k)
            if (std::memcmp(p + k, text, len) == 0) return k + len;
        return n;
    };
    while (i < n) {
        if (p[i] != '<') {
            ++i;
            continue;
        }
        if (startsWith(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsWith(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (startsWith(i, "<?") || startsWith(i, "<!")) {
            i = skipPast(i + 2, ">");
        } else {
            const bool closing = i + 1 < n && p[i + 1] == '/';
            const size_t name = i + (closing ? 2 : 1);
            const size_t end = skipPast(name, ">");
            if (!closing) *expandedBytes += kBytesPerValue;
            const bool container = startsWith(name, "array") || startsWith(name, "dict");
            const bool selfClosing = end >= 2 && end <= n && p[end - 2] == '/';
            if (container && !selfClosing) {
                depth += closing ? -1 : 1;
                if (depth > kMaxPlistDepth) return false;
            }
            i = end;
        }
    }
    return true;
}

// Walks the object graph of a binary list: nesting depth, cycles and what
// the list's tree would take once every reference is expanded
// (*expandedBytes). Each object is read once, however many entries of the
// offset table name it and however many references lead to it, and the walk
// stops as soon as its running total passes `limit` (*expandedBytes is then
// that total, above the limit). False also for a structure too broken to
// walk (libplist would refuse it as well).
//
// The running total is an object's own bytes when it is first reached, and a
// whole copy of its tree for each further reference to it: it only grows,
// ends equal to the expanded size, and each reference followed adds at least
// kBytesPerValue to it. So the walk follows at most limit / kBytesPerValue
// references, and reads each key's text once, whatever the file holds.
bool binaryStructureAcceptable(const uint8_t* p, size_t n, uint64_t limit, uint64_t* expandedBytes) {
    *expandedBytes = 0;
    if (n < 8 + 32) return false;
    const uint8_t* trailer = p + n - 32;
    const size_t offsetSize = trailer[6];
    const size_t refSize = trailer[7];
    const uint64_t count = readBigEndian(trailer + 8, 8);
    const uint64_t top = readBigEndian(trailer + 16, 8);
    const uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return false;
    if (count == 0 || top >= count || count > n) return false;
    if (tableOffset < 8 || tableOffset > n - 32 || count * offsetSize > n - 32 - tableOffset) return false;
    const size_t objectsEnd = size_t(tableOffset);

    auto offsetOf = [&](uint64_t index) { return readBigEndian(p + tableOffset + index * offsetSize, offsetSize); };

    // The count in an object's marker at *at (or in the integer after it,
    // when the marker says 0xF); *at moves past both.
    auto readCount = [&](size_t* at, uint64_t* count) -> bool {
        const uint8_t marker = p[(*at)++];
        *count = marker & 0x0F;
        if (*count != 0x0F) return true;
        if (*at >= objectsEnd || (p[*at] >> 4) != 0x1) return false;
        const size_t bytes = size_t(1) << (p[*at] & 0x0F);
        ++*at;
        if (bytes > 8 || *at + bytes > objectsEnd) return false;
        *count = readBigEndian(p + *at, bytes);
        *at += bytes;
        return true;
    };

    // A dictionary key must be a string without NUL characters: libplist
    // hands keys out as C strings and aborts on one whose length differs.
    auto keyAcceptable = [&](uint64_t offset) -> bool {
        if (offset < 8 || offset >= objectsEnd) return false;
        size_t at = size_t(offset);
        const unsigned kind = p[at] >> 4;
        if (kind != 0x5 && kind != 0x6) return false;
        uint64_t length = 0;
        if (!readCount(&at, &length)) return false;
        const size_t unit = kind == 0x6 ? 2 : 1;
        if (length > (objectsEnd - at) / unit) return false;
        t_binaryCheckWork += length;
        for (uint64_t k = 0; k < length; ++k) {
            const uint8_t* c = p + at + k * unit;
            if (c[0] == 0 && (unit == 1 || c[1] == 0)) return false;
        }
        return true;
    };

    // What the walk knows of an object, told apart by its offset.
    enum : uint8_t { Open = 0, Done = 1 };
    enum : uint8_t { KeyUnchecked = 0, KeyGood = 1, KeyBad = 2 };
    struct Object {
        uint64_t size = 0;   // its expanded size, once done
        uint16_t depth = 0;  // its nesting depth, once done
        uint8_t state = Open;
        uint8_t key = KeyUnchecked;
    };
    std::vector<Object> objects;
    std::unordered_map<uint64_t, uint32_t> objectAt;  // offset -> its place in `objects`

    // An object being walked: where its references lie, how far the walk
    // has gone through them, and its size and depth so far.
    struct Frame {
        uint32_t object;
        unsigned kind;
        size_t refsAt;
        uint64_t keys;  // dictionaries: the first half of the references
        uint64_t refs;
        uint64_t next;
        uint64_t size;
        uint32_t deepestChild;
    };
    std::vector<Frame> stack;
    uint64_t total = 0;

    // Starts walking the object at `offset`: its own bytes (its text or data
    // held twice) join the total.
    auto open = [&](uint64_t offset, uint32_t object) -> bool {
        if (offset < 8 || offset >= objectsEnd) return false;
        size_t at = size_t(offset);
        const unsigned kind = p[at] >> 4;
        Frame f{object, kind, 0, 0, 0, 0, kBytesPerValue, 0};
        if (kind == 0x4 || kind == 0x5 || kind == 0x6) {
            // Data, ASCII text, UTF-16 text (up to three UTF-8 bytes a unit).
            uint64_t length = 0;
            if (!readCount(&at, &length) || length > n) return false;
            f.size += 2 * length * (kind == 0x6 ? 3 : 1);
        } else if (kind == 0xA || kind == 0xC || kind == 0xD) {
            uint64_t items = 0;
            if (!readCount(&at, &items)) return false;
            const uint64_t refs = kind == 0xD ? items * 2 : items;
            if (items > n || refs * refSize > objectsEnd - at) return false;
            f.refsAt = at;
            f.keys = kind == 0xD ? items : 0;
            f.refs = refs;
        }
        total += f.size;
        stack.push_back(f);
        return true;
    };

    const uint64_t topOffset = offsetOf(top);
    objects.emplace_back();
    objectAt.emplace(topOffset, 0);
    if (!open(topOffset, 0)) return false;
    while (!stack.empty()) {
        if (total > limit) {
            *expandedBytes = total;
            return true;
        }
        Frame& f = stack.back();
        if (f.next < f.refs) {
            const uint64_t r = f.next++;
            ++t_binaryCheckWork;
            const uint64_t child = readBigEndian(p + f.refsAt + r * refSize, refSize);
            if (child >= count) return false;
            const uint64_t offset = offsetOf(child);
            const auto seen = objectAt.try_emplace(offset, uint32_t(objects.size()));
            if (seen.second) objects.emplace_back();
            Object& o = objects[seen.first->second];
            if (r < f.keys) {
                if (o.key == KeyUnchecked) o.key = keyAcceptable(offset) ? KeyGood : KeyBad;
                if (o.key == KeyBad) return false;
            }
            if (!seen.second) {
                if (o.state == Open) return false;  // a cycle
                // Another copy of a tree already walked.
                f.size += o.size;
                f.deepestChild = std::max<uint32_t>(f.deepestChild, o.depth);
                total += o.size;
                continue;
            }
            if (stack.size() >= size_t(kMaxPlistDepth)) return false;
            if (!open(offset, seen.first->second)) return false;
            continue;
        }
        const Frame done = f;
        stack.pop_back();
        const uint32_t depth = done.deepestChild + 1;
        if (depth > uint32_t(kMaxPlistDepth)) return false;
        Object& o = objects[done.object];
        o.state = Done;
        o.depth = uint16_t(depth);
        o.size = done.size;
        if (stack.empty()) {
            *expandedBytes = done.size;
        } else {
            stack.back().size += done.size;
            stack.back().deepestChild = std::max(stack.back().deepestChild, depth);
        }
    }
    return true;
}

// ------------------------------------------------------------ XML -> tree
//
// XML lists are read with the XML parser (expat), in one pass and linear
// time, straight into the tree. The values are read as libplist reads them:
// integers in decimal or "0x" hexadecimal after white space, a magnitude
// past 64 bits held at the largest, negatives in two's complement; reals as
// C's strtod reads them; data as base64 whatever lies between its
// characters (an incomplete last group is dropped); dates as
// YYYY-MM-DDTHH:MM:SS (a fraction and the "Z" are ignored; a date in
// another form is 1 January 1970). A key without a value at the end of a
// dictionary is dropped, a key given twice keeps the last value, and a key
// outside a dictionary is a string. Anything else unexpected (an unknown
// element, an element inside a value, text between elements, two keys in a
// row, a value without a key, no value or more than one) makes the list
// malformed.

bool isWhiteSpaceOnly(const std::string& s) {
    for (char c : s)
        if (!vxIsSpace(c)) return false;
    return true;
}

size_t skipSpace(const std::string& s, size_t i = 0) {
    while (i < s.size() && vxIsSpace(s[i])) ++i;
    return i;
}

// *aboveRange: the text stands for a number above the largest int64.
int64_t xmlInteger(const std::string& text, bool* aboveRange) {
    *aboveRange = false;
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            break;
        if (magnitude > (UINT64_MAX - digit) / base) {
            magnitude = UINT64_MAX;
            break;
        }
        magnitude = magnitude * base + digit;
    }
    *aboveRange = !negative && magnitude > uint64_t(INT64_MAX);
    return int64_t(negative ? uint64_t(0) - magnitude : magnitude);
}

double xmlReal(const std::string& text) {
    // strtod in the C locale, whatever locale the program runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const char* start = text.c_str();
    return cLocale ? strtod_l(start, nullptr, cLocale) : std::strtod(start, nullptr);
}

std::vector<uint8_t> xmlData(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::vector<uint8_t> out(text.size() / 4 * 3 + 2);
    const Base64Stop stop = decodeBase64Groups(bytes, text.size(), out.data());
    size_t written = stop.written;
    // The group a "=" ends counts once it is whole: after three symbols the
    // "=" makes it so, after two it takes one more symbol or "=". Any other
    // unfinished group is dropped.
    bool whole = stop.pending == 3;
    for (size_t i = stop.next; stop.pending == 2 && !whole && i < text.size(); ++i)
        whole = bytes[i] == '=' || isBase64Symbol(bytes[i]);
    if (stop.atPadding && whole) written += decodeBase64PaddedGroup(stop, out.data() + written);
    out.resize(written);
    return out;
}

// Days from 1 January 1970 to the given day of the proleptic Gregorian
// calendar.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// Seconds since 1 January 2001.
double xmlDate(const std::string& text) {
    constexpr double kUnixEpochSince2001 = -978307200.0;
    size_t i = skipSpace(text);
    // Each field: its digits, then the character that must follow it.
    const struct {
        int digits;
        char then;
    } fields[] = {{4, '-'}, {2, '-'}, {2, 'T'}, {2, ':'}, {2, ':'}, {2, 0}};
    int64_t value[6];
    for (int f = 0; f < 6; ++f) {
        int64_t v = 0;
        int got = 0;
        if (f == 0 && i < text.size() && (text[i] == '-' || text[i] == '+')) return kUnixEpochSince2001;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && got < (f == 0 ? 9 : 2)) {
            v = v * 10 + (text[i++] - '0');
            ++got;
        }
        if (got == 0) return kUnixEpochSince2001;
        value[f] = v;
        if (fields[f].then) {
            if (i >= text.size() || text[i] != fields[f].then) return kUnixEpochSince2001;
            ++i;
        }
    }
    if (value[1] < 1 || value[1] > 12 || value[2] < 1 || value[2] > 31 || value[3] > 23 || value[4] > 59 ||
        value[5] > 61)
        return kUnixEpochSince2001;
    const int64_t days = daysFromCivil(value[0], unsigned(value[1]), unsigned(value[2]));
    return double(days * 86400 + value[3] * 3600 + value[4] * 60 + value[5]) + kUnixEpochSince2001;
}

class XMLListReader : public vxp::XMLParserDelegate {
public:
    std::unique_ptr<PlistValue> read(const char* data, size_t length, std::string* error) {
        vxp::XMLParser parser;
        parser.setDelegate(this);
        if (!parser.parse(data, length)) {
            setError(error, "malformed property list (" + parser.errorDescription() + ")");
            return nullptr;
        }
        if (!root_) {
            setError(error, "malformed property list (it holds no value)");
            return nullptr;
        }
        return std::move(root_);
    }

    void parserDidStartElement(vxp::XMLParser* parser, const std::string& name, const std::string&,
                               const std::string&, const vxp::XMLAttributes&) override {
        const Kind kind = kindOf(name);
        if (kind == Kind::Unknown) return fail(parser, "unknown element <" + name + ">");
        Frame* parent = stack_.empty() ? nullptr : &stack_.back();
        if (parent && !isContainer(parent->kind)) return fail(parser, "<" + name + "> inside a value");
        if (kind == Kind::Plist) {
            if (parent && parent->kind != Kind::Plist) return fail(parser, "<plist> inside a value");
        } else if (!parent || parent->kind == Kind::Plist) {
            if (root_) return fail(parser, "more than one value");
        } else if (parent->kind == Kind::Dict) {
            if (kind == Kind::Key && parent->hasKey) return fail(parser, "two keys in a row");
            if (kind != Kind::Key && !parent->hasKey) return fail(parser, "a dictionary value without a key");
        }
        if (stack_.size() > size_t(kMaxPlistDepth) + 1) return fail(parser, "property list nested too deeply");
        Frame frame;
        frame.kind = kind;
        if (kind == Kind::Dict) frame.value = PlistValue::dictionary();
        if (kind == Kind::Array) frame.value = PlistValue::array();
        stack_.push_back(std::move(frame));
    }

    void parserDidEndElement(vxp::XMLParser* parser, const std::string&, const std::string&,
                             const std::string&) override {
        if (stack_.empty()) return;
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        Frame* parent = stack_.empty() ? nullptr : &stack_.back();
        std::unique_ptr<PlistValue> value;
        switch (frame.kind) {
            case Kind::Plist: return;
            case Kind::Dict:
            case Kind::Array: value = std::move(frame.value); break;
            case Kind::Key:
                if (parent && parent->kind == Kind::Dict) {
                    parent->key = std::move(frame.text);
                    parent->hasKey = true;
                    return;
                }
                value = PlistValue::string(frame.text);
                break;
            case Kind::String: value = PlistValue::string(frame.text); break;
            case Kind::Integer: {
                bool above = false;
                const int64_t bits = xmlInteger(frame.text, &above);
                value = above ? PlistValue::integerAboveRange(bits) : PlistValue::integer(bits);
                break;
            }
            case Kind::Real: value = PlistValue::real(xmlReal(frame.text)); break;
            case Kind::True: value = PlistValue::boolean(true); break;
            case Kind::False: value = PlistValue::boolean(false); break;
            case Kind::Data: value = PlistValue::data(xmlData(frame.text)); break;
            case Kind::Date: value = PlistValue::date(xmlDate(frame.text)); break;
            case Kind::Unknown: return fail(parser, "unknown element");
        }
        if (!parent || parent->kind == Kind::Plist) {
            root_ = std::move(value);
        } else if (parent->kind == Kind::Dict) {
            parent->value->setObjectForKey(parent->key, std::move(value));
            parent->key.clear();
            parent->hasKey = false;
        } else {
            parent->value->append(std::move(value));
        }
    }

    void parserFoundCharacters(vxp::XMLParser* parser, const std::string& characters) override {
        if (stack_.empty()) return;
        Frame& top = stack_.back();
        if (isContainer(top.kind)) {
            if (!isWhiteSpaceOnly(characters)) fail(parser, "text between elements");
            return;
        }
        if (top.kind != Kind::True && top.kind != Kind::False) top.text += characters;
    }

private:
    enum class Kind { Unknown, Plist, Dict, Array, Key, String, Integer, Real, True, False, Data, Date };

    struct Frame {
        Kind kind = Kind::Unknown;
        std::unique_ptr<PlistValue> value;    // dictionaries and arrays
        std::string text;                     // the others
        std::string key;                      // a dictionary's key waiting for its value
        bool hasKey = false;
    };

    static Kind kindOf(const std::string& name) {
        static const struct {
            const char* name;
            Kind kind;
        } kinds[] = {{"plist", Kind::Plist},   {"dict", Kind::Dict},       {"array", Kind::Array},
                     {"key", Kind::Key},       {"string", Kind::String},   {"integer", Kind::Integer},
                     {"real", Kind::Real},     {"true", Kind::True},       {"false", Kind::False},
                     {"data", Kind::Data},     {"date", Kind::Date}};
        for (const auto& k : kinds)
            if (name == k.name) return k.kind;
        return Kind::Unknown;
    }
    static bool isContainer(Kind kind) { return kind == Kind::Plist || kind == Kind::Dict || kind == Kind::Array; }

    void fail(vxp::XMLParser* parser, const std::string& reason) {
        if (failed_) return;
        failed_ = true;
        parser->abortParsing(reason);
    }

    std::vector<Frame> stack_;
    std::unique_ptr<PlistValue> root_;
    bool failed_ = false;
};

// ------------------------------------------------------------ dates through libplist
//
// libplist keeps a date as a real number of seconds since 2001, but hands it
// out and takes it in only as 32-bit seconds (1933 to 2069), converting any
// other date with undefined behaviour. A date goes in and out of its tree
// through the one form that holds the real number whole: a binary list of
// that one date ("bplist00", the date's marker 0x33 and its eight bytes, an
// offset table of one entry and the trailer).

constexpr size_t kDateObjectAt = 8;
constexpr uint8_t kDateMarker = 0x33;

// The exact seconds of a date node.
bool dateOfNode(plist_t node, double* seconds) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    const bool ok = bytes && length >= kDateObjectAt + 9 && uint8_t(bytes[kDateObjectAt]) == kDateMarker;
    if (ok) {
        const uint64_t bits = readBigEndian(reinterpret_cast<const uint8_t*>(bytes) + kDateObjectAt + 1, 8);
        std::memcpy(seconds, &bits, sizeof bits);
    }
    if (bytes) plist_to_bin_free(bytes);
    return ok;
}

// A date node holding `seconds` exactly.
plist_t newDateNode(double seconds) {
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    uint8_t list[kDateObjectAt + 9 + 1 + 32] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', kDateMarker};
    for (int k = 0; k < 8; ++k) list[kDateObjectAt + 1 + k] = uint8_t(bits >> (56 - 8 * k));
    const size_t tableAt = kDateObjectAt + 9;
    list[tableAt] = uint8_t(kDateObjectAt);  // the one offset
    uint8_t* trailer = list + tableAt + 1;
    trailer[6] = 1;   // offset size
    trailer[7] = 1;   // reference size
    trailer[15] = 1;  // one object; the top is object 0
    trailer[31] = uint8_t(tableAt);
    plist_t node = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(list), uint32_t(sizeof list), &node);
    return node;
}

// The dates an XML list holds, read back as written: the years 1 to 9999 (an
// XML date is YYYY-MM-DDTHH:MM:SS in whole seconds; libplist writes other
// years with fewer or more digits, or not at all).
constexpr double kFirstXMLDate = -63113904000.0;  // 0001-01-01T00:00:00Z
constexpr double kLastXMLDate = 252423993599.0;   // 9999-12-31T23:59:59Z

bool dateWritable(double seconds, PlistFormat format) {
    return format == PlistFormat::Binary || (seconds >= kFirstXMLDate && seconds <= kLastXMLDate);
}

// ------------------------------------------------------------ libplist -> tree

std::unique_ptr<PlistValue> fromPlist(plist_t node, int depth, std::string* error) {
    if (!node) {
        setError(error, "missing value");
        return nullptr;
    }
    if (depth > kMaxPlistDepth) {
        setError(error, "property list nested too deeply");
        return nullptr;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return PlistValue::boolean(b != 0);
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return PlistValue::integer(int64_t(u));  // libplist keeps negatives in two's complement
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return PlistValue::integer(int64_t(u));
        }
        case PLIST_REAL: {
            double d = 0.0;
            plist_get_real_val(node, &d);
            return PlistValue::real(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return PlistValue::string(s ? std::string(s, size_t(length)) : std::string());
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* d = plist_get_data_ptr(node, &length);
            std::vector<uint8_t> bytes;
            if (d && length)
                bytes.assign(reinterpret_cast<const uint8_t*>(d), reinterpret_cast<const uint8_t*>(d) + length);
            return PlistValue::data(bytes);
        }
        case PLIST_DATE: {
            double seconds = 0.0;
            if (!dateOfNode(node, &seconds)) {
                setError(error, "unreadable property-list date");
                return nullptr;
            }
            return PlistValue::date(seconds);
        }
        case PLIST_ARRAY: {
            // Walked with an iterator: libplist finds an element by its index
            // by walking the list up to it.
            auto array = PlistValue::array();
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            if (!it) return array;
            const uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                plist_t element = nullptr;
                plist_array_next_item(node, it, &element);
                auto item = fromPlist(element, depth + 1, error);
                if (!item) {
                    std::free(it);
                    return nullptr;
                }
                array->append(std::move(item));
            }
            std::free(it);
            return array;
        }
        case PLIST_DICT: {
            auto dict = PlistValue::dictionary();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return dict;
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!value) {
                    std::free(key);
                    break;
                }
                auto item = key ? fromPlist(value, depth + 1, error) : nullptr;
                if (!item) {
                    if (!key) setError(error, "dictionary entry without a key");
                    std::free(key);
                    ok = false;
                    break;
                }
                dict->setObjectForKey(key, std::move(item));
                std::free(key);
            }
            std::free(it);
            return ok ? std::move(dict) : nullptr;
        }
        default:
            setError(error, "unsupported property-list value");
            return nullptr;
    }
}

// ------------------------------------------------------------ tree -> libplist

// What a list written in `format` holds of a string or a key, so that it
// reads back: valid UTF-8 in either (libplist turns text into UTF-16 for a
// binary list, and takes text only up to a NUL), and in XML only the
// characters XML 1.0 allows. Anything else becomes U+FFFD, and the text is
// counted in *replaced.
std::string writableText(const std::string& text, PlistFormat format, size_t* replaced) {
    bool (*allowed)(unsigned long) = format == PlistFormat::XML ? vxIsXMLCharacter : vxIsNotNul;
    std::string valid = vxValidText(text, allowed);
    if (valid != text) ++*replaced;
    return valid;
}

// What toPlist left out or changed of a tree.
struct WriteChanges {
    size_t droppedDates = 0;
    size_t replacedTexts = 0;
};

// A tree in libplist's form, for `format`. Dates that the format can't hold
// are left out of their array or dictionary and counted; null for a root
// that is such a date. Strings and keys are written as writableText has them.
plist_t toPlist(const PlistValue& v, PlistFormat format, WriteChanges* changes) {
    auto leftOut = [&](const PlistValue& item) {
        if (item.type() != PlistType::Date || dateWritable(item.dateValue(), format)) return false;
        ++changes->droppedDates;
        return true;
    };
    switch (v.type()) {
        case PlistType::String:
            return plist_new_string(writableText(v.stringValue(), format, &changes->replacedTexts).c_str());
        case PlistType::Integer:
            return plist_new_uint(uint64_t(v.integerValue()));
        case PlistType::Real:
            return plist_new_real(v.realValue());
        case PlistType::Boolean:
            return plist_new_bool(v.boolValue() ? 1 : 0);
        case PlistType::Data:
            return plist_new_data(reinterpret_cast<const char*>(v.dataValue().data()), v.dataValue().size());
        case PlistType::Date:
            return dateWritable(v.dateValue(), format) ? newDateNode(v.dateValue()) : nullptr;
        case PlistType::Array: {
            plist_t array = plist_new_array();
            for (size_t i = 0; i < v.count(); ++i) {
                const PlistValue& element = *v.objectAtIndex(i);
                if (leftOut(element)) continue;
                plist_t item = toPlist(element, format, changes);
                if (!item) {
                    plist_free(array);
                    return nullptr;
                }
                plist_array_append_item(array, item);
            }
            return array;
        }
        case PlistType::Dictionary: {
            plist_t dict = plist_new_dict();
            for (const auto& key : v.allKeys()) {
                const PlistValue& value = *v.objectForKey(key);
                if (leftOut(value)) continue;
                plist_t item = toPlist(value, format, changes);
                if (!item) {
                    plist_free(dict);
                    return nullptr;
                }
                plist_dict_set_item(dict, writableText(key, format, &changes->replacedTexts).c_str(), item);
            }
            return dict;
        }
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------ values

std::unique_ptr<PlistValue> PlistValue::string(const std::string& value) {
    auto v = std::make_unique<PlistValue>(PlistType::String);
    v->string_ = value;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::integer(int64_t value) {
    auto v = std::make_unique<PlistValue>(PlistType::Integer);
    v->integer_ = value;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::integerAboveRange(int64_t bits) {
    auto v = integer(bits);
    v->aboveRange_ = true;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::real(double value) {
    auto v = std::make_unique<PlistValue>(PlistType::Real);
    v->real_ = value;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::boolean(bool value) {
    auto v = std::make_unique<PlistValue>(PlistType::Boolean);
    v->boolean_ = value;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::data(const std::vector<uint8_t>& bytes) {
    auto v = std::make_unique<PlistValue>(PlistType::Data);
    v->data_ = bytes;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::date(double secondsSince2001) {
    auto v = std::make_unique<PlistValue>(PlistType::Date);
    v->real_ = secondsSince2001;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::array() { return std::make_unique<PlistValue>(PlistType::Array); }
std::unique_ptr<PlistValue> PlistValue::dictionary() { return std::make_unique<PlistValue>(PlistType::Dictionary); }

const std::string& PlistValue::stringValue() const { return type_ == PlistType::String ? string_ : kEmptyString; }
int64_t PlistValue::integerValue() const { return type_ == PlistType::Integer ? integer_ : 0; }
double PlistValue::realValue() const { return type_ == PlistType::Real ? real_ : 0.0; }
const std::vector<uint8_t>& PlistValue::dataValue() const { return type_ == PlistType::Data ? data_ : kEmptyData; }
double PlistValue::dateValue() const { return type_ == PlistType::Date ? real_ : 0.0; }

double PlistValue::doubleValue() const {
    switch (type_) {
        case PlistType::Integer:
            return aboveRange_ ? double(uint64_t(integer_)) : double(integer_);
        case PlistType::Real:
            return std::isfinite(real_) ? real_ : 0.0;
        case PlistType::Boolean:
            return boolean_ ? 1.0 : 0.0;
        case PlistType::String:
            return vxLeadingNumber(string_);
        default:
            return 0.0;
    }
}

float PlistValue::floatValue() const {
    const double d = doubleValue();
    if (d > double(FLT_MAX)) return FLT_MAX;
    if (d < -double(FLT_MAX)) return -FLT_MAX;
    return float(d);
}

int64_t PlistValue::longLongValue() const {
    switch (type_) {
        case PlistType::Integer:
            return aboveRange_ ? INT64_MAX : integer_;
        case PlistType::Real:
            return std::isfinite(real_) ? vxTruncateSaturated<int64_t>(real_) : 0;
        case PlistType::Boolean:
            return boolean_ ? 1 : 0;
        case PlistType::String:
            return vxLeadingInteger(string_);
        default:
            return 0;
    }
}

int PlistValue::intValue() const { return vxClampTo<int>(longLongValue()); }

bool PlistValue::boolValue() const {
    switch (type_) {
        case PlistType::Boolean:
            return boolean_;
        case PlistType::Integer:
            return integer_ != 0;
        case PlistType::Real:
            return real_ != 0.0 && !std::isnan(real_);
        case PlistType::String: {
            size_t i = 0;
            while (i < string_.size() && vxIsSpace(string_[i])) ++i;
            if (i < string_.size() && (string_[i] == '+' || string_[i] == '-')) ++i;
            while (i < string_.size() && string_[i] == '0') ++i;
            if (i >= string_.size()) return false;
            const char c = string_[i];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
        default:
            return false;
    }
}

size_t PlistValue::count() const {
    return (type_ == PlistType::Array || type_ == PlistType::Dictionary) ? items_.size() : 0;
}

const PlistValue* PlistValue::objectAtIndex(size_t index) const {
    if (type_ != PlistType::Array || index >= items_.size()) return nullptr;
    return items_[index].get();
}

bool PlistValue::KeyEqual::operator()(const std::string& a, const std::string& b) const {
    ++t_keyComparisons;
    return a == b;
}

size_t PlistValue::findKey(const std::string& key) const {
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? keys_.size() : it->second;
    }
    const KeyEqual equal;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (equal(keys_[i], key)) return i;
    return keys_.size();
}

const PlistValue* PlistValue::objectForKey(const std::string& key) const {
    if (type_ != PlistType::Dictionary) return nullptr;
    const size_t i = findKey(key);
    return i < keys_.size() ? items_[i].get() : nullptr;
}

const std::vector<std::string>& PlistValue::allKeys() const { return type_ == PlistType::Dictionary ? keys_ : kNoKeys; }

const PlistValue* PlistValue::dictionaryForKey(const std::string& key) const {
    const PlistValue* v = objectForKey(key);
    return v && v->isDictionary() ? v : nullptr;
}

const PlistValue* PlistValue::arrayForKey(const std::string& key) const {
    const PlistValue* v = objectForKey(key);
    return v && v->isArray() ? v : nullptr;
}

std::string PlistValue::stringForKey(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = objectForKey(key);
    return v && v->isString() ? v->string_ : fallback;
}

float PlistValue::floatForKey(const std::string& key, float fallback) const {
    const PlistValue* v = objectForKey(key);
    return v ? v->floatValue() : fallback;
}

int PlistValue::intForKey(const std::string& key, int fallback) const {
    const PlistValue* v = objectForKey(key);
    return v ? v->intValue() : fallback;
}

bool PlistValue::boolForKey(const std::string& key, bool fallback) const {
    const PlistValue* v = objectForKey(key);
    return v ? v->boolValue() : fallback;
}

void PlistValue::append(std::unique_ptr<PlistValue> value) {
    if (type_ != PlistType::Array || !value) return;
    items_.push_back(std::move(value));
}

void PlistValue::setObjectForKey(const std::string& key, std::unique_ptr<PlistValue> value) {
    if (type_ != PlistType::Dictionary || !value) return;
    const size_t i = findKey(key);
    if (i < keys_.size()) {
        items_[i] = std::move(value);
        return;
    }
    keys_.push_back(key);
    items_.push_back(std::move(value));
    if (index_) {
        index_->emplace(key, i);
    } else if (keys_.size() > kLinearKeys) {
        // Beyond a few keys a search costs more than a hash.
        index_ = std::make_unique<KeyIndex>();
        index_->reserve(keys_.size() * 2);
        for (size_t k = 0; k < keys_.size(); ++k) index_->emplace(keys_[k], k);
    }
}

std::unique_ptr<PlistValue> PlistValue::clone() const {
    auto v = std::make_unique<PlistValue>(type_);
    v->string_ = string_;
    v->integer_ = integer_;
    v->aboveRange_ = aboveRange_;
    v->real_ = real_;
    v->boolean_ = boolean_;
    v->data_ = data_;
    v->keys_ = keys_;
    if (index_) v->index_ = std::make_unique<KeyIndex>(*index_);
    for (const auto& item : items_) v->items_.push_back(item->clone());
    return v;
}

uint64_t plistKeyComparisons() { return t_keyComparisons; }
uint64_t plistBinaryCheckWork() { return t_binaryCheckWork; }

// ------------------------------------------------------------ files

std::unique_ptr<PlistValue> propertyListReadData(const void* data, size_t length, std::string* error) {
    if (!data || length == 0) {
        setError(error, "no property-list data");
        return nullptr;
    }
    if (length > kMaxPlistFileBytes) {
        setError(error, "property list too large");
        return nullptr;
    }
    const char* bytes = static_cast<const char*>(data);
    const bool binary = length >= 8 && std::memcmp(bytes, "bplist00", 8) == 0;
    const uint64_t limit = expansionLimit(length);
    uint64_t expanded = 0;
    if (binary ? !binaryStructureAcceptable(static_cast<const uint8_t*>(data), length, limit, &expanded)
               : !xmlNestingAcceptable(bytes, length, &expanded)) {
        setError(error, binary ? "malformed or too deeply nested property list" : "property list nested too deeply");
        return nullptr;
    }
    if (expanded > limit) {
        vxp::logf("vexel platform: property list of %zu bytes refused: read, it would take more than %llu MiB",
                  length, static_cast<unsigned long long>(limit >> 20));
        setError(error, "property list expands too far");
        return nullptr;
    }
    if (!binary) return XMLListReader().read(bytes, length, error);
    plist_t root = nullptr;
    plist_from_memory(static_cast<const char*>(data), uint32_t(length), &root);
    if (!root) {
        setError(error, "malformed property list");
        return nullptr;
    }
    auto tree = fromPlist(root, 0, error);
    plist_free(root);
    return tree;
}

std::unique_ptr<PlistValue> propertyListReadFile(const std::string& path, std::string* error) {
    vxp::FileBytes bytes;
    const vxp::FileReadStatus status = vxp::readWholeFile(path, kMaxPlistFileBytes, &bytes);
    if (status != vxp::FileReadStatus::Read) {
        setError(error, status == vxp::FileReadStatus::TooLarge ? "property list too large: " + path
                                                                 : vxp::fileReadFailure(status, path));
        return nullptr;
    }
    std::string reason;
    auto tree = propertyListReadData(bytes.data.get(), bytes.size, &reason);
    if (!tree) setError(error, reason + ": " + path);
    return tree;
}

bool propertyListEncode(const PlistValue& root, PlistFormat format, std::vector<uint8_t>* out, std::string* error) {
    if (!out) return false;
    out->clear();
    WriteChanges changes;
    plist_t node = toPlist(root, format, &changes);
    if (!node) {
        setError(error, "value can't be written as a property list");
        return false;
    }
    if (changes.droppedDates)
        vxp::logf("vexel platform: %zu date%s outside the years 1 to 9999 left out of an XML property list",
                  changes.droppedDates, changes.droppedDates == 1 ? "" : "s");
    if (changes.replacedTexts)
        vxp::logf(
            "vexel platform: %zu string%s or key%s with characters a property list can't hold written with "
            "U+FFFD in their place",
            changes.replacedTexts, changes.replacedTexts == 1 ? "" : "s", changes.replacedTexts == 1 ? "" : "s");
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Binary)
        plist_to_bin(node, &bytes, &length);
    else
        plist_to_xml(node, &bytes, &length);
    plist_free(node);
    if (!bytes) {
        setError(error, "property list could not be encoded");
        return false;
    }
    if (format == PlistFormat::Binary) {
        out->assign(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + length);
    } else {
        // A reader of XML turns a carriage return in text into a line feed;
        // as a character reference it stays what it was. libplist writes
        // none of its own, so each one is a string's or a key's.
        out->reserve(length);
        static const char kCarriageReturn[] = "&#13;";
        for (uint32_t i = 0; i < length; ++i) {
            if (bytes[i] == '\r')
                out->insert(out->end(), kCarriageReturn, kCarriageReturn + sizeof kCarriageReturn - 1);
            else
                out->push_back(uint8_t(bytes[i]));
        }
    }
    if (format == PlistFormat::Binary)
        plist_to_bin_free(bytes);
    else
        plist_to_xml_free(bytes);
    return true;
}

bool propertyListWriteFile(const PlistValue& root, const std::string& path, PlistFormat format, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!propertyListEncode(root, format, &bytes, error)) return false;
    return vxp::writeFileAtomically(path, bytes.data(), bytes.size(), vxp::AtomicWriteOptions::plainFile(), error);
}

}  // namespace vxp
