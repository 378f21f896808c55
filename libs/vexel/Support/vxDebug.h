// Logging, assertions and named exceptions of the engine.
//
// Texts are printf formats with one addition: "%@" prints an object's
// description (a VXObject pointer, "(null)" for none) or a string
// (std::string or const char*). Floats are promoted explicitly, so formats
// use %f as usual. An address printed with %08X goes through vxAddr().
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

class VXObject;

// The low 32 bits of an address, for "%08X" in descriptions.
inline uint32_t vxAddr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

namespace vxdetail {

std::string formatRaw(const char* fmt, ...);
std::string translateFormat(const char* fmt);  // %@ -> %s
std::string describe(const VXObject* obj);

inline std::string hold(const std::string& s) { return s; }
inline const char* hold(const char* s) { return s ? s : "(null)"; }
inline const char* hold(char* s) { return s ? s : "(null)"; }
template <class T>
auto hold(T* p) -> std::enable_if_t<std::is_base_of<VXObject, T>::value, std::string> {
    return describe(p);
}
template <class T>
auto hold(T* p)
    -> std::enable_if_t<!std::is_base_of<VXObject, T>::value && !std::is_same<std::remove_cv_t<T>, char>::value,
                        const void*> {
    return p;
}
inline double hold(float v) { return static_cast<double>(v); }
inline double hold(double v) { return v; }
inline int hold(bool v) { return v ? 1 : 0; }
template <class T>
auto hold(T v) -> std::enable_if_t<std::is_integral<T>::value || std::is_enum<T>::value, T> {
    return v;
}

inline const char* pass(const std::string& s) { return s.c_str(); }
template <class T>
T pass(const T& v) { return v; }

}  // namespace vxdetail

// printf-style formatting with "%@" (see above).
inline std::string vxFormat(const char* fmt) { return vxdetail::formatRaw(vxdetail::translateFormat(fmt).c_str()); }
template <class... A>
std::string vxFormat(const char* fmt, const A&... args) {
    std::string f = vxdetail::translateFormat(fmt);
    auto held = std::make_tuple(vxdetail::hold(args)...);
    return std::apply([&](const auto&... h) { return vxdetail::formatRaw(f.c_str(), vxdetail::pass(h)...); }, held);
}

// The log: one line per call, through one replaceable sink (standard error by
// default). A trailing newline in the text is not doubled.
using VXLogSink = std::function<void(const std::string& line)>;
void vxSetLogSink(VXLogSink sink);  // an empty sink restores the default
void vxLogLine(const std::string& line);
template <class... A>
void vxLog(const char* fmt, const A&... args) {
    vxLogLine(vxFormat(fmt, args...));
}

// Assertions are always compiled in. The handler receives the message; the
// default one logs it and aborts. Tests install one that throws
// VXAssertionFailure so the message can be checked.
struct VXAssertionFailure : std::runtime_error {
    explicit VXAssertionFailure(const std::string& m) : std::runtime_error(m) {}
};
using VXAssertHandler =
    std::function<void(const char* file, int line, const char* condition, const std::string& message)>;
void vxSetAssertHandler(VXAssertHandler handler);  // empty restores the default
void vxAssertFailed(const char* file, int line, const char* condition, const std::string& message);

#define VXAssert(cond, ...)                                                                \
    do {                                                                                   \
        if (!(cond)) ::vxAssertFailed(__FILE__, __LINE__, #cond, ::vxFormat(__VA_ARGS__)); \
    } while (0)

// A raised exception with a name and a reason ("GridBase",
// "Abstract class needs implementation").
class VXException : public std::runtime_error {
public:
    VXException(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

[[noreturn]] void vxRaise(const std::string& name, const std::string& reason);
