/*
 * Connects the game to the score service and to the screens that show its data. Initialisation
 * picks the leaderboard and starts the sign-in; scores and achievements then go out through
 * leaderboardService_, and are dropped while it is null. A leaderboard or achievement screen gets
 * this controller as its delegate and is laid on the running scene; a tap on it comes back through
 * a DidFinish method, which slides it out. presented_ keeps a second screen from opening over the
 * first.
 */
#include "RootViewController.h"

#include "Platforms/Linux/EAGLView.h"
#include "GameSettings.h"
#include "GameState.h"
#include "LeaderboardScreen.h"
#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXScene.h"

namespace {

// Above everything a screen of the game lays on its scene.
constexpr int kModalZ = 10000;

}  // namespace

RootViewController::~RootViewController() = default;

bool RootViewController::initWithNibName(const std::string&, const std::string&) {
    currentLeaderBoard_ = GameSettings::leaderboardId();
    isGameCenterAvailable_ = vxp::GameCenter::isGameCenterAvailable();
    if (isGameCenterAvailable_) {
        leaderboardService_ = &vxp::GameCenter::shared();
        // The callback captures this, so the controller must still exist when the service calls
        // it.
        leaderboardService_->authenticateLocalPlayer([this](const vxp::GameCenterError* e) { setLastError(e); });
    }
    return true;
}

void RootViewController::setView(EAGLView* view) { view_ = view; }

void RootViewController::present(LeaderboardScreen* screen) {
    VXScene* scene = VXDirector::sharedDirector()->runningScene();
    if (!screen || !scene || presented_) return;
    presented_ = screen;
    screen->presentIn(scene, kModalZ, true);
}

void RootViewController::dismiss(LeaderboardScreen* screen) {
    if (!screen || screen != presented_.get()) return;
    screen->dismiss(true);
    // Cleared as the slide out starts, not when it ends, so a new screen can be presented while
    // the old one still sinks.
    presented_ = nullptr;
}

void RootViewController::showLeaderboard() {
    LeaderboardScreen* screen = LeaderboardScreen::screenWithKind(LeaderboardScreen::Kind::Leaderboard);
    if (!screen) return;
    // Must come before present(), which fills the rows from this category.
    screen->setCategory(currentLeaderBoard_);
    screen->setTimeScope(1);
    screen->setDelegate(this);
    present(screen);
}

void RootViewController::leaderboardViewControllerDidFinish(LeaderboardScreen* screen) { dismiss(screen); }

void RootViewController::showAchievements() {
    LeaderboardScreen* screen = LeaderboardScreen::screenWithKind(LeaderboardScreen::Kind::Achievements);
    if (!screen) return;
    // With no delegate the screen would close itself on a tap and leave presented_ set, and
    // present() would then refuse the next one.
    screen->setDelegate(this);
    present(screen);
}

void RootViewController::achievementViewControllerDidFinish(LeaderboardScreen* screen) { dismiss(screen); }

void RootViewController::submitScore(int score) {
    if (score <= 0 || !leaderboardService_) return;
    leaderboardService_->reportScore(static_cast<int64_t>(score), currentLeaderBoard_);
}

void RootViewController::checkAchievements(int level) {
    // Stays null for levels outside 1 to 9, such as 0 or 10, and then nothing is reported.
    const char* identifier = nullptr;
    if (level >= 1 && level <= 8)
        identifier = kHalfACornAchievement;
    else if (level == 9)
        identifier = kRealSimpleAchievement;
    if (!identifier || !leaderboardService_) return;
    leaderboardService_->reportAchievement(identifier, 100.0);
}

void RootViewController::authenticate() {
    if (!isGameCenterAvailable_ || !leaderboardService_ || leaderboardService_->isLocalPlayerAuthenticated()) return;
    leaderboardService_->authenticateLocalPlayer([this](const vxp::GameCenterError* e) { setLastError(e); });
}

void RootViewController::setLastError(const vxp::GameCenterError* error) {
    // Keeps a copy of its own, so the caller's error need not outlive this call; a null error
    // clears the one kept before.
    lastError_.reset(error ? new vxp::GameCenterError(*error) : nullptr);
    if (lastError_) vxLog("GCHelper ERROR: %@", lastError_->description);
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    return orientation == VXDeviceOrientationLandscapeLeft || orientation == VXDeviceOrientationLandscapeRight;
}

// The bounds are portrait, so landscape swaps the sides: 320 by 568 becomes 568 by 320, then 1136
// by 640 at scale 2. An orientation that is none of the four gives an empty rectangle.
CGRect RootViewController::viewFrameForOrientation(int orientation) {
    CGRect rect = CGRectMake(0.0f, 0.0f, 0.0f, 0.0f);
    const CGRect bounds = mainScreenBounds();
    if (orientation == VXDeviceOrientationPortrait || orientation == VXDeviceOrientationPortraitUpsideDown) {
        rect = bounds;
    } else if (orientation == VXDeviceOrientationLandscapeLeft || orientation == VXDeviceOrientationLandscapeRight) {
        rect.size = CGSizeMake(bounds.size.height, bounds.size.width);
    }
    VXDirectorIOS* director = VXDirectorIOS::sharedDirector();
    const float scale = director ? director->contentScaleFactor() : 1.0f;
    if (scale != 1.0f) {
        rect.size.width *= scale;
        rect.size.height *= scale;
    }
    return rect;
}

void RootViewController::willRotateToInterfaceOrientation(int orientation, double) {
    EAGLView* view = VXDirector::sharedDirector()->openGLView();
    if (view) view->setFrame(viewFrameForOrientation(orientation));
}

void RootViewController::viewDidUnload() {
    // From here on submitScore(), checkAchievements() and authenticate() stop at their null test
    // until the controller is initialised again.
    leaderboardService_ = nullptr;
    currentLeaderBoard_.clear();
}

std::string RootViewController::description() const {
    return vxFormat("<RootViewController = %p | leaderboard = %@>", this, currentLeaderBoard_);
}
