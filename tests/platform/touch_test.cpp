// Touches from synthetic SDL events pushed into the queue and delivered by
// the run loop: mouse presses and drags, real multi-touch, focus loss, and
// the identities that are never reused.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "glFixture.h"
#include "vxLetterbox.h"
#include "vxPlatform.h"

namespace {

struct Delivery {
    vxp::TouchPhase phase;
    std::vector<vxp::TouchPtr> touches;
    std::vector<vxp::TouchPtr> all;
    vxp::Point at;  // the first touch's location when delivered
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vxGLTestStartPlatform());
        drainQueue();
        window_ = makeWindow(1.0f);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        drainQueue();
    }
    std::unique_ptr<vxp::Window> makeWindow(float scale) {
        vxp::WindowOptions o;
        o.size = vxp::Size{480, 320};
        o.contentScale = scale;
        auto w = vxp::Window::create(o);
        if (w)
            w->setTouchHandler([this](vxp::TouchPhase p, const std::vector<vxp::TouchPtr>& t,
                                      const vxp::TouchEvent& e) {
                deliveries.push_back(Delivery{p, t, e.allTouches, t.empty() ? vxp::Point{} : t[0]->locationInView()});
            });
        return w;
    }
    static void drainQueue() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1) << SDL_GetError(); }
    void mouseButton(vxp::Window* w, bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = w->windowID();
        e.button.which = which;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMove(vxp::Window* w, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = w->windowID();
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void finger(uint32_t type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = window_->windowID();
        push(e);
    }
    void focusLost() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.windowID = window_->windowID();
        push(e);
    }
    void deliver() {
        vxp::RunLoop::main().runOnce();
    }
    // Deliveries of one phase only (the window system may add others).
    std::vector<Delivery> ofPhase(vxp::TouchPhase p) const {
        std::vector<Delivery> out;
        for (const auto& d : deliveries)
            if (d.phase == p) out.push_back(d);
        return out;
    }

    std::unique_ptr<vxp::Window> window_;
    std::vector<Delivery> deliveries;
};

TEST_F(TouchTest, SDLsSynthesisedDuplicatesAreOff) {
    ASSERT_NE(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), nullptr);
    ASSERT_NE(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), nullptr);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
}

TEST_F(TouchTest, AMousePressDragAndReleaseIsOneTouch) {
    mouseButton(window_.get(), true, 10, 20);
    mouseMove(window_.get(), 15, 25);
    mouseMove(window_.get(), 30, 40);
    mouseButton(window_.get(), false, 31, 41);
    deliver();
    ASSERT_EQ(deliveries.size(), 4u);
    const vxp::TouchPtr t = deliveries[0].touches.at(0);
    const vxp::TouchPhase phases[] = {vxp::TouchPhase::Began, vxp::TouchPhase::Moved, vxp::TouchPhase::Moved,
                                      vxp::TouchPhase::Ended};
    const vxp::Point where[] = {{10, 20}, {15, 25}, {30, 40}, {31, 41}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(deliveries[i].phase, phases[i]) << i;
        ASSERT_EQ(deliveries[i].touches.size(), 1u);
        EXPECT_EQ(deliveries[i].touches[0], t) << "the same touch object throughout";
        EXPECT_EQ(deliveries[i].at, where[i]) << i;
        EXPECT_EQ(deliveries[i].all.size(), 1u);
    }
    EXPECT_EQ(t->phase(), vxp::TouchPhase::Ended);
    EXPECT_EQ(t->locationInView(), (vxp::Point{31, 41}));
    EXPECT_EQ(t->previousLocationInView(), (vxp::Point{30, 40}));
    EXPECT_TRUE(t->fromMouse());
    EXPECT_EQ(window_->touchTracker().openTouchCount(), 0u);
}

TEST_F(TouchTest, OnlyTheLeftButtonTouchesAndMovesWithoutAPressAreIgnored) {
    mouseMove(window_.get(), 5, 5);
    mouseButton(window_.get(), true, 5, 5, SDL_BUTTON_RIGHT);
    mouseButton(window_.get(), false, 5, 5, SDL_BUTTON_RIGHT);
    // a press SDL made up from a touch screen
    mouseButton(window_.get(), true, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    mouseButton(window_.get(), false, 5, 5);
    deliver();
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(TouchTest, MouseCoordinatesAreConvertedToViewPoints) {
    // At content scale 2 the window is 960 x 640 units for 480 x 320 points.
    window_ = makeWindow(2.0f);
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(window_->pixelWidth(), 960);
    mouseButton(window_.get(), true, 100, 50);
    mouseButton(window_.get(), false, 959, 639);
    deliver();
    auto began = ofPhase(vxp::TouchPhase::Began);
    auto ended = ofPhase(vxp::TouchPhase::Ended);
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(began[0].touches[0]->previousLocationInView(), (vxp::Point{50, 25}));
    EXPECT_EQ(ended[0].touches[0]->locationInView(), (vxp::Point{479.5f, 319.5f}));
}

TEST_F(TouchTest, AMouseEventAtAViewPointArrivesThereQueuedOrAtOnce) {
    // At content scale 2 the view point goes out in window units (twice the
    // points) and comes back as the same view point.
    window_ = makeWindow(2.0f);
    ASSERT_NE(window_, nullptr);
    vxp::deliverMouseEvent(window_.get(), vxp::MouseAction::Press, vxp::Point{50, 25});
    vxp::deliverMouseEvent(window_.get(), vxp::MouseAction::Move, vxp::Point{120, 80});
    EXPECT_TRUE(deliveries.empty()) << "queued: it waits for the run loop";
    deliver();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].phase, vxp::TouchPhase::Began);
    EXPECT_EQ(deliveries[0].at, (vxp::Point{50, 25}));
    EXPECT_TRUE(deliveries[0].touches[0]->fromMouse());
    EXPECT_EQ(deliveries[1].phase, vxp::TouchPhase::Moved);
    EXPECT_EQ(deliveries[1].at, (vxp::Point{120, 80}));

    // At once: the window handles it before the call returns.
    vxp::deliverMouseEvent(window_.get(), vxp::MouseAction::Release, vxp::Point{479.5f, 319.5f},
                           vxp::MouseDelivery::Now);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[2].phase, vxp::TouchPhase::Ended);
    EXPECT_EQ(deliveries[2].at, (vxp::Point{479.5f, 319.5f}));
    EXPECT_EQ(window_->touchTracker().openTouchCount(), 0u);

    // No window: nothing is sent anywhere.
    vxp::deliverMouseEvent(nullptr, vxp::MouseAction::Press, vxp::Point{10, 10});
    deliver();
    EXPECT_EQ(deliveries.size(), 3u);
}

// A window of another shape than its view (resized, maximized, full
// screen) shows the view scaled to fit, centred, with bars: a press maps
// through the picture's place in the window, a press on a bar is no touch,
// and a touch that began on the picture follows the pointer onto a bar.
TEST_F(TouchTest, InAWindowOfAnotherShapeAPressLandsWhereThePictureShowsIt) {
    vxp::TouchTracker tracker;
    std::vector<Delivery> got;
    tracker.setHandler([&](vxp::TouchPhase p, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent& e) {
        got.push_back(Delivery{p, t, e.allTouches, t.empty() ? vxp::Point{} : t[0]->locationInView()});
    });
    const vxp::Size view{480, 320}, window{800, 600};  // the picture: 800 x 533 from row 33
    // On the bar above: nothing.
    EXPECT_FALSE(tracker.handleMouse(vxp::MouseAction::Press, vxp::Point{693, 10}, view, window));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(tracker.handleMouse(vxp::MouseAction::Release, vxp::Point{693, 10}, view, window));
    // Where Play shows (416, 140 in the view).
    const vxp::Point play = vxp::windowPointAtViewPoint(vxp::Point{416, 140}, view, window);
    EXPECT_TRUE(tracker.handleMouse(vxp::MouseAction::Press, play, view, window));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].phase, vxp::TouchPhase::Began);
    EXPECT_NEAR(got[0].at.x, 416.0f, 1e-3f);
    EXPECT_NEAR(got[0].at.y, 140.0f, 1e-3f);
    // Dragged onto the bar below and let go there: the touch follows.
    EXPECT_TRUE(tracker.handleMouse(vxp::MouseAction::Move, vxp::Point{400, 590}, view, window));
    EXPECT_TRUE(tracker.handleMouse(vxp::MouseAction::Release, vxp::Point{400, 590}, view, window));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].phase, vxp::TouchPhase::Ended);
    EXPECT_NEAR(got[2].at.y, 334.409f, 1e-3f);
    EXPECT_EQ(tracker.openTouchCount(), 0u);

    // Through the window: its window-system window made 800 x 600, a view
    // point goes out where the picture shows it and comes back the same.
    SDL_SetWindowSize(window_->sdlWindow(), 800, 600);
    ASSERT_EQ(window_->windowSize(), window);
    vxp::deliverMouseEvent(window_.get(), vxp::MouseAction::Press, vxp::Point{416, 140});
    vxp::deliverMouseEvent(window_.get(), vxp::MouseAction::Release, vxp::Point{416, 140});
    mouseButton(window_.get(), true, 400, 595);  // on the bar below
    mouseButton(window_.get(), false, 400, 595);
    deliver();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_NEAR(deliveries[0].at.x, 416.0f, 0.5f);
    EXPECT_NEAR(deliveries[0].at.y, 140.0f, 0.5f);
    EXPECT_EQ(deliveries[1].phase, vxp::TouchPhase::Ended);
    // A finger likewise, normalised to the window.
    vxp::deliverFingerEvent(window_.get(), vxp::MouseAction::Press, 5, vxp::Point{240, 160});
    finger(SDL_FINGERDOWN, 6, 0.5f, 0.01f);  // on the bar above
    deliver();
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_NEAR(deliveries[2].at.x, 240.0f, 0.01f);
    EXPECT_NEAR(deliveries[2].at.y, 160.0f, 0.01f);
}

TEST_F(TouchTest, AFingerAndAWindowEventTakeTheQueueToTheWindow) {
    // A finger at a view point is normalised to the view, whatever the
    // content scale, and comes back as the same point.
    window_ = makeWindow(2.0f);
    ASSERT_NE(window_, nullptr);
    vxp::deliverFingerEvent(window_.get(), vxp::MouseAction::Press, 1, vxp::Point{120, 80});
    vxp::deliverFingerEvent(window_.get(), vxp::MouseAction::Move, 1, vxp::Point{360, 240});
    vxp::deliverFingerEvent(window_.get(), vxp::MouseAction::Press, 2, vxp::Point{12, 8});
    EXPECT_TRUE(deliveries.empty()) << "queued: it waits for the run loop";
    deliver();
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].phase, vxp::TouchPhase::Began);
    EXPECT_EQ(deliveries[0].at, (vxp::Point{120, 80}));
    EXPECT_FALSE(deliveries[0].touches[0]->fromMouse());
    EXPECT_EQ(deliveries[1].phase, vxp::TouchPhase::Moved);
    EXPECT_EQ(deliveries[1].at, (vxp::Point{360, 240}));
    EXPECT_EQ(deliveries[2].phase, vxp::TouchPhase::Began);
    EXPECT_NE(deliveries[2].touches[0], deliveries[0].touches[0]);

    // The window losing focus cancels both fingers; the lift that follows
    // belongs to no touch.
    vxp::deliverWindowEvent(window_.get(), vxp::WindowEvent::FocusLost);
    vxp::deliverFingerEvent(window_.get(), vxp::MouseAction::Release, 1, vxp::Point{360, 240});
    deliver();
    auto cancelled = ofPhase(vxp::TouchPhase::Cancelled);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].touches.size(), 2u);
    EXPECT_TRUE(ofPhase(vxp::TouchPhase::Ended).empty());
    EXPECT_EQ(window_->touchTracker().openTouchCount(), 0u);

    // No window: nothing is sent anywhere.
    const size_t before = deliveries.size();
    vxp::deliverFingerEvent(nullptr, vxp::MouseAction::Press, 3, vxp::Point{10, 10});
    vxp::deliverWindowEvent(nullptr, vxp::WindowEvent::FocusLost);
    deliver();
    EXPECT_EQ(deliveries.size(), before);
}

TEST_F(TouchTest, FingersAreSeparateTouchesInOneSet) {
    finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 2, 0.5f, 0.25f);
    finger(SDL_FINGERUP, 1, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 2, 0.5f, 0.25f);
    deliver();
    ASSERT_EQ(deliveries.size(), 5u);
    const vxp::TouchPtr one = deliveries[0].touches[0], two = deliveries[1].touches[0];
    EXPECT_NE(one, two);
    EXPECT_NE(one->identity(), two->identity());
    EXPECT_FALSE(one->fromMouse());
    EXPECT_EQ(one->locationInView(), (vxp::Point{120, 160}));
    // The second finger's event carries only it, but every open touch is in
    // the event's whole set; the first finger stands still meanwhile.
    EXPECT_EQ(deliveries[1].touches.size(), 1u);
    EXPECT_EQ(deliveries[1].all, (std::vector<vxp::TouchPtr>{one, two}));
    EXPECT_EQ(deliveries[2].phase, vxp::TouchPhase::Moved);
    EXPECT_EQ(deliveries[2].touches[0], two);
    EXPECT_EQ(two->previousLocationInView(), (vxp::Point{240, 80}));
    EXPECT_EQ(deliveries[3].phase, vxp::TouchPhase::Ended);
    EXPECT_EQ(deliveries[3].touches[0], one);
    EXPECT_EQ(deliveries[3].all.size(), 2u);
    EXPECT_EQ(deliveries[4].all, (std::vector<vxp::TouchPtr>{two}));
    EXPECT_EQ(window_->touchTracker().openTouchCount(), 0u);
}

TEST_F(TouchTest, LosingFocusCancelsEveryOpenTouch) {
    mouseButton(window_.get(), true, 10, 10);
    finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
    focusLost();
    // the release after the cancel belongs to no touch
    mouseButton(window_.get(), false, 10, 10);
    finger(SDL_FINGERUP, 4, 0.5f, 0.5f);
    deliver();
    auto cancelled = ofPhase(vxp::TouchPhase::Cancelled);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].touches.size(), 2u);
    for (const auto& t : cancelled[0].touches) EXPECT_EQ(t->phase(), vxp::TouchPhase::Cancelled);
    EXPECT_TRUE(ofPhase(vxp::TouchPhase::Ended).empty());
    EXPECT_EQ(window_->touchTracker().openTouchCount(), 0u);
}

TEST_F(TouchTest, IdentitiesAreNeverReused) {
    std::vector<uint64_t> ids;
    for (int i = 0; i < 3; ++i) {
        mouseButton(window_.get(), true, i, i);
        mouseButton(window_.get(), false, i, i);
        finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);  // the same finger id each time
        finger(SDL_FINGERUP, 1, 0.1f, 0.1f);
    }
    deliver();
    for (const auto& d : ofPhase(vxp::TouchPhase::Began)) ids.push_back(d.touches[0]->identity());
    ASSERT_EQ(ids.size(), 6u);
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
    EXPECT_GT(vxp::TouchTracker::nextIdentity(), ids.back());
}

TEST_F(TouchTest, TouchesOfAnotherWindowStayThere) {
    auto other = makeWindow(1.0f);
    ASSERT_NE(other, nullptr);
    std::vector<Delivery> otherDeliveries;
    other->setTouchHandler([&](vxp::TouchPhase p, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent& e) {
        otherDeliveries.push_back(Delivery{p, t, e.allTouches, {}});
    });
    mouseButton(other.get(), true, 1, 1);
    deliver();
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(otherDeliveries.size(), 1u);
    // A window going away ends its touches without calling back.
    const vxp::TouchPtr open = otherDeliveries[0].touches[0];
    other.reset();
    EXPECT_EQ(otherDeliveries.size(), 1u);
    EXPECT_EQ(open->phase(), vxp::TouchPhase::Cancelled);
}

}  // namespace
