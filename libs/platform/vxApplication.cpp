/*
 * Runs the application's lifecycle as a small state machine fed by SDL events, the run loop's quit
 * handler and a timer that polls for clock changes. launch wires these to the single shared
 * object, and handleEvent translates window and app events into transition methods. A transition
 * first checks the current state, then stores the new one, calls the delegate and posts the
 * matching notification, so delegates hear of a change before observers do. terminate ends the
 * sequence by stopping the main run loop.
 */
#include "vxApplication.h"

#include <SDL.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "vxNotificationCenter.h"
#include "vxPlatformBase.h"
#include "vxWindow.h"

namespace vxp {

const char* const kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
const char* const kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
const char* const kApplicationDidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarningNotification";
const char* const kApplicationSignificantTimeChangeNotification = "ApplicationSignificantTimeChangeNotification";
const char* const kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";

Application& Application::sharedApplication() {
    static Application* app = new Application();  // lives as long as the process
    return *app;
}

// Can be called again: it replaces the delegate and sets the state back to Inactive, even after a
// terminate.
void Application::launch(ApplicationDelegate* delegate) {
    delegate_ = delegate;
    state_ = State::Inactive;
    RunLoop& loop = RunLoop::main();
    // An earlier launch's observer goes first, or each event would reach handleEvent twice. An id
    // of 0 means there is no watch.
    if (eventWatch_) loop.removeEventObserver(eventWatch_);
    eventWatch_ = loop.addEventObserver([this](const SDL_Event& e) { handleEvent(e); });
    loop.setQuitHandler([this] { terminate(); });
    watchClock();
    if (delegate_) delegate_->applicationDidFinishLaunching(*this);
    // The delegate may have moved the state on during its launch call, for instance by calling
    // terminate, and then it must not be activated.
    if (state_ == State::Inactive) becomeActive();
}

// The application passes itself as the sender.
void Application::post(const char* name) { NotificationCenter::defaultCenter().postNotification(name, this); }

void Application::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: resignActive(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // becomeActive accepts only Inactive, so an application in the background has
                    // to pass through enterForeground first. If a restore event then follows, it
                    // finds the state Active and does nothing.
                    if (state_ == State::Background) enterForeground();
                    becomeActive();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                    // Restoring a window that never went to the background changes nothing here;
                    // activation is then left to the focus event.
                    if (state_ == State::Background) {
                        enterForeground();
                        becomeActive();
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE: {
                    // The user quitting, whatever other windows are left.
                    const Window* window = Window::fromID(e.window.windowID);
                    if (window && window->isVisible()) terminate();
                    break;
                }
                default: break;
            }
            break;
        case SDL_APP_LOWMEMORY: receiveMemoryWarning(); break;
        case SDL_APP_WILLENTERBACKGROUND: resignActive(); break;
        case SDL_APP_DIDENTERBACKGROUND: enterBackground(); break;
        case SDL_APP_WILLENTERFOREGROUND: enterForeground(); break;
        case SDL_APP_DIDENTERFOREGROUND: becomeActive(); break;
        case SDL_APP_TERMINATING: terminate(); break;
        default: break;
    }
}

// The event takes the same path as a real low-memory event, through handleEvent to
// receiveMemoryWarning. SDL copies it into its queue, so a local is enough.
void deliverMemoryWarning() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_APP_LOWMEMORY;
    SDL_PushEvent(&e);
}

void Application::resignActive() {
    if (state_ != State::Active) return;
    // The state is stored before anyone is told, so a delegate or observer that calls resignActive
    // again from its handler returns at once. The other transitions keep the same order.
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
}

void Application::becomeActive() {
    if (state_ != State::Inactive) return;
    state_ = State::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::enterBackground() {
    // Minimising an active window gives two steps, Active to Inactive to Background, each with its
    // own delegate call and notification. If focus was lost first, only the second step remains.
    if (state_ == State::Active) resignActive();
    // Checked after the resign, because its handlers may have changed the state, for example by
    // terminating.
    if (state_ != State::Inactive) return;
    state_ = State::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != State::Background) return;
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
}

void Application::receiveMemoryWarning() {
    // Warnings are delivered in the foreground and background alike and leave the state as it is;
    // before launch and after termination they are dropped.
    if (state_ == State::NotRunning || state_ == State::Terminated) return;
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(kApplicationDidReceiveMemoryWarningNotification);
}

void Application::significantTimeChange() {
    if (state_ == State::NotRunning || state_ == State::Terminated) return;
    if (delegate_) delegate_->applicationSignificantTimeChange(*this);
    post(kApplicationSignificantTimeChangeNotification);
}

void Application::terminate() {
    if (state_ == State::NotRunning || state_ == State::Terminated) return;
    // Set first, so that a second quit arriving from a handler is ignored. Termination can come
    // from any running state and sends no resign or background call beforehand.
    state_ = State::Terminated;
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
    // Last, so that the delegate and the observers have finished their work before the loop is
    // told to end.
    RunLoop::main().stop();
}

void Application::registerForRemoteNotificationTypes(int types) {
    logf("vexel platform: remote notifications (types %d): there is no push service here; nothing is registered",
         types);
}

// The system clock being set (by hand, or by the network time service) is
// the significant time change: a real-time timer armed far ahead is
// cancelled by the kernel when that happens, which a read reports.
void Application::watchClock() {
    // The descriptor is kept across launches and made only once. If making or arming it fails, the
    // launch goes on without clock-change reports, and a later launch tries again.
    if (clockFd_ < 0) {
        clockFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (clockFd_ < 0) return;
        itimerspec far{};
        far.it_value.tv_sec = INT32_MAX;
        // Cancelling on a clock change works only for an absolute timer on the real-time clock,
        // hence both flags and a point in time instead of a delay.
        if (timerfd_settime(clockFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) != 0) {
            ::close(clockFd_);
            clockFd_ = -1;
            return;
        }
    }
    // A relaunch replaces the polling timer, so that only one is running.
    if (clockWatch_) RunLoop::main().removeSource(clockWatch_);
    clockWatch_ = RunLoop::main().addTimer(1.0, [this] { checkClock(); });
}

void Application::checkClock() {
    if (clockFd_ < 0) return;
    uint64_t expirations = 0;
    // The descriptor is non-blocking: with nothing to report the read fails with EAGAIN, which is
    // passed over. Only ECANCELED means the clock was set, and several settings between two polls
    // are reported as one.
    if (::read(clockFd_, &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
        // Armed again for the next change.
        itimerspec far{};
        far.it_value.tv_sec = INT32_MAX;
        timerfd_settime(clockFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr);
        significantTimeChange();
    }
}

// Sends no delegate call or notification, and leaves the clock descriptor open for the next launch
// to use.
void Application::reset() {
    RunLoop& loop = RunLoop::main();
    if (eventWatch_) loop.removeEventObserver(eventWatch_);
    if (clockWatch_) loop.removeSource(clockWatch_);
    // Zeroed so that the next launch does not try to remove watches that are already gone.
    eventWatch_ = clockWatch_ = 0;
    loop.setQuitHandler(nullptr);
    delegate_ = nullptr;
    state_ = State::NotRunning;
}

}  // namespace vxp
