// The test runner: engine assertions throw, so tests can check their texts;
// everything runs inside an outer deferred-release pool.
#include <gtest/gtest.h>

#include "Support/vxDebug.h"
#include "Support/vxObject.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vxSetAssertHandler(
        [](const char*, int, const char*, const std::string& message) { throw VXAssertionFailure(message); });
    VXAutoreleasePool pool;
    return RUN_ALL_TESTS();
}
