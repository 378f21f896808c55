/*
 * Draws a frame in a fixed order: time step, scheduler tick, clear, pending scene switch, scene
 * and notification node, frame-rate label, present. Window sizes are stored unrotated, in points
 * and in pixels, and the global content scale factor links the two, so a change of view, bounds or
 * factor recomputes the pixel size. The projection is built from that unrotated pixel size;
 * landscape comes from turning the model-view matrix in each frame. The size getters and the touch
 * conversions apply the same orientation, so that layout and touches agree with what is drawn.
 */
#include "VXDirectorIOS.h"

#include "GL/vxGL.h"

#include <cmath>

#include "EAGLView.h"
#include "VXNode.h"
#include "VXScene.h"
#include "VXScheduler.h"
#include "VXTextureCache.h"
#include "VXTouchDispatcher.h"
#include "vxDevice.h"
#include "GL/vxGLU.h"
#include "Support/vxMacros.h"

namespace {

// Counts the scheduler's tick on the director for the length of a scope.
class TickScope {
public:
    // A counter rather than a flag, so nested ticks work out: 0, 1, 2, then back to 1 and 0. The
    // destructor also takes the count back when the tick leaves by an exception.
    explicit TickScope(int& depth) : depth_(depth) { ++depth_; }
    ~TickScope() { --depth_; }
    // A copy would count down a second time for a single count up.
    TickScope(const TickScope&) = delete;
    TickScope& operator=(const TickScope&) = delete;

private:
    int& depth_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The frame-driver choice

bool VXDirector::setDirectorType(VXFrameDriver type) {
    // The getters are called for their effect of setting up the shared director. Their results are
    // not examined, so true says only that the type is known and available on this system.
    switch (type) {
        case VXFrameDriverTimer:
            VXDirectorTimer::sharedDirector();
            return true;
        case VXFrameDriverFast:
            VXDirectorFast::sharedDirector();
            return true;
        case VXFrameDriverFastThreaded:
            VXDirectorFastThreaded::sharedDirector();
            return true;
        case VXFrameDriverDisplayLink:
            // The display-synchronised callback needs system 3.1 or later,
            // compared numerically ("10.0" is later than "3.1").
            if (vxp::compareVersions(vxp::systemVersion(), "3.1") < 0) return false;
            // Reached only after the version test, so a refusal sets up no director and the caller
            // can still choose another type.
            VXDirectorDisplayLink::sharedDirector();
            return true;
    }
    VXAssert(false, "Unknown director type");
    return false;
}

VXDirectorClass VXDirector::defaultDirector() {
    // The lambda converts the getter's VXDirectorIOS pointer to the base pointer.
    return []() -> VXDirector* { return VXDirectorTimer::sharedDirector(); };
}

// ---------------------------------------------------------------------------
// Phone director

VXDirectorIOS* VXDirectorIOS::sharedDirector() {
    return dynamic_cast<VXDirectorIOS*>(sharedDirectorOfClass<VXDirectorIOS>());
}

bool VXDirectorIOS::init() {
    if (!VXDirector::init()) return false;
    deviceOrientation_ = VXDeviceOrientationPortrait;
    __vxContentScaleFactor = 1.0f;
    isContentScaleSupported_ = false;
    runningThread_ = std::this_thread::get_id();

    // Every unit of work of the run loop (a frame, a timer's firing, an
    // event, a delivered call, a layout) runs inside a deferred-release pool.
    vxp::RunLoop::main().setCallWrapper([](const vxp::RunLoop::Callback& work) {
        // Declared before the work runs, so it is destroyed after it: objects autoreleased by the
        // work last until that unit ends.
        VXAutoreleasePool pool;
        work();
    });
    return true;
}

void VXDirectorIOS::drawScene() {
    // Comes before the tick, which is handed dt, and runs in paused frames too.
    calculateDeltaTime();

    // The scheduler runs before the scene switch: the outgoing scene's timers
    // and actions run one last time in the frame of the switch.
    if (!isPaused_) {
        TickScope ticking(tickDepth_);
        VXScheduler::sharedScheduler()->tick(dt);
    }

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Placed after the tick and before the drawing, so a scene requested by a timer in this frame
    // is already the one visited below.
    if (nextScene_) setNextScene();

    // Paired with the pop below. Without the pair the orientation's turn would add up, another 90
    // degrees with each landscape frame.
    glPushMatrix();
    applyOrientation();

    // The state every node's drawing expects on entry and restores on exit.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);

    // Held while they draw: a drawing may end the director.
    if (VXRef<VXScene> running = runningScene_) running->visit();
    // Read only after the scene has drawn, so a node that the scene's drawing replaced or removed
    // is not visited. Being drawn later, it blends over the scene.
    if (VXRef<VXNode> notification = notificationNode_) notification->visit();

    // Still inside the turned matrix and the enabled client state, so the label follows the
    // orientation too.
    if (displayFPS_) showFPS();

    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);

    glPopMatrix();

    totalFrames_++;

    // Last, once all drawing is issued. Without a view the frame is still run and counted, but not
    // presented.
    if (VXRef<EAGLView> view = openGLView_) view->swapBuffers();
}

void VXDirectorIOS::setProjection(VXProjection projection) {
    // The stored size, not winSizeInPixels(), which exchanges the sides in landscape. The
    // projection keeps the unrotated shape and applyOrientation does the turning.
    CGSize size = winSizeInPixels_;

    switch (projection) {
        case VXProjection2D:
            glViewport(0, 0, vxgl::sizeOf(size.width), vxgl::sizeOf(size.height));
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // One unit is one pixel, so the depth range grows with the factor: at 2 it spans -2048
            // to 2048.
            glOrthof(0.0f, size.width, 0.0f, size.height, -1024.0f * __vxContentScaleFactor,
                     1024.0f * __vxContentScaleFactor);
            // Model-view must be left as the current matrix, since drawScene pushes and turns
            // whichever matrix is current.
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            break;

        case VXProjection3D:
            vexel::loadPerspectiveProjection(size.width, size.height, getZEye());
            break;

        case VXProjectionCustom:
            // The delegate loads the matrices itself; with no delegate they stay as they were.
            if (projectionDelegate_) projectionDelegate_->updateProjection();
            break;

        default:
            vxLog("vexel: Director: unrecognized projecgtion");
            break;
    }

    // Remembered so that a reshape or a new scale factor can load the same projection again. While
    // a delegate runs, this still holds the previous value.
    projection_ = projection;
}

// ---------------------------------------------------------------------------
// Content scale

void VXDirectorIOS::setOpenGLView(EAGLView* view) {
    if (view == openGLView_.get()) return;

    VXDirector::setOpenGLView(view);
    if (!view || openGLView_.get() != view) return;

    // The base set-up loaded the projection with pixels equal to points.
    winSizeInPixels_ = CGSizeMake(winSizeInPoints_.width * __vxContentScaleFactor,
                                  winSizeInPoints_.height * __vxContentScaleFactor);
    // At factor 1 the view is left alone, so one that cannot scale causes no log line here.
    if (__vxContentScaleFactor != 1.0f) updateContentScaleFactor();

    VXTouchDispatcher* dispatcher = VXTouchDispatcher::sharedDispatcher();
    view->setTouchDelegate(dispatcher);
    dispatcher->setDispatchEvents(true);

    // The texture cache's workers share the view's textures.
    VXTextureCache::setViewGLContext(view->context());
}

void VXDirectorIOS::reshapeProjection(CGSize size) {
    (void)size;  // the view's bounds are read again
    if (openGLView_) winSizeInPoints_ = openGLView_->bounds().size;
    // Must precede setProjection, which reads it. A view of 320x480 points at factor 2 gives
    // 640x960 pixels.
    winSizeInPixels_ = CGSizeMake(winSizeInPoints_.width * __vxContentScaleFactor,
                                  winSizeInPoints_.height * __vxContentScaleFactor);
    setProjection(projection_);
}

float VXDirectorIOS::contentScaleFactor() const { return __vxContentScaleFactor; }

void VXDirectorIOS::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor == __vxContentScaleFactor) return;
    // Stored first because updateContentScaleFactor reads it from here. With no view yet, the
    // factor waits until setOpenGLView passes it on.
    __vxContentScaleFactor = scaleFactor;
    winSizeInPixels_ = CGSizeMake(winSizeInPoints_.width * scaleFactor, winSizeInPoints_.height * scaleFactor);
    if (openGLView_) updateContentScaleFactor();
    setProjection(projection_);
}

void VXDirectorIOS::updateContentScaleFactor() {
    if (openGLView_ && openGLView_->supportsContentScaleFactor()) {
        openGLView_->setContentScaleFactor(__vxContentScaleFactor);
        // Set only when a factor is handed over, so false does not prove that the view cannot
        // scale.
        isContentScaleSupported_ = true;
    } else {
        vxLog("vexel: 'setContentScaleFactor:' is not supported on this device");
    }
}

bool VXDirectorIOS::enableRetinaDisplay(bool enable) {
    // Already there.
    if (enable && __vxContentScaleFactor == 2.0f) return true;
    // Both early answers come before the view is looked at, so turning off at factor 1 succeeds
    // even without a view.
    if (!enable && __vxContentScaleFactor == 1.0f) return true;

    // The view must be able to take a factor, and the screen must have more
    // pixels than points.
    if (!openGLView_ || !openGLView_->supportsContentScaleFactor()) return false;
    if (vxp::screenScale() == 1.0f) return false;

    setContentScaleFactor(enable ? 2.0f : 1.0f);
    return true;
}

// ---------------------------------------------------------------------------
// Sizes and orientation

CGSize VXDirectorIOS::winSize() {
    CGSize s = winSizeInPoints_;
    if (deviceOrientation_ == VXDeviceOrientationLandscapeLeft ||
        deviceOrientation_ == VXDeviceOrientationLandscapeRight) {
        // Swapped.
        CGSize tmp = s;
        // 320x480 points are reported as 480x320.
        s.width = tmp.height;
        s.height = tmp.width;
    }
    return s;
}

CGSize VXDirectorIOS::winSizeInPixels() {
    // Already exchanged for landscape by winSize(), unlike the member winSizeInPixels_.
    CGSize s = winSize();
    s.width *= __vxContentScaleFactor;
    s.height *= __vxContentScaleFactor;
    return s;
}

void VXDirectorIOS::setDeviceOrientation(VXDeviceOrientation orientation) {
    if (orientation == deviceOrientation_) return;
    // Storing is enough for the drawing: the next frame applies it, and the projection needs no
    // reload because it does not depend on the orientation.
    deviceOrientation_ = orientation;
    switch (orientation) {
        case VXDeviceOrientationPortrait:
        case VXDeviceOrientationPortraitUpsideDown:
        case VXDeviceOrientationLandscapeLeft:
        case VXDeviceOrientationLandscapeRight:
            vxp::setStatusBarOrientation(static_cast<int>(orientation), false);
            break;
        default:
            vxLog("Director: Unknown device orientation");
            break;
    }
}

void VXDirectorIOS::applyOrientation() {
    CGSize s = winSizeInPixels_;
    float w = s.width / 2;
    float h = s.height / 2;

    switch (deviceOrientation_) {
        case VXDeviceOrientationPortrait:
            break;
        case VXDeviceOrientationPortraitUpsideDown:
            // The call nearest the drawing acts first: the centre moves to the origin, the turn
            // follows, then the centre moves back.
            glTranslatef(w, h, 0.0f);
            glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
            glTranslatef(-w, -h, 0.0f);
            break;
        case VXDeviceOrientationLandscapeLeft:
            glTranslatef(w, h, 0.0f);
            glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
            // The landscape scene is as wide as the view is high, so its centre is (h, w). With
            // 320x480 pixels, scene point (0, 0) becomes (-240, -160), turns to (-160, 240) and
            // lands at (0, 480), the view's top left.
            glTranslatef(-h, -w, 0.0f);
            break;
        case VXDeviceOrientationLandscapeRight:
            glTranslatef(w, h, 0.0f);
            glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
            glTranslatef(-h, -w, 0.0f);
            break;
        default:
            break;  // unknown: drawn unrotated
    }
}

// ---------------------------------------------------------------------------
// Coordinates

CGPoint VXDirectorIOS::convertToGL(CGPoint uiPoint) {
    // Touches arrive in unrotated points with y growing downwards, so the stored size is used here
    // and not winSize().
    CGSize s = winSizeInPoints_;
    float newY = s.height - uiPoint.y;
    float newX = s.width - uiPoint.x;

    CGPoint ret = CGPointZero;
    switch (deviceOrientation_) {
        case VXDeviceOrientationPortrait:
            ret = CGPointMake(uiPoint.x, newY);
            break;
        case VXDeviceOrientationPortraitUpsideDown:
            ret = CGPointMake(newX, uiPoint.y);
            break;
        case VXDeviceOrientationLandscapeLeft:
            // The two axes simply trade places: a touch at (10, 100) becomes (100, 10).
            ret.x = uiPoint.y;
            ret.y = uiPoint.x;
            break;
        case VXDeviceOrientationLandscapeRight:
            // In a 320x480 view a touch at (10, 100) becomes (380, 310).
            ret.x = newY;
            ret.y = newX;
            break;
        default:
            // An unknown orientation yields the zero point for every touch.
            break;
    }
    return ret;
}

CGPoint VXDirectorIOS::convertToUI(CGPoint glPoint) {
    CGSize s = winSizeInPoints_;
    // Only these two results are cut toward zero to whole numbers.
    float oppositeX = std::trunc(s.width - glPoint.x);
    // With a height of 480, a y of 100.5 gives 379 rather than 379.5, so a round trip can lose the
    // fraction.
    float oppositeY = std::trunc(s.height - glPoint.y);

    CGPoint uiPoint = CGPointZero;
    switch (deviceOrientation_) {
        case VXDeviceOrientationPortrait:
            uiPoint = CGPointMake(glPoint.x, oppositeY);
            break;
        case VXDeviceOrientationPortraitUpsideDown:
            uiPoint = CGPointMake(oppositeX, glPoint.y);
            break;
        case VXDeviceOrientationLandscapeLeft:
            // The exchange is its own inverse, so this undoes convertToGL exactly.
            uiPoint = CGPointMake(glPoint.y, glPoint.x);
            break;
        case VXDeviceOrientationLandscapeRight:
            // Can't use oppositeX/Y because x/y are flipped.
            uiPoint = CGPointMake(s.width - glPoint.y, s.height - glPoint.x);
            break;
        default:
            break;
    }
    return uiPoint;
}

void VXDirectorIOS::end() {
    VXTouchDispatcher::sharedDispatcher()->removeAllDelegates();
    VXDirector::end();
}
