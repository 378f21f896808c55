// XML property lists: the check of their nesting and size before they are
// read, and the reader that turns one into our tree.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "vxBase64Groups.h"
#include "vxNumbers.h"
#include "vxPlatformLimits.h"
#include "vxPlistReading.h"
#include "vxXML.h"

namespace vxp {

// ------------------------------------------------------------ the check before reading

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
            if (!closing) *expandedBytes += kPlistBytesPerValue;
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

namespace {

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
            setPlistError(error, "malformed property list (" + parser.errorDescription() + ")");
            return nullptr;
        }
        if (!root_) {
            setPlistError(error, "malformed property list (it holds no value)");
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

}  // namespace

std::unique_ptr<PlistValue> readXMLPropertyList(const char* data, size_t length, std::string* error) {
    return XMLListReader().read(data, length, error);
}

}  // namespace vxp
