// Touches: one object per finger (or per press of the mouse's left button)
// from its beginning to its end or cancellation, with its location in the
// view in points. Identities count up from 1 and are never reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vxPlatformBase.h"

// The window system's event, known here only by name.
union SDL_Event;

namespace vxp {

// A press, a move with the button held, or a release of the mouse's left
// button; for a finger, the finger put down, moved or lifted.
enum class MouseAction { Press, Move, Release };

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
using TouchHandler =
    std::function<void(TouchPhase phase, const std::vector<TouchPtr>& touches, const TouchEvent& event)>;

// Turns the mouse's and the touch screens' events of one view into touches.
// The view is `viewSize` points large and shown in a window `windowSize`
// window units large, scaled to fit, its shape kept, centred
// (vxLetterbox.h): mouse coordinates are in window units and finger
// coordinates normalised to the window, and both map to view points through
// the picture's place in the window. A press on a bar beside the picture is
// no touch.
class TouchTracker {
public:
    void setHandler(TouchHandler handler) { handler_ = std::move(handler); }

    // Handles one window-system event; returns true when it concerned
    // touches. Mouse events the window system made up from touches, buttons
    // other than the left, and presses beside the picture are not touches.
    bool handleEvent(const SDL_Event& e, Size viewSize, Size windowSize);
    // The left button's press, move or release at `windowPoint` (window
    // units). True when it concerned the mouse's touch: not a second press,
    // nor a press beside the picture, nor a move or release without one (a
    // touch that began on the picture follows the pointer off it).
    bool handleMouse(MouseAction action, Point windowPoint, Size viewSize, Size windowSize);
    // Finger `finger` of touch screen `device` put down, moved or lifted at
    // `position`, normalised to the view (0 to 1 across and down). True when
    // it concerned a touch: a repeated down of a finger already down does,
    // a move or lift of a finger that is not down does not.
    bool handleFinger(MouseAction action, int64_t device, int64_t finger, Point position, Size viewSize);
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
        int64_t device = 0;  // a finger's touch screen and its finger there
        int64_t finger = 0;
    };
    // Opens a touch at `p` and tells the handler it began.
    void begin(Point p, bool mouse, int64_t device, int64_t finger);
    Open* find(bool mouse, int64_t device, int64_t finger);
    // Moves an open touch to `p` (told only when it moved) or ends it there.
    void follow(TouchPtr touch, MouseAction action, Point p);
    void deliver(TouchPhase phase, const std::vector<TouchPtr>& touches);

    std::vector<Open> open_;
    TouchHandler handler_;
};

}  // namespace vxp
