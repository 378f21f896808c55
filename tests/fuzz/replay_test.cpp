// Feeds every saved input of every fuzz target's corpus to its entry. Seeds
// named "ok-..." must be read as valid data and "bad-..." refused; any other
// file (one a fuzzer found) must only be handled without a fault.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Support/vxObject.h"
#include "vxFuzzTargets.h"
#include "vxStrings.h"
#include "testCasesFixture.h"

VX_PRINT_CASE(VXFuzzTarget)

namespace {

std::vector<std::string> corpusFiles(const std::string& dir) {
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") files.push_back(name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

class FuzzReplay : public ::testing::TestWithParam<VXFuzzTarget> {};

TEST_P(FuzzReplay, EverySavedInput) {
    const VXFuzzTarget& target = GetParam();
    const std::string dir = std::string(VX_FUZZ_CORPUS_DIR) + "/" + target.name;
    std::vector<std::string> files = corpusFiles(dir);
    ASSERT_FALSE(files.empty()) << "no corpus in " << dir;
    int ok = 0, bad = 0;
    for (const std::string& name : files) {
        std::vector<unsigned char> bytes = readFile(dir + "/" + name);
        // An exactly sized copy, so that a read past the end is caught.
        unsigned char* input = new unsigned char[bytes.size() ? bytes.size() : 1];
        std::copy(bytes.begin(), bytes.end(), input);
        VXAutoreleasePool pool;
        vxFuzzNameInput(std::string(target.name) + "/" + name);
        bool valid = target.entry(input, bytes.size());
        delete[] input;
        if (vxHasPrefix(name, "ok-")) {
            EXPECT_TRUE(valid) << target.name << "/" << name << " was refused";
            ++ok;
        } else if (vxHasPrefix(name, "bad-")) {
            EXPECT_FALSE(valid) << target.name << "/" << name << " was accepted";
            ++bad;
        }
    }
    EXPECT_GT(ok, 0) << "the seeds of " << target.name << " have no valid file";
    EXPECT_GT(bad, 0) << "the seeds of " << target.name << " have no broken file";
}

// Quiet as a long run needs (one that printed two lines for every broken
// base64 input filled hundreds of MB): a rejected input prints nothing,
// and its lines are still counted, as the target checks.
TEST(FuzzQuiet, ABrokenBase64InputPrintsNothing) {
    for (const std::string in : {"TWF", "T=", "TWFuT==="}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool valid = vxFuzzBase64(reinterpret_cast<const uint8_t*>(in.data()), in.size());
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(valid) << in;
        EXPECT_EQ(err, "") << in;
        EXPECT_EQ(out, "") << in;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(vxFuzzTargets, vxFuzzTargets + vxFuzzTargetCount),
                         VXCaseName());

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vxFuzzQuiet();
    VXAutoreleasePool pool;
    return RUN_ALL_TESTS();
}
