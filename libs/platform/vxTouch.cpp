/*
 * Turns SDL mouse and finger events into shared Touch objects and reports their phases to one
 * handler. An event is translated to a press, move or release, its position mapped to view points,
 * and the matching entry looked up in open_. A press opens an entry through begin; a move or
 * release goes through follow. Both report through deliver, which also builds the list of touches
 * open at that moment. An ending touch keeps its entry until the handler has returned, so the
 * handler still finds it among the event's touches.
 */
#include "vxTouch.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "vxClock.h"
#include "vxLetterbox.h"

namespace vxp {

namespace {
// One counter serves all trackers of the process, so touches of two windows can't share an
// identity.
std::atomic<uint64_t> g_nextIdentity{1};

double touchTime() { return static_cast<double>(Clock::nowMicroseconds()) / 1e6; }
}  // namespace

uint64_t TouchTracker::nextIdentity() { return g_nextIdentity.load(); }

void TouchTracker::begin(Point p, bool mouse, int64_t device, int64_t finger) {
    auto t = std::make_shared<Touch>();
    t->identity_ = g_nextIdentity.fetch_add(1);
    t->location_ = p;
    t->previous_ = p;
    t->phase_ = TouchPhase::Began;
    t->timestamp_ = touchTime();
    t->fromMouse_ = mouse;
    // The entry goes in before the handler is told, so the event's allTouches already holds the
    // new touch.
    open_.push_back(Open{t, mouse, device, finger});
    deliver(TouchPhase::Began, {t});
}

// The mouse has a single entry, whatever device and finger say; a finger matches on both numbers.
// The pointer leads into open_ and holds until an entry is added or removed.
TouchTracker::Open* TouchTracker::find(bool mouse, int64_t device, int64_t finger) {
    for (auto& o : open_) {
        if (mouse && o.mouse) return &o;
        if (!mouse && !o.mouse && o.device == device && o.finger == finger) return &o;
    }
    return nullptr;
}

void TouchTracker::deliver(TouchPhase phase, const std::vector<TouchPtr>& touches) {
    TouchEvent ev;
    ev.timestamp = touchTime();
    for (const auto& o : open_) {
        // An open touch that isn't reported now reads Stationary: when finger B moves, finger A,
        // Moved a moment ago, turns Stationary. Ended and Cancelled are left alone, because a
        // handler that causes another delivery can meet a touch that is over but still has its
        // entry.
        bool reported = std::find(touches.begin(), touches.end(), o.touch) != touches.end();
        if (!reported && o.touch->phase_ != TouchPhase::Ended && o.touch->phase_ != TouchPhase::Cancelled)
            o.touch->phase_ = TouchPhase::Stationary;
        ev.allTouches.push_back(o.touch);
    }
    for (const auto& t : touches)
        if (std::find(ev.allTouches.begin(), ev.allTouches.end(), t) == ev.allTouches.end()) ev.allTouches.push_back(t);
    if (handler_) {
        TouchHandler keep = handler_;  // the handler may replace itself while called
        keep(phase, touches, ev);
    }
}

// `touch` is held by value: the handler may open or close touches, and so
// move the entry it came from.
void TouchTracker::follow(TouchPtr touch, MouseAction action, Point p) {
    const bool moving = action == MouseAction::Move;
    // A move to the same point is dropped without a delivery and keeps the old timestamp. A
    // release at the same point still goes on, since the touch has to end.
    if (moving && touch->location_ == p) return;
    touch->previous_ = touch->location_;
    touch->location_ = p;
    const TouchPhase phase = moving ? TouchPhase::Moved : TouchPhase::Ended;
    touch->phase_ = phase;
    touch->timestamp_ = touchTime();
    deliver(phase, {touch});
    if (!moving)
        open_.erase(std::remove_if(open_.begin(), open_.end(), [&](const Open& x) { return x.touch == touch; }),
                    open_.end());
}

bool TouchTracker::handleMouse(MouseAction action, Point windowPoint, Size viewSize, Size windowSize) {
    bool onPicture = true;
    const Point p = viewPointAtWindowPoint(windowPoint, viewSize, windowSize, &onPicture);
    Open* o = find(true, 0, 0);
    // A second press while the mouse's touch is open is refused and leaves that touch as it is.
    if (action == MouseAction::Press) {
        // A press on a bar beside the picture touches no part of the view.
        if (o || !onPicture) return false;
        begin(p, true, 0, 0);
        return true;
    }
    // Pointer motion with no button held ends here, as no press opened an entry.
    if (!o) return false;
    follow(o->touch, action, p);
    return true;
}

bool TouchTracker::handleFinger(MouseAction action, int64_t device, int64_t finger, Point position, Size viewSize) {
    // In a view of 320 x 480, the position (0.5, 0.25) is the point (160, 120).
    const Point p{position.x * viewSize.width, position.y * viewSize.height};
    Open* o = find(false, device, finger);
    if (action == MouseAction::Press) {
        if (!o) begin(p, false, device, finger);
        return true;
    }
    if (!o) return false;
    follow(o->touch, action, p);
    return true;
}

bool TouchTracker::handleEvent(const SDL_Event& e, Size viewSize, Size windowSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. The finger
            // events arrive as well, so taking both would open two touches for one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            return handleMouse(e.type == SDL_MOUSEBUTTONDOWN ? MouseAction::Press : MouseAction::Release,
                               Point{static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, viewSize,
                               windowSize);
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            return handleMouse(MouseAction::Move, Point{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                               viewSize, windowSize);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            const MouseAction action = e.type == SDL_FINGERDOWN     ? MouseAction::Press
                                       : e.type == SDL_FINGERMOTION ? MouseAction::Move
                                                                    : MouseAction::Release;
            // Normalised to the window: to the view through the picture's
            // place in it.
            Point position{f.x, f.y};
            // With an empty window or view the fractions are used as they come, which also keeps
            // the divisions below away from zero. Otherwise, with a view of 320 x 480 in a window
            // of 800 x 480, the picture starts at x = 240: a finger at 0.4 is at 320 in the
            // window, 80 in the view, and so 0.25.
            if (windowSize.width > 0.0f && windowSize.height > 0.0f && viewSize.width > 0.0f &&
                viewSize.height > 0.0f) {
                bool onPicture = true;
                const Point v = viewPointAtWindowPoint(
                    Point{float(double(f.x) * double(windowSize.width)), float(double(f.y) * double(windowSize.height))},
                    viewSize, windowSize, &onPicture);
                // A repeated down of an open finger is let through even beside the picture, so
                // handleFinger can answer true for it.
                if (action == MouseAction::Press && !onPicture && !find(false, f.touchId, f.fingerId)) return false;
                position = Point{float(double(v.x) / double(viewSize.width)), float(double(v.y) / double(viewSize.height))};
            }
            return handleFinger(action, f.touchId, f.fingerId, position, viewSize);
        }
        default:
            return false;
    }
}

// The phases are set before the delivery and the entries cleared after it, so the handler sees the
// cancelled touches in allTouches too. With nothing open the handler isn't called.
void TouchTracker::cancelAll() {
    if (open_.empty()) return;
    std::vector<TouchPtr> touches;
    double now = touchTime();
    for (auto& o : open_) {
        o.touch->phase_ = TouchPhase::Cancelled;
        o.touch->timestamp_ = now;
        touches.push_back(o.touch);
    }
    deliver(TouchPhase::Cancelled, touches);
    open_.clear();
}

void TouchTracker::dropAll() {
    // Others may still hold these shared touches; the phase tells them that the touch is over.
    for (auto& o : open_) o.touch->phase_ = TouchPhase::Cancelled;
    open_.clear();
}

}  // namespace vxp
