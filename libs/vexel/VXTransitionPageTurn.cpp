/*
 * Turns a page over a grid laid on one scene, then ends the transition through the shared helpers.
 * The direction stored at initialisation decides the scene order, which scene runs the effect and
 * whether time is reversed.
 */
#include "VXTransitionPageTurn.h"

#include "VXActionPageTurn3D.h"
#include "VXDirector.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"

using vxtransitiondetail::effectThenFinish;
using vxtransitiondetail::runOrFinish;

VXTransitionPageTurn* VXTransitionPageTurn::transitionWithDuration(vxTime t, VXScene* s, bool backwards) {
    return vxNewAutoreleased<VXTransitionPageTurn>(
        [&](VXTransitionPageTurn* tr) { return tr->initWithDuration(t, s, backwards); });
}

bool VXTransitionPageTurn::initWithDuration(vxTime t, VXScene* s, bool backwards) {
    // Stored first: set after the base call, sceneOrder would still read false and put the
    // incoming scene below in a backwards turn.
    back_ = backwards;
    return VXTransitionScene::initWithDuration(t, s);
}

bool VXTransitionPageTurn::initWithDuration(vxTime t, VXScene* s) { return initWithDuration(t, s, false); }

void VXTransitionPageTurn::sceneOrder() { inSceneOnTop_ = back_; }

void VXTransitionPageTurn::onEnter() {
    VXTransitionScene::onEnter();

    const CGSize size = VXDirector::sharedDirector()->winSize();
    // A square window takes the 12 x 16 grid, as the comparison is strict.
    const vxGridSize grid = size.width > size.height ? vxg(16, 12) : vxg(12, 16);
    VXActionInterval* effect = actionWithSize(grid);

    if (!back_) {
        runOrFinish(this, outScene_, effectThenFinish(this, effect));
        return;
    }
    inScene_->setVisible(false);
    VXFiniteTimeAction* shown = effect ? VXSequence::actionOne(VXShow::action(), effect) : nullptr;
    runOrFinish(this, inScene_, effectThenFinish(this, shown));
}

VXActionInterval* VXTransitionPageTurn::actionWithSize(vxGridSize size) {
    VXPageTurn3D* turn = VXPageTurn3D::actionWithSize(size, duration_);
    // A null turn is returned as it is, never wrapped, so onEnter can finish at once.
    if (!back_ || !turn) return turn;
    return VXReverseTime::actionWithAction(turn);
}
