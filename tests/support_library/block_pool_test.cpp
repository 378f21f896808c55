// The pool of same-size records (vxBlockPool.h): records made one after
// another lie side by side, come zeroed, are reused once given back, and a
// chunk whose records are all back returns to the heap (one kept spare).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "Support/vxBlockPool.h"

namespace {

constexpr size_t kRecord = 40;  // rounded up to 48 by the pool

uintptr_t at(void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(BlockPool, RecordsMadeOneAfterAnotherLieSideBySideZeroedAndAligned) {
    vxBlockPool pool(kRecord);
    std::vector<void*> records;
    for (int i = 0; i < 50; ++i) {
        void* r = pool.allocate();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(at(r) % 16, 0u);
        const auto* bytes = static_cast<const unsigned char*>(r);
        EXPECT_TRUE(std::all_of(bytes, bytes + kRecord, [](unsigned char b) { return b == 0; }));
        std::memset(r, 0xAB, kRecord);
        records.push_back(r);
    }
    for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(at(records[i]) - at(records[i - 1]), 48u);
    EXPECT_EQ(pool.chunks(), 1u);
    for (void* r : records) pool.release(r);
}

TEST(BlockPool, ARecordGivenBackIsReusedZeroedBeforeTheChunkGrows) {
    vxBlockPool pool(kRecord);
    void* a = pool.allocate();
    void* b = pool.allocate();
    std::memset(a, 0xFF, kRecord);
    pool.release(a);
    void* c = pool.allocate();
    EXPECT_EQ(c, a);
    EXPECT_EQ(static_cast<unsigned char*>(c)[kRecord - 1], 0);
    void* d = pool.allocate();
    EXPECT_EQ(at(d) - at(b), 48u);
    pool.release(nullptr);  // nothing
    pool.release(b);
    pool.release(c);
    pool.release(d);
}

TEST(BlockPool, EmptyChunksReturnToTheHeapButOne) {
    vxBlockPool pool(kRecord);
    std::vector<void*> records;
    for (int i = 0; i < 2000; ++i) records.push_back(pool.allocate());
    const size_t full = pool.chunks();
    EXPECT_GT(full, 4u);
    std::set<void*> distinct(records.begin(), records.end());
    EXPECT_EQ(distinct.size(), records.size());

    // Given back in a shuffled order: only the spare chunk stays.
    std::mt19937 shuffle(7);
    std::shuffle(records.begin(), records.end(), shuffle);
    for (void* r : records) pool.release(r);
    EXPECT_EQ(pool.chunks(), 1u);

    // And serves again from the start.
    void* again = pool.allocate();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(pool.chunks(), 1u);
    pool.release(again);
}

TEST(BlockPool, HolesAreFilledAndFreedChunksComeBackAsNeeded) {
    vxBlockPool pool(kRecord);
    std::vector<void*> records;
    for (int i = 0; i < 1000; ++i) records.push_back(pool.allocate());
    // Every other record back, then as many taken again: no new chunk.
    const size_t chunks = pool.chunks();
    std::set<void*> back;
    for (size_t i = 0; i < records.size(); i += 2) {
        pool.release(records[i]);
        back.insert(records[i]);
    }
    for (size_t i = 0; i < records.size(); i += 2) {
        void* r = pool.allocate();
        EXPECT_EQ(back.count(r), 1u);
        records[i] = r;
    }
    EXPECT_EQ(pool.chunks(), chunks);
    for (void* r : records) pool.release(r);
    EXPECT_EQ(pool.chunks(), 1u);
}

TEST(BlockPool, ThePoolsDestructionFreesWhatIsStillOut) {
    // (Run under the leak checker, the suite shows nothing lost.)
    vxBlockPool pool(kRecord);
    for (int i = 0; i < 500; ++i) ASSERT_NE(pool.allocate(), nullptr);
    EXPECT_GT(pool.chunks(), 1u);
}

}  // namespace
