// The base64 decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Support/vxBase64.h"

namespace {

// Feeds text to the base64 decoder and compares bytes, length and printed messages. decode()
// captures both output streams around the call and fills a Decoded, which frees the returned
// buffer when it ends. Success prints nothing; an incomplete group gives length 0, a null buffer,
// the reason on stderr and a general line on stdout. The last two tests call the size calculation
// and the inner routine directly, the latter with a buffer supplied by the caller.
struct Decoded {
    unsigned int length = 0;
    unsigned char* data = nullptr;
    std::string out, err;
    ~Decoded() { std::free(data); }
    std::string text() const { return data ? std::string(reinterpret_cast<char*>(data), length) : "<none>"; }
};

void decode(const std::string& in, Decoded* d) {
    // Capturing starts before the call and is collected right after it, so each case sees only its
    // own messages.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    d->length =
        base64Decode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()), &d->data);
    d->err = testing::internal::GetCapturedStderr();
    d->out = testing::internal::GetCapturedStdout();
}

TEST(Base64, DecodesTheTable) {
    struct Case {
        const char* in;
        std::string decoded;
    } cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TW\nFu", "Man"},
        {" T W F u \r\n", "Man"},
        {"TWFuTWFu", "ManMan"},
        {"TWE=ignored after the padding", "Ma"},
        {"", ""},
        {"aGVsbG8gd29ybGQ=", "hello world"},
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const Case& c : cases) {
        Decoded d;
        decode(c.in, &d);
        // Compared apart from the text, because an empty result must also report length 0.
        EXPECT_EQ(d.length, c.decoded.size()) << c.in;
        EXPECT_EQ(d.text(), c.decoded) << c.in;
        EXPECT_EQ(d.out, "") << c.in;
        EXPECT_EQ(d.err, "") << c.in;
    }
}

TEST(Base64, IncompleteGroupsFailWithTheirLines) {
    struct Case {
        const char* in;
        const char* err;
    } cases[] = {
        {"TWF", "base64 encoding incomplete: at least 6 bits truncated\n"},
        {"TW", "base64 encoding incomplete: at least 12 bits truncated\n"},
        {"TWFuT", "base64 encoding incomplete: at least 18 bits truncated\n"},
        {"T=", "base64Decode: encoding incomplete: at least 2 bits missing\n"},
        {"TWFuT===", "base64Decode: encoding incomplete: at least 2 bits missing\n"},
    };
    for (const Case& c : cases) {
        Decoded d;
        decode(c.in, &d);
        EXPECT_EQ(d.length, 0u) << c.in;
        EXPECT_EQ(d.data, nullptr) << c.in;
        EXPECT_EQ(d.err, c.err) << c.in;
        EXPECT_EQ(d.out, "Base64Utils: error decoding\n") << c.in;
    }
}

TEST(Base64, TheBufferHoldsThreeBytesPerFourAndOneMore) {
    // Computed as 8 * 3 / 4 + 1 = 7. For 3 the division rounds down: 9 / 4 + 1 = 3.
    EXPECT_EQ(vxBase64DecodeBufferLength(8), 7u);
    EXPECT_EQ(vxBase64DecodeBufferLength(0), 1u);
    EXPECT_EQ(vxBase64DecodeBufferLength(3), 3u);
    // Lengths where a single-precision product would come out short.
    EXPECT_EQ(vxBase64DecodeBufferLength(67108867u), 50331651u);
    // Three times this length exceeds 32 bits, so the product needs a wider type.
    EXPECT_EQ(vxBase64DecodeBufferLength(4294967295u), 3221225472u);
}

TEST(Base64, TheInnerRoutineReportsTheLength) {
    const std::string in = "TWFuTWE=";
    unsigned char buf[16];
    // Starts at a wrong value, so the 5 below proves that the routine wrote it.
    unsigned int len = 99;
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        _base64Decode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()), buf, &len),
        0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(len, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "ManMa");
}

}  // namespace
