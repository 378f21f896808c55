// GameOver_ipad: the tablet game-over screen. The phone screen's new-best
// record, achievement levels, "bestscore" storage, touch handling and
// buttons, with a tablet layout of its own (the table at the top of
// GameOver_ipad.cpp: points on the window as they stand, fixed "-hd" names,
// every image through the texture cache) and no ad rhythm
// ("GameOverCounter" untouched):
//   backdrop      "bg1-ipad.png" hung from the top left
//   captions      "bestscore-hd.png" and "score-hd.png", hung
//   score, best   black Marker Felt labels
//   new best      "hiscore-hd.png", hung
//   buttons       one image for both states, relative to the menu at the
//                 window's centre: play again, main menu, shop, facebook,
//                 twitter, leaderboard; all six shown, none pulsing
// Play again, main menu and shop lead to the twins (flow()); the share
// buttons report their achievements.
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
