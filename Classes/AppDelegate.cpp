#include "AppDelegate.h"

#include "Platforms/Linux/EAGLView.h"
#include "GameSettings.h"
#include "GameState.h"
#include "LoadingLayer.h"
#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXPixelFormat.h"
#include "VXSprite.h"
#include "VXTexture2D.h"
#include "GL/vxGL.h"
#include "vxClock.h"
#include "vxDevice.h"
#include "vxUserDefaults.h"

namespace {

// The first ad service's audience.
constexpr int kAdUserGender = 2;       // the service's gender code
constexpr int kAdUserAgeMinimum = 2;   // years
constexpr int kAdUserAgeMaximum = 14;  // years
// When the rating prompt asks.
constexpr double kRatingDaysUntilPrompt = 5.0;       // days of use before it first asks
constexpr int kRatingUsesUntilPrompt = 5;            // launches before it first asks
constexpr double kRatingDaysBeforeReminding = 10.0;  // days after "remind me later"
// The director's frame interval, seconds.
constexpr double kFrameInterval = vxp::kFrameSeconds;
// The error code of a simulator without push notifications.
constexpr int kPushUnsupportedCode = 3010;

}  // namespace

AppDelegate* AppDelegate::get() {
    return dynamic_cast<AppDelegate*>(vxp::Application::sharedApplication().delegate());
}

AppDelegate::~AppDelegate() {
    vxp::AudioEngine::end();
    m_pSoundEngine = nullptr;
    // Termination has ended the director and released the window and the
    // controller already; they are not released a second time.
    if (launched_ && !terminated_) {
        viewController = nullptr;
        window = nullptr;
        VXDirector::sharedDirector()->end();
    }
}

void AppDelegate::applicationDidFinishLaunching(vxp::Application& application) {
    launched_ = true;

    // 1. The first ad service and its audience.
    vxp::FullScreenAdService::startWithApplicationId(GameSettings::firstAdApplicationId());
    if (vxp::FullScreenAdService* ads = vxp::FullScreenAdService::runningInstance()) {
        ads->setUserGender(kAdUserGender);
        ads->setUserAgeMaximum(kAdUserAgeMaximum);
        ads->setUserAgeMinimum(kAdUserAgeMinimum);
    }

    // 2. Every launch starts the rhythm of game-over ads anew.
    vxp::UserDefaults::standardUserDefaults().setIntegerForKey(0, kGameOverCounterKey);

    // 3. The rating prompt.
    vxp::RatingPrompt& prompt = vxp::RatingPrompt::shared();
    prompt.setStoreId(GameSettings::storeId());
    prompt.setDaysUntilPrompt(kRatingDaysUntilPrompt);
    prompt.setUsesUntilPrompt(kRatingUsesUntilPrompt);
    prompt.setTimeBeforeReminding(kRatingDaysBeforeReminding);

    // 4. The second ad service.
    secondAdService = vxp::InterstitialAdService::sharedInstance();
    secondAdService->setApplicationId(GameSettings::secondAdApplicationId(), GameSettings::secondAdSignature());
    secondAdService->start();

    // 5. The window covers the main screen; on this platform it is the
    // view's own window, shown as the game is played (landscape).
    const vxp::Rect screen = vxp::screenBounds();
    const CGRect bounds = CGRectMake(0.0f, 0.0f, screen.size.width, screen.size.height);

    // 6. The display-synchronised director, the timer director as fallback.
    if (!VXDirector::setDirectorType(VXFrameDriverDisplayLink)) VXDirector::setDirectorType(VXFrameDriverTimer);
    VXDirectorIOS* director = VXDirectorIOS::sharedDirector();

    // 7. The root view controller.
    viewController = VXRef<RootViewController>::adopt(
        vxNewInitialized<RootViewController>([](RootViewController* c) { return c->initWithNibName("", ""); }));
    if (viewController) viewController->setWantsFullScreenLayout(true);

    // 8. The OpenGL ES view: 16-bit colour, no depth buffer.
    EAGLView* view = EAGLView::viewWithFrame(bounds, kEAGLColorFormatRGB565, 0);
    if (!view || !director) {
        vxLog("farmrunner: no OpenGL ES view");
        application.terminate();
        return;
    }
    window = view->window();
    director->setOpenGLView(view);

    // 9. High resolution everywhere but on high-resolution tablets.
    if (vxp::screenScale() == 2.0f && isTabletIdiom()) {
        vxLog("On ipad and Scale is 2.0");
    } else if (!director->enableRetinaDisplay(true)) {
        vxLog("Retina Display Not supported");
    }

    // 10. The view is shown turned to landscape by the root view
    // controller; the director lays out in portrait.
    director->setDeviceOrientation(VXDeviceOrientationPortrait);
    director->setAnimationInterval(kFrameInterval);

    // 11. The view under the controller, push registration, the window key
    // and visible (showing it lays the view out, which draws a frame).
    if (viewController) viewController->setView(view);
    application.registerForRemoteNotificationTypes(vxp::RemoteNotificationTypeAlert);
    window->setTitle("Farm Runner");
    window->show();

    // 12. Textures with alpha in 32 bits.
    VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA8888);

    // 13. The launch image, once.
    removeStartupFlicker();

    // 14, 15. The shared state and the layout factors.
    setGameStateForLaunch();
    NagScreen_ = true;

    // 16. The audio engine: the music stops while the application is
    // inactive and plays again when it becomes active.
    m_pSoundEngine = vxp::AudioEngine::sharedEngine();
    m_pSoundEngine->setResignBehavior(vxp::AudioEngine::ResignBehavior::StopMusicWhileInactive, true);

    // 17. The loading screen is the first scene.
    director->runWithScene(LoadingLayer::scene());
}

void AppDelegate::removeStartupFlicker() {
    VXDirector* director = VXDirector::sharedDirector();
    EAGLView* view = director->openGLView();
    if (!view) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    VXSprite* sprite = VXSprite::spriteWithFile("Default.png");
    if (!sprite) return;
    CGSize size = director->winSize();
    sprite->setPosition(CGPointMake(size.width / 2, size.height / 2));
    sprite->setRotation(-90.0f);
    sprite->visit();
    view->swapBuffers();
}

void AppDelegate::applicationWillResignActive(vxp::Application&) { VXDirector::sharedDirector()->pause(); }

void AppDelegate::applicationDidBecomeActive(vxp::Application&) { VXDirector::sharedDirector()->resume(); }

void AppDelegate::applicationDidEnterBackground(vxp::Application&) { VXDirector::sharedDirector()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground(vxp::Application&) {
    vxp::RatingPrompt::shared().appEnteredForeground(true);
    VXDirector::sharedDirector()->startAnimation();
}

void AppDelegate::applicationDidReceiveMemoryWarning(vxp::Application&) {
    VXDirector::sharedDirector()->purgeCachedData();
}

void AppDelegate::applicationSignificantTimeChange(vxp::Application&) {
    VXDirector::sharedDirector()->setNextDeltaTimeZero(true);
}

void AppDelegate::applicationWillTerminate(vxp::Application&) {
    if (terminated_) return;
    terminated_ = true;
    // The view leaves the controller, the controller and the window go, and
    // the director ends (it releases the view, whose window goes with it).
    if (viewController) viewController->setView(nullptr);
    viewController = nullptr;
    window = nullptr;
    VXDirector::sharedDirector()->end();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(vxp::Application&, const std::vector<uint8_t>&) {}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(vxp::Application&, const vxp::PushError& error) {
    if (error.code == kPushUnsupportedCode)
        vxLog("Push notifications are not supported in the iOS Simulator.");
    else
        vxLog("application:didFailToRegisterForRemoteNotificationsWithError: %@", error.description);
}

void AppDelegate::didReceiveRemoteNotification(vxp::Application&, const std::string&) {}

void AppDelegate::showFirstAdFullScreen() {
    if (vxp::FullScreenAdService* ads = vxp::FullScreenAdService::runningInstance()) ads->showFullScreenAd();
}

void AppDelegate::showSecondAdFullScreen() {
    if (secondAdService) secondAdService->showInterstitial();
}

void AppDelegate::dispMoreGames() { showSecondAdFullScreen(); }

void AppDelegate::showMoreGames() {
    if (vxp::FullScreenAdService* ads = vxp::FullScreenAdService::runningInstance()) ads->showLinkAd();
}

void AppDelegate::checkPushMessageForUrl(const std::string&) {}

void AppDelegate::fbDidNotLogin(bool) {}

void AppDelegate::fbDidLogout() {}

void AppDelegate::fbDidLogin() {}

void AppDelegate::UploadPhotoToFacebook() {}

void AppDelegate::FacebookLogOut() {}

void AppDelegate::FacebookLogin() {}

void AppDelegate::connection(VXObject*, const std::vector<uint8_t>&) {}

void AppDelegate::connection(VXObject*, VXObject*) {}

void AppDelegate::showBanner(VXObject*) {}

void AppDelegate::hideBanner(VXObject*) {}

void AppDelegate::initiAdBanner() {}
