// HudLayer: the run's head-up display, drawn over the run layer: the lives
// (an icon per life up to four, else one icon and the count "x%d"), the
// score, and the pause button, whose press posts the notification "pause"
// for the run layer.
//
// It also keeps the score: countScore runs every frame (its timer's interval
// is shorter than a frame, and a timer fires at most once a frame) and,
// while the player runs, adds a point and raises the speed tier at the
// scores of the tier table. Its timers pause and resume with the rest of the
// run.
//
// Layout constants, intervals and tiers are the table at the top of
// HudLayer.cpp, phone points times g_fx and g_fy; the pause button stands in
// the right-hand button column (buttonColumnX).
#pragma once

#include "VXLabelAtlas.h"
#include "VXLabelTTF.h"
#include "VXLayer.h"
#include "VXMenu.h"
#include "VXScene.h"

class HudLayer : public VXLayer {
public:
    // A new scene holding a new HUD (the game never uses it).
    static VXScene* scene();

    HudLayer() = default;

    // The children, the first life display and the two timers
    // (startDisplay).
    bool init() override;

    // Posts "pause" with no object.
    void actionPause(VXObject* sender);
    // Refreshes the life display.
    void updateLifes(vxTime dt);
    // One point a frame while the player runs; the speed tier follows.
    void countScore(vxTime dt);

    // The speed tier a score brings (-1: the tier stays as it is).
    static int speedTierForScore(int score);

    VXLabelTTF* lifeCnt() const { return lifeCnt_; }
    VXLabelAtlas* scoreCnt() const { return scoreCnt_; }
    // Where the pause button's centre stands (points).
    static CGPoint pauseButtonPosition();

protected:
    // Drops the unused cached frames and textures, then the children.
    ~HudLayer() override;

    void showLifes();
    // The score's text (the character-map label here).
    virtual void setScoreText(const std::string& text);
    // The first life display, then the timers of updateLifes and
    // countScore (the end of init).
    void startDisplay();

    VXLabelTTF* lifeCnt_ = nullptr;    // a child
    VXLabelAtlas* scoreCnt_ = nullptr;  // a child
    VXMenu* menu_ = nullptr;           // a child
    int runMeter = 0;                  // nothing reads it
};
