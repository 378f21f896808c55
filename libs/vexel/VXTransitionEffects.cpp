// The effect transitions of VXTransition.h: the cross-fade of two
// snapshots, the turn-off and fade-out tiles, and the split columns and
// rows; and the pieces that the page turn and the radial wipes share with
// them.
#include "VXActionEase.h"
#include "VXActionGrid.h"
#include "VXActionTiledGrid.h"
#include "VXDirector.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "VXLayer.h"
#include "VXMotionAction.h"
#include "VXRenderTexture.h"
#include "VXTransition.h"
#include "GL/vxGL.h"
#include "vxNumbers.h"

namespace {

// The row count is fixed whatever the window's shape; tileGridSize derives the columns from it so
// that the tiles stay roughly square.
constexpr int kTileRows = 12;
constexpr int kSplitStrips = 3;
constexpr float kSplitEaseRate = 3.0f;
// Columns past any tiled grid, which holds at most kMaxIndexedQuads tiles,
// far fewer: more (a window of almost no height) are taken as none, which
// the grid refuses with its line, and the truncation to int stays defined.
constexpr float kTileColumnsPastAnyGrid = 65536.0f;

CGSize winSize() { return VXDirector::sharedDirector()->winSize(); }

// A window side in whole points, truncated; 0 for anything that is not a
// positive number an int holds.
int32_t wholePoints(float side) {
    // The first test is negated so that NaN, which fails any such comparison, also gives 0. A side
    // of 320.7 gives 320 and one of 0.5 gives 0. The upper bound is tested before the cast because
    // converting a float that int32_t cannot hold is undefined.
    if (!(side >= 1.0f) || side >= vxLargestFloatIn<int32_t>()) return 0;
    return static_cast<int32_t>(side);
}

VXCallFunc* callFinish(VXTransitionScene* transition) {
    return VXCallFunc::actionWithTarget(transition, vxSEL(VXTransitionScene, finish));
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared pieces

namespace vxtransitiondetail {

vxGridSize tileGridSize() {
    const CGSize size = winSize();
    // The division first, then the columns truncated.
    const float columns = (size.width / size.height) * kTileRows;
    // A 480 x 320 window gives 1.5 * 12 = 18 columns by 12 rows. A height of zero makes the
    // quotient infinite or NaN; both fail the range test and end as 0 columns.
    return vxg(columns >= 0.0f && columns < kTileColumnsPastAnyGrid ? static_cast<int>(columns) : 0, kTileRows);
}

VXRenderTexture* windowSnapshot(CGSize size) {
    VXRenderTexture* texture = VXRenderTexture::renderTextureWithWidth(wholePoints(size.width),
                                                                       wholePoints(size.height),
                                                                       VXPixelFormatRGBA8888);
    // Null stands for either failure, a missing texture or a missing sprite, so a caller that has
    // checked the result can use sprite() directly.
    if (!texture || !texture->sprite()) return nullptr;
    const CGPoint centre = CGPointMake(size.width / 2, size.height / 2);
    // Centre anchors together with the centre position lay the snapshot over the whole window when
    // it is added to a layer placed at the origin.
    texture->sprite()->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    texture->setPosition(centre);
    texture->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    return texture;
}

void runOrFinish(VXTransitionScene* transition, VXNode* node, VXFiniteTimeAction* action) {
    // With no node or no action there is no sequence to call finish later, so the transition would
    // never end; it is finished here at once. That call happens inside the caller's onEnter, which
    // is why callers make this their last step.
    if (node && action) {
        node->runAction(action);
    } else {
        transition->finish();
    }
}

VXFiniteTimeAction* effectThenFinish(VXTransitionScene* transition, VXFiniteTimeAction* action) {
    // Null is passed on rather than wrapped, so runOrFinish sees it and ends the transition.
    if (!action) return nullptr;
    // The grid is stopped on the node that runs the sequence, and only after the effect has played
    // to its end; stopping it earlier would cut the effect off.
    return VXSequence::actions({action, callFinish(transition), VXStopGrid::action()});
}

}  // namespace vxtransitiondetail

using vxtransitiondetail::effectThenFinish;
using vxtransitiondetail::runOrFinish;
using vxtransitiondetail::tileGridSize;
using vxtransitiondetail::windowSnapshot;

// ---------------------------------------------------------------------------
// Cross-fade

VXTransitionCrossFade* VXTransitionCrossFade::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionCrossFade>(
        [&](VXTransitionCrossFade* tr) { return tr->initWithDuration(t, s); });
}

void VXTransitionCrossFade::onEnter() {
    VXTransitionScene::onEnter();

    const CGSize size = winSize();
    VXLayerColor* layer = VXLayerColor::layerWithColor(vxc4(0, 0, 0, 0));

    // Both scenes are visited once, here, so the fade works on still pictures: movement in either
    // scene during the fade does not show.
    VXRenderTexture* inTexture = windowSnapshot(size);
    if (inTexture) {
        inTexture->begin();
        inScene_->visit();
        inTexture->end();
    }
    VXRenderTexture* outTexture = windowSnapshot(size);
    if (outTexture) {
        outTexture->begin();
        if (outScene_) outScene_->visit();
        outTexture->end();
    }
    // If any piece is missing, the transition ends before the layer is added. No child then
    // carries kSceneFade, so draw() still goes to the base.
    if (!layer || !inTexture || !outTexture) {
        finish();
        return;
    }

    // The incoming snapshot is added onto the black of the frame; the
    // outgoing one covers it by its opacity.
    inTexture->sprite()->setBlendFunc(vxBlendFunc{GL_ONE, GL_ONE});
    // The incoming picture shows through an opaque outgoing pixel by 1 - opacity / 255: nothing at
    // 255, 0.6 at 102, all of it at 0.
    outTexture->sprite()->setBlendFunc(vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});

    layer->addChild(inTexture);
    // Added second, so that it is drawn over the incoming snapshot.
    layer->addChild(outTexture);
    inTexture->sprite()->setOpacity(255);
    outTexture->sprite()->setOpacity(255);

    // Only the outgoing sprite fades; the incoming one keeps full opacity beneath it. The live
    // scenes are swapped just before finish, once the outgoing snapshot has reached opacity 0.
    outTexture->sprite()->runAction(VXSequence::actions({
        VXFadeTo::actionWithDuration(duration_, 0),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, hideOutShowIn)),
        callFinish(this),
    }));

    // The tag is what switches the drawing over: while a child carries it, draw() leaves the live
    // scenes out, and onExit finds the layer by it.
    addChild(layer, 2, kSceneFade);
}

void VXTransitionCrossFade::onExit() {
    // The tag is looked up first because finish may have been called without a layer. The false
    // asks for removal without cleanup.
    if (getChildByTag(kSceneFade)) removeChildByTag(kSceneFade, false);
    VXTransitionScene::onExit();
}

void VXTransitionCrossFade::draw() {
    // The layer is drawn as a child, so the base drawing is skipped to keep the live scenes from
    // appearing along with their snapshots.
    if (!getChildByTag(kSceneFade)) VXTransitionScene::draw();
}

// ---------------------------------------------------------------------------
// Turn-off tiles

VXTransitionTurnOffTiles* VXTransitionTurnOffTiles::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionTurnOffTiles>(
        [&](VXTransitionTurnOffTiles* tr) { return tr->initWithDuration(t, s); });
}

// The incoming scene lies below, so each tile that turns off in the outgoing scene uncovers it.
void VXTransitionTurnOffTiles::sceneOrder() { inSceneOnTop_ = false; }

void VXTransitionTurnOffTiles::onEnter() {
    VXTransitionScene::onEnter();
    VXActionInterval* effect = VXTurnOffTiles::actionWithSize(tileGridSize(), duration_);
    // The easing hook is called only with a real effect; a null one goes through effectThenFinish
    // to runOrFinish, which finishes at once.
    runOrFinish(this, outScene_, effectThenFinish(this, effect ? easeActionWithAction(effect) : nullptr));
}

VXActionInterval* VXTransitionTurnOffTiles::easeActionWithAction(VXActionInterval* action) { return action; }

// ---------------------------------------------------------------------------
// Split columns and rows

VXTransitionSplitCols* VXTransitionSplitCols::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionSplitCols>(
        [&](VXTransitionSplitCols* tr) { return tr->initWithDuration(t, s); });
}

void VXTransitionSplitCols::onEnter() {
    VXTransitionScene::onEnter();
    // Hidden until the middle of the sequence, where hideOutShowIn swaps the scenes while the
    // strips are apart.
    inScene_->setVisible(false);

    VXActionInterval* split = action();
    // The reversed split brings the strips together again, now showing the incoming scene.
    VXFiniteTimeAction* back = split ? split->reverse() : nullptr;
    VXActionInterval* inner = nullptr;
    if (split && back) {
        // The sequence comes back as a VXFiniteTimeAction while the easing takes a
        // VXActionInterval, hence the cast. If it fails, inner is null and the transition finishes
        // at once.
        inner = dynamic_cast<VXActionInterval*>(VXSequence::actions({
            split,
            VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, hideOutShowIn)),
            back,
        }));
    }
    // The effect runs on the transition itself, not on one scene, because the same strips must
    // carry the outgoing scene first and the incoming one after the swap.
    runOrFinish(this, this, effectThenFinish(this, inner ? easeActionWithAction(inner) : nullptr));
}

// Half the duration, since onEnter plays the action and then its reverse: for 2 seconds, 1 to
// split and 1 to rejoin.
VXActionInterval* VXTransitionSplitCols::action() { return VXSplitCols::actionWithCols(kSplitStrips, duration_ / 2); }

VXActionInterval* VXTransitionSplitCols::easeActionWithAction(VXActionInterval* action) {
    // One ease spans the split, the swap and the rejoining, so the halves are not eased
    // separately.
    return VXEaseInOut::actionWithAction(action, kSplitEaseRate);
}

VXTransitionSplitRows* VXTransitionSplitRows::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionSplitRows>(
        [&](VXTransitionSplitRows* tr) { return tr->initWithDuration(t, s); });
}

// Halved for the same reason as the columns: the split is played forwards and then back.
VXActionInterval* VXTransitionSplitRows::action() { return VXSplitRows::actionWithRows(kSplitStrips, duration_ / 2); }

// ---------------------------------------------------------------------------
// Fade tiles

VXTransitionFadeTR* VXTransitionFadeTR::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionFadeTR>([&](VXTransitionFadeTR* tr) { return tr->initWithDuration(t, s); });
}

// Below, so that the tiles fading out of the outgoing scene reveal the incoming one.
void VXTransitionFadeTR::sceneOrder() { inSceneOnTop_ = false; }

void VXTransitionFadeTR::onEnter() {
    VXTransitionScene::onEnter();
    // The effect comes from actionWithSize, so a class that overrides it changes the tiles'
    // pattern and keeps this sequence.
    VXActionInterval* effect = actionWithSize(tileGridSize());
    runOrFinish(this, outScene_, effectThenFinish(this, effect ? easeActionWithAction(effect) : nullptr));
}

VXActionInterval* VXTransitionFadeTR::actionWithSize(vxGridSize size) {
    // The effect takes the whole duration, as it is played once and not reversed.
    return VXFadeOutTRTiles::actionWithSize(size, duration_);
}

VXActionInterval* VXTransitionFadeTR::easeActionWithAction(VXActionInterval* action) { return action; }

VXTransitionFadeBL* VXTransitionFadeBL::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionFadeBL>([&](VXTransitionFadeBL* tr) { return tr->initWithDuration(t, s); });
}

VXActionInterval* VXTransitionFadeBL::actionWithSize(vxGridSize size) {
    return VXFadeOutBLTiles::actionWithSize(size, duration_);
}

VXTransitionFadeUp* VXTransitionFadeUp::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionFadeUp>([&](VXTransitionFadeUp* tr) { return tr->initWithDuration(t, s); });
}

VXActionInterval* VXTransitionFadeUp::actionWithSize(vxGridSize size) {
    return VXFadeOutUpTiles::actionWithSize(size, duration_);
}

VXTransitionFadeDown* VXTransitionFadeDown::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionFadeDown>(
        [&](VXTransitionFadeDown* tr) { return tr->initWithDuration(t, s); });
}

VXActionInterval* VXTransitionFadeDown::actionWithSize(vxGridSize size) {
    return VXFadeOutDownTiles::actionWithSize(size, duration_);
}
