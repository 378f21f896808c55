// The text helpers the loaders and the web opener share: ASCII lower case,
// prefix and suffix tests.
#include <gtest/gtest.h>

#include <string>

#include "vxStrings.h"

TEST(Strings, LowerCaseTurnsOnlyTheAsciiLetters) {
    EXPECT_EQ(vxLowercase("Cloud-HD.PNG"), "cloud-hd.png");
    EXPECT_EQ(vxLowercase("AZaz@[`{09"), "azaz@[`{09");
    // UTF-8 bytes stay as they are ("É" is C3 89).
    EXPECT_EQ(vxLowercase("\xC3\x89T\xC3\x89.PVR"), "\xC3\x89t\xC3\x89.pvr");
    EXPECT_EQ(vxLowercase(std::string("A\0B", 3)), std::string("a\0b", 3));
    EXPECT_EQ(vxLowercase(""), "");
}

TEST(Strings, PrefixAndSuffixTestsHoldAtEveryLength) {
    struct Case {
        const char* text;
        const char* piece;
        bool prefix;
        bool suffix;
    };
    const Case cases[] = {
        {"https://example.org", "https://", true, false},
        {"http:/", "http://", false, false},  // shorter than the piece
        {"image.pvr.gz", ".gz", false, true},
        {".gz", ".gz", true, true},
        {"gz", ".gz", false, false},
        {"photo.JPG", ".jpg", false, false},  // the tests are exact; callers lower the text first
        {"", "", true, true},
        {"abc", "", true, true},
        {"", "a", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.piece);
        EXPECT_EQ(vxHasPrefix(c.text, c.piece), c.prefix);
        EXPECT_EQ(vxHasSuffix(c.text, c.piece), c.suffix);
    }
}
