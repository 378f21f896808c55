// One way to name and to print the cases of a parameterised test.
//
// A case is a device name ("phone-4in") or a struct with a `name` field or,
// for a table of devices, a `device` field. Its label is that text; its test
// name is the label with every character other than a letter or a digit
// made an underscore ("phone_4in"), so that a test's name is the same from
// build to build and `ctest -R` finds it:
//
//   struct OrderCase { const char* name; ... };
//   VX_PRINT_CASE(OrderCase)   // in the namespace of OrderCase
//   INSTANTIATE_TEST_SUITE_P(Touches, PriorityOrder, ::testing::ValuesIn(kCases), VXCaseName());
//
// VX_PRINT_CASE lets a failure name its case ("where GetParam() = Mixed")
// instead of dumping the struct's bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace vxtestcase {
template <class T, class = void>
struct HasName : std::false_type {};
template <class T>
struct HasName<T, std::void_t<decltype(std::declval<const T&>().name)>> : std::true_type {};
template <class T, class = void>
struct HasDevice : std::false_type {};
template <class T>
struct HasDevice<T, std::void_t<decltype(std::declval<const T&>().device)>> : std::true_type {};
template <class T>
struct AlwaysFalse : std::false_type {};
}  // namespace vxtestcase

// The case's label: the text itself, or its `name`, or its `device`.
inline std::string vxCaseLabel(const char* text) { return text; }
inline std::string vxCaseLabel(const std::string& text) { return text; }
template <class T>
std::string vxCaseLabel(const T& c) {
    if constexpr (vxtestcase::HasName<T>::value) {
        return std::string(c.name);
    } else if constexpr (vxtestcase::HasDevice<T>::value) {
        return std::string(c.device);
    } else {
        static_assert(vxtestcase::AlwaysFalse<T>::value, "a test case needs a `name` or a `device` field");
        return {};
    }
}

// A label as a test name: letters and digits kept, anything else "_".
inline std::string vxTestName(const std::string& label) {
    std::string name = label;
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P.
struct VXCaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return vxTestName(vxCaseLabel(info.param));
    }
};

// GoogleTest's printer of a case type: its label.
#define VX_PRINT_CASE(Type) \
    inline void PrintTo(const Type& c, std::ostream* os) { *os << vxCaseLabel(c); }
