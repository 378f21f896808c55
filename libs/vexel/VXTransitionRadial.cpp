/*
 * Wipes away a still picture of the outgoing scene while the incoming one stays live beneath.
 * onEnter takes the snapshot, swaps the scenes and adds a timer whose sequence calls finish;
 * onExit takes the timer off before the base exits. The clockwise class changes only the timer
 * type.
 */
#include "VXTransitionRadial.h"

#include "VXActionProgressTimer.h"
#include "VXDirector.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "VXProgressTimer.h"
#include "VXRenderTexture.h"

using vxtransitiondetail::windowSnapshot;

VXTransitionRadialCCW* VXTransitionRadialCCW::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionRadialCCW>(
        [&](VXTransitionRadialCCW* tr) { return tr->initWithDuration(t, s); });
}

void VXTransitionRadialCCW::sceneOrder() { inSceneOnTop_ = false; }

int32_t VXTransitionRadialCCW::radialType() { return VXProgressRadialCCW; }

void VXTransitionRadialCCW::onEnter() {
    VXTransitionScene::onEnter();

    const CGSize size = VXDirector::sharedDirector()->winSize();
    VXRenderTexture* outTexture = windowSnapshot(size);
    if (outTexture) {
        // Opaque black fills whatever the outgoing scene leaves undrawn, so the incoming scene
        // cannot show through before the wipe reaches it.
        outTexture->clear(0, 0, 0, 1);
        outTexture->begin();
        // Visited before hideOutShowIn, since a hidden scene would leave the snapshot black.
        if (outScene_) outScene_->visit();
        outTexture->end();
    }

    // From now on only the snapshot stands for the outgoing scene.
    hideOutShowIn();

    VXTexture2D* texture = outTexture ? outTexture->sprite()->texture() : nullptr;
    VXProgressTimer* timer = texture ? VXProgressTimer::progressWithTexture(texture) : nullptr;
    // The scenes are already swapped here, so finishing early amounts to a plain cut.
    if (!timer || !timer->sprite()) {
        finish();
        return;
    }
    timer->sprite()->setFlipY(true);
    timer->setType(radialType());
    timer->setPercentage(100);
    timer->setPosition(CGPointMake(size.width / 2, size.height / 2));
    timer->setAnchorPoint(CGPointMake(0.5f, 0.5f));

    timer->runAction(VXSequence::actions({
        VXProgressFromTo::actionWithDuration(duration_, 100, 0),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
    }));

    addChild(timer, 2, kSceneRadialTimer);
}

void VXTransitionRadialCCW::onExit() {
    // The tag is tested first because an early finish leaves no timer to remove.
    if (getChildByTag(kSceneRadialTimer)) removeChildByTag(kSceneRadialTimer, false);
    VXTransitionScene::onExit();
}

VXTransitionRadialCW* VXTransitionRadialCW::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionRadialCW>(
        [&](VXTransitionRadialCW* tr) { return tr->initWithDuration(t, s); });
}

int32_t VXTransitionRadialCW::radialType() { return VXProgressRadialCW; }
