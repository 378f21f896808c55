// GameOver_ipad: the tablet game-over screen. The phone screen's new-best
// record, achievement levels, "bestscore" storage, touch handling and
// leaderboard button, with a tablet layout of its own (points on the
// 1024 x 768 window as they stand, fixed "-hd" names, every image through
// the texture cache) and no ad rhythm ("GameOverCounter" untouched):
//   backdrop      "bg1-ipad.png", anchor (0, 1) at (0, H)
//   captions      "bestscore-hd.png" hung at (20, H - 20), "score-hd.png"
//                 hung at (340, H - 142)
//   score, best   Marker Felt 56 labels in 200 x 100, black, centred at
//                 (564, H - 196) and (340, H - 80)
//   new best      "hiscore-hd.png" hung at (632, H - 110)
//   buttons       one image for both states, relative to the menu at the
//                 window's centre: play again (0, -160), main menu
//                 (-110, -60), shop (110, -60), facebook (-100, 40),
//                 twitter (0, 40), leaderboard (100, 40); all six shown,
//                 none pulsing; the menu at z 5
// Play again, main menu and shop lead to the tablet twins through a 0.5 s
// fade; the share buttons report achievements 7 and 8.
#pragma once

#include "GameOver.h"
#include "VXLabelTTF.h"

class GameOver_ipad : public GameOver {
public:
    // A new scene holding a new tablet game-over screen.
    static VXScene* scene();

    GameOver_ipad() = default;

    bool init() override;

    // ---- The buttons that do more than the phone's (the pressed item is not
    // read); play again, main menu and shop are the phone's, leading to the
    // twins through flow().
    // Sharing is not available here: a log line; then the achievement of
    // the share (7 for facebook, 8 for twitter).
    void goToFacebook(VXObject* sender);
    void goToTwitter(VXObject* sender);

    VXLabelTTF* scoreLabel() const { return scoreText_; }
    VXLabelTTF* bestscoreLabel() const { return bestText_; }

protected:
    const ScreenFlow& flow() const override;

private:
    VXLabelTTF* scoreText_ = nullptr;  // children
    VXLabelTTF* bestText_ = nullptr;
};
