// A frame shown in a window of another size or shape (the window manager
// resized, maximized or made it full screen; a screen too small for the
// profile's pixels): the frame keeps its size and its points, and is drawn
// scaled to fit the window, its shape kept, centred, with black bars where
// it leaves the window bare ("letterboxed"). Every press is mapped back
// through the same transform, so that it lands where the picture shows it.
//
// One rectangle serves both ways: letterboxRect places the frame in the
// window, in whole window units from the top left (pixels on the window
// system's side), and the points of the view map onto that rectangle and
// back. Header only: plain arithmetic, tested as such.
#pragma once

#include <algorithm>
#include <cmath>

#include "vxPlatformBase.h"

namespace vxp {

// The rectangle of `area` that `content` fills: scaled by the largest factor
// that keeps both sides within the area, its shape kept, centred (the odd
// unit of a bar, if any, below or to the right), whole units from the top
// left. Empty for an empty content or area.
inline Rect letterboxRect(Size content, Size area) {
    if (!(content.width > 0.0f) || !(content.height > 0.0f) || !(area.width > 0.0f) || !(area.height > 0.0f))
        return Rect{};
    const double cw = content.width, ch = content.height, aw = area.width, ah = area.height;
    const double scale = std::min(aw / cw, ah / ch);
    // The side that fits exactly stays exact; the other is rounded.
    const double width = std::min(aw, std::round(cw * scale));
    const double height = std::min(ah, std::round(ch * scale));
    const double x = std::floor((aw - width) / 2.0);
    const double y = std::floor((ah - height) / 2.0);
    return Rect{Point{float(x), float(y)}, Size{float(width), float(height)}};
}

// The largest size of `content`'s shape within `area`, never larger than
// the content itself: the size a window takes on a screen too small for it.
// Whole units; the content as it is when it fits or when either is empty.
inline Size sizeFitting(Size content, Size area) {
    if (!(content.width > 0.0f) || !(content.height > 0.0f) || !(area.width > 0.0f) || !(area.height > 0.0f))
        return content;
    if (content.width <= area.width && content.height <= area.height) return content;
    return letterboxRect(content, area).size;
}

// The view point (points from the top left) that a window point (window
// units from the top left) shows, for a view of `view` points in a window
// of `window` units. `onPicture`, when given, says whether the window point
// lies on the picture rather than on a bar. A window or view of no size
// maps every point to 0, on the picture (there is no bar).
inline Point viewPointAtWindowPoint(Point windowPoint, Size view, Size window, bool* onPicture = nullptr) {
    const Rect r = letterboxRect(view, window);
    if (!(r.size.width > 0.0f) || !(r.size.height > 0.0f)) {
        if (onPicture) *onPicture = true;
        return Point{};
    }
    if (onPicture)
        *onPicture = windowPoint.x >= r.origin.x && windowPoint.y >= r.origin.y &&
                     windowPoint.x < r.origin.x + r.size.width && windowPoint.y < r.origin.y + r.size.height;
    // In double: the product is exact, so a window of the view's own size
    // gives the point its units scale to, rounded once.
    const double x = (double(windowPoint.x) - double(r.origin.x)) * double(view.width) / double(r.size.width);
    const double y = (double(windowPoint.y) - double(r.origin.y)) * double(view.height) / double(r.size.height);
    return Point{float(x), float(y)};
}

// The window point where a view point shows: the inverse of the above (the
// view point itself for a view or window of no size).
inline Point windowPointAtViewPoint(Point viewPoint, Size view, Size window) {
    const Rect r = letterboxRect(view, window);
    if (!(r.size.width > 0.0f) || !(r.size.height > 0.0f)) return viewPoint;
    const double x = double(r.origin.x) + double(viewPoint.x) * double(r.size.width) / double(view.width);
    const double y = double(r.origin.y) + double(viewPoint.y) * double(r.size.height) / double(view.height);
    return Point{float(x), float(y)};
}

}  // namespace vxp
