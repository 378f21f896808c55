// AppDelegate: the application's delegate. Its launch starts the outside
// services, builds the director, the OpenGL ES view and the root view
// controller, sets the game's shared state and runs the loading screen;
// afterwards it turns the application's lifecycle into director operations
// and answers the screens' requests for the audio engine, the root view
// controller and full-screen ads.
//
// Screens reach it through AppDelegate::get():
//   AppDelegate::get()->m_pSoundEngine->playEffect("button.mp3");
//   AppDelegate::get()->viewController->showLeaderboard();
//   AppDelegate::get()->showSecondAdFullScreen();
//
// Launch order (applicationDidFinishLaunching): the first ad service; 0
// under "GameOverCounter"; the rating prompt; the second ad service; the
// window; the display-link director (the timer director as fallback); the
// root view controller; the RGB565 view without depth buffer; high
// resolution except on high-resolution tablets; portrait orientation and
// 1/60 s frames; the view shown, push registration, the window key and
// visible; RGBA8888 textures; the launch image drawn once; the shared state
// and layout factors; the audio engine; the loading scene.
//
// Lifecycle: resign active pauses the director, become active resumes it;
// the background stops its frame callback and the foreground restarts it
// (telling the rating prompt first); a memory warning purges cached data; a
// significant time change zeroes the next time step; termination ends the
// director, once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RootViewController.h"
#include "Support/vxObject.h"
#include "vxAdServices.h"
#include "vxApplication.h"
#include "vxAudio.h"
#include "vxWindow.h"

class EAGLView;

class AppDelegate : public vxp::ApplicationDelegate {
public:
    AppDelegate() = default;
    // Ends the audio engine and, unless termination did already, the
    // director; releases what termination did not.
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The delegate of the shared application, or null.
    static AppDelegate* get();

    // ---- Application events.
    void applicationDidFinishLaunching(vxp::Application& application) override;
    void applicationWillResignActive(vxp::Application& application) override;
    void applicationDidBecomeActive(vxp::Application& application) override;
    void applicationDidEnterBackground(vxp::Application& application) override;
    void applicationWillEnterForeground(vxp::Application& application) override;
    void applicationDidReceiveMemoryWarning(vxp::Application& application) override;
    void applicationSignificantTimeChange(vxp::Application& application) override;
    void applicationWillTerminate(vxp::Application& application) override;

    // ---- Remote notifications: the token and payloads are dropped; a
    // failure is logged.
    void didRegisterForRemoteNotificationsWithDeviceToken(vxp::Application& application,
                                                          const std::vector<uint8_t>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(vxp::Application& application,
                                                          const vxp::PushError& error) override;
    void didReceiveRemoteNotification(vxp::Application& application, const std::string& payload) override;

    // Draws the launch image ("Default.png", turned -90 degrees) once.
    void removeStartupFlicker();

    // ---- Full-screen ads.
    // The first ad service's full-screen ad (no screen sends it; the
    // game-over screen asks that service directly).
    void showFirstAdFullScreen();
    // The second ad service's interstitial (the game-over screen).
    void showSecondAdFullScreen();
    // The more-games offer of the main menu: the same interstitial.
    void dispMoreGames();
    // The first ad service's link ad (nothing sends it).
    void showMoreGames();

    // ---- Left empty, and sent by nothing: a push message's address, the
    // social network's login and photo upload, a web connection's data
    // (connection:didReceiveData:) and authentication challenge
    // (connection:didReceiveAuthenticationChallenge:), the banner ad. The
    // connection, the challenge and the banner are objects the game never
    // makes.
    void checkPushMessageForUrl(const std::string& url);
    void fbDidNotLogin(bool cancelled);
    void fbDidLogout();
    void fbDidLogin();
    void UploadPhotoToFacebook();
    void FacebookLogOut();
    void FacebookLogin();
    void connection(VXObject* connection, const std::vector<uint8_t>& data);
    void connection(VXObject* connection, VXObject* challenge);
    void showBanner(VXObject* banner);
    void hideBanner(VXObject* banner);
    void initiAdBanner();

    bool NagScreen() const { return NagScreen_; }
    void setNagScreen(bool on) { NagScreen_ = on; }
    bool hasTerminated() const { return terminated_; }

    // ---- Fields the screens read.
    // The application window: the view's platform window (the view owns it).
    vxp::Window* window = nullptr;
    // The root view controller (owned); the leaderboard goes through it.
    VXRef<RootViewController> viewController;
    // The audio engine's shared instance (not owned).
    vxp::AudioEngine* m_pSoundEngine = nullptr;
    // The second ad service's shared instance (not owned).
    vxp::InterstitialAdService* secondAdService = nullptr;

private:
    bool NagScreen_ = false;
    bool launched_ = false;
    bool terminated_ = false;
};
