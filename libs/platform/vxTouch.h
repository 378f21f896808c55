// Touches: one object per finger (or per press of the mouse's left button)
// from its beginning to its end or cancellation, with its location in the
// view in points. Identities count up from 1 and are never reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <SDL.h>

#include "vxPlatformBase.h"

namespace vxp {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch {
public:
    uint64_t identity() const { return identity_; }
    Point locationInView() const { return location_; }
    Point previousLocationInView() const { return previous_; }
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }  // seconds, from the platform clock
    bool fromMouse() const { return fromMouse_; }

private:
    friend class TouchTracker;
    uint64_t identity_ = 0;
    Point location_;
    Point previous_;
    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0.0;
    bool fromMouse_ = false;
};

using TouchPtr = std::shared_ptr<Touch>;

// One delivery: the touches whose phase it reports, and every touch that is
// open at the time (including those), in the order they began.
struct TouchEvent {
    std::vector<TouchPtr> allTouches;
    double timestamp = 0.0;
};

// Receives the touches of one phase (Began, Moved, Ended or Cancelled).
using TouchHandler = std::function<void(TouchPhase phase, const std::vector<TouchPtr>& touches, const TouchEvent& event)>;

// Turns SDL mouse and touch-finger events of one view into touches. The view
// is `viewSize` points large and `windowSize` window units large (mouse
// coordinates are in window units; finger coordinates are normalised).
class TouchTracker {
public:
    void setHandler(TouchHandler handler) { handler_ = std::move(handler); }
    bool hasHandler() const { return static_cast<bool>(handler_); }

    // Handles one event; returns true when it concerned touches.
    bool handleEvent(const SDL_Event& e, Size viewSize, Size windowSize);
    // Cancels every open touch (focus lost, window hidden) and tells the
    // handler.
    void cancelAll();
    // Marks every open touch cancelled and forgets it without telling the
    // handler (the window is going away, and the view with it).
    void dropAll();

    size_t openTouchCount() const { return open_.size(); }
    // The next identity that will be given out (for tests).
    static uint64_t nextIdentity();

private:
    struct Open {
        TouchPtr touch;
        bool mouse = false;
        SDL_TouchID device = 0;
        SDL_FingerID finger = 0;
    };
    TouchPtr begin(Point p, bool mouse, SDL_TouchID device, SDL_FingerID finger);
    Open* find(bool mouse, SDL_TouchID device, SDL_FingerID finger);
    void deliver(TouchPhase phase, const std::vector<TouchPtr>& touches);

    std::vector<Open> open_;
    TouchHandler handler_;
};

}  // namespace vxp
