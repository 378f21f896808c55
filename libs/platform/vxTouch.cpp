#include "vxTouch.h"

#include <algorithm>
#include <atomic>

#include "vxClock.h"

namespace vxp {

namespace {
std::atomic<uint64_t> g_nextIdentity{1};

double touchTime() { return static_cast<double>(Clock::nowMicroseconds()) / 1e6; }

float scaled(float value, float from, float to) {
    if (!(from > 0.0f)) return 0.0f;  // a window of no size maps everything to 0
    return value / from * to;
}
}  // namespace

uint64_t TouchTracker::nextIdentity() { return g_nextIdentity.load(); }

TouchPtr TouchTracker::begin(Point p, bool mouse, SDL_TouchID device, SDL_FingerID finger) {
    auto t = std::make_shared<Touch>();
    t->identity_ = g_nextIdentity.fetch_add(1);
    t->location_ = p;
    t->previous_ = p;
    t->phase_ = TouchPhase::Began;
    t->timestamp_ = touchTime();
    t->fromMouse_ = mouse;
    open_.push_back(Open{t, mouse, device, finger});
    return t;
}

TouchTracker::Open* TouchTracker::find(bool mouse, SDL_TouchID device, SDL_FingerID finger) {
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

bool TouchTracker::handleEvent(const SDL_Event& e, Size viewSize, Size windowSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Mouse events SDL made up from touches are not mouse presses.
            uint32_t which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
            if (which == SDL_TOUCH_MOUSEID) return false;
            int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
            int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
            Point p{scaled(static_cast<float>(x), windowSize.width, viewSize.width),
                    scaled(static_cast<float>(y), windowSize.height, viewSize.height)};
            Open* o = find(true, 0, 0);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                if (e.button.button != SDL_BUTTON_LEFT || o) return false;
                TouchPtr t = begin(p, true, 0, 0);
                deliver(TouchPhase::Began, {t});
                return true;
            }
            if (!o) return false;
            if (e.type == SDL_MOUSEMOTION) {
                TouchPtr t = o->touch;
                if (t->location_ == p) return true;
                t->previous_ = t->location_;
                t->location_ = p;
                t->phase_ = TouchPhase::Moved;
                t->timestamp_ = touchTime();
                deliver(TouchPhase::Moved, {t});
                return true;
            }
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            TouchPtr t = o->touch;
            t->previous_ = t->location_;
            t->location_ = p;
            t->phase_ = TouchPhase::Ended;
            t->timestamp_ = touchTime();
            deliver(TouchPhase::Ended, {t});
            open_.erase(std::remove_if(open_.begin(), open_.end(), [&](const Open& x) { return x.touch == t; }), open_.end());
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            Point p{f.x * viewSize.width, f.y * viewSize.height};
            Open* o = find(false, f.touchId, f.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (o) return true;  // a repeated down of a finger already down
                TouchPtr t = begin(p, false, f.touchId, f.fingerId);
                deliver(TouchPhase::Began, {t});
                return true;
            }
            if (!o) return false;
            TouchPtr t = o->touch;
            if (e.type == SDL_FINGERMOTION) {
                if (t->location_ == p) return true;
                t->previous_ = t->location_;
                t->location_ = p;
                t->phase_ = TouchPhase::Moved;
                t->timestamp_ = touchTime();
                deliver(TouchPhase::Moved, {t});
                return true;
            }
            t->previous_ = t->location_;
            t->location_ = p;
            t->phase_ = TouchPhase::Ended;
            t->timestamp_ = touchTime();
            deliver(TouchPhase::Ended, {t});
            open_.erase(std::remove_if(open_.begin(), open_.end(), [&](const Open& x) { return x.touch == t; }), open_.end());
            return true;
        }
        default:
            return false;
    }
}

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

}  // namespace vxp

namespace vxp {

void TouchTracker::dropAll() {
    for (auto& o : open_) o.touch->phase_ = TouchPhase::Cancelled;
    open_.clear();
}

}  // namespace vxp
