// Helpers shared by the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/vxDebug.h"
#include "Support/vxObject.h"
#include "Support/vxMacros.h"

// Captures every log line while alive.
class VXLogCapture {
public:
    VXLogCapture() {
        vxSetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~VXLogCapture() { vxSetLogSink(nullptr); }
    bool contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : lines)
            if (l == text) ++n;
        return n;
    }
    std::vector<std::string> lines;
};

// Expects `stmt` to fail an engine assertion whose message is exactly `msg`.
#define EXPECT_VXASSERT(stmt, msg)                                                   \
    do {                                                                             \
        bool vx_asserted_ = false;                                                   \
        try {                                                                        \
            stmt;                                                                    \
        } catch (const VXAssertionFailure& e) {                                      \
            vx_asserted_ = true;                                                     \
            EXPECT_EQ(std::string(e.what()), std::string(msg));                      \
        }                                                                            \
        EXPECT_TRUE(vx_asserted_) << "expected the assertion \"" << (msg) << "\""; \
    } while (0)

// Sets the content scale factor for the scope.
class VXScaleGuard {
public:
    explicit VXScaleGuard(float scale) : old_(__vxContentScaleFactor) { __vxContentScaleFactor = scale; }
    ~VXScaleGuard() { __vxContentScaleFactor = old_; }

private:
    float old_;
};

// A test fixture whose body runs inside a deferred-release pool, drained at
// the end of the test.
class BaseFixture : public ::testing::Test {
protected:
    void drain() { pool_.drain(); }
    VXAutoreleasePool pool_;
};
