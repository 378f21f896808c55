// The check of a binary property list before libplist reads it: the walk of
// its object graph, each object read once.
#include <algorithm>

#include "vxBytes.h"
#include "vxPlatformLimits.h"
#include "vxPlistReading.h"

namespace vxp {

namespace {

// The references followed and key characters read by the calling thread's
// checks (plistBinaryCheckWork).
thread_local uint64_t t_binaryCheckWork = 0;

}  // namespace

uint64_t plistBinaryCheckWork() { return t_binaryCheckWork; }

bool PlistBinaryCheck::acceptable(uint64_t* expandedBytes) {
    *expandedBytes = 0;
    // This has to come first: offsetOf, open and readCount all rely on the sizes and bounds it
    // sets.
    if (!readTrailer()) return false;
    const uint64_t topOffset = offsetOf(top_);
    objects_.emplace_back();
    // The top object takes place 0 in objects_ before it is opened, so a reference leading back to
    // it finds it Open and counts as a cycle.
    objectAt_.emplace(topOffset, 0);
    if (!open(topOffset, 0)) return false;
    while (!stack_.empty()) {
        if (total_ > limit_) {
            *expandedBytes = total_;
            return true;
        }
        const bool referencesLeft = stack_.back().next < stack_.back().refs;
        if (!(referencesLeft ? followNext() : close(expandedBytes))) return false;
    }
    return true;
}

bool PlistBinaryCheck::readTrailer() {
    if (n_ < 8 + 32) return false;
    const uint8_t* trailer = p_ + n_ - 32;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    count_ = readBigEndian(trailer + 8, 8);
    top_ = readBigEndian(trailer + 16, 8);
    tableOffset_ = readBigEndian(trailer + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
    // With count_ no larger than the file, count_ * offsetSize_ on the next line is at most eight
    // times n_ and can't wrap.
    if (count_ == 0 || top_ >= count_ || count_ > n_) return false;
    // The order matters: tableOffset_ is known to be at most n_ - 32 before it is subtracted, so
    // the unsigned difference can't wrap.
    if (tableOffset_ < 8 || tableOffset_ > n_ - 32 || count_ * offsetSize_ > n_ - 32 - tableOffset_) return false;
    objectsEnd_ = size_t(tableOffset_);
    return true;
}

uint64_t PlistBinaryCheck::offsetOf(uint64_t index) const {
    return readBigEndian(p_ + tableOffset_ + index * offsetSize_, offsetSize_);
}

// The caller must have checked that *at lies before objectsEnd_, since the marker is read without
// a test. On success *at is at most objectsEnd_, so callers can subtract it.
bool PlistBinaryCheck::readCount(size_t* at, uint64_t* count) const {
    const uint8_t marker = p_[(*at)++];
    *count = marker & 0x0F;
    if (*count != 0x0F) return true;
    if (*at >= objectsEnd_ || (p_[*at] >> 4) != 0x1) return false;
    // The low four bits are a power of two: 0x11 means a two-byte count, so the bytes 5F 11 01 00
    // give 256 characters.
    const size_t bytes = size_t(1) << (p_[*at] & 0x0F);
    ++*at;
    if (bytes > 8 || *at + bytes > objectsEnd_) return false;
    *count = readBigEndian(p_ + *at, bytes);
    *at += bytes;
    return true;
}

bool PlistBinaryCheck::keyAcceptable(uint64_t offset) const {
    if (offset < 8 || offset >= objectsEnd_) return false;
    size_t at = size_t(offset);
    const unsigned kind = p_[at] >> 4;
    if (kind != 0x5 && kind != 0x6) return false;
    uint64_t length = 0;
    if (!readCount(&at, &length)) return false;
    const size_t unit = kind == 0x6 ? 2 : 1;
    // Dividing the room left, instead of multiplying length by unit, keeps a huge length from
    // wrapping past the test.
    if (length > (objectsEnd_ - at) / unit) return false;
    t_binaryCheckWork += length;
    for (uint64_t k = 0; k < length; ++k) {
        const uint8_t* c = p_ + at + k * unit;
        // In UTF-16 only a unit with both bytes zero is a NUL; "A" is 00 41 and passes.
        if (c[0] == 0 && (unit == 1 || c[1] == 0)) return false;
    }
    return true;
}

bool PlistBinaryCheck::open(uint64_t offset, uint32_t object) {
    if (offset < 8 || offset >= objectsEnd_) return false;
    size_t at = size_t(offset);
    const unsigned kind = p_[at] >> 4;
    Frame f{object, kind, 0, 0, 0, 0, kPlistBytesPerValue, 0};
    if (kind == 0x4 || kind == 0x5 || kind == 0x6) {
        // Data, ASCII text, UTF-16 text (up to three UTF-8 bytes a unit).
        uint64_t length = 0;
        if (!readCount(&at, &length) || length > n_) return false;
        // Ten UTF-16 units add 2 * 10 * 3 = 60 bytes to the value's 240, making 300. The bound on
        // length above keeps this product from wrapping.
        f.size += 2 * length * (kind == 0x6 ? 3 : 1);
    } else if (kind == 0xA || kind == 0xC || kind == 0xD) {
        uint64_t items = 0;
        if (!readCount(&at, &items)) return false;
        // A dictionary stores all its keys, then all its values: three pairs make six references,
        // 0 to 2 being keys. Doubling a huge count may wrap, but the test of items on the next
        // line refuses it before refs is used.
        const uint64_t refs = kind == 0xD ? items * 2 : items;
        if (items > n_ || refs * refSize_ > objectsEnd_ - at) return false;
        f.refsAt = at;
        f.keys = kind == 0xD ? items : 0;
        f.refs = refs;
    }
    total_ += f.size;
    stack_.push_back(f);
    return true;
}

bool PlistBinaryCheck::followNext() {
    Frame& f = stack_.back();
    const uint64_t r = f.next++;
    ++t_binaryCheckWork;
    const uint64_t child = readBigEndian(p_ + f.refsAt + r * refSize_, refSize_);
    if (child >= count_) return false;
    const uint64_t offset = offsetOf(child);
    // Objects are told apart by offset, not index, so two table entries with one offset share a
    // record. The place stored is the one the emplace_back below fills.
    const auto seen = objectAt_.try_emplace(offset, uint32_t(objects_.size()));
    if (seen.second) objects_.emplace_back();
    Object& o = objects_[seen.first->second];
    if (r < f.keys) {
        // The verdict is kept because one string may be the key of many dictionaries, and may have
        // been met earlier as a plain value.
        if (o.key == KeyUnchecked) o.key = keyAcceptable(offset) ? KeyGood : KeyBad;
        if (o.key == KeyBad) return false;
    }
    if (!seen.second) {
        if (o.state == Open) return false;  // a cycle
        // Another copy of a tree already walked.
        f.size += o.size;
        f.deepestChild = std::max<uint32_t>(f.deepestChild, o.depth);
        total_ += o.size;
        return true;
    }
    if (stack_.size() >= size_t(kMaxPlistDepth)) return false;
    // (Opening may move the stack: `f` is not used past here.)
    return open(offset, seen.first->second);
}

bool PlistBinaryCheck::close(uint64_t* expandedBytes) {
    const Frame done = stack_.back();
    stack_.pop_back();
    const uint32_t depth = done.deepestChild + 1;
    // The stack test in followNext can't see this case: a finished tree met again deeper down adds
    // its depth without adding frames.
    if (depth > uint32_t(kMaxPlistDepth)) return false;
    Object& o = objects_[done.object];
    o.state = Done;
    o.depth = uint16_t(depth);
    o.size = done.size;
    if (stack_.empty()) {
        *expandedBytes = done.size;
    } else {
        // total_ stays as it is here, since open and followNext have already counted these bytes.
        stack_.back().size += done.size;
        stack_.back().deepestChild = std::max(stack_.back().deepestChild, depth);
    }
    return true;
}

}  // namespace vxp
