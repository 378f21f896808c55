// The two halves of reading a property list that have files of their own,
// for vxPropertyList.cpp: the check of a binary list before libplist reads
// it (vxPlistBinaryCheck.cpp), and the XML side, its check and its reader
// into our tree (vxPlistXML.cpp).
//
// Each check refuses what would overflow a reader's stack or grow without
// bound before a reader sees it: libplist builds and frees its trees
// recursively and copies shared objects of binary lists once per reference,
// so a deeply nested list overflows its stack, and a small binary list whose
// objects refer to each other many times over grows without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vxPropertyList.h"

namespace vxp {

// What a list takes once read: each value costs about this much in libplist's
// tree and in ours together, plus its text or data (held by both); the
// limits on it are in vxPlatformLimits.h.
constexpr uint64_t kPlistBytesPerValue = 240;

inline void setPlistError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// ------------------------------------------------------------ binary lists

// Walks the object graph of a binary list: nesting depth, cycles and what
// the list's tree would take once every reference is expanded. Each object
// is read once, however many entries of the offset table name it and
// however many references lead to it, and the walk stops as soon as its
// running total passes the limit.
//
// The running total is an object's own bytes when it is first reached, and a
// whole copy of its tree for each further reference to it: it only grows,
// ends equal to the expanded size, and each reference followed adds at least
// kPlistBytesPerValue to it. So the walk follows at most
// limit / kPlistBytesPerValue references, and reads each key's text once,
// whatever the file holds.
class PlistBinaryCheck {
public:
    PlistBinaryCheck(const uint8_t* p, size_t n, uint64_t limit) : p_(p), n_(n), limit_(limit) {}

    // True for a list whose structure libplist can walk, with *expandedBytes
    // what its tree would take, or, when that passes the limit, the running
    // total at which the walk stopped (above the limit). False for a
    // structure too broken to walk (libplist would refuse it as well), a
    // cycle, nesting beyond kMaxPlistDepth, or a key libplist can't take.
    // A check is made once.
    bool acceptable(uint64_t* expandedBytes);

private:
    // What the walk knows of an object, told apart by its offset.
    enum : uint8_t { Open = 0, Done = 1 };
    enum : uint8_t { KeyUnchecked = 0, KeyGood = 1, KeyBad = 2 };
    struct Object {
        uint64_t size = 0;   // its expanded size, once done
        uint16_t depth = 0;  // its nesting depth, once done
        uint8_t state = Open;
        uint8_t key = KeyUnchecked;
    };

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

    // The trailer's sizes and places, checked against the file.
    bool readTrailer();
    // The offset of object `index`, from the offset table.
    uint64_t offsetOf(uint64_t index) const;
    // The count in an object's marker at *at (or in the integer after it,
    // when the marker says 0xF); *at moves past both.
    bool readCount(size_t* at, uint64_t* count) const;
    // A dictionary key must be a string without NUL characters: libplist
    // hands keys out as C strings and aborts on one whose length differs.
    bool keyAcceptable(uint64_t offset) const;
    // Starts walking the object at `offset`: its own bytes (its text or data
    // held twice) join the total.
    bool open(uint64_t offset, uint32_t object);
    // Follows the next reference of the object on top: an object not met
    // before is opened, one already walked adds a copy of its tree.
    bool followNext();
    // Ends the walk of the object on top, whose references are all
    // followed: its size and depth go to the object below it, or, for the
    // top object, to *expandedBytes.
    bool close(uint64_t* expandedBytes);

    const uint8_t* p_;
    size_t n_;
    uint64_t limit_;
    size_t offsetSize_ = 0;
    size_t refSize_ = 0;
    uint64_t count_ = 0;
    uint64_t top_ = 0;
    uint64_t tableOffset_ = 0;
    size_t objectsEnd_ = 0;

    std::vector<Object> objects_;
    std::unordered_map<uint64_t, uint32_t> objectAt_;  // offset -> its place in objects_
    std::vector<Frame> stack_;
    uint64_t total_ = 0;
};

// ------------------------------------------------------------ XML lists

// The deepest nesting of <array> and <dict> elements of an XML list, and
// what its tree would take (*expandedBytes: every element a value, and the
// text twice over).
bool xmlNestingAcceptable(const char* p, size_t n, uint64_t* expandedBytes);

// An XML list read into our tree, or null with a reason in `error`.
std::unique_ptr<PlistValue> readXMLPropertyList(const char* data, size_t length, std::string* error);

}  // namespace vxp
