// HudLayer_ipad: the tablet run's head-up display. The run's HudLayer (the
// same life display, score counting, speed tiers and timers) with a tablet
// layout of its own, points as they stand and fixed "-hd" names:
//   life icons  "cornlife-hd.png", lower-left corners at (20 + 44 i, 588),
//               tags 0 to 3
//   count       "x%d" of lifesLeft, Palatino 48 in 120 x 60, black, lower
//               left at (80, 600)
//   score       "score-hd.png" with its lower left at (10, 678); the score a
//               Palatino 48 label in 400 x 60, black, centred at (340, 698)
//   pause       a plain sprite "pause-hd.png", lower left at (860, 648),
//               kept in pauseButton: it reacts to nothing (the tablet run
//               layer pauses on touches in its rectangle itself)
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
