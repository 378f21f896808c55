#include "VXDirector.h"

#include "GL/vxGL.h"

#include "Platforms/Linux/EAGLView.h"
#include "VXActionManager.h"
#include "VXAnimation.h"
#include "VXDirectorFPS.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXNode.h"
#include "VXPixelFormat.h"
#include "VXProtocols.h"
#include "VXScene.h"
#include "VXScheduler.h"
#include "VXSpriteFrameCache.h"
#include "VXTexture2D.h"
#include "VXTextureCache.h"
#include "VXTransition.h"
#include "vexelVersion.h"
#include "Support/vxLimits.h"

namespace {

// The shared director: empty until first use, emptied when it is destroyed.
VXDirector* g_sharedDirector = nullptr;

// 1/60 s, the double closest to it.
constexpr double kDefaultAnimationInterval = vxp::kFrameSeconds;

}  // namespace

// ---------------------------------------------------------------------------
// The shared instance

VXDirector* VXDirector::sharedDirectorMadeBy(VXDirector* (*make)()) {
    if (!g_sharedDirector && make) {
        VXDirector* d = make();
        // init() of a director does not make it the shared one; the accessor
        // does, once it is complete.
        if (d && !g_sharedDirector) g_sharedDirector = d;
    }
    return g_sharedDirector;
}

VXDirector* VXDirector::sharedDirector() { return sharedDirectorOfClass<VXDirectorTimer>(); }

void VXDirector::resetSharedDirectorForTesting() {
    if (VXDirector* d = g_sharedDirector) d->release();  // the destructor forgets it
    g_sharedDirector = nullptr;
}

VXDirector::VXDirector() {
    VXAssert(g_sharedDirector == nullptr, "Attempted to allocate a second instance of a singleton.");
}

bool VXDirector::init() {
    vxLog("vexel: %@", vexelVersion());
    vxLog("vexel: Using Director Type:%@", className());

    runningScene_ = nullptr;
    nextScene_ = nullptr;
    notificationNode_ = nullptr;
    oldAnimationInterval_ = animationInterval_ = kDefaultAnimationInterval;
    scenesStack_ = VXRef<VXArray>::adopt(vxNewInitialized<VXArray>([](VXArray* a) { return a->initWithCapacity(10); }));
    if (!scenesStack_) return false;
    projection_ = VXProjectionDefault;
    projectionDelegate_ = nullptr;
    projectionDelegateRef_ = nullptr;
    FPSLabel_ = nullptr;
    displayFPS_ = false;
    frames_ = 0;
    totalFrames_ = 0;
    isPaused_ = false;
    runningThread_ = std::thread::id();
    winSizeInPoints_ = CGSizeZero;
    winSizeInPixels_ = CGSizeZero;
    return true;
}

VXDirector::~VXDirector() {
    FPSLabel_ = nullptr;
    runningScene_ = nullptr;
    notificationNode_ = nullptr;
    scenesStack_ = nullptr;
    projectionDelegateRef_ = nullptr;
    projectionDelegate_ = nullptr;
    if (g_sharedDirector == this) g_sharedDirector = nullptr;
}

std::string VXDirector::description() const {
    return vxFormat("<%@ = %08X | scenes = %u | frames = %u>", className(), vxAddr(this),
                    scenesStack_ ? scenesStack_->count() : 0u, totalFrames_);
}

// ---------------------------------------------------------------------------
// View and GL state

void VXDirector::setOpenGLView(EAGLView* view) {
    VXAssert(view, "OpenGLView must be non-nil");
    if (!view || view == openGLView_.get()) return;
    openGLView_ = view;
    CGSize size = view->bounds().size;
    winSizeInPoints_ = size;
    winSizeInPixels_ = size;
    setGLDefaultValues();
}

void VXDirector::setGLDefaultValues() {
    VXAssert(openGLView_, "openGLView_ must be initialized");
    if (!openGLView_) return;

    setAlphaBlending(true);
    setDepthTest(true);
    setProjection(projection_);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    if (!FPSLabel_) {
        // The label's texture is 16-bit whatever the game's default is.
        VXPixelFormat previous = VXTexture2D::defaultAlphaPixelFormat();
        VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA4444);
        FPSLabel_ = makeFPSLabel();
        VXTexture2D::setDefaultAlphaPixelFormat(previous);
    }
}

VXNode* VXDirector::makeFPSLabel() {
    // A character-map label over "fps_images.png", cells of 16 x 24 from
    // '.', showing "00.0" (autoreleased; the caller keeps it).
    return vxDirectorMakeFPSLabel();
}

void VXDirector::setAlphaBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void VXDirector::setDepthTest(bool on) {
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

// ---------------------------------------------------------------------------
// Scenes

void VXDirector::runWithScene(VXScene* scene) {
    VXAssert(scene != nullptr, "Argument must be non-nil");
    if (!scene) return;
    VXAssert(runningScene_ == nullptr,
             "You can't run an scene if another Scene is running. Use replaceScene or pushScene instead");
    if (runningScene_) return;
    pushScene(scene);
    startAnimation();
}

void VXDirector::replaceScene(VXScene* scene) {
    VXAssert(scene != nullptr, "Argument must be non-nil");
    if (!scene) return;
    // There must be a top to replace.
    VXAssert(scenesStack_->count() > 0, "A running Scene is needed");
    if (scenesStack_->count() == 0) return;

    sendCleanupToScene_ = true;
    // The new scene is held while the old top goes, so replacing a scene by
    // itself keeps it.
    VXRef<VXScene> keep(scene);
    scenesStack_->removeLastObject();
    scenesStack_->addObject(scene);
    nextScene_ = scene;
}

void VXDirector::pushScene(VXScene* scene) {
    VXAssert(scene != nullptr, "Argument must be non-nil");
    if (!scene) return;
    sendCleanupToScene_ = false;
    scenesStack_->addObject(scene);
    nextScene_ = scene;
}

void VXDirector::popScene() {
    VXAssert(runningScene_ != nullptr, "A running Scene is needed");
    if (!runningScene_) return;

    scenesStack_->removeLastObject();
    uint32_t c = scenesStack_->count();
    if (c == 0) {
        end();
    } else {
        sendCleanupToScene_ = true;
        nextScene_ = static_cast<VXScene*>(scenesStack_->objectAtIndex(c - 1));
    }
}

void VXDirector::end() {
    // Ending from inside a timer or an action: the scheduler and the action
    // manager whose tick is under way stay alive until the frame's pool
    // drains, whatever the purges below do.
    if (tickDepth_ > 0 && VXAutoreleasePool::currentPool()) {
        VXScheduler* scheduler = VXScheduler::sharedScheduler();
        scheduler->retain();
        scheduler->autorelease();
        VXActionManager* manager = VXActionManager::sharedManager();
        if (manager) {
            manager->retain();
            manager->autorelease();
        }
    }

    // The running scene may be the object whose callback is under way.
    if (VXRef<VXScene> running = runningScene_) {
        running->onExit();
        running->cleanup();
    }
    runningScene_ = nullptr;
    nextScene_ = nullptr;

    scenesStack_->removeAllObjects();

    stopAnimation();

    FPSLabel_ = nullptr;
    projectionDelegateRef_ = nullptr;
    projectionDelegate_ = nullptr;

    vxDirectorPurgeLabelCaches();  // the bitmap-font configurations
    VXAnimationCache::purgeSharedAnimationCache();
    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    VXScheduler::purgeSharedScheduler();
    VXActionManager::purgeSharedManager();
    // The texture cache's workers lose the view's context with the view.
    VXTextureCache::purgeSharedTextureCache();
    VXTextureCache::setViewGLContext(nullptr);

    // A view whose own callback (a layout, a touch) is under way stays alive
    // until the pool drains.
    if (openGLView_ && VXAutoreleasePool::currentPool()) {
        openGLView_->retain();
        openGLView_->autorelease();
    }
    openGLView_ = nullptr;
}

void VXDirector::setNotificationNode(VXNode* node) { notificationNode_ = node; }

void VXDirector::setNextScene() {
    // A transition is a VXTransitionScene or of a class derived from it; no
    // running scene counts as none.
    bool runningIsTransition = vxIsTransitionScene(runningScene_.get());
    bool newIsTransition = vxIsTransitionScene(nextScene_);

    // The outgoing scene stays alive until the incoming one is in place.
    VXRef<VXScene> outgoing = runningScene_;
    if (!newIsTransition && outgoing) {
        outgoing->onExit();
        if (sendCleanupToScene_) outgoing->cleanup();
    }

    runningScene_ = nextScene_;
    nextScene_ = nullptr;
    outgoing = nullptr;

    if (!runningIsTransition && runningScene_) {
        VXRef<VXScene> incoming = runningScene_;
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
    }
}

// ---------------------------------------------------------------------------
// Frame timing

void VXDirector::calculateDeltaTime() {
    vxp::TimeOfDay now;
    if (!vxp::Clock::timeOfDay(&now)) {
        vxLog("vexel: error in gettimeofday");
        dt = 0.0f;
        return;
    }

    if (nextDeltaTimeZero_) {
        dt = 0.0f;
        nextDeltaTimeZero_ = false;
    } else {
        dt = static_cast<float>(now.seconds - lastUpdate_.seconds) +
             static_cast<float>(now.microseconds - lastUpdate_.microseconds) / 1000000.0f;
        // Never negative (a clock that went back), never NaN.
        if (!(dt > 0.0f)) dt = 0.0f;
    }

    // A long stall counts as one ordinary frame, not as a jump.
    if (dt > kMaxFrameStepSeconds) dt = vxp::kFrameSecondsFloat;

    lastUpdate_ = now;
}

void VXDirector::pause() {
    if (isPaused_) return;
    oldAnimationInterval_ = animationInterval_;
    // Four frames a second while paused.
    setAnimationInterval(1 / 4.0);
    isPaused_ = true;
}

void VXDirector::resume() {
    if (!isPaused_) return;
    setAnimationInterval(oldAnimationInterval_);
    if (!vxp::Clock::timeOfDay(&lastUpdate_)) vxLog("vexel: Director: Error in gettimeofday");
    isPaused_ = false;
    dt = 0.0f;
}

void VXDirector::startAnimation() { vxLog("vexel: Director#startAnimation. Override me"); }

void VXDirector::stopAnimation() { vxLog("vexel: Director#stopAnimation. Override me"); }

void VXDirector::setAnimationInterval(double interval) {
    (void)interval;
    vxLog("vexel: Director#setAnimationInterval. Override me");
}

void VXDirector::drawScene() {}

// ---------------------------------------------------------------------------
// Projection and sizes

void VXDirector::setProjection(VXProjection projection) {
    (void)projection;
    vxLog("vexel: override me");
}

float VXDirector::getZEye() { return winSizeInPixels_.height / 1.1566f; }

void VXDirector::setProjectionDelegate(VXProjectionProtocol* delegate) {
    // The new reference is taken before the old one goes.
    projectionDelegateRef_ = dynamic_cast<VXObject*>(delegate);
    projectionDelegate_ = delegate;
}

void VXDirector::reshapeProjection(CGSize size) {
    winSizeInPoints_ = size;
    winSizeInPixels_ = size;
    setProjection(projection_);
}

CGSize VXDirector::winSize() { return winSizeInPoints_; }

CGSize VXDirector::winSizeInPixels() { return winSizeInPixels_; }

CGSize VXDirector::displaySizeInPixels() { return winSizeInPixels_; }

CGPoint VXDirector::convertToGL(CGPoint viewPoint) {
    (void)viewPoint;
    vxLog("VXDirector#convertToGL: OVERRIDE ME.");
    return CGPointZero;
}

CGPoint VXDirector::convertToUI(CGPoint glPoint) {
    (void)glPoint;
    vxLog("VXDirector#convertToUI: OVERRIDE ME.");
    return CGPointZero;
}

// ---------------------------------------------------------------------------
// Statistics

void VXDirector::showFPS() {
    frames_++;
    accumDt_ += dt;

    if (accumDt_ > 0.1f) {
        frameRate_ = static_cast<float>(frames_) / accumDt_;
        frames_ = 0;
        accumDt_ = 0.0f;
        vxDirectorSetFPSLabelRate(FPSLabel_.get(), frameRate_);
    }

    // Drawn alone: no visit, so the label sits at the origin of the current
    // model-view matrix.
    if (FPSLabel_) FPSLabel_->draw();
}

// ---------------------------------------------------------------------------
// Other

void VXDirector::purgeCachedData() {
    vxDirectorPurgeLabelCaches();  // the bitmap-font configurations
    VXTextureCache::sharedTextureCache()->removeUnusedTextures();
}
