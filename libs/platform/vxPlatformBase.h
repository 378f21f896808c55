// The platform layer's own small vocabulary: geometry in points or pixels,
// its log, and whether the caller runs on the main thread.
//
// The platform layer sits below the engine and knows nothing of it; the
// engine converts these plain values to its own types where it meets them.
#pragma once

#include <functional>
#include <string>

namespace vxp {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};
struct Size {
    float width = 0.0f;
    float height = 0.0f;
};
struct Rect {
    Point origin;
    Size size;
};
inline bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(Point a, Point b) { return !(a == b); }
inline bool operator==(Size a, Size b) { return a.width == b.width && a.height == b.height; }
inline bool operator!=(Size a, Size b) { return !(a == b); }
inline bool operator==(const Rect& a, const Rect& b) { return a.origin == b.origin && a.size == b.size; }

// The platform's log: one line per call, to standard error unless a sink is
// installed (the engine forwards it to its own log). An empty sink restores
// standard error.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);
void log(const std::string& line);
// printf-style.
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The main thread is the one that first initialised the platform (or first
// asked for the main run loop).
bool isMainThread();
// Records the calling thread as the main thread if none was recorded yet.
void adoptMainThread();

}  // namespace vxp
