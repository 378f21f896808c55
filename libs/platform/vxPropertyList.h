// Property lists: XML property-list files (read with the XML parser, in
// linear time) and binary ones (read through libplist) turned into a small
// tree of values: dictionaries that keep their keys in file order (and find
// them by hashing, so reading and looking up stay linear in the size of a
// list), arrays, strings, integers, reals, booleans, data and dates. Lists
// can be written back as XML or binary.
//
// Numbers are read leniently through the accessors intValue, floatValue,
// doubleValue and boolValue: an integer, a real, a boolean or a string
// holding a number all give their number, anything else gives 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vxPlatformLimits.h"

namespace vxp {

enum class PlistType : int { String, Integer, Real, Boolean, Data, Date, Array, Dictionary };

enum class PlistFormat : int { XML = 0, Binary = 1 };

class PlistValue {
public:
    static std::unique_ptr<PlistValue> string(const std::string& value);
    static std::unique_ptr<PlistValue> integer(int64_t value);
    // An integer of a list written above the largest 64-bit signed one: its
    // low 64 bits as libplist keeps them (integerValue, in two's complement),
    // while the lenient numbers hold it at the largest.
    static std::unique_ptr<PlistValue> integerAboveRange(int64_t bits);
    static std::unique_ptr<PlistValue> real(double value);
    static std::unique_ptr<PlistValue> boolean(bool value);
    static std::unique_ptr<PlistValue> data(const std::vector<uint8_t>& bytes);
    // Seconds since 1 January 2001, 00:00 UTC (the property-list epoch).
    static std::unique_ptr<PlistValue> date(double secondsSince2001);
    static std::unique_ptr<PlistValue> array();
    static std::unique_ptr<PlistValue> dictionary();

    PlistType type() const { return type_; }
    bool isString() const { return type_ == PlistType::String; }
    bool isNumber() const { return type_ == PlistType::Integer || type_ == PlistType::Real; }
    bool isArray() const { return type_ == PlistType::Array; }
    bool isDictionary() const { return type_ == PlistType::Dictionary; }

    // Exact values: the stored value of that type, or "" / 0 / empty when the
    // value is of another type.
    const std::string& stringValue() const;
    int64_t integerValue() const;
    double realValue() const;
    const std::vector<uint8_t>& dataValue() const;
    double dateValue() const;

    // Lenient numbers. Strings are read as decimal text after leading white
    // space ("30.7" gives 30.7 and, as an int, 30; "12px" gives 12; "abc"
    // gives 0). Reals become ints by cutting off the fraction, clamped to the
    // int range; values that are not finite give 0. Booleans give 1 or 0.
    // An integer above the 64-bit range (integerAboveRange) is held at the
    // largest, as a real too large is.
    double doubleValue() const;
    float floatValue() const;
    int intValue() const;
    int64_t longLongValue() const;
    // True for the boolean true, a non-zero number, and a string starting
    // (after white space, a sign and zeros) with Y, y, T, t or a digit 1-9.
    bool boolValue() const;

    // Arrays and dictionaries: the number of elements (0 for other types).
    size_t count() const;
    // Arrays: the element at `index`, or null out of range / not an array.
    const PlistValue* objectAtIndex(size_t index) const;
    // Dictionaries: the value under `key`, or null.
    const PlistValue* objectForKey(const std::string& key) const;
    // Dictionaries: the keys in file (or insertion) order.
    const std::vector<std::string>& allKeys() const;

    // Dictionary helpers: the value under `key` when it has the wanted type.
    const PlistValue* dictionaryForKey(const std::string& key) const;
    const PlistValue* arrayForKey(const std::string& key) const;
    // The string under `key` (strings only), or `fallback`.
    std::string stringForKey(const std::string& key, const std::string& fallback = std::string()) const;
    // Lenient numbers under `key`; a missing key gives `fallback`.
    float floatForKey(const std::string& key, float fallback = 0.0f) const;
    int intForKey(const std::string& key, int fallback = 0) const;
    bool boolForKey(const std::string& key, bool fallback = false) const;

    // Building. Appending to a non-array or setting on a non-dictionary does
    // nothing. Setting an existing key replaces its value in place.
    void append(std::unique_ptr<PlistValue> value);
    void setObjectForKey(const std::string& key, std::unique_ptr<PlistValue> value);

    // A deep copy.
    std::unique_ptr<PlistValue> clone() const;

    explicit PlistValue(PlistType type) : type_(type) {}

private:
    // The position of `key` in keys_, or keys_.size() when it has none.
    size_t findKey(const std::string& key) const;

    // Key equality that counts its comparisons (plistKeyComparisons).
    struct KeyEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using KeyIndex = std::unordered_map<std::string, size_t, std::hash<std::string>, KeyEqual>;

    PlistType type_;
    std::string string_;
    int64_t integer_ = 0;
    bool aboveRange_ = false;  // integers: written above the signed 64-bit range
    double real_ = 0.0;  // reals, dates
    bool boolean_ = false;
    std::vector<uint8_t> data_;
    std::vector<std::unique_ptr<PlistValue>> items_;    // array elements, dictionary values
    std::vector<std::string> keys_;                     // dictionary keys, same order as items_
    // Dictionaries of more than a few keys find them by hashing: key ->
    // position in keys_ and items_.
    std::unique_ptr<KeyIndex> index_;
};

// Test seam: the key comparisons that the calling thread's dictionary
// lookups and insertions have made so far (work that must stay linear in the
// size of a list).
uint64_t plistKeyComparisons();

// Test seam: the references that the calling thread's checks of binary
// lists have followed and the key characters they have read, so far (work
// that must stay in proportion to the size of a list, however its objects
// refer to each other).
uint64_t plistBinaryCheckWork();

// Reads a property list (XML or binary, told by its content). A missing or
// unreadable file, malformed data or nesting beyond kMaxPlistDepth gives
// null and, with `error`, a reason.
std::unique_ptr<PlistValue> propertyListReadFile(const std::string& path, std::string* error = nullptr);
std::unique_ptr<PlistValue> propertyListReadData(const void* data, size_t length, std::string* error = nullptr);

// Writes a property list. Binary lists keep dates exactly, XML lists to the
// whole second and only within the years 1 to 9999: a date outside them is
// left out of its array or dictionary, with one log line, so that no stored
// date stops a list from being written (a root that is such a date can't be).
// Strings and keys are written as text that reads back: in either form,
// bytes that are no UTF-8 and NUL become U+FFFD, and in XML so does every
// character XML 1.0 can't hold (the control characters but tab, line feed
// and carriage return; U+FFFE, U+FFFF), with one log line for the list; a
// carriage return is written as a reference, so that it reads back as one.
bool propertyListEncode(const PlistValue& root, PlistFormat format, std::vector<uint8_t>* out,
                        std::string* error = nullptr);
bool propertyListWriteFile(const PlistValue& root, const std::string& path, PlistFormat format,
                           std::string* error = nullptr);

}  // namespace vxp
