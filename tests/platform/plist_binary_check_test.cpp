// The check of a binary property list before it is read: objects shared
// many times over are read once, and the check's work stays in proportion
// to the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plistFixture.h"
#include "vxPlatformBase.h"
#include "vxPropertyList.h"

using vxp::plistBinaryCheckWork;
using namespace plisttest;

// Objects shared many times over, through many references or many entries
// of the offset table: the check reads each object once and stops as soon as
// its running total passes the limit, so its work (references followed, key
// characters read) stays in proportion to the file, whether the list reads
// or is refused.
TEST(MediaPlist, SharedObjectsAreCheckedOnce) {
    struct Case {
        const char* what;
        Bytes list;
        bool reads;
    };
    std::vector<Case> cases;
    {
        // Every entry of the offset table but two names one array of 8000
        // references; the top array refers to each of those entries: 64
        // million values once expanded.
        constexpr uint32_t kEntries = 8000;
        std::vector<uint32_t> table(kEntries + 2, 1);
        table[0] = 0;
        table[kEntries + 1] = 2;
        cases.push_back({"8000 table entries naming one array of 8000",
                         bplistWithTable({arrayOf(run(kEntries, 1)),
                                          arrayOf(std::vector<uint32_t>(kEntries, kEntries + 1)), Bytes{0x10, 0x05}},
                                         0, table),
                         false});
        // The same with 300 of each reads: 90,000 values.
        std::vector<uint32_t> small(302, 1);
        small[0] = 0;
        small[301] = 2;
        cases.push_back({"300 table entries naming one array of 300",
                         bplistWithTable({arrayOf(run(300, 1)), arrayOf(std::vector<uint32_t>(300, 301)),
                                          Bytes{0x10, 0x05}},
                                         0, small),
                         true});
    }
    // One key of 60,000 characters for each of 5000 entries of a dictionary
    // (600 MB once expanded), and one of 4000 for each of 2000 dictionaries
    // (16 MB).
    cases.push_back({"a long key for 5000 entries",
                     bplist({dictOf(std::vector<uint32_t>(5000, 1), std::vector<uint32_t>(5000, 2)),
                             asciiString(std::string(60000, 'k')), Bytes{0x10, 0x05}},
                            0),
                     false});
    {
        std::vector<Bytes> objects = {arrayOf(run(2000, 3)), asciiString(std::string(4000, 'k')), Bytes{0x10, 0x05}};
        for (int i = 0; i < 2000; ++i) objects.push_back(dictOf({1}, {2}));
        cases.push_back({"a long key for 2000 dictionaries", bplist(objects, 0), true});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        vxp::setLogSink([&](const std::string& line) { lines.push_back(line); });
        std::string error;
        const uint64_t before = plistBinaryCheckWork();
        auto list = read(c.list, &error);
        const uint64_t work = plistBinaryCheckWork() - before;
        vxp::setLogSink(nullptr);
        EXPECT_LT(work, 2 * c.list.size()) << c.list.size() << " bytes";
        EXPECT_EQ(list != nullptr, c.reads) << error;
        if (!c.reads) {
            EXPECT_EQ(error, "property list expands too far");
            EXPECT_EQ(lines, std::vector<std::string>{"vexel platform: property list of " +
                                                      std::to_string(c.list.size()) +
                                                      " bytes refused: read, it would take more than 32 MiB"});
        }
    }
    // What the lists that read hold.
    auto arrays = read(cases[1].list);
    ASSERT_NE(arrays, nullptr);
    ASSERT_EQ(arrays->count(), 300u);
    ASSERT_EQ(arrays->objectAtIndex(299)->count(), 300u);
    EXPECT_EQ(arrays->objectAtIndex(299)->objectAtIndex(299)->intValue(), 5);
    auto dicts = read(cases[3].list);
    ASSERT_NE(dicts, nullptr);
    ASSERT_EQ(dicts->count(), 2000u);
    EXPECT_EQ(dicts->objectAtIndex(1999)->intForKey(std::string(4000, 'k')), 5);
}
