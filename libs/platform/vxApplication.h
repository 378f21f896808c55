// The application object: it launches the game's delegate and turns what
// the window system says into the application's lifecycle, while the
// program runs the main loop.
//
//   window system                           delegate call (and notification)
//   focus lost                              applicationWillResignActive
//   focus gained                            applicationDidBecomeActive
//   minimised (or hidden)                   applicationWillResignActive when
//                                           active, then applicationDidEnterBackground
//   restored (or shown) from the background applicationWillEnterForeground,
//                                           then applicationDidBecomeActive
//   low memory                              applicationDidReceiveMemoryWarning
//   the system clock set                    applicationSignificantTimeChange
//   quit (a shown window closed, SIGINT,    applicationWillTerminate, then the
//   SIGTERM, SIGHUP)                        main loop ends
//
// A window is closed by the window manager's close (its close button), and
// only a shown one counts: a hidden window, such as the one a worker
// thread's context has, is never the user's to close.
//
// Each change is delivered once: a resign while already inactive, or a
// second quit, says nothing. Each call is followed by the notification of
// the same name (kApplication...Notification) in the default notification
// centre, which is how other services (the audio engine) hear them.
//
// Launching: the delegate's applicationDidFinishLaunching runs first, then
// the application becomes active (applicationDidBecomeActive).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vxRunLoop.h"

namespace vxp {

class Application;

// What a remote-notification registration reports.
struct PushError {
    int code = 0;
    std::string description;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching(Application& application) = 0;
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    virtual void applicationSignificantTimeChange(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    // Remote notifications.
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<uint8_t>&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const PushError&) {}
    virtual void didReceiveRemoteNotification(Application&, const std::string&) {}
};

extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationDidReceiveMemoryWarningNotification;
extern const char* const kApplicationSignificantTimeChangeNotification;
extern const char* const kApplicationWillTerminateNotification;

// The remote-notification types (a mask).
enum RemoteNotificationType : int {
    RemoteNotificationTypeBadge = 1,
    RemoteNotificationTypeSound = 2,
    RemoteNotificationTypeAlert = 4,
};

class Application {
public:
    enum class State { NotRunning, Inactive, Active, Background, Terminated };

    // The application object (made on first use).
    static Application& sharedApplication();

    // The launch (the program then runs the main run loop itself): watches
    // the window system's events, sends applicationDidFinishLaunching and
    // makes the application active. The delegate is not owned.
    void launch(ApplicationDelegate* delegate);
    ApplicationDelegate* delegate() const { return delegate_; }
    State state() const { return state_; }

    // ---- The lifecycle, from the window system (handleEvent) or directly.
    void handleEvent(const SDL_Event& e);
    void resignActive();
    void becomeActive();
    void enterBackground();
    void enterForeground();
    void receiveMemoryWarning();
    void significantTimeChange();
    // Sends applicationWillTerminate (once) and stops the main run loop.
    void terminate();

    // ---- Remote notifications: there is no push service here; a
    // registration logs one line and nothing follows it.
    void registerForRemoteNotificationTypes(int types);

    // Forgets the delegate and every watch, back to NotRunning (tests).
    void reset();

private:
    Application() = default;
    void post(const char* name);
    void watchClock();
    void checkClock();

    ApplicationDelegate* delegate_ = nullptr;
    State state_ = State::NotRunning;
    RunLoop::SourceId eventWatch_ = 0;
    RunLoop::SourceId clockWatch_ = 0;
    int clockFd_ = -1;
};

// The system's low-memory warning as the window system reports it: through
// the event queue, to the application at the run loop's next pass.
void deliverMemoryWarning();

}  // namespace vxp
