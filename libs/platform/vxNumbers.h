// Numbers read from text and numbers cut to a narrower type, done the same
// way wherever a file format or a property hands the engine a number.
//
// Reading: the C locale's decimal forms only, whatever the process locale is
// ("1.5" is one and a half everywhere), never "inf", "nan" or hexadecimal.
// A reader takes the leading number of a text and stops at the first
// character that cannot continue it, as the C library's readers do.
//
// Cutting: a float or double that may be NaN, negative or huge becomes an
// integer without undefined behaviour: truncated toward zero, NaN as 0, the
// rest held at the ends of the range.
//
// Header only, and in the platform layer, so that every layer can share it
// (the property-list reader here as much as the engine above).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

// ---------------------------------------------------------------------------
// Angles (radians are single precision; degrees become radians by
// multiplying with the float nearest pi/180)

constexpr float vxPI = 3.14159265358979323846f;
constexpr float vxPIOver2 = vxPI / 2;
constexpr float vxRadiansPerDegree = 0.017453292f;
constexpr float vxDegreesPerRadian = 57.29578f;
inline float VX_DEGREES_TO_RADIANS(float d) { return d * vxRadiansPerDegree; }
inline float VX_RADIANS_TO_DEGREES(float r) { return r * vxDegreesPerRadian; }

// ---------------------------------------------------------------------------
// Reading numbers

// White space as the C locale has it: space, \t, \n, \v, \f and \r.
constexpr bool vxIsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the decimal number at *p (before `end`): white space, an optional
// sign, then digits or a point must follow, then digits, a fraction and an
// exponent. True with the value in *out and *p just past the number; false
// when there is none, or when it is not a finite Real (too large for it).
// On false *p has moved past the white space and the sign.
template <class Real>
bool vxReadNumber(const char** p, const char* end, Real* out) {
    static_assert(std::is_floating_point_v<Real>);
    const char* s = *p;
    while (s < end && vxIsSpace(*s)) ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    *p = s;
    // Digits or a point: no second sign, "inf", "nan" or hexadecimal.
    if (s >= end || !((*s >= '0' && *s <= '9') || *s == '.')) return false;
    Real value = 0;
    const auto result = std::from_chars(s, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) return false;
    *p = result.ptr;
    *out = negative ? -value : value;
    return true;
}

// The leading number of `text` as vxReadNumber reads it; 0 without one.
inline double vxLeadingNumber(std::string_view text) {
    const char* p = text.data();
    double value = 0.0;
    return vxReadNumber(&p, text.data() + text.size(), &value) ? value : 0.0;
}

// The leading decimal integer of `text`: white space, an optional sign, then
// digits up to the first other character; 0 without digits. Held within the
// 64-bit range, so callers cutting it further get exact saturation.
inline int64_t vxLeadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && vxIsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr uint64_t kLowestMagnitude = uint64_t(INT64_MAX) + 1;
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = unsigned(text[i] - '0');
        if (magnitude > (kLowestMagnitude - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        magnitude = magnitude * 10 + digit;
    }
    if (negative) return magnitude == kLowestMagnitude ? INT64_MIN : -int64_t(magnitude);
    return magnitude > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(magnitude);
}

// ---------------------------------------------------------------------------
// Reading a whole text as one number (command-line values, script words)
//
// Stricter than the readers above: the text must be the number and nothing
// else, with no white space, no sign and nothing after it, so that " -5" or
// "5x" is refused rather than read as something else.

// A whole text of decimal digits, from `lowest` to `highest`.
inline bool vxParseWholeNumber(std::string_view text, uint64_t lowest, uint64_t highest, uint64_t* out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if (value < lowest || value > highest) return false;
    *out = value;
    return true;
}

// A whole text that is a decimal number ("2", "2.5", ".5", "1e3"; never
// "inf", "nan" or hexadecimal), from `lowest` to `highest`.
inline bool vxParseDecimal(std::string_view text, double lowest, double highest, double* out) {
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return false;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    double value = 0.0;
    if (!vxReadNumber(&p, end, &value) || p != end) return false;
    if (!(value >= lowest && value <= highest)) return false;
    *out = value;
    return true;
}

// ---------------------------------------------------------------------------
// Cutting numbers

// A 64-bit integer held within Int's range.
template <class Int>
constexpr Int vxClampTo(int64_t v) {
    static_assert(std::is_integral_v<Int> && std::numeric_limits<Int>::digits < 64);
    if (v < int64_t(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (v > int64_t(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// The largest float an Int holds: 2147483520 for int32_t (the float below
// 2^31), 4294967040 for uint32_t (below 2^32).
template <class Int>
constexpr float vxLargestFloatIn() {
    constexpr int digits = std::numeric_limits<Int>::digits;
    static_assert(std::is_integral_v<Int> && digits >= 24);
    return static_cast<float>(std::numeric_limits<Int>::max() - (Int(1) << (digits - 24)) + 1);
}

namespace vxnumbersdetail {

template <class Int, class Real>
Int truncateWithin(Real value, Real highest, Int atHighest) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Real>);
    if (std::isnan(value)) return 0;
    if (value <= static_cast<Real>(std::numeric_limits<Int>::lowest())) return std::numeric_limits<Int>::lowest();
    if (value >= highest) return atHighest;
    return static_cast<Int>(value);
}

}  // namespace vxnumbersdetail

// `value` truncated toward zero into Int, NaN as 0, below the range the
// lowest value, and from 2^31 (for int32_t) on the highest: a saturating
// conversion.
template <class Int, class Real>
Int vxTruncateSaturated(Real value) {
    constexpr Int highest = std::numeric_limits<Int>::max();
    return vxnumbersdetail::truncateWithin<Int>(value, static_cast<Real>(highest), highest);
}

// The same, with the float first held within the floats an Int holds: from
// 2^31 on an int32_t is 2147483520, a uint32_t from 2^32 on is 4294967040.
template <class Int>
Int vxTruncateClamped(float value) {
    constexpr float highest = vxLargestFloatIn<Int>();
    return vxnumbersdetail::truncateWithin<Int>(value, highest, static_cast<Int>(highest));
}
