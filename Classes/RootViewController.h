// RootViewController: the controller whose view is the engine's OpenGL ES
// view. It keeps the game in the two landscape orientations and is the
// game's only link to the leaderboard and achievement service
// (vxGameCenter.h): it authenticates the local player, reports scores and
// achievements, and presents the service's leaderboard and achievement
// screens (LeaderboardScreen) over the game, each closed by a tap.
//
// Achievement levels (checkAchievements): 1 to 8 report
// "Half_a_corn_Marathon_Vorq", 9 reports "Real_simple_one_Vorq", each at
// 100 percent; any other level reports nothing. Scores of 0 or below are
// never reported.
#pragma once

#include <memory>
#include <string>

#include "Support/CGGeometry.h"
#include "LeaderboardScreen.h"
#include "Support/vxObject.h"
#include "vxGameCenter.h"

class EAGLView;


class RootViewController : public VXObject {
public:
    // The achievement identifiers.
    static constexpr const char* kHalfACornAchievement = "Half_a_corn_Marathon_Vorq";
    static constexpr const char* kRealSimpleAchievement = "Real_simple_one_Vorq";
    // The interface orientations (the device-orientation numbers) and the
    // mask of the two landscape ones (bits 3 and 4).
    static constexpr int kLandscapeOrientationMask = 24;

    RootViewController() = default;
    // The leaderboard identifier (a setting); when the service is available
    // a client with this controller as its delegate, and the local player
    // asked to authenticate. The interface file arguments are unused.
    bool initWithNibName(const std::string& nibName, const std::string& bundle);

    // ---- The view.
    EAGLView* view() const { return view_.get(); }
    void setView(EAGLView* view);
    bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
    void setWantsFullScreenLayout(bool on) { wantsFullScreenLayout_ = on; }

    // ---- Leaderboard and achievements.
    void showLeaderboard();
    void leaderboardViewControllerDidFinish(LeaderboardScreen* screen);
    void showAchievements();
    void achievementViewControllerDidFinish(LeaderboardScreen* screen);
    void submitScore(int score);
    void checkAchievements(int level);
    void authenticate();
    // Keeps a copy; a non-null error logs "GCHelper ERROR: %@" with its
    // description.
    void setLastError(const vxp::GameCenterError* error);
    const vxp::GameCenterError* lastError() const { return lastError_.get(); }
    // The screen shown now (null when none).
    LeaderboardScreen* presentedScreen() const { return presented_.get(); }

    vxp::GameCenter* leaderboardService() const { return leaderboardService_; }
    const std::string& currentLeaderBoard() const { return currentLeaderBoard_; }
    void setCurrentLeaderBoard(const std::string& id) { currentLeaderBoard_ = id; }
    bool isGameCenterAvailable() const { return isGameCenterAvailable_; }

    // ---- Rotation: landscape only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    int supportedInterfaceOrientations() const { return kLandscapeOrientationMask; }
    bool shouldAutorotate() const { return true; }
    // The view's frame for an orientation: the main screen's portrait bounds,
    // turned for the landscape ones, times the content scale when it isn't 1.
    static CGRect viewFrameForOrientation(int orientation);
    // Gives the director's OpenGL ES view that frame (nothing on this
    // platform turns the device: only a caller of its own sends it).
    void willRotateToInterfaceOrientation(int orientation, double duration);

    void viewDidLoad() {}
    void didReceiveMemoryWarning() {}
    // Releases the client and the leaderboard identifier.
    void viewDidUnload();

    std::string description() const override;

protected:
    ~RootViewController() override;

private:
    void present(LeaderboardScreen* screen);
    void dismiss(LeaderboardScreen* screen);

    VXRef<EAGLView> view_;
    vxp::GameCenter* leaderboardService_ = nullptr;  // the service's shared client
    std::string currentLeaderBoard_;
    std::unique_ptr<vxp::GameCenterError> lastError_;
    bool isGameCenterAvailable_ = false;
    bool wantsFullScreenLayout_ = false;
    VXRef<LeaderboardScreen> presented_;
};
