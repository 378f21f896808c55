// The transition base, the oriented base and the fade. The other
// transitions are in VXTransitionFamily.cpp.
#include "VXTransition.h"

#include "VXCamera.h"
#include "VXDirector.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "VXLayer.h"
#include "VXMotionAction.h"
#include "Platforms/Linux/VXTouchDispatcher.h"

// ---------------------------------------------------------------------------
// VXTransitionScene

VXTransitionScene* VXTransitionScene::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionScene>([&](VXTransitionScene* tr) { return tr->initWithDuration(t, s); });
}

bool VXTransitionScene::initWithDuration(vxTime t, VXScene* s) {
    VXAssert(s != nullptr, "Argument scene must be non-nil");
    if (!s) return false;

    if (!VXScene::init()) return false;

    duration_ = t;
    inScene_ = s;
    outScene_ = VXDirector::sharedDirector()->runningScene();

    VXAssert(inScene_.get() != outScene_.get(), "Incoming scene must be different from the outgoing scene");
    if (inScene_.get() == outScene_.get()) return false;

    // No screen receives input during the change; setNewScene switches it on
    // again.
    VXTouchDispatcher::sharedDispatcher()->setDispatchEvents(false);
    sceneOrder();
    return true;
}

void VXTransitionScene::sceneOrder() { inSceneOnTop_ = true; }

void VXTransitionScene::draw() {
    VXScene::draw();
    VXScene* first = inSceneOnTop_ ? outScene_.get() : inScene_.get();
    VXScene* second = inSceneOnTop_ ? inScene_.get() : outScene_.get();
    if (first) first->visit();
    if (second) second->visit();
}

namespace {
// Back to the plain state at the end of a transition: position (0, 0), scale
// 1, no rotation, the camera restored. The anchor point is left as it is.
void resetScene(VXScene* scene, bool visible) {
    if (!scene) return;
    scene->setVisible(visible);
    scene->setPosition(CGPointZero);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    if (VXCamera* camera = scene->camera()) camera->restore();
}
}  // namespace

void VXTransitionScene::finish() {
    resetScene(inScene_, true);
    resetScene(outScene_, false);
    schedule(vxSEL(VXTransitionScene, setNewScene), 0);
}

void VXTransitionScene::setNewScene(vxTime dt) {
    (void)dt;
    // The director's replacement releases its reference to the transition.
    VXRef<VXTransitionScene> keep(this);

    unschedule(vxSEL(VXTransitionScene, setNewScene));

    VXDirector* director = VXDirector::sharedDirector();
    // Still how the transition itself was installed: true when it replaced
    // the scene before it, false when it was pushed over it.
    sendCleanupToScene_ = director->sendCleanupToScene();
    director->replaceScene(inScene_);

    VXTouchDispatcher::sharedDispatcher()->setDispatchEvents(true);

    if (outScene_) outScene_->setVisible(true);
}

void VXTransitionScene::hideOutShowIn() {
    inScene_->setVisible(true);
    if (outScene_) outScene_->setVisible(false);
}

void VXTransitionScene::onEnter() {
    VXScene::onEnter();
    inScene_->onEnter();
}

void VXTransitionScene::onExit() {
    VXScene::onExit();
    if (outScene_) outScene_->onExit();
    // The incoming scene is told only now, after the outgoing scene left.
    inScene_->onEnterTransitionDidFinish();
}

void VXTransitionScene::cleanup() {
    VXScene::cleanup();
    if (sendCleanupToScene_ && outScene_) outScene_->cleanup();
}

// ---------------------------------------------------------------------------
// VXTransitionSceneOriented

VXTransitionSceneOriented* VXTransitionSceneOriented::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionSceneOriented>(
        [&](VXTransitionSceneOriented* tr) { return tr->initWithDuration(t, s); });
}

VXTransitionSceneOriented* VXTransitionSceneOriented::transitionWithDuration(vxTime t, VXScene* s, int32_t o) {
    return vxNewAutoreleased<VXTransitionSceneOriented>(
        [&](VXTransitionSceneOriented* tr) { return tr->initWithDuration(t, s, o); });
}

bool VXTransitionSceneOriented::initWithDuration(vxTime t, VXScene* s, int32_t o) {
    if (!initWithDuration(t, s)) return false;
    orientation_ = o;
    return true;
}

// ---------------------------------------------------------------------------
// VXTransitionFade

VXTransitionFade* VXTransitionFade::transitionWithDuration(vxTime t, VXScene* s) {
    return vxNewAutoreleased<VXTransitionFade>([&](VXTransitionFade* tr) { return tr->initWithDuration(t, s); });
}

VXTransitionFade* VXTransitionFade::transitionWithDuration(vxTime t, VXScene* s, vxColor3B color) {
    return vxNewAutoreleased<VXTransitionFade>([&](VXTransitionFade* tr) { return tr->initWithDuration(t, s, color); });
}

bool VXTransitionFade::initWithDuration(vxTime t, VXScene* s, vxColor3B color) {
    if (!VXTransitionScene::initWithDuration(t, s)) return false;
    // The alpha is never set: the layer starts transparent.
    color_.r = color.r;
    color_.g = color.g;
    color_.b = color.b;
    return true;
}

bool VXTransitionFade::initWithDuration(vxTime t, VXScene* s) { return initWithDuration(t, s, vxc3(0, 0, 0)); }

void VXTransitionFade::onEnter() {
    VXTransitionScene::onEnter();

    VXLayerColor* l = VXLayerColor::layerWithColor(color_);
    inScene_->setVisible(false);

    addChild(l, 2, kSceneFade);
    VXNode* f = getChildByTag(kSceneFade);
    if (!f) return;

    VXFiniteTimeAction* a = VXSequence::actions({
        VXFadeIn::actionWithDuration(duration_ / 2),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, hideOutShowIn)),
        VXFadeOut::actionWithDuration(duration_ / 2),
        VXCallFunc::actionWithTarget(this, vxSEL(VXTransitionScene, finish)),
    });
    f->runAction(a);
}

void VXTransitionFade::onExit() {
    VXTransitionScene::onExit();
    removeChildByTag(kSceneFade, false);
}
