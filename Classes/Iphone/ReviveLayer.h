// ReviveLayer: the offer to go on with a run that has just ended while a
// revive is left. The run layer lays it over the paused run container and
// starts the player's two-second countdown beneath it. It shows a heart,
// the revives held (before this offer spends one) and, once the countdown
// runs, the seconds left. A touch that ends on the heart while the run is
// paused resumes the run where it stopped; otherwise the countdown brings
// the game-over screen. Showing the offer spends one revive either way.
//
// Layout constants are phone points times g_fx and g_fy.
#pragma once

#include "VXLabelTTF.h"
#include "VXLayer.h"
#include "VXScene.h"
#include "VXSprite.h"

class ReviveLayer : public VXLayer {
public:
    // A new scene holding a new offer (the game never uses it).
    static VXScene* scene();

    ReviveLayer() = default;

    // Touches on, the heart and both labels, one revive spent and the
    // countRevive timer (spendReviveAndCount).
    bool init() override;

    // Shows the seconds left of the player's countdown (countTime2 counts
    // countdown frames; rounded to whole seconds), while the player is not
    // running.
    void countRevive(vxTime dt);

    // A touch ending on the heart while paused: the revive.
    VXTouchSelectorMask standardTouchSelectors() override;
    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override;

    // The heart's place, in the director's coordinates (points).
    static CGRect touchArea();

    VXSprite* life() const { return life_; }
    VXLabelTTF* timerCnt() const { return timerCnt_; }
    VXLabelTTF* reviveCnt() const { return reviveCnt_; }

protected:
    // Drops the unused cached frames and textures, then the children.
    ~ReviveLayer() override;

    // Where a touch ending revives (the heart's place).
    virtual CGRect heartArea() const { return touchArea(); }
    // One revive spent, countRevive on its timer (the end of init; the
    // interval is in ReviveLayer.cpp's table).
    void spendReviveAndCount();

    VXSprite* life_ = nullptr;        // children
    VXLabelTTF* timerCnt_ = nullptr;
    VXLabelTTF* reviveCnt_ = nullptr;
};
