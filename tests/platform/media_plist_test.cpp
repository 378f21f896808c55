// Property lists: XML and binary files with every value type, keys in file
// order, lenient numbers, writing back, and damaged or hostile files (the
// binary check and the XML values each have a file of their own beside
// this one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "plistFixture.h"
#include "vxPlatformBase.h"
#include "vxPropertyList.h"

using vxp::PlistFormat;
using vxp::plistKeyComparisons;
using vxp::PlistType;
using vxp::PlistValue;
using vxp::propertyListEncode;
using vxp::propertyListReadData;
using vxp::propertyListReadFile;
using vxp::propertyListWriteFile;
using namespace plisttest;

namespace {

// The keys stand unsorted, zeta first and alpha last, so a reader that sorted them would fail the
// order check. &#233; is a numeric reference that must come out as the two UTF-8 bytes c3 a9, and
// the base64 text AAH/ stands for the bytes 00 01 FF.
const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>zeta</key><string>first key</string>
	<key>string</key><string>h&#233;llo</string>
	<key>int</key><integer>-40</integer>
	<key>big</key><integer>5000000000</integer>
	<key>real</key><real>30.7</real>
	<key>yes</key><true/>
	<key>no</key><false/>
	<key>data</key><data>AAH/</data>
	<key>date</key><date>2001-01-01T00:00:10Z</date>
	<key>array</key><array><integer>1</integer><string>two</string><real>3.5</real></array>
	<key>nested</key><dict><key>x</key><dict><key>y</key><array><dict><key>z</key><integer>1</integer></dict></array></dict></dict>
	<key>alpha</key><string>last</string>
</dict>
</plist>
)";

// The same list as a binary file (written by another tool).
const char kBinary[] =
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xdc\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x15\x16\x1a\x21\x54\x7a\x65\x74\x61\x56\x73\x74\x72\x69\x6e\x67\x53\x69\x6e"
    "\x74\x53\x62\x69\x67\x54\x72\x65\x61\x6c\x53\x79\x65\x73\x52\x6e\x6f\x54\x64\x61\x74\x61\x54\x64"
    "\x61\x74\x65\x55\x61\x72\x72\x61\x79\x56\x6e\x65\x73\x74\x65\x64\x55\x61\x6c\x70\x68\x61\x59\x66"
    "\x69\x72\x73\x74\x20\x6b\x65\x79\x65\x00\x68\x00\xe9\x00\x6c\x00\x6c\x00\x6f\x13\xff\xff\xff\xff"
    "\xff\xff\xff\xd8\x13\x00\x00\x00\x01\x2a\x05\xf2\x00\x23\x40\x3e\xb3\x33\x33\x33\x33\x33\x09\x08"
    "\x43\x00\x01\xff\x33\x40\x24\x00\x00\x00\x00\x00\x00\xa3\x17\x18\x19\x10\x01\x53\x74\x77\x6f\x23"
    "\x40\x0c\x00\x00\x00\x00\x00\x00\xd1\x1b\x1c\x51\x78\xd1\x1d\x1e\x51\x79\xa1\x1f\xd1\x20\x17\x51"
    "\x7a\x54\x6c\x61\x73\x74\x08\x21\x26\x2d\x31\x35\x3a\x3e\x41\x46\x4b\x51\x58\x5e\x68\x73\x7c\x85"
    "\x8e\x8f\x90\x94\x9d\xa1\xa3\xa7\xb0\xb3\xb5\xb8\xba\xbc\xbf\xc1\x00\x00\x00\x00\x00\x00\x01\x01"
    "\x00\x00\x00\x00\x00\x00\x00\x22\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xc6";

// The list holds zero bytes, so its length comes from sizeof and not from strlen. The 1 taken off
// is the NUL the compiler adds to a literal: a binary list is read from the trailer at its very
// end, and one extra byte would shift it.
Bytes binaryList() { return Bytes(kBinary, kBinary + sizeof kBinary - 1); }

// Checks a list against kXml, whichever format it came from. A failed ASSERT here leaves only this
// helper, not the calling test, which carries on; the caller's trace tells which list failed.
void expectFullList(const PlistValue& root) {
    ASSERT_TRUE(root.isDictionary());
    // Compares the whole key vector, so a reordered, missing or doubled key fails here before
    // single values are looked at.
    EXPECT_EQ(root.allKeys(), (std::vector<std::string>{"zeta", "string", "int", "big", "real", "yes", "no", "data",
                                                         "date", "array", "nested", "alpha"}));
    EXPECT_EQ(root.count(), 12u);
    EXPECT_EQ(root.stringForKey("string"), "h\xc3\xa9llo");
    // The type is checked apart from the value, because the conversions are lenient and a string
    // "-40" would give the same number.
    EXPECT_EQ(root.objectForKey("int")->type(), PlistType::Integer);
    EXPECT_EQ(root.objectForKey("int")->integerValue(), -40);
    EXPECT_EQ(root.objectForKey("big")->integerValue(), 5000000000LL);
    EXPECT_EQ(root.objectForKey("big")->intValue(), 2147483647);  // clamped
    EXPECT_EQ(root.objectForKey("real")->type(), PlistType::Real);
    EXPECT_DOUBLE_EQ(root.objectForKey("real")->realValue(), 30.7);
    EXPECT_EQ(root.objectForKey("yes")->type(), PlistType::Boolean);
    EXPECT_TRUE(root.boolForKey("yes"));
    // The fallback is true, so a false result proves that the stored value was found and read.
    EXPECT_FALSE(root.boolForKey("no", true));
    EXPECT_EQ(root.objectForKey("data")->dataValue(), (Bytes{0x00, 0x01, 0xFF}));
    EXPECT_EQ(root.objectForKey("date")->type(), PlistType::Date);
    // Dates count in seconds from 2001-01-01 00:00:00 UTC, so 00:00:10 on that day reads as 10.0.
    EXPECT_DOUBLE_EQ(root.objectForKey("date")->dateValue(), 10.0);
    const PlistValue* array = root.arrayForKey("array");
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(0)->intValue(), 1);
    EXPECT_EQ(array->objectAtIndex(1)->stringValue(), "two");
    EXPECT_FLOAT_EQ(array->objectAtIndex(2)->floatValue(), 3.5f);
    // An index equal to the count is the first one out of range, and gives null.
    EXPECT_EQ(array->objectAtIndex(3), nullptr);
    const PlistValue* nested = root.dictionaryForKey("nested");
    ASSERT_NE(nested, nullptr);
    const PlistValue* y = nested->dictionaryForKey("x")->arrayForKey("y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->objectAtIndex(0)->intForKey("z"), 1);
    EXPECT_EQ(root.stringForKey("alpha"), "last");
}

// The process id in the name keeps test runs that go on at the same time from sharing a file. The
// given name stays at the end of the path, where the missing-file test looks for it in the error
// text.
std::string tempPath(const char* name) {
    return std::string(::testing::TempDir()) + "vx_plist_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace

TEST(MediaPlist, ReadsXmlAndBinaryWithEveryType) {
    std::string error;
    auto xml = read(std::string(kXml), &error);
    // The pointer is dereferenced just below, so a failed read has to end the test here, with the
    // reader's own reason.
    ASSERT_NE(xml, nullptr) << error;
    {
        SCOPED_TRACE("XML");
        expectFullList(*xml);
    }
    auto bin = read(binaryList(), &error);
    ASSERT_NE(bin, nullptr) << error;
    {
        SCOPED_TRACE("binary");
        expectFullList(*bin);
    }
}

TEST(MediaPlist, WritesAndReadsBack) {
    auto xml = read(std::string(kXml));
    ASSERT_NE(xml, nullptr);
    // The same parsed list goes out in both formats, and each result must pass the full check
    // again, so a type or key order lost in writing shows up.
    for (PlistFormat format : {PlistFormat::XML, PlistFormat::Binary}) {
        SCOPED_TRACE(int(format));
        Bytes out;
        std::string error;
        ASSERT_TRUE(propertyListEncode(*xml, format, &out, &error)) << error;
        // Both sides are true or false together: binary output must begin with the eight-byte
        // header, and XML output must not. The size test comes first so that begin() + 8 stays
        // inside the buffer.
        EXPECT_EQ(format == PlistFormat::Binary,
                  out.size() > 8 && std::string(out.begin(), out.begin() + 8) == "bplist00");
        auto back = read(out, &error);
        ASSERT_NE(back, nullptr) << error;
        expectFullList(*back);
    }
    const std::string path = tempPath("out.plist");
    // The same round trip through a file. No format is given on reading, so the reader has to tell
    // it from the content.
    ASSERT_TRUE(propertyListWriteFile(*xml, path, PlistFormat::Binary));
    auto file = propertyListReadFile(path);
    ASSERT_NE(file, nullptr);
    expectFullList(*file);
    std::remove(path.c_str());

    // Building: setting a key again replaces its value in place.
    auto dict = PlistValue::dictionary();
    dict->setObjectForKey("b", PlistValue::integer(1));
    dict->setObjectForKey("a", PlistValue::integer(2));
    // The second "b" changes both value and type, from integer 1 to a string, yet keeps its place
    // before "a" and adds no second entry.
    dict->setObjectForKey("b", PlistValue::string("three"));
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(dict->stringForKey("b"), "three");
    // The clone must own its values: setting "a" to 9 in the original afterwards leaves 2 in the
    // copy.
    auto copy = dict->clone();
    dict->setObjectForKey("a", PlistValue::integer(9));
    EXPECT_EQ(copy->intForKey("a"), 2);
}

// Numbers as sprite sheets write them: integers, reals or text.
TEST(MediaPlist, LenientNumbers) {
    // One value and what each of the three conversions must make of it. They are listed separately
    // because they don't follow from each other: some texts are true but 0 as numbers, or the
    // other way round.
    struct Case {
        const char* what;
        std::unique_ptr<PlistValue> value;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Case holds a unique_ptr and so can't be copied. The rows are pushed one at a time because a
    // braced initializer list would need to copy them.
    std::vector<Case> cases;
    cases.push_back({"integer", PlistValue::integer(-40), -40, -40.0f, true});
    cases.push_back({"zero", PlistValue::integer(0), 0, 0.0f, false});
    cases.push_back({"real", PlistValue::real(30.7), 30, 30.7f, true});
    // Conversion to int cuts towards zero: -30.7 gives -30, where rounding down would give -31.
    cases.push_back({"negative real", PlistValue::real(-30.7), -30, -30.7f, true});
    // Finite values too large are clamped to the largest int and the largest float, rather than
    // cast, which would be undefined behaviour in C++.
    cases.push_back({"huge real", PlistValue::real(1e300), 2147483647, 3.4028235e38f, true});
    cases.push_back({"nan", PlistValue::real(std::nan("")), 0, 0.0f, false});
    // Infinity is not clamped as 1e300 is: it gives 0 for both numbers. It still counts as true,
    // while NaN is false.
    cases.push_back({"infinity", PlistValue::real(HUGE_VAL), 0, 0.0f, true});
    cases.push_back({"true", PlistValue::boolean(true), 1, 1.0f, true});
    cases.push_back({"text integer", PlistValue::string("42"), 42, 42.0f, true});
    cases.push_back({"text real", PlistValue::string(" 30.7"), 30, 30.7f, true});
    // Reading stops at the first character that can't belong to the number, so a unit behind it
    // does no harm.
    cases.push_back({"text negative", PlistValue::string("-12.5px"), -12, -12.5f, true});
    cases.push_back({"text plus", PlistValue::string("+7"), 7, 7.0f, true});
    // The integer conversion knows no exponent and stops at the "e", giving 1, while the float
    // conversion reads the whole text as 1000.
    cases.push_back({"text exponent", PlistValue::string("1e3"), 1, 1000.0f, true});
    // The integer part is empty, so the int is 0, and the boolean is false as well although the
    // float is 0.5.
    cases.push_back({"text point", PlistValue::string(".5"), 0, 0.5f, false});
    // A word can be true without being a number: "YES" gives true but 0 for both int and float.
    cases.push_back({"text yes", PlistValue::string("YES"), 0, 0.0f, true});
    cases.push_back({"text zeros", PlistValue::string("007"), 7, 7.0f, true});
    cases.push_back({"text word", PlistValue::string("abc"), 0, 0.0f, false});
    cases.push_back({"text empty", PlistValue::string(""), 0, 0.0f, false});
    // The C library's strtod takes "nan" and "inf" for numbers. Here both texts must count as
    // plain words, so no such value gets into later arithmetic.
    cases.push_back({"text nan", PlistValue::string("nan"), 0, 0.0f, false});
    cases.push_back({"text inf", PlistValue::string("-inf"), 0, 0.0f, false});
    cases.push_back({"text overflow", PlistValue::string("99999999999999999999"), 2147483647, 1e20f, true});
    // The smallest int is written as -2147483647 - 1 because 2147483648 doesn't fit an int, and
    // the literal with a minus before it would have a wider type.
    cases.push_back({"text underflow", PlistValue::string("-99999999999"), -2147483647 - 1, -99999999999.0f, true});
    // The float conversion finds 1e999 beyond its range and gives 0 instead of clamping; the
    // integer conversion again stops at the "e" and gives 1.
    cases.push_back({"text out of range", PlistValue::string("1e999"), 1, 0.0f, true});
    cases.push_back({"data", PlistValue::data({1, 2}), 0, 0.0f, false});
    cases.push_back({"array", PlistValue::array(), 0, 0.0f, false});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value->intValue(), c.asInt);
        EXPECT_FLOAT_EQ(c.value->floatValue(), c.asFloat);
        EXPECT_EQ(c.value->boolValue(), c.asBool);
    }
    // Through the dictionary helpers, with fallbacks for missing keys and
    // wrong types.
    auto root = read(std::string("<plist><dict><key>w</key><string>12.5</string><key>h</key><integer>7</integer>"
                                 "<key>s</key><integer>3</integer><key>d</key><array/></dict></plist>"));
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->floatForKey("w"), 12.5f);
    EXPECT_EQ(root->intForKey("w"), 12);
    EXPECT_FLOAT_EQ(root->floatForKey("h"), 7.0f);
    EXPECT_FLOAT_EQ(root->floatForKey("missing", -1.0f), -1.0f);
    // The key exists but holds an integer. Text is not made from numbers, so the fallback comes
    // back, just as for a missing key.
    EXPECT_EQ(root->stringForKey("s", "none"), "none");
    // An empty array is still an array: the dictionary helper refuses it and the array helper on
    // the next line returns it, so null means a wrong type and not an empty container.
    EXPECT_EQ(root->dictionaryForKey("d"), nullptr);
    EXPECT_NE(root->arrayForKey("d"), nullptr);
    EXPECT_EQ(root->objectAtIndex(0), nullptr);  // not an array
    // Lookups on a plain value give null or an empty key list, so chained calls need no type check
    // in between.
    EXPECT_EQ(root->objectForKey("w")->objectForKey("x"), nullptr);
    EXPECT_TRUE(root->objectForKey("w")->allKeys().empty());
}

// Damaged and hostile files: null and a reason, never a crash.
TEST(MediaPlist, MalformedListsGiveNull) {
    const std::string xml(kXml);
    // The cuts run from an empty text to one that ends inside the last closing tag: 12 characters
    // off the end leave "</dic". Each must give null and a reason.
    for (size_t cut : {size_t(0), size_t(10), size_t(200), size_t(400), xml.size() / 2, xml.size() - 12}) {
        std::string error;
        EXPECT_EQ(read(xml.substr(0, cut), &error), nullptr) << "XML cut at " << cut;
        EXPECT_FALSE(error.empty());
    }
    const Bytes bin = binaryList();
    // Tries every shorter length, 0 up to one byte less than the whole. A cut moves the end of the
    // data, so other bytes stand where the trailer is expected and offsets may point anywhere.
    for (size_t cut = 0; cut < bin.size(); ++cut) {
        std::string error;
        EXPECT_EQ(read(Bytes(bin.begin(), bin.begin() + long(cut)), &error), nullptr) << "binary cut at " << cut;
    }
    struct Case {
        const char* what;
        std::string data;
    };
    std::vector<Case> cases = {
        {"garbage", "this is not a property list"},
        {"header only", "bplist00"},
        {"unclosed dict", "<plist><dict><key>a</key><string>b</string></plist>"},
        {"unknown element", "<plist><thing/></plist>"},
    };
    {
        Bytes b = bin;
        // The last 16 bytes of the trailer are two eight-byte big-endian numbers, the top object's
        // index and the offset of the offset table. This is the highest byte of the first, so the
        // index becomes enormous.
        b[b.size() - 16] = 0x7F;  // the top object's index far beyond the object count
        cases.push_back({"top object out of range", std::string(b.begin(), b.end())});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(read(c.data, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    // A key without a value is dropped: it reads as missing.
    auto dangling = read(std::string("<plist><dict><key>a</key></dict></plist>"));
    ASSERT_NE(dangling, nullptr);
    EXPECT_EQ(dangling->objectForKey("a"), nullptr);

    std::string error;
    // A null pointer with size 0 is refused with a reason, like any other unreadable input.
    EXPECT_EQ(propertyListReadData(nullptr, 0, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(propertyListReadFile(tempPath("missing.plist"), &error), nullptr);
    // The error has to name the file, so that a caller's log line tells which one was missing.
    EXPECT_NE(error.find("missing.plist"), std::string::npos);
}

// Reading a dictionary and looking every key up stays linear in its size,
// with the keys in file order, for XML and binary lists alike.
TEST(MediaPlist, LargeDictionariesAreReadAndSearchedInLinearTime) {
    constexpr uint32_t kKeys = 60000;
    std::string xml = "<plist><dict>";
    // The binary list: the dictionary, then its keys, then its values.
    Bytes dict = marker(0xD, kKeys);
    std::vector<Bytes> keys, values;
    for (uint32_t i = 0; i < kKeys; ++i) {
        const std::string key = "k" + std::to_string(i);
        xml += "<key>" + key + "</key><integer>" + std::to_string(i) + "</integer>";
        keys.push_back(asciiString(key));
        // 0x12 marks a four-byte integer, highest byte first: i = 258 becomes 12 00 00 01 02.
        values.push_back(Bytes{0x12, uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)});
    }
    xml += "</dict></plist>";
    // Object 0 is the dictionary, 1 to 60000 are the keys and 60001 to 120000 the values. A
    // dictionary stores all its key references before its value references, so the plain run from
    // 1 to 120000 pairs each key with its own value.
    for (uint32_t r = 1; r <= 2 * kKeys; ++r) {
        Bytes b = ref(r);
        dict.insert(dict.end(), b.begin(), b.end());
    }
    std::vector<Bytes> objects = {dict};
    objects.insert(objects.end(), keys.begin(), keys.end());
    objects.insert(objects.end(), values.begin(), values.end());
    const Bytes binary = bplist(objects, 0);

    for (bool isBinary : {false, true}) {
        SCOPED_TRACE(isBinary);
        // The counter is a running total, so the cost of this pass is the difference from its
        // value before the read.
        const uint64_t before = plistKeyComparisons();
        std::unique_ptr<PlistValue> list = isBinary ? read(binary) : read(xml);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), kKeys);
        size_t found = 0;
        for (uint32_t i = 0; i < kKeys; ++i) {
            const PlistValue* v = list->objectForKey("k" + std::to_string(i));
            // Counts the matches and checks the sum once after the loop, instead of making 60000
            // separate checks. A missing key adds 0, since v is tested before it is used.
            found += v && v->intValue() == int(i);
        }
        EXPECT_EQ(found, kKeys);
        EXPECT_EQ(list->objectForKey("k" + std::to_string(kKeys)), nullptr);
        // A few comparisons a key for reading and looking up, not one for
        // every key before it.
        EXPECT_LT(plistKeyComparisons() - before, 8u * kKeys);
        const std::vector<std::string>& order = list->allKeys();
        EXPECT_EQ(order.front(), "k0");
        EXPECT_EQ(order[12345], "k12345");
        EXPECT_EQ(order.back(), "k" + std::to_string(kKeys - 1));
    }

    // Setting a key again replaces its value where it stands.
    auto d = PlistValue::dictionary();
    for (int i = 0; i < 40; ++i) d->setObjectForKey("n" + std::to_string(i), PlistValue::integer(i));
    d->setObjectForKey("n3", PlistValue::string("three"));
    EXPECT_EQ(d->count(), 40u);
    EXPECT_EQ(d->allKeys()[3], "n3");
    EXPECT_EQ(d->stringForKey("n3"), "three");
    // Looks up in a fresh clone, so the copy's own key lookup has to work and has to hold the
    // replaced value, not the first one.
    EXPECT_EQ(d->clone()->objectForKey("n39")->intValue(), 39);
    EXPECT_EQ(d->clone()->stringForKey("n3"), "three");
}

// Lists that would overflow the parser's stack or expand without bound.
TEST(MediaPlist, HostileNestingAndExpansion) {
    // Wraps one integer in the given number of arrays. The text is well formed at any depth, so a
    // refusal can come only from the nesting.
    auto nestedXml = [](int depth) {
        std::string s = "<plist>";
        for (int i = 0; i < depth; ++i) s += "<array>";
        s += "<integer>1</integer>";
        for (int i = 0; i < depth; ++i) s += "</array>";
        return s + "</plist>";
    };
    EXPECT_NE(read(nestedXml(100)), nullptr);
    std::string error;
    EXPECT_EQ(read(nestedXml(200000), &error), nullptr);
    EXPECT_FALSE(error.empty());
    // Containers inside comments and CDATA don't count; empty ones neither.
    std::string commented = "<plist><array><!-- ";
    // These 1000 opening tags have no closing ones. A depth check that took the comment's text for
    // markup would see 1000 more levels; the real nesting is one array with two items in it.
    for (int i = 0; i < 1000; ++i) commented += "<array>";
    commented += " --><array/><string><![CDATA[<dict><dict>]]></string></array></plist>";
    auto c = read(commented, &error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->count(), 2u);
    EXPECT_EQ(c->objectAtIndex(1)->stringValue(), "<dict><dict>");

    auto binary = bplist;

    // A chain of arrays 100 deep reads; 200000 deep is refused.
    for (uint32_t depth : {100u, 200000u}) {
        std::vector<Bytes> objects;
        // Object i holds object i + 1 alone. A depth of 100 makes 99 arrays, objects 0 to 98, with
        // the integer as object 99 at the end.
        for (uint32_t i = 0; i + 1 < depth; ++i) objects.push_back(arrayOf({i + 1}));
        objects.push_back(Bytes{0x10, 0x05});  // the integer 5
        auto list = read(binary(objects, 0), &error);
        EXPECT_EQ(list != nullptr, depth == 100u) << depth;
    }
    // Each array holding the next one twice: 2^40 values once expanded.
    {
        std::vector<Bytes> objects;
        // Only 41 objects are stored, but each level doubles the number of paths to the integer.
        // The reader has to refuse this from the references, as walking the expanded tree would
        // never finish in practice.
        for (uint32_t i = 0; i < 40; ++i) objects.push_back(arrayOf({i + 1, i + 1}));
        objects.push_back(Bytes{0x10, 0x05});
        EXPECT_EQ(read(binary(objects, 0), &error), nullptr);
    }
    // A few kilobytes whose arrays refer to each other, or to one long text,
    // would expand to a gigabyte or more: refused with a line, before
    // libplist copies anything.
    {
        std::vector<std::string> lines;
        // The sink keeps a reference to the local vector, so it has to be taken away again before
        // that vector goes out of scope.
        vxp::setLogSink([&](const std::string& line) { lines.push_back(line); });
        std::vector<Bytes> chain;
        for (uint32_t i = 0; i < 21; ++i) chain.push_back(arrayOf({i + 1, i + 1}));  // 2^21 leaves
        chain.push_back(Bytes{0x10, 0x05});
        const Bytes doubling = binary(chain, 0);
        EXPECT_EQ(read(doubling, &error), nullptr);
        EXPECT_EQ(error, "property list expands too far");

        // The long text is stored once as object 1 and referred to 4000 times. Counting values
        // alone would miss this case, since 4000 is harmless; it is the 4000 times 20000 bytes
        // that matter.
        std::vector<uint32_t> refs(4000, 1);
        const Bytes text = binary({arrayOf(refs), asciiString(std::string(20000, 't'))}, 0);  // 80 MB of text
        EXPECT_LT(text.size(), 40000u);
        EXPECT_EQ(read(text, &error), nullptr);
        // Taken away before the ASSERT below, which can leave the test early and would otherwise
        // leave the sink pointing at a dead vector.
        vxp::setLogSink(nullptr);
        // One line for each refused list, in the order they were read, so the first belongs to the
        // doubling arrays and gives their size in bytes.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "vexel platform: property list of " + std::to_string(doubling.size()) +
                                " bytes refused: read, it would take more than 32 MiB");
    }
    // Sharing as list writers do it (one key text for every dictionary) stays
    // within bounds.
    {
        // Object 0 starts empty to hold the root's place. The root array can be written only when
        // the indexes of all its dictionaries are known, and it is filled in after the loop.
        std::vector<Bytes> objects = {Bytes{}, asciiString("name"), asciiString("shared value")};
        std::vector<uint32_t> dicts;
        for (uint32_t i = 0; i < 20000; ++i) {
            Bytes d = marker(0xD, 1);
            for (uint32_t r : {1u, 2u}) {
                Bytes b = ref(r);
                d.insert(d.end(), b.begin(), b.end());
            }
            // The size before the push is the index the new dictionary will get: the first is
            // object 3, after the root and the two shared strings. Taken after the push it would
            // be one too high.
            dicts.push_back(uint32_t(objects.size()));
            objects.push_back(d);
        }
        objects[0] = arrayOf(dicts);
        auto list = read(binary(objects, 0), &error);
        ASSERT_NE(list, nullptr) << error;
        EXPECT_EQ(list->count(), 20000u);
        EXPECT_EQ(list->objectAtIndex(19999)->stringForKey("name"), "shared value");
    }
    // A few shared references are fine.
    {
        // The integer is object 1 and is named three times; each reference becomes an item of its
        // own, so the count is 3.
        std::vector<Bytes> objects = {arrayOf({1, 1, 1}), Bytes{0x10, 0x05}};
        auto list = read(binary(objects, 0), &error);
        ASSERT_NE(list, nullptr) << error;
        EXPECT_EQ(list->count(), 3u);
        EXPECT_EQ(list->objectAtIndex(2)->intValue(), 5);
    }
    // An array that holds itself.
    {
        // The loop goes through two arrays: object 0 holds object 1, which holds object 0 again.
        // Checking an array only against its own index would miss it, and following the references
        // would never end.
        std::vector<Bytes> objects = {arrayOf({1}), arrayOf({0})};
        EXPECT_EQ(read(binary(objects, 0), &error), nullptr);
    }
    // Dictionary keys: strings only, and no NUL inside one (libplist would
    // abort on such a key rather than report it).
    struct KeyCase {
        const char* what;
        Bytes key;
        bool reads;
    };
    // The first byte gives the kind and the length: 0x52 is two ASCII characters, 0x61 one UTF-16
    // unit of two bytes. In the last row 0x5F says the length follows as an integer, here 127,
    // with a single character behind it.
    const std::vector<KeyCase> keys = {
        {"ASCII key", {0x52, 'a', 'b'}, true},
        {"UTF-16 key", {0x61, 0x00, 'k'}, true},
        {"NUL inside an ASCII key", {0x53, 'a', 0x00, 'b'}, false},
        {"NUL at the end of an ASCII key", {0x52, 'a', 0x00}, false},
        {"NUL code unit in a UTF-16 key", {0x62, 0x00, 'k', 0x00, 0x00}, false},
        {"integer key", {0x10, 0x07}, false},
        {"key longer than the file", {0x5F, 0x10, 0x7F, 'a'}, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        // 0xD1 is a dictionary of one pair: object 1 is the key under test and object 2 the
        // integer 5, so the key is the only thing that differs between rows.
        Bytes dict = {0xD1};
        for (uint32_t r : {1u, 2u}) {
            Bytes b = ref(r);
            dict.insert(dict.end(), b.begin(), b.end());
        }
        auto list = read(binary({dict, k.key, Bytes{0x10, 0x05}}, 0), &error);
        EXPECT_EQ(list != nullptr, k.reads) << error;
        if (list) {
            EXPECT_EQ(list->allKeys().size(), 1u);
        }
    }
}

namespace {

// A binary list of one dictionary: "score" -> 7, and "when" -> a date of
// `seconds`.
Bytes binaryDictWithDate(double seconds) {
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    Bytes date = {0x33};
    // Takes the bits of the double from the top byte down, which gives the file's big-endian order
    // on any host. For 10.5 the bits are 0x4025000000000000, so the bytes after the 0x33 marker
    // are 40 25 and six zeros.
    for (int s = 56; s >= 0; s -= 8) date.push_back(uint8_t(bits >> s));
    // The dictionary's keys are objects 1 and 2, its values objects 3 and 4, so the order of this
    // list must match the numbers given to dictOf.
    return bplist({dictOf({1, 2}, {3, 4}), asciiString("score"), asciiString("when"), Bytes{0x10, 7}, date}, 0);
}

}  // namespace

// Any date a list holds is read as it stands and written back where the
// format can hold it; one it can't (an XML list holds the years 1 to 9999)
// is left out with one line, and the rest of the list is written.
TEST(MediaPlist, DatesAreReadExactlyAndNeverStopAWrite) {
    struct Case {
        const char* what;
        Bytes list;
        double seconds;  // as read
        bool keptInXML;  // written back into an XML list
    };
    auto xml = [](const char* date) {
        const std::string text = std::string("<plist><dict><key>score</key><integer>7</integer><key>when</key><date>") +
                                 date + "</date></dict></plist>";
        return Bytes(text.begin(), text.end());
    };
    const double nan = std::nan("");
    // The expected seconds are whole days from 2001 times 86400: 2100 is 36159 days later, giving
    // 3124137600, and 1900 is 36890 days earlier. Both lie outside the range of a signed 32-bit
    // count.
    const Case cases[] = {
        {"XML 2100", xml("2100-01-01T00:00:00Z"), 3124137600.0, true},
        {"XML 1900", xml("1900-01-01T00:00:00Z"), -3187296000.0, true},
        {"XML 10000", xml("10000-01-01T00:00:00Z"), 252423993600.0, false},
        {"binary 2001 and a half second", binaryDictWithDate(10.5), 10.5, true},
        {"binary 2102", binaryDictWithDate(3.19e9), 3.19e9, true},
        {"binary 1905", binaryDictWithDate(-3.0e9), -3.0e9, true},
        {"binary 1e300", binaryDictWithDate(1e300), 1e300, false},
        {"binary NaN", binaryDictWithDate(nan), nan, false},
        {"binary -infinity", binaryDictWithDate(-HUGE_VAL), -HUGE_VAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto list = read(c.list, &error);
        ASSERT_NE(list, nullptr) << error;
        const PlistValue* when = list->objectForKey("when");
        ASSERT_NE(when, nullptr);
        EXPECT_EQ(when->type(), PlistType::Date);
        // NaN is unequal even to itself, so it needs its own test; infinity compares equal and
        // goes through the plain one.
        if (std::isnan(c.seconds))
            EXPECT_TRUE(std::isnan(when->dateValue()));
        else
            EXPECT_EQ(when->dateValue(), c.seconds);

        std::vector<std::string> lines;
        vxp::setLogSink([&](const std::string& line) { lines.push_back(line); });
        Bytes out;
        const bool written = propertyListEncode(*list, PlistFormat::XML, &out, &error);
        // The sink refers to this round's lines and must be gone before the ASSERT below can leave
        // the test. It also keeps the binary write further down out of the count.
        vxp::setLogSink(nullptr);
        ASSERT_TRUE(written) << error;
        auto back = read(out, &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(back->intForKey("score"), 7);
        if (c.keptInXML) {
            ASSERT_NE(back->objectForKey("when"), nullptr);
            // An XML date holds whole seconds, so the 10.5 that was read comes back as 10.
            EXPECT_EQ(back->objectForKey("when")->dateValue(), std::trunc(c.seconds));
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(back->objectForKey("when"), nullptr);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("1 date outside the years 1 to 9999 left out"), std::string::npos) << lines[0];
        }

        // A binary list holds every date exactly.
        ASSERT_TRUE(propertyListEncode(*list, PlistFormat::Binary, &out, &error)) << error;
        back = read(out, &error);
        ASSERT_NE(back, nullptr) << error;
        ASSERT_NE(back->objectForKey("when"), nullptr);
        const double again = back->objectForKey("when")->dateValue();
        EXPECT_TRUE(std::isnan(c.seconds) ? std::isnan(again) : again == c.seconds);
    }

    // A date in an array is left out of it as well; a root that is such a
    // date can't be written at all.
    auto array = PlistValue::array();
    // The date stands first, so leaving it out moves the integer from index 1 to index 0.
    array->append(PlistValue::date(1e300));
    array->append(PlistValue::integer(3));
    Bytes out;
    ASSERT_TRUE(propertyListEncode(*array, PlistFormat::XML, &out));
    auto back = read(out);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->count(), 1u);
    EXPECT_EQ(back->objectAtIndex(0)->intValue(), 3);
    // With the root itself left out there would be nothing to write, so the call fails instead of
    // giving an empty list.
    EXPECT_FALSE(propertyListEncode(*PlistValue::date(nan), PlistFormat::XML, &out));
}

// Every string and key is written as text the list reads back: what XML
// 1.0 can't hold (bytes that are no UTF-8, control characters but tab, line
// feed and carriage return, U+FFFE) becomes U+FFFD, with one line for the
// list; a carriage return stays one; a binary list keeps the control
// characters and replaces only what is no UTF-8 (and NUL, where libplist's
// text would end).
TEST(MediaPlist, StringsAndKeysAreWrittenAsTextThatReadsBack) {
    const std::string fffd = "\xef\xbf\xbd";
    // Broken UTF-8 gives one U+FFFD for each byte: the cut sequence e2 82 gives two, the
    // surrogate's three bytes give three. U+FFFE is a well-formed sequence that XML forbids, so
    // its three bytes become a single one. The NUL row passes its length, as the text would
    // otherwise end at the NUL.
    const struct Case {
        const char* what;
        std::string text;
        std::string inXML;
        std::string inBinary;
    } cases[] = {
        {"plain", "Zo\xc3\xab 100", "Zo\xc3\xab 100", "Zo\xc3\xab 100"},
        {"tab, line feed, carriage return", "a\tb\nc\rd\r\n", "a\tb\nc\rd\r\n", "a\tb\nc\rd\r\n"},
        {"Latin-1 byte", "J\xf6rg", "J" + fffd + "rg", "J" + fffd + "rg"},
        {"escape", "a\x1b[31mb", "a" + fffd + "[31mb", "a\x1b[31mb"},
        {"NUL", std::string("a\0b", 3), "a" + fffd + "b", "a" + fffd + "b"},
        {"cut sequence", "ab\xe2\x82", "ab" + fffd + fffd, "ab" + fffd + fffd},
        {"overlong slash", "\xc0\xaf", fffd + fffd, fffd + fffd},
        {"surrogate", "\xed\xa0\x80", fffd + fffd + fffd, fffd + fffd + fffd},
        {"U+FFFE", "\xef\xbf\xbe", fffd, "\xef\xbf\xbe"},
        {"four bytes", "\xf0\x9f\x8c\xbd", "\xf0\x9f\x8c\xbd", "\xf0\x9f\x8c\xbd"},
    };
    for (const Case& c : cases) {
        for (PlistFormat format : {PlistFormat::XML, PlistFormat::Binary}) {
            SCOPED_TRACE(std::string(c.what) + (format == PlistFormat::XML ? " in XML" : " in binary"));
            const std::string& expected = format == PlistFormat::XML ? c.inXML : c.inBinary;
            auto dict = PlistValue::dictionary();
            dict->setObjectForKey("name", PlistValue::string(c.text));
            auto inner = PlistValue::dictionary();
            // The same text is used once as a value and once as a key in an inner dictionary, so
            // both paths of the writer are tested, below the top level too. This is also why the
            // log line counts 2.
            inner->setObjectForKey(c.text, PlistValue::integer(7));
            dict->setObjectForKey("board", std::move(inner));

            std::vector<std::string> lines;
            vxp::setLogSink([&](const std::string& line) { lines.push_back(line); });
            Bytes out;
            std::string error;
            const bool written = propertyListEncode(*dict, format, &out, &error);
            vxp::setLogSink(nullptr);
            ASSERT_TRUE(written) << error;
            auto back = read(out, &error);
            ASSERT_NE(back, nullptr) << error;
            EXPECT_EQ(back->stringForKey("name"), expected);
            ASSERT_NE(back->dictionaryForKey("board"), nullptr);
            // The key has to be found under its replaced spelling, with its value still attached.
            EXPECT_EQ(back->dictionaryForKey("board")->intForKey(expected), 7);
            // No line may appear when the text went through unchanged. This depends on the format:
            // an escape character is silent in binary and reported in XML.
            if (expected == c.text) {
                EXPECT_TRUE(lines.empty());
            } else {
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_NE(lines[0].find("2 strings or keys with characters a property list can't hold"),
                          std::string::npos)
                    << lines[0];
            }
        }
    }
}
