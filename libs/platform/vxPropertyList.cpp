// Property lists: our value tree, and reading and writing files. XML lists
// are read with the XML parser (vxPlistXML.cpp), binary ones through
// libplist once their structure has passed its check (vxPlistBinaryCheck.cpp),
// and both are written through libplist.
#include "vxPropertyList.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include <plist/plist.h>

#include "vxBytes.h"
#include "vxFiles.h"
#include "vxNumbers.h"
#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"
#include "vxPlistReading.h"
#include "vxStrings.h"

namespace vxp {

namespace {

// The cap on how far a list of this many bytes may expand. It grows with the file, but the floor
// lets a tiny list through and the ceiling, applied last, wins over both. The product is taken in
// 64 bits so that it can't wrap where size_t has 32.
uint64_t expansionLimit(size_t fileBytes) {
    const uint64_t proportional = uint64_t(fileBytes) * kMaxPlistExpansionPerFileByte;
    return std::min(kMaxPlistExpandedBytes, std::max(kMinPlistExpansionCapBytes, proportional));
}

// Raised by KeyEqual on whichever thread does the comparing, so it needs no lock, and a thread
// reads only its own count.
thread_local uint64_t t_keyComparisons = 0;
// Dictionaries up to this many keys are searched in order.
constexpr size_t kLinearKeys = 8;

// The accessors return these by reference when a value is of another type. They live at namespace
// scope so that such a reference doesn't point at a dead temporary.
const std::string kEmptyString;
const std::vector<uint8_t> kEmptyData;
const std::vector<std::string> kNoKeys;

// ------------------------------------------------------------ dates through libplist
//
// libplist keeps a date as a real number of seconds since 2001, but hands it
// out and takes it in only as 32-bit seconds (1933 to 2069), converting any
// other date with undefined behaviour. A date goes in and out of its tree
// through the one form that holds the real number whole: a binary list of
// that one date ("bplist00", the date's marker 0x33 and its eight bytes, an
// offset table of one entry and the trailer).

constexpr size_t kDateObjectAt = 8;
// In a binary list the high half of a marker is the type (3, a date) and the low half the power of
// two of its size: 2^3 = 8 bytes.
constexpr uint8_t kDateMarker = 0x33;

// The exact seconds of a date node.
bool dateOfNode(plist_t node, double* seconds) {
    // Encodes the node as a list of its own, in which the date is the first object, right behind
    // the eight-byte header. On failure *seconds is left untouched.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    // The marker is at byte 8 and the double at bytes 9 to 16, so fewer than 17 bytes can't hold a
    // date. A null buffer from a failed encoding fails here too.
    const bool ok = bytes && length >= kDateObjectAt + 9 && uint8_t(bytes[kDateObjectAt]) == kDateMarker;
    if (ok) {
        // The file holds the double's bits with the highest byte first. They are put together as
        // an integer and then copied, since reading them through a cast pointer would break the
        // aliasing rules.
        const uint64_t bits = readBigEndian(reinterpret_cast<const uint8_t*>(bytes) + kDateObjectAt + 1, 8);
        std::memcpy(seconds, &bits, sizeof bits);
    }
    if (bytes) plist_to_bin_free(bytes);
    return ok;
}

// A date node holding `seconds` exactly.
plist_t newDateNode(double seconds) {
    // Builds the smallest binary list there is and has libplist parse it: 8 header bytes, 9 for
    // the date, 1 for the offset table and 32 for the trailer, 50 in all. The caller owns the
    // node, which is null if libplist refuses the bytes.
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    uint8_t list[kDateObjectAt + 9 + 1 + 32] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', kDateMarker};
    // The highest byte goes first: k = 0 shifts by 56, k = 7 by 0.
    for (int k = 0; k < 8; ++k) list[kDateObjectAt + 1 + k] = uint8_t(bits >> (56 - 8 * k));
    const size_t tableAt = kDateObjectAt + 9;
    list[tableAt] = uint8_t(kDateObjectAt);  // the one offset
    uint8_t* trailer = list + tableAt + 1;
    // The trailer's numbers of eight bytes are big-endian, so setting the last byte of each is
    // enough for small values. The bytes not set stay zero from the array's initializer, which
    // also makes object 0 the top one.
    trailer[6] = 1;   // offset size
    trailer[7] = 1;   // reference size
    trailer[15] = 1;  // one object; the top is object 0
    // Where the offset table starts: 8 + 9 = 17, which fits in one byte.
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

// Both ends are included. NaN fails both comparisons, so XML never takes it, and neither does it
// take a fraction past the last second, such as 252423993599.5. A binary list takes any double.
bool dateWritable(double seconds, PlistFormat format) {
    return format == PlistFormat::Binary || (seconds >= kFirstXMLDate && seconds <= kLastXMLDate);
}

// ------------------------------------------------------------ libplist -> tree

std::unique_ptr<PlistValue> fromPlist(plist_t node, int depth, std::string* error) {
    // Copies a node and all below it into our own tree. The node stays the caller's, and nothing
    // in the result points into it. Null means failure, and one bad value anywhere fails the whole
    // list.
    if (!node) {
        setPlistError(error, "missing value");
        return nullptr;
    }
    // The root is at depth 0, so a value at depth kMaxPlistDepth is still read and one below it
    // isn't. This bounds the recursion, and with it the stack.
    if (depth > kMaxPlistDepth) {
        setPlistError(error, "property list nested too deeply");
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
        // A UID becomes a plain integer. The tree has no type for it, so toPlist would write it
        // back as an integer.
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
        // The length libplist gives is used, not a search for the terminator. A null pointer reads
        // as the empty string.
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
                setPlistError(error, "unreadable property-list date");
                return nullptr;
            }
            return PlistValue::date(seconds);
        }
        case PLIST_ARRAY: {
            // Walked with an iterator: libplist finds an element by its index
            // by walking the list up to it.
            auto array = PlistValue::array();
            // libplist allocates the iterator and leaves it to the caller, so every way out below
            // has to free it. Without an iterator the array is returned empty.
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            if (!it) return array;
            const uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                plist_t element = nullptr;
                plist_array_next_item(node, it, &element);
                auto item = fromPlist(element, depth + 1, error);
                // The recursive call has already set the error, so only the iterator is left to
                // release. The elements read so far go with `array`.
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
            // The end of the dictionary shows as a null value. The key is a copy that belongs to
            // this loop and is freed on each path, whether the entry is stored, fails or ends the
            // walk.
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!value) {
                    std::free(key);
                    break;
                }
                // Null here has two causes: the entry has no key, and the error is set below, or
                // its value could not be read, and the recursive call has set it.
                auto item = key ? fromPlist(value, depth + 1, error) : nullptr;
                if (!item) {
                    if (!key) setPlistError(error, "dictionary entry without a key");
                    std::free(key);
                    ok = false;
                    break;
                }
                // A key that comes twice keeps its first position and takes the last value, as
                // setObjectForKey replaces in place.
                dict->setObjectForKey(key, std::move(item));
                std::free(key);
            }
            std::free(it);
            // The loop leaves by break even on failure, so that the iterator is freed in one place
            // before the result is decided.
            return ok ? std::move(dict) : nullptr;
        }
        default:
            setPlistError(error, "unsupported property-list value");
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
    // Counts texts, not characters: a string with five characters replaced adds one.
    if (valid != text) ++*replaced;
    return valid;
}

// What toPlist left out or changed of a tree.
struct WriteChanges {
    // Counted over the whole tree, since the recursion hands the same object down. It stays 0 for
    // a binary list, which takes any date.
    size_t droppedDates = 0;
    size_t replacedTexts = 0;
};

// A tree in libplist's form, for `format`. Dates that the format can't hold
// are left out of their array or dictionary and counted; null for a root
// that is such a date. Strings and keys are written as writableText has them.
plist_t toPlist(const PlistValue& v, PlistFormat format, WriteChanges* changes) {
    // Asked of each child before it is converted, so that a date the format can't hold is skipped
    // and not taken for a failure. The root has no container to be left out of and is dealt with
    // in the switch.
    auto leftOut = [&](const PlistValue& item) {
        if (item.type() != PlistType::Date || dateWritable(item.dateValue(), format)) return false;
        ++changes->droppedDates;
        return true;
    };
    switch (v.type()) {
        case PlistType::String:
            // c_str() ends at the first NUL, but writableText has replaced any NUL by now, so no
            // text is cut short.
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
            // Children have passed leftOut by now, so only a root date can be refused here, and
            // that makes the whole encoding fail.
            return dateWritable(v.dateValue(), format) ? newDateNode(v.dateValue()) : nullptr;
        case PlistType::Array: {
            plist_t array = plist_new_array();
            for (size_t i = 0; i < v.count(); ++i) {
                // The index is below count(), so the pointer is never null.
                const PlistValue& element = *v.objectAtIndex(i);
                if (leftOut(element)) continue;
                plist_t item = toPlist(element, format, changes);
                // Freeing the array frees the items already appended to it, as each became the
                // array's own.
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
            // Entries are written in the order of allKeys(), the order in which the keys were
            // first set.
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
// Holds an unsigned number from 2^63 up by its bits, with a flag that says so. For 2^63 the stored
// integer is INT64_MIN: integerValue() returns that, doubleValue() gives 9223372036854775808.0 and
// longLongValue() gives INT64_MAX.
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
// A date shares its field with a real number. Only the type tells them apart, so realValue() of a
// date is 0 and so is dateValue() of a real.
std::unique_ptr<PlistValue> PlistValue::date(double secondsSince2001) {
    auto v = std::make_unique<PlistValue>(PlistType::Date);
    v->real_ = secondsSince2001;
    return v;
}
std::unique_ptr<PlistValue> PlistValue::array() { return std::make_unique<PlistValue>(PlistType::Array); }
std::unique_ptr<PlistValue> PlistValue::dictionary() { return std::make_unique<PlistValue>(PlistType::Dictionary); }

// The accessors from here to dateValue() don't convert: another type gives the empty value or
// zero. doubleValue() and those after it do convert.
const std::string& PlistValue::stringValue() const { return type_ == PlistType::String ? string_ : kEmptyString; }
int64_t PlistValue::integerValue() const { return type_ == PlistType::Integer ? integer_ : 0; }
double PlistValue::realValue() const { return type_ == PlistType::Real ? real_ : 0.0; }
const std::vector<uint8_t>& PlistValue::dataValue() const { return type_ == PlistType::Data ? data_ : kEmptyData; }
double PlistValue::dateValue() const { return type_ == PlistType::Date ? real_ : 0.0; }

// Dates, data, arrays and dictionaries have no number and give 0, as do infinities and NaN held as
// a real.
double PlistValue::doubleValue() const {
    switch (type_) {
        case PlistType::Integer:
            // The bits are read as unsigned when the flag is set; as signed they would come out
            // negative.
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

// Clamps before narrowing, because converting a double beyond float's range is undefined: 1e300
// becomes FLT_MAX and -1e300 becomes -FLT_MAX.
float PlistValue::floatValue() const {
    const double d = doubleValue();
    if (d > double(FLT_MAX)) return FLT_MAX;
    if (d < -double(FLT_MAX)) return -FLT_MAX;
    return float(d);
}

// Doesn't go through doubleValue(), since a double holds whole numbers exactly only up to 2^53 and
// larger integers would lose their last digits.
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

// Goes through the 64-bit value, so an integer flagged as above range arrives as INT64_MAX and not
// as a negative number.
int PlistValue::intValue() const { return vxClampTo<int>(longLongValue()); }

bool PlistValue::boolValue() const {
    switch (type_) {
        case PlistType::Boolean:
            return boolean_;
        case PlistType::Integer:
            return integer_ != 0;
        case PlistType::Real:
            // NaN compares unequal to zero, so it has to be ruled out by name. Infinity counts as
            // true.
            return real_ != 0.0 && !std::isnan(real_);
        // Skips white space, one sign and leading zeros, then judges by a single character: Y, T
        // (either case) or a digit from 1 to 9 is true. " +007" stops at 7 and is true; "-0" runs
        // out and is false; "0.5" stops at the point and is false.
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

// For a dictionary this is the number of entries, as items_ holds one value for each key.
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

// Returns the key's position, or keys_.size() when it is absent. That is also the position a new
// key will take, which setObjectForKey relies on.
size_t PlistValue::findKey(const std::string& key) const {
    // The index exists only once a dictionary has grown past kLinearKeys; smaller ones are
    // searched in order below.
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
    // keys_ and items_ run in parallel: the value of keys_[i] is items_[i]. The dictionary keeps
    // ownership, so the pointer holds only until that entry is replaced or the dictionary goes.
    return i < keys_.size() ? items_[i].get() : nullptr;
}

const std::vector<std::string>& PlistValue::allKeys() const { return type_ == PlistType::Dictionary ? keys_ : kNoKeys; }

// Null for a missing key and for a value of another type alike, so a caller has one case to check.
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
    // Nothing is converted to text: a number under this key gives the fallback.
    return v && v->isString() ? v->string_ : fallback;
}

float PlistValue::floatForKey(const std::string& key, float fallback) const {
    const PlistValue* v = objectForKey(key);
    // The fallback stands only for a missing key. A value that is there but isn't a number, such
    // as an array, gives 0; intForKey and boolForKey work the same way.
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
    // A null value is refused, so items_ never holds one and clone() can follow each pointer
    // unchecked.
    if (type_ != PlistType::Array || !value) return;
    items_.push_back(std::move(value));
}

void PlistValue::setObjectForKey(const std::string& key, std::unique_ptr<PlistValue> value) {
    if (type_ != PlistType::Dictionary || !value) return;
    const size_t i = findKey(key);
    if (i < keys_.size()) {
        // Keys and positions don't change, so the index needs no update.
        items_[i] = std::move(value);
        return;
    }
    keys_.push_back(key);
    items_.push_back(std::move(value));
    if (index_) {
        // `i` was the size of keys_ before the push, so it is the new key's position.
        index_->emplace(key, i);
    } else if (keys_.size() > kLinearKeys) {
        // Beyond a few keys a search costs more than a hash.
        index_ = std::make_unique<KeyIndex>();
        // Reached first with the ninth key: room for 18 is reserved, so the next few keys cause no
        // rehash, and all nine are entered, the new one included.
        index_->reserve(keys_.size() * 2);
        for (size_t k = 0; k < keys_.size(); ++k) index_->emplace(keys_[k], k);
    }
}

// A deep copy that shares nothing with this tree. The index can be copied as it is, because it
// holds positions and the keys are copied in the same order.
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

// ------------------------------------------------------------ files

std::unique_ptr<PlistValue> propertyListReadData(const void* data, size_t length, std::string* error) {
    // Cheap checks come first, then a scan of the structure, and only then a parser. The tree is
    // therefore built only for input whose depth and expanded size have been found acceptable.
    if (!data || length == 0) {
        setPlistError(error, "no property-list data");
        return nullptr;
    }
    if (length > kMaxPlistFileBytes) {
        setPlistError(error, "property list too large");
        return nullptr;
    }
    const char* bytes = static_cast<const char*>(data);
    // The length is tested first so that memcmp doesn't read past a shorter buffer. Whatever lacks
    // the header is taken for XML.
    const bool binary = length >= 8 && std::memcmp(bytes, "bplist00", 8) == 0;
    const uint64_t limit = expansionLimit(length);
    uint64_t expanded = 0;
    // Only one of the two checks runs, and either one reports the expected size in `expanded`. The
    // binary check has to come before plist_from_memory, which follows the offsets found in the
    // data.
    if (binary ? !PlistBinaryCheck(static_cast<const uint8_t*>(data), length, limit).acceptable(&expanded)
               : !xmlNestingAcceptable(bytes, length, &expanded)) {
        setPlistError(error,
                      binary ? "malformed or too deeply nested property list" : "property list nested too deeply");
        return nullptr;
    }
    if (expanded > limit) {
        // Shifting by 20 turns bytes into whole MiB, rounded down.
        vxp::logf("vexel platform: property list of %zu bytes refused: read, it would take more than %llu MiB",
                  length, static_cast<unsigned long long>(limit >> 20));
        setPlistError(error, "property list expands too far");
        return nullptr;
    }
    if (!binary) return readXMLPropertyList(bytes, length, error);
    plist_t root = nullptr;
    plist_from_memory(static_cast<const char*>(data), uint32_t(length), &root);
    if (!root) {
        setPlistError(error, "malformed property list");
        return nullptr;
    }
    auto tree = fromPlist(root, 0, error);
    // The tree holds copies, so libplist's nodes can go whether or not the conversion succeeded.
    plist_free(root);
    return tree;
}

std::unique_ptr<PlistValue> propertyListReadFile(const std::string& path, std::string* error) {
    vxp::FileBytes bytes;
    const vxp::FileReadStatus status = vxp::readWholeFile(path, kMaxPlistFileBytes, &bytes);
    if (status != vxp::FileReadStatus::Read) {
        // Too large gets the same wording as in propertyListReadData; other failures are worded by
        // fileReadFailure.
        setPlistError(error, status == vxp::FileReadStatus::TooLarge ? "property list too large: " + path
                                                                 : vxp::fileReadFailure(status, path));
        return nullptr;
    }
    // The reason is caught in a string of its own so that the path can follow it, as in "malformed
    // property list: " and then the path.
    std::string reason;
    auto tree = propertyListReadData(bytes.data.get(), bytes.size, &reason);
    if (!tree) setPlistError(error, reason + ": " + path);
    return tree;
}

bool propertyListEncode(const PlistValue& root, PlistFormat format, std::vector<uint8_t>* out, std::string* error) {
    if (!out) return false;
    // Cleared before anything can fail, so a caller never finds old bytes after a false return.
    out->clear();
    WriteChanges changes;
    plist_t node = toPlist(root, format, &changes);
    if (!node) {
        setPlistError(error, "value can't be written as a property list");
        return false;
    }
    // Dates left out and texts changed are logged, but the call still succeeds: the rest of the
    // list is written.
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
    // The encoded bytes are a separate buffer, so the tree can be freed before they are looked at.
    plist_free(node);
    if (!bytes) {
        setPlistError(error, "property list could not be encoded");
        return false;
    }
    if (format == PlistFormat::Binary) {
        out->assign(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + length);
    } else {
        // A reader of XML turns a carriage return in text into a line feed;
        // as a character reference it stays what it was. libplist writes
        // none of its own, so each one is a string's or a key's.
        out->reserve(length);
        // sizeof counts the terminating NUL, hence the 1 taken off where it is inserted. Each
        // carriage return becomes five characters, so "a\rb" grows from 3 bytes to 7 and the
        // reserved length is only a lower bound.
        static const char kCarriageReturn[] = "&#13;";
        for (uint32_t i = 0; i < length; ++i) {
            if (bytes[i] == '\r')
                out->insert(out->end(), kCarriageReturn, kCarriageReturn + sizeof kCarriageReturn - 1);
            else
                out->push_back(uint8_t(bytes[i]));
        }
    }
    // Each buffer goes back to the release function that matches the call that made it.
    if (format == PlistFormat::Binary)
        plist_to_bin_free(bytes);
    else
        plist_to_xml_free(bytes);
    return true;
}

bool propertyListWriteFile(const PlistValue& root, const std::string& path, PlistFormat format, std::string* error) {
    std::vector<uint8_t> bytes;
    // The whole list is encoded in memory before the path is touched, so a tree that can't be
    // written leaves an existing file as it was.
    if (!propertyListEncode(root, format, &bytes, error)) return false;
    return vxp::writeFileAtomically(path, bytes.data(), bytes.size(), vxp::AtomicWriteOptions::plainFile(), error);
}

}  // namespace vxp
