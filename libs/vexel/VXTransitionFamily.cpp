// The transitions made of plain actions on the two scenes: roto-zoom,
// jump-zoom, move-in, slide-in, shrink-grow, flips and zoom-flips. Each
// enters through the base (the incoming scene enters), prepares the scenes
// and runs one action on each; the action that ends last calls finish.
#include "VXActionCamera.h"
#include "VXActionEase.h"
#include "VXDirector.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "VXMotionAction.h"
#include "VXTransition.h"

namespace {

// The half point by which the slide-ins overlap the two scenes.
constexpr float kSlideAdjust = 0.5f;

// The factories of this file: a new autoreleased transition of class T,
// initialised with the duration, the scene and, for the oriented ones, the
// orientation.
template <class T, class... Args>
T* transitionMade(Args... args) {
    return vxNewAutoreleased<T>([&](T* tr) { return tr->initWithDuration(args...); });
}

CGSize winSize() { return VXDirector::sharedDirector()->winSize(); }

VXActionInterval* easeOutRate2(VXActionInterval* action) { return VXEaseOut::actionWithAction(action, 2.0f); }

// The Z angles of a flip: from 270 by +90 in and from 0 by +90 out when the
// orientation is the class's test value, else from 90 by -90 and from 0 by
// -90.
struct FlipAngles {
    float inAngleZ, inDeltaZ, outAngleZ, outDeltaZ;
};

FlipAngles flipAngles(int32_t orientation, int32_t testValue) {
    if (orientation == testValue) return FlipAngles{270, 90, 0, 90};
    return FlipAngles{90, -90, 0, -90};
}

struct FlipKind {
    int32_t testValue;
    float inAngleX;
    float outAngleX;
};

constexpr FlipKind kFlipX{VXTransitionOrientationRightNear, 0, 0};
constexpr FlipKind kFlipY{VXTransitionOrientationUpNear, 90, 90};
constexpr FlipKind kFlipAngular{VXTransitionOrientationRightNear, -45, 45};

// The flips: the incoming scene hidden; it waits d/2, shows and turns in
// over d/2, then finish. The outgoing scene turns away over d/2, hides and
// waits d/2.
void runFlip(VXTransitionScene* tr, int32_t orientation, const FlipKind& kind) {
    VXScene* in = tr->inScene();
    VXScene* out = tr->outScene();
    vxTime d = tr->duration();
    in->setVisible(false);

    FlipAngles a = flipAngles(orientation, kind.testValue);

    VXFiniteTimeAction* inA = VXSequence::actions({
        VXDelayTime::actionWithDuration(d / 2),
        VXShow::action(),
        VXOrbitCamera::actionWithDuration(d / 2, 1, 0, a.inAngleZ, a.inDeltaZ, kind.inAngleX, 0),
        VXCallFunc::actionWithTarget(tr, vxSEL(VXTransitionScene, finish)),
    });
    VXFiniteTimeAction* outA = VXSequence::actions({
        VXOrbitCamera::actionWithDuration(d / 2, 1, 0, a.outAngleZ, a.outDeltaZ, kind.outAngleX, 0),
        VXHide::action(),
        VXDelayTime::actionWithDuration(d / 2),
    });

    in->runAction(inA);
    if (out) out->runAction(outA);
}

// The zoom-flips: the flips with the incoming scene growing from half and
// the outgoing one shrinking to half while they turn.
void runZoomFlip(VXTransitionScene* tr, int32_t orientation, const FlipKind& kind) {
    VXScene* in = tr->inScene();
    VXScene* out = tr->outScene();
    vxTime d = tr->duration();
    in->setVisible(false);

    FlipAngles a = flipAngles(orientation, kind.testValue);

    VXFiniteTimeAction* inA = VXSequence::actions({
        VXDelayTime::actionWithDuration(d / 2),
        VXSpawn::actions({
            VXOrbitCamera::actionWithDuration(d / 2, 1, 0, a.inAngleZ, a.inDeltaZ, kind.inAngleX, 0),
            VXScaleTo::actionWithDuration(d / 2, 1),
            VXShow::action(),
        }),
        VXCallFunc::actionWithTarget(tr, vxSEL(VXTransitionScene, finish)),
    });
    VXFiniteTimeAction* outA = VXSequence::actions({
        VXSpawn::actions({
            VXOrbitCamera::actionWithDuration(d / 2, 1, 0, a.outAngleZ, a.outDeltaZ, kind.outAngleX, 0),
            VXScaleTo::actionWithDuration(d / 2, 0.5f),
        }),
        VXHide::action(),
        VXDelayTime::actionWithDuration(d / 2),
    });

    // Set after the actions are built, before they run.
    in->setScale(0.5f);
    in->runAction(inA);
    if (out) out->runAction(outA);
}

}  // namespace

// ---------------------------------------------------------------------------
// Roto-zoom

VXTransitionRotoZoom* VXTransitionRotoZoom::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionRotoZoom>(t, s);
}

void VXTransitionRotoZoom::onEnter() {
    VXTransitionScene::onEnter();

    inScene_->setScale(0.001f);
    if (outScene_) outScene_->setScale(1.0f);
    inScene_->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    if (outScene_) outScene_->setAnchorPoint(CGPointMake(0.5f, 0.5f));

    VXFiniteTimeAction* rotozoom = VXSequence::actions({
        VXSpawn::actions({
            VXScaleBy::actionWithDuration(duration_ / 2, 0.001f),
            VXRotateBy::actionWithDuration(duration_ / 2, 360 * 2),
        }),
        VXDelayTime::actionWithDuration(duration_ / 2),
    });

    if (outScene_) outScene_->runAction(rotozoom);
    inScene_->runAction(VXSequence::actions({
        rotozoom->reverse(),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
    }));
}

// ---------------------------------------------------------------------------
// Jump-zoom

VXTransitionJumpZoom* VXTransitionJumpZoom::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionJumpZoom>(t, s);
}

void VXTransitionJumpZoom::onEnter() {
    VXTransitionScene::onEnter();
    CGSize s = winSize();

    inScene_->setScale(0.5f);
    inScene_->setPosition(CGPointMake(s.width, 0));
    inScene_->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    if (outScene_) outScene_->setAnchorPoint(CGPointMake(0.5f, 0.5f));

    // One jump object serves both scenes: the outgoing scene's sequence runs
    // it from d/4 to d/2 and the incoming scene's from d/2 to 3d/4. The
    // outgoing scene's action is added first, so in the frame that crosses
    // d/2 the action manager finishes the jump there before it starts on the
    // incoming scene.
    VXActionInterval* jump = VXJumpBy::actionWithDuration(duration_ / 4, CGPointMake(-s.width, 0), s.width / 4, 2);
    VXActionInterval* scaleIn = VXScaleTo::actionWithDuration(duration_ / 4, 1.0f);
    VXActionInterval* scaleOut = VXScaleTo::actionWithDuration(duration_ / 4, 0.5f);

    VXFiniteTimeAction* jumpZoomOut = VXSequence::actions({scaleOut, jump});
    VXFiniteTimeAction* jumpZoomIn = VXSequence::actions({jump, scaleIn});
    VXActionInterval* delay = VXDelayTime::actionWithDuration(duration_ / 2);

    if (outScene_) outScene_->runAction(jumpZoomOut);
    inScene_->runAction(VXSequence::actions({
        delay,
        jumpZoomIn,
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
    }));
}

// ---------------------------------------------------------------------------
// Move-in

VXTransitionMoveInL* VXTransitionMoveInL::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionMoveInL>(t, s);
}

void VXTransitionMoveInL::onEnter() {
    VXTransitionScene::onEnter();
    initScenes();

    VXActionInterval* a = action();
    inScene_->runAction(VXSequence::actions({
        easeActionWithAction(a),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
    }));
}

VXActionInterval* VXTransitionMoveInL::action() { return VXMoveTo::actionWithDuration(duration_, CGPointMake(0, 0)); }

VXActionInterval* VXTransitionMoveInL::easeActionWithAction(VXActionInterval* action) { return easeOutRate2(action); }

void VXTransitionMoveInL::initScenes() { inScene_->setPosition(CGPointMake(-winSize().width, 0)); }

VXTransitionMoveInR* VXTransitionMoveInR::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionMoveInR>(t, s);
}

void VXTransitionMoveInR::initScenes() { inScene_->setPosition(CGPointMake(winSize().width, 0)); }

VXTransitionMoveInT* VXTransitionMoveInT::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionMoveInT>(t, s);
}

void VXTransitionMoveInT::initScenes() { inScene_->setPosition(CGPointMake(0, winSize().height)); }

VXTransitionMoveInB* VXTransitionMoveInB::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionMoveInB>(t, s);
}

void VXTransitionMoveInB::initScenes() { inScene_->setPosition(CGPointMake(0, -winSize().height)); }

// ---------------------------------------------------------------------------
// Slide-in

VXTransitionSlideInL* VXTransitionSlideInL::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionSlideInL>(t, s);
}

void VXTransitionSlideInL::onEnter() {
    VXTransitionScene::onEnter();
    initScenes();

    VXActionInterval* in = action();
    VXActionInterval* out = action();

    VXActionInterval* inAction = easeActionWithAction(in);
    VXFiniteTimeAction* outAction = VXSequence::actions({
        easeActionWithAction(out),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
    });

    inScene_->runAction(inAction);
    // Without an outgoing scene the finishing sequence runs on the incoming
    // scene, after its own move.
    if (outScene_) {
        outScene_->runAction(outAction);
    } else {
        inScene_->runAction(VXSequence::actions({
            VXDelayTime::actionWithDuration(duration_),
            VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
        }));
    }
}

void VXTransitionSlideInL::sceneOrder() { inSceneOnTop_ = false; }

void VXTransitionSlideInL::initScenes() {
    inScene_->setPosition(CGPointMake(-(winSize().width - kSlideAdjust), 0));
}

VXActionInterval* VXTransitionSlideInL::action() {
    return VXMoveBy::actionWithDuration(duration_, CGPointMake(winSize().width - kSlideAdjust, 0));
}

VXActionInterval* VXTransitionSlideInL::easeActionWithAction(VXActionInterval* action) { return easeOutRate2(action); }

VXTransitionSlideInR* VXTransitionSlideInR::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionSlideInR>(t, s);
}

void VXTransitionSlideInR::sceneOrder() { inSceneOnTop_ = true; }

void VXTransitionSlideInR::initScenes() { inScene_->setPosition(CGPointMake(winSize().width - kSlideAdjust, 0)); }

VXActionInterval* VXTransitionSlideInR::action() {
    return VXMoveBy::actionWithDuration(duration_, CGPointMake(-(winSize().width - kSlideAdjust), 0));
}

VXTransitionSlideInT* VXTransitionSlideInT::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionSlideInT>(t, s);
}

void VXTransitionSlideInT::sceneOrder() { inSceneOnTop_ = false; }

void VXTransitionSlideInT::initScenes() { inScene_->setPosition(CGPointMake(0, winSize().height - kSlideAdjust)); }

VXActionInterval* VXTransitionSlideInT::action() {
    return VXMoveBy::actionWithDuration(duration_, CGPointMake(0, -(winSize().height - kSlideAdjust)));
}

VXTransitionSlideInB* VXTransitionSlideInB::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionSlideInB>(t, s);
}

void VXTransitionSlideInB::sceneOrder() { inSceneOnTop_ = true; }

void VXTransitionSlideInB::initScenes() {
    inScene_->setPosition(CGPointMake(0, -(winSize().height - kSlideAdjust)));
}

VXActionInterval* VXTransitionSlideInB::action() {
    return VXMoveBy::actionWithDuration(duration_, CGPointMake(0, winSize().height - kSlideAdjust));
}

// ---------------------------------------------------------------------------
// Shrink-grow

VXTransitionShrinkGrow* VXTransitionShrinkGrow::transitionWithDuration(vxTime t, VXScene* s) {
    return transitionMade<VXTransitionShrinkGrow>(t, s);
}

void VXTransitionShrinkGrow::onEnter() {
    VXTransitionScene::onEnter();

    inScene_->setScale(0.001f);
    if (outScene_) outScene_->setScale(1.0f);
    inScene_->setAnchorPoint(CGPointMake(2 / 3.0f, 0.5f));
    if (outScene_) outScene_->setAnchorPoint(CGPointMake(1 / 3.0f, 0.5f));

    VXActionInterval* scaleOut = VXScaleTo::actionWithDuration(duration_, 0.01f);
    VXActionInterval* scaleIn = VXScaleTo::actionWithDuration(duration_, 1.0f);

    inScene_->runAction(easeActionWithAction(scaleIn));
    VXFiniteTimeAction* outAction = VXSequence::actions({
        easeActionWithAction(scaleOut),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
    });
    if (outScene_) {
        outScene_->runAction(outAction);
    } else {
        inScene_->runAction(VXSequence::actions({
            VXDelayTime::actionWithDuration(duration_),
            VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
        }));
    }
}

VXActionInterval* VXTransitionShrinkGrow::easeActionWithAction(VXActionInterval* action) {
    return easeOutRate2(action);
}

// ---------------------------------------------------------------------------
// Flips and zoom-flips: each class its two factories and its run with its
// kind of flip.

#define VX_FLIP_TRANSITION(Class, run, kind)                                                                         \
    Class* Class::transitionWithDuration(vxTime t, VXScene* s) { return transitionMade<Class>(t, s); }               \
    Class* Class::transitionWithDuration(vxTime t, VXScene* s, int32_t o) { return transitionMade<Class>(t, s, o); } \
    void Class::onEnter() {                                                                                          \
        VXTransitionSceneOriented::onEnter();                                                                        \
        run(this, orientation_, kind);                                                                               \
    }

VX_FLIP_TRANSITION(VXTransitionFlipX, runFlip, kFlipX)
VX_FLIP_TRANSITION(VXTransitionFlipY, runFlip, kFlipY)
VX_FLIP_TRANSITION(VXTransitionFlipAngular, runFlip, kFlipAngular)
VX_FLIP_TRANSITION(VXTransitionZoomFlipX, runZoomFlip, kFlipX)
VX_FLIP_TRANSITION(VXTransitionZoomFlipY, runZoomFlip, kFlipY)
VX_FLIP_TRANSITION(VXTransitionZoomFlipAngular, runZoomFlip, kFlipAngular)

#undef VX_FLIP_TRANSITION
