// The heap once the platform has started: memory freed at the end of a
// frame is taken again by the next without being faulted in anew.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "glFixture.h"
#include "vxPlatform.h"

#if defined(__SANITIZE_ADDRESS__)
#define VX_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_OWN_ALLOCATOR 1
#endif
#endif

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One frame of a renderer's memory: `count` blocks of `bytes` taken,
// written through and given back; the page faults it cost.
long faultsOfOneFrame(int count, size_t bytes) {
    std::vector<void*> blocks;
    const long before = minorFaults();
    for (int i = 0; i < count; ++i) {
        void* block = std::malloc(bytes);
        if (!block) break;
        std::memset(block, 1, bytes);
        blocks.push_back(block);
    }
    for (void* block : blocks) std::free(block);
    return minorFaults() - before;
}

TEST(PlatformMemory, AFrameOfFreedMemoryIsTakenAgainWithoutFaults) {
#if defined(VX_OWN_ALLOCATOR) || !defined(__GLIBC__)
    GTEST_SKIP() << "the heap here is not the C library's";
#else
    ASSERT_TRUE(vxGLTestStartPlatform());
    // 4 MiB a frame in blocks of 64 KiB (1,024 pages), blocks the heap
    // serves itself. The first frame may fault its pages in; the next ones
    // find them kept, at most a few pages each (the heap's own records).
    faultsOfOneFrame(64, 64u << 10);
    for (int frame = 1; frame <= 5; ++frame) EXPECT_LT(faultsOfOneFrame(64, 64u << 10), 32) << "frame " << frame;
#endif
}

}  // namespace
