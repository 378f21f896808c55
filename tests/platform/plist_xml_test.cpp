// XML property lists read into the tree: every kind of value at its edges,
// the rules of keys, and what makes a list malformed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plistFixture.h"
#include "vxPropertyList.h"

using namespace plisttest;

// XML values read as they always were: lenient numbers, base64 whatever lies
// between its characters, dates in their one form, the rules of keys; and
// entities other than the predefined ones refused, also where an external
// DTD (never read) might declare them.
TEST(MediaPlist, XmlValuesAndTheirEdges) {
    auto one = [](const std::string& value) { return read("<plist>" + value + "</plist>"); };
    struct Case {
        const char* xml;
        std::unique_ptr<PlistValue> value;
    };
    std::vector<Case> cases;
    auto integer = [&](const char* xml, int64_t v) { cases.push_back({xml, PlistValue::integer(v)}); };
    auto real = [&](const char* xml, double v) { cases.push_back({xml, PlistValue::real(v)}); };
    auto data = [&](const char* xml, const Bytes& v) { cases.push_back({xml, PlistValue::data(v)}); };
    auto date = [&](const char* xml, double v) { cases.push_back({xml, PlistValue::date(v)}); };
    integer("<integer> 42 </integer>", 42);
    integer("<integer>+42</integer>", 42);
    integer("<integer>-42</integer>", -42);
    integer("<integer>0x1F</integer>", 31);
    integer("<integer>12abc</integer>", 12);
    integer("<integer>abc</integer>", 0);
    integer("<integer/>", 0);
    integer("<integer>18446744073709551615</integer>", -1);  // 64 bits, in two's complement
    integer("<integer>99999999999999999999</integer>", -1);  // held at the largest
    integer("<integer>-9223372036854775808</integer>", INT64_MIN);
    real("<real> 1.5 </real>", 1.5);
    real("<real>1e3</real>", 1000.0);
    real("<real>.5</real>", 0.5);
    real("<real>+2</real>", 2.0);
    real("<real>1,5</real>", 1.0);
    real("<real>abc</real>", 0.0);
    real("<real/>", 0.0);
    real("<real>0x10</real>", 16.0);
    real("<real>-inf</real>", -HUGE_VAL);
    data("<data> AA H/\n</data>", {0x00, 0x01, 0xFF});
    data("<data>!!AAH/</data>", {0x00, 0x01, 0xFF});
    data("<data>AA==</data>", {0x00});
    data("<data>AAE</data>", {});
    // A "=" ends the data once its group is whole: after three symbols at
    // once, after two with one more symbol or "=", after one never.
    data("<data>AAE=AAAA</data>", {0x00, 0x01});
    data("<data>AA=</data>", {});
    data("<data>AA= !A</data>", {0x00});
    data("<data>A===</data>", {});
    data("<data>AAAA=AAA</data>", {0x00, 0x00, 0x00});
    data("<data/>", {});
    date("<date>2001-01-01T00:00:10Z</date>", 10.0);
    date("<date>2020-02-29T12:34:56Z</date>", 604672496.0);
    date("<date>2001-01-01T00:00:10.5Z</date>", 10.0);
    date("<date>2001-01-01T00:00:10</date>", 10.0);
    date("<date>1970-01-01T00:00:00Z</date>", -978307200.0);
    date("<date>garbage</date>", -978307200.0);
    date("<date>2001-01-01</date>", -978307200.0);
    date("<date>2100-01-01T00:00:00Z</date>", 3124137600.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto v = one(c.xml);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type(), c.value->type());
        EXPECT_EQ(v->integerValue(), c.value->integerValue());
        EXPECT_EQ(v->realValue(), c.value->realValue());
        EXPECT_EQ(v->dataValue(), c.value->dataValue());
        EXPECT_EQ(v->dateValue(), c.value->dateValue());
    }
    EXPECT_TRUE(std::isnan(one("<real>nan</real>")->realValue()));
    // Strings: entities, character references, CDATA, comments.
    EXPECT_EQ(one("<string>a &amp; b &lt; &#x41; &#233;</string>")->stringValue(), "a & b < A \xc3\xa9");
    EXPECT_EQ(one("<string>a<!-- c --><![CDATA[<x>]]></string>")->stringValue(), "a<x>");
    EXPECT_EQ(one("<string/>")->stringValue(), "");
    EXPECT_TRUE(one("<true>x</true>")->boolValue());
    // Keys: the last value of a key given twice, a key outside a dictionary
    // is a string, the root needs no <plist>.
    auto twice = one("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->count(), 1u);
    EXPECT_EQ(twice->intForKey("a"), 2);
    EXPECT_EQ(one("<array><key>a</key></array>")->objectAtIndex(0)->stringValue(), "a");
    ASSERT_NE(read(std::string("<dict><key>a</key><true/></dict>")), nullptr);

    const char* refused[] = {
        "<plist><dict><key>a</key><key>b</key><integer>2</integer></dict></plist>",
        "<plist><dict><integer>2</integer></dict></plist>",
        "<plist><array> text <integer>1</integer></array></plist>",
        "<plist><integer><integer>1</integer></integer></plist>",
        "<plist><string><b>x</b></string></plist>",
        "<plist><Integer>1</Integer></plist>",
        "<plist><integer>1</integer><integer>2</integer></plist>",
        "<plist></plist>",
        "<plist/>",
        "<plist><string>&foo;</string></plist>",
        "<!DOCTYPE plist [<!ENTITY foo \"bar\">]><plist><string>&foo;</string></plist>",
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist><string>&foo;</string></plist>",
        "<!DOCTYPE plist SYSTEM \"file:///etc/passwd\"><plist><string>&foo;x</string></plist>",
        "<!DOCTYPE plist [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><plist><string>x</string></plist>",
    };
    for (const char* xml : refused) {
        SCOPED_TRACE(xml);
        std::string error;
        EXPECT_EQ(read(std::string(xml), &error), nullptr);
        EXPECT_NE(error.find("malformed property list"), std::string::npos) << error;
    }
}
