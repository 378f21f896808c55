// Numbers read from text and floats cut to integers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "vxNumbers.h"

// ---------------------------------------------------------------------------
// Reading

TEST(Numbers, ReadsTheLeadingDecimalNumberAndStopsAfterIt) {
    struct Case {
        const char* text;
        double value;
        size_t consumed;  // characters read, white space and sign included
    };
    // Where a reading stops matters as much as its value. "1e" gives 1 with one character
    // consumed, since an exponent without digits is left unread; "0x10" stops after its zero; and
    // the six white space characters before "2" bring that count to 7.
    const std::vector<Case> cases = {
        {"1.5", 1.5, 3},  {" \t\n\v\f\r2", 2.0, 7}, {"-0.25x", -0.25, 5}, {"+3,4", 3.0, 2},
        {".5", 0.5, 2},   {"7.", 7.0, 2},           {"1e3}", 1000.0, 3},  {"2E-1 ", 0.2, 4},
        {"0x10", 0.0, 1}, {"12abc", 12.0, 2},       {"1e", 1.0, 1},       {"-0", -0.0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const char* p = text.data();
        // No row expects -99, so a call that returned true without storing a value would fail the
        // comparison below.
        double value = -99.0;
        ASSERT_TRUE(vxReadNumber(&p, text.data() + text.size(), &value));
        EXPECT_EQ(value, c.value);
        // Equality holds between 0.0 and -0.0, so only the sign bit shows that "-0" kept its
        // minus.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        EXPECT_EQ(size_t(p - text.data()), c.consumed);
        EXPECT_EQ(vxLeadingNumber(text), c.value);
    }
}

TEST(Numbers, RefusesWhatIsNotAPlainFiniteDecimal) {
    // A lone sign, two signs, a point without digits, the words for infinity and NaN, and
    // magnitudes past a double's range (about 1.8e308) are all refused, whichever sign they carry.
    for (const char* text :
         {"", "   ", "-", "+-1", "--1", "inf", "-inf", "nan", "NAN", "x1", ".", "-.", ",5", "1e400", "-1e400"}) {
        SCOPED_TRACE(text);
        const std::string s = text;
        const char* p = s.data();
        double value = -99.0;
        EXPECT_FALSE(vxReadNumber(&p, s.data() + s.size(), &value));
        // A refusal leaves the caller's variable as it was, while vxLeadingNumber, having no way
        // to report failure, answers 0.
        EXPECT_EQ(value, -99.0);
        EXPECT_EQ(vxLeadingNumber(s), 0.0);
    }
}

TEST(Numbers, AFloatTooLargeForFloatIsRefusedThoughADoubleHoldsIt) {
    // The largest float is about 3.4e38, so the type of the output argument decides whether this
    // text is accepted.
    const std::string text = "1e39";
    const char* p = text.data();
    float f = -1.0f;
    EXPECT_FALSE(vxReadNumber(&p, text.data() + text.size(), &f));
    EXPECT_EQ(vxLeadingNumber(text), 1e39);
    // Read straight into a float, not rounded twice through a double.
    const std::string near = "0.1";
    p = near.data();
    ASSERT_TRUE(vxReadNumber(&p, near.data() + near.size(), &f));
    EXPECT_EQ(f, 0.1f);
}

TEST(Numbers, LeadingIntegersSaturateExactlyAtTheSixtyFourBitEnds) {
    struct Case {
        const char* text;
        int64_t value;
    };
    // Reading stops at the first character that is not a digit, so "3.9" gives 3, and "- 5" gives
    // 0 because a digit must follow the sign directly. The long run of zeros before 12 shows that
    // saturation depends on the value and not on the number of digits.
    const std::vector<Case> cases = {
        {"42", 42},
        {"  -17 px", -17},
        {"+8", 8},
        {"3.9", 3},
        {"", 0},
        {"+", 0},
        {"x5", 0},
        {"- 5", 0},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"123456789012345678901234567890", INT64_MAX},
        {"-9223372036854775807", -INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", INT64_MIN},
        {"-99999999999999999999999", INT64_MIN},
        {"00000000000000000000000000000012", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vxLeadingInteger(c.text), c.value);
    }
    // These values fit 64 bits and miss the 32-bit ranges, so the clamp does the work. A plain
    // cast would wrap: 4294967296 is 2^32 and would become 0.
    EXPECT_EQ(vxClampTo<int32_t>(vxLeadingInteger("4294967296")), INT32_MAX);
    EXPECT_EQ(vxClampTo<int32_t>(vxLeadingInteger("-2147483649")), INT32_MIN);
    EXPECT_EQ(vxClampTo<uint32_t>(vxLeadingInteger("-1")), 0u);
    EXPECT_EQ(vxClampTo<uint32_t>(vxLeadingInteger("4294967296")), UINT32_MAX);
}

// ---------------------------------------------------------------------------
// Cutting

TEST(Numbers, TheLargestFloatsTheIntegerTypesHold) {
    // A float has 24 significant bits, so its steps just below 2^31 are 128 wide and just below
    // 2^32 are 256 wide: 2^31 - 128 and 2^32 - 256.
    EXPECT_EQ(vxLargestFloatIn<int32_t>(), 2147483520.0f);
    EXPECT_EQ(vxLargestFloatIn<uint32_t>(), 4294967040.0f);
    // The next float up is already one past the integer maximum, so nothing larger would fit.
    EXPECT_EQ(std::nextafter(vxLargestFloatIn<int32_t>(), INFINITY), 2147483648.0f);
    EXPECT_EQ(std::nextafter(vxLargestFloatIn<uint32_t>(), INFINITY), 4294967296.0f);
}

TEST(Numbers, FloatsCutToIntegersTruncateAndHoldAtTheEnds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int32_t saturated;
        int32_t clamped;
        uint32_t clampedUnsigned;
    };
    // The two cuts differ only at the upper end: from 2^31 on, saturating gives INT32_MAX, while
    // clamping stops at the largest float the type holds, 2147483520. The lower ends agree because
    // -2^31 is itself a float. NaN gives 0 in each column.
    const std::vector<Case> cases = {
        {0.0f, 0, 0, 0u},
        {2.9f, 2, 2, 2u},
        {-2.9f, -2, -2, 0u},
        {-0.5f, 0, 0, 0u},
        {nan, 0, 0, 0u},
        {2147483520.0f, 2147483520, 2147483520, 2147483520u},
        {2147483648.0f, INT32_MAX, 2147483520, 2147483648u},
        {3.0e9f, INT32_MAX, 2147483520, 3000000000u},
        {4294967040.0f, INT32_MAX, 2147483520, 4294967040u},
        {4294967296.0f, INT32_MAX, 2147483520, 4294967040u},
        {inf, INT32_MAX, 2147483520, 4294967040u},
        {-2147483648.0f, INT32_MIN, INT32_MIN, 0u},
        {-3.0e9f, INT32_MIN, INT32_MIN, 0u},
        {-inf, INT32_MIN, INT32_MIN, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(vxTruncateSaturated<int32_t>(c.value), c.saturated);
        EXPECT_EQ(vxTruncateClamped<int32_t>(c.value), c.clamped);
        EXPECT_EQ(vxTruncateClamped<uint32_t>(c.value), c.clampedUnsigned);
    }
    EXPECT_EQ(vxTruncateSaturated<uint32_t>(4294967296.0f), UINT32_MAX);
    // Doubles far outside the 64-bit range also end at its limits, and -12.75 is cut toward zero,
    // not down to -13.
    EXPECT_EQ(vxTruncateSaturated<int64_t>(1e300), INT64_MAX);
    EXPECT_EQ(vxTruncateSaturated<int64_t>(-1e300), INT64_MIN);
    EXPECT_EQ(vxTruncateSaturated<int64_t>(-12.75), -12);
}

TEST(Numbers, DegreesBecomeRadiansWithTheSinglePrecisionConstant) {
    EXPECT_EQ(vxRadiansPerDegree, static_cast<float>(M_PI / 180.0));
    EXPECT_EQ(vxPI, static_cast<float>(M_PI));
    EXPECT_EQ(vxPIOver2, static_cast<float>(M_PI / 2.0));
    EXPECT_EQ(VX_DEGREES_TO_RADIANS(90.0f), 90.0f * 0.017453292f);
    EXPECT_EQ(VX_RADIANS_TO_DEGREES(1.0f), 57.29578f);
}
