/*
 * Builds text from formats and hands finished lines to one replaceable sink. vxFormat sends a
 * format through translateFormat, which rewrites %@, and then formatRaw, which fills it in with
 * vsnprintf. A failed assertion goes to the installed handler, or else is logged and ends the
 * process.
 */
#include "vxDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "vxObject.h"

namespace vxdetail {

std::string formatRaw(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // The first vsnprintf uses up ap, so a second pass needs its own copy.
    va_list copy;
    va_copy(copy, ap);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    std::string out;
    if (n < 0) {
        out = fmt;
    } else if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        // n leaves out the terminator: 255 characters still fit in small, while 256 come here and
        // get 257 bytes.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, copy);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    return out;
}

std::string translateFormat(const char* fmt) {
    std::string out;
    if (!fmt) return out;
    for (const char* p = fmt; *p; ++p) {
        // The pair is taken whole, so "%%@" stays a literal percent and an @ instead of becoming
        // "%%s".
        if (p[0] == '%' && p[1] == '%') {
            out += "%%";
            ++p;
        } else if (p[0] == '%' && p[1] == '@') {
            out += "%s";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string describe(const VXObject* obj) { return obj ? obj->description() : std::string("(null)"); }

}  // namespace vxdetail

namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
VXLogSink& logSink() {
    static VXLogSink sink;
    return sink;
}
VXAssertHandler& assertHandler() {
    static VXAssertHandler handler;
    return handler;
}

}  // namespace

void vxSetLogSink(VXLogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    logSink() = std::move(sink);
}

void vxLogLine(const std::string& text) {
    std::string line = text;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // Copied under the lock but called outside it, so a sink that itself logs does not deadlock.
    VXLogSink sink;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        sink = logSink();
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void vxSetAssertHandler(VXAssertHandler handler) { assertHandler() = std::move(handler); }

void vxAssertFailed(const char* file, int line, const char* condition, const std::string& message) {
    // When the handler returns, the code after VXAssert runs on, which is why vxLoadFileIntoMemory
    // tests out again.
    if (assertHandler()) {
        assertHandler()(file, line, condition, message);
        return;
    }
    vxLogLine(vxFormat("*** Assertion failure (%s) at %s:%d: %s", condition, file, line, message));
    std::abort();
}

void vxRaise(const std::string& name, const std::string& reason) { throw VXException(name, reason); }
