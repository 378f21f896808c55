/*
 * Sets up a run in a fixed order: the shared run values, then the backdrop and loading picture,
 * then the run layer. The HUD is left to a later addHudLayer call, which also hides the loading
 * picture. Pausing and resuming walk the node tree from whichever node is passed in.
 */
#include "FullLayer.h"

#include <cstdio>

#include "GameLayer.h"
#include "GameState.h"
#include "ScreenSupport.h"
#include "HudLayer.h"
#include "Support/vxArray.h"
#include "VXDirector.h"

namespace {
constexpr int kStartLives = 10;
// The loading picture's centre, phone points.
constexpr float kLoadingX = 240.0f;
// 15 points below the middle of the 320-point phone height.
constexpr float kLoadingY = 145.0f;
constexpr int32_t kHudZ = 1;
}  // namespace

VXScene* FullLayer::scene() { return sceneWithLayer<FullLayer>(); }

bool FullLayer::init() {
    if (!VXLayer::init()) return false;

    // Comes before the run layer is made, so that layer's init already sees the new run's values
    // and not those of the last run.
    setRunStartValues();

    addBackdropAndLoading();

    // If the run layer can't be initialised, gameLayer_ stays null and the container still reports
    // success.
    if (GameLayer* run = vxInitOrRelease(newRunLayer(), [](GameLayer* l) { return l->init(); })) {
        gameLayer_ = run;
        addChild(run, 0);
        // Gives up the reference from new; the child list now keeps the layer alive, so gameLayer_
        // does not own it.
        run->release();
    }
    return true;
}

void FullLayer::addBackdropAndLoading() {
    addBackdrop(this);
    loading_ = VXSprite::spriteWithFile(res("loading.png"));
    if (loading_) {
        loading_->setPosition(scaledPoint(kLoadingX, kLoadingY));
        addChild(loading_, 0);
    }
}

// Returns an uninitialised layer because the caller runs init on it. A subclass overrides this to
// put its own run layer in the same place.
GameLayer* FullLayer::newRunLayer() { return new GameLayer(); }

HudLayer* FullLayer::newHud() { return new HudLayer(); }

void FullLayer::setRunStartValues() {
    isGrounded = false;
    runMeters = 0;
    isPlayerRunning = true;
    additionalSpeed = 0;
    lifesLeft = kStartLives;
}

FullLayer::~FullLayer() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

void FullLayer::addHudLayer() {
    // The picture is only hidden and remains a child, so loading_ stays valid.
    if (loading_) loading_->setVisible(false);
    if (HudLayer* hud = vxInitOrRelease(newHud(), [](HudLayer* l) { return l->init(); })) {
        addChild(hud, kHudZ);
        hud->release();
    }
}

void FullLayer::pauseSchedulerAndActionsRecursive(VXNode* node) {
    if (!node) return;
    std::fputs("tryingtopausein full", stdout);
    node->pauseSchedulerAndActions();
    // A node's child array may be null, which ends the walk on that branch. The parent is paused
    // before its children.
    if (VXArray* children = node->children()) {
        for (uint32_t i = 0; i < children->count(); ++i)
            pauseSchedulerAndActionsRecursive(static_cast<VXNode*>(children->objectAtIndex(i)));
    }
}

void FullLayer::resumeSchedulerAndActionsRecursive(VXNode* node) {
    if (!node) return;
    // Resumes every node below, including one that was paused on its own before the recursive
    // pause.
    node->resumeSchedulerAndActions();
    if (VXArray* children = node->children()) {
        for (uint32_t i = 0; i < children->count(); ++i)
            resumeSchedulerAndActionsRecursive(static_cast<VXNode*>(children->objectAtIndex(i)));
    }
}
