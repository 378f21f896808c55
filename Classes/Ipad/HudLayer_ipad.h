// HudLayer_ipad: the tablet run's head-up display. The run's HudLayer (the
// same life display, score counting, speed tiers and timers) with a tablet
// layout of its own (the table at the top of HudLayer_ipad.cpp, points as
// they stand, fixed "-hd" names):
//   life icons  "cornlife-hd.png" in a row, tags 0 to 3
//   count       "x%d" of lifesLeft, a black Palatino label
//   score       "score-hd.png" and the score as a black Palatino label
//   pause       a plain sprite "pause-hd.png", kept in pauseButton: it
//               reacts to nothing (the tablet run layer pauses on touches in
//               its rectangle itself)
#pragma once

#include "HudLayer.h"
#include "VXSprite.h"

class HudLayer_ipad : public HudLayer {
public:
    // A new scene holding a new tablet HUD (the game never uses it).
    static VXScene* scene();

    HudLayer_ipad() = default;

    bool init() override;

    VXLabelTTF* scoreLabel() const { return scoreLabel_; }
    VXSprite* pauseButton() const { return pauseButton_; }

protected:
    void setScoreText(const std::string& text) override;

    VXLabelTTF* scoreLabel_ = nullptr;  // children
    VXSprite* pauseButton_ = nullptr;
};
