// FullLayer: the run container, the root layer of a run's scene. Building it
// starts a run: it sets the values every run starts from (ten lives, score
// 0, speed tier 0, running), shows the backdrop and a loading picture, and
// holds the run layer; once the run layer has loaded, the HUD joins it.
//
// It is also the node through which the whole run pauses and resumes: the
// run layer pauses it (for the pause screen and the revive offer), the pause
// screen and the revive offer resume it, each passing the container itself.
// A recursive pause reaches the nodes in the tree at that moment; the
// overlay added afterwards runs on.
//
// Children: backdrop (z 0), loading picture (z 0), run layer (z 0), HUD
// (z 1), pause screen or revive offer (z 102).
#pragma once

#include "VXLayer.h"
#include "VXScene.h"
#include "VXSprite.h"

class GameLayer;
class HudLayer;

class FullLayer : public VXLayer {
public:
    // A new scene whose only child is a new run container.
    static VXScene* scene();

    FullLayer() = default;

    bool init() override;

    // Hides the loading picture and adds the HUD at z 1.
    void addHudLayer();
    // Writes "tryingtopausein full" (no line end) to standard output for
    // the node and for each node below it, pausing each one's timers and
    // actions.
    void pauseSchedulerAndActionsRecursive(VXNode* node);
    // Resumes the node's timers and actions and those of every node below.
    void resumeSchedulerAndActionsRecursive(VXNode* node);

    // The loading picture (a child).
    VXSprite* loading() const { return loading_; }
    // The run layer (a child).
    GameLayer* gameLayer() const { return gameLayer_; }

protected:
    // Drops the unused cached frames and textures, then the children.
    ~FullLayer() override;

    // The values every run starts from: not grounded, score 0, running,
    // speed tier 0, the starting lives (kStartLives in FullLayer.cpp).
    static void setRunStartValues();

    // ---- What a layout of its own (the tablet twin) changes; the phone's
    // here. The backdrop and the loading picture (kept in loading_), and the
    // run layer and the HUD (new, not yet initialised).
    virtual void addBackdropAndLoading();
    virtual GameLayer* newRunLayer();
    virtual HudLayer* newHud();

    VXSprite* loading_ = nullptr;
    GameLayer* gameLayer_ = nullptr;
};
