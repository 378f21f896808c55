// The fuzz target of the property-list reader on its own: XML and binary
// lists of up to 2 MB (the targets of the readers built on it see 64 KB at
// most, too little for lists whose objects are shared many times over).
// It aborts when the reader breaks a promise: a refusal without a reason; a
// refusal for size without exactly one log line, or a log line for anything
// else; a tree of more values than the expansion limit has room for; or a
// binary list's check doing more work than the limit's worth; or a small
// list that reads but can't be written, or written doesn't read back. A list
// that reads is walked and searched, and a small one copied and written back
// in both forms. It answers whether the list read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vxFuzzTargets.h"
#include "vxPlatformBase.h"
#include "vxPropertyList.h"

using namespace vxp;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target plist: %s\n", what);
    std::abort();
}

// The reader's rule: a list may take 64 times its file in memory once read,
// at least 32 MiB and at most 256 MiB.
uint64_t expansionLimit(size_t fileBytes) {
    return std::min<uint64_t>(uint64_t(256) << 20, std::max<uint64_t>(uint64_t(32) << 20, uint64_t(fileBytes) * 64));
}

volatile unsigned g_sink = 0;

// The values of the tree (it is no deeper than kMaxPlistDepth), every
// string and datum touched and every key looked up.
VX_FUZZ_UNTRACED size_t walk(const PlistValue& v) {
    size_t values = 1;
    g_sink = g_sink + unsigned(v.intValue()) + unsigned(v.boolValue());
    g_sink = g_sink + vxFuzzTouch(v.stringValue().data(), v.stringValue().size());
    g_sink = g_sink + vxFuzzTouch(v.dataValue().data(), v.dataValue().size());
    if (v.isArray()) {
        for (size_t i = 0; i < v.count(); ++i) values += walk(*v.objectAtIndex(i));
        check(v.objectAtIndex(v.count()) == nullptr, "an element past the end of an array");
    } else if (v.isDictionary()) {
        check(v.allKeys().size() == v.count(), "a dictionary of more values than keys, or fewer");
        for (const std::string& key : v.allKeys()) {
            const PlistValue* item = v.objectForKey(key);
            check(item != nullptr, "a dictionary's key that finds no value");
            values += walk(*item);
        }
    }
    return values;
}

}  // namespace

bool vxFuzzPropertyList(const uint8_t* data, size_t size) {
    size_t lines = 0;
    vxp::setLogSink([&lines](const std::string&) { ++lines; });
    const uint64_t workBefore = plistBinaryCheckWork();
    std::string error;
    std::unique_ptr<PlistValue> list = propertyListReadData(data, size, &error);
    const uint64_t work = plistBinaryCheckWork() - workBefore;
    vxp::setLogSink(nullptr);

    // Each reference the check follows stands for a value of the expanded
    // list, each key character it reads for two of its bytes.
    const uint64_t limit = expansionLimit(size);
    check(work <= limit + 4 * uint64_t(size) + 256, "a structure check working past the expansion limit");
    if (!list) {
        check(!error.empty(), "a refusal without a reason");
        check(lines == (error == "property list expands too far" ? 1u : 0u),
              "a refusal for size without one log line, or another with a line");
        return false;
    }
    check(lines == 0, "a list read with a log line");
    const size_t values = walk(*list);
    check(uint64_t(values) * sizeof(PlistValue) <= limit, "more values than the expansion limit has room for");

    // A copy is the same tree; both forms can be written, whatever the list
    // holds (a root that is a date the XML form can't hold aside), and both
    // read back, whatever text its strings and keys hold (trees of up to a
    // few thousand values: a run is not to be spent in the writer).
    if (values > 5000) return true;
    check(walk(*list->clone()) == values, "a copy of another size");
    for (PlistFormat format : {PlistFormat::XML, PlistFormat::Binary}) {
        std::vector<uint8_t> out;
        const bool written = propertyListEncode(*list, format, &out);
        check(written || (format == PlistFormat::XML && list->type() == PlistType::Date),
              "a list read that can't be written");
        g_sink = g_sink + vxFuzzTouch(out.data(), out.size());
        if (written)
            check(propertyListReadData(out.data(), out.size()) != nullptr, "a list written that doesn't read back");
    }
    return true;
}
