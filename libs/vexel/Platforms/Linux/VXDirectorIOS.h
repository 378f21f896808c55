// The phone director and its frame drivers.
//
// VXDirectorIOS is the concrete director: it draws one frame (drawScene),
// loads the projection matrices, keeps the content scale factor that maps
// points to pixels on high-resolution screens, turns the drawing for the
// device orientation and converts touch coordinates between the view and
// the engine. The four frame drivers derive from it and decide what calls
// drawScene: a repeating timer, the display-synchronised frame source, a
// loop that pumps the run loop itself, or a pacing thread. Every frame they
// draw runs inside a deferred-release pool.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "VXDirector.h"
#include "vxRunLoop.h"

// The device orientations, numbered as the platform numbers them.
enum VXDeviceOrientation : int32_t {
    VXDeviceOrientationPortrait = 1,
    VXDeviceOrientationPortraitUpsideDown = 2,
    VXDeviceOrientationLandscapeLeft = 3,
    VXDeviceOrientationLandscapeRight = 4,
};

// The kinds of frame driver, each a class derived from VXDirectorIOS.
enum VXFrameDriver : int32_t {
    VXFrameDriverTimer = 0,         // VXDirectorTimer
    VXFrameDriverFast = 1,          // VXDirectorFast
    VXFrameDriverFastThreaded = 2,  // VXDirectorFastThreaded
    VXFrameDriverDisplayLink = 3,   // VXDirectorDisplayLink
};

class VXDirectorIOS : public VXDirector {
public:
    // The shared director as a phone director (made as a plain phone
    // director, which drives no frames itself, when none exists yet). Null
    // only when the shared director is of the base class alone.
    static VXDirectorIOS* sharedDirector();

    // The base init, then portrait, content scale 1, and the calling thread
    // recorded. Installs the run loop's deferred-release pool around every
    // unit of work (frames, events, calls, layouts).
    bool init() override;

    // ---- One frame: time step, scheduler (unless paused), clear, the
    // pending scene switch, the running scene and the notification node
    // drawn under the orientation, the frame-rate label, present.
    void drawScene() override;

    // ---- Projection, sized by the window's pixels.
    void setProjection(VXProjection projection) override;

    // ---- Content scale.
    // The current view changes nothing (not even the check for a missing
    // view). Otherwise the base's set-up, the pixel size at the current
    // factor, the factor given to the view when it is not 1, and the shared
    // touch dispatcher installed as the view's touch delegate with its
    // dispatching on.
    void setOpenGLView(EAGLView* view) override;
    // Ignores its argument: the sizes come from the view's bounds again.
    void reshapeProjection(CGSize size) override;
    float contentScaleFactor() const;
    // Sets the global factor, the pixel size, the view's factor and the
    // projection; the same factor changes nothing.
    void setContentScaleFactor(float scaleFactor);
    // The view's factor, when the view can take one; otherwise logged.
    void updateContentScaleFactor();
    // Renders at twice the points (true) or at the points (false). False when
    // the view cannot scale or the screen's scale is 1.
    bool enableRetinaDisplay(bool enable);
    bool isContentScaleSupported() const { return isContentScaleSupported_; }

    // ---- Sizes: exchanged in the landscape orientations.
    CGSize winSize() override;
    CGSize winSizeInPixels() override;

    // ---- Orientation.
    VXDeviceOrientation deviceOrientation() const { return deviceOrientation_; }
    // Sets the status bar's orientation too; an unknown value is logged and
    // stored.
    void setDeviceOrientation(VXDeviceOrientation orientation);
    // Turns the current model-view matrix for the orientation.
    void applyOrientation();

    // ---- Coordinates.
    CGPoint convertToGL(CGPoint viewPoint) override;
    CGPoint convertToUI(CGPoint glPoint) override;

    // Removes every touch delegate, then the base's end.
    void end() override;

protected:
    VXDeviceOrientation deviceOrientation_ = VXDeviceOrientationPortrait;
    bool isContentScaleSupported_ = false;
};

// A repeating timer of the run loop with the animation interval's period.
class VXDirectorTimer : public VXDirectorIOS {
public:
    static VXDirectorIOS* sharedDirector();

    // Fails "animationTimer must be nil. Calling startAnimation twice?"
    // while the timer runs.
    void startAnimation() override;
    void stopAnimation() override;
    // Stored; a running timer is restarted with it.
    void setAnimationInterval(double interval) override;
    // One frame.
    void mainLoop();

    bool isAnimating() const { return animationTimer != 0; }

protected:
    ~VXDirectorTimer() override;
    vxp::RunLoop::SourceId animationTimer = 0;
};

// The display-synchronised frame source of the run loop, every n-th frame
// of the 60 Hz frame clock, n from the animation interval.
class VXDirectorDisplayLink : public VXDirectorIOS {
public:
    static VXDirectorIOS* sharedDirector();

    // Fails "displayLink must be nil. Calling startAnimation twice?" while
    // the link runs.
    void startAnimation() override;
    void stopAnimation() override;
    void setAnimationInterval(double interval) override;
    // One frame; the link is ignored.
    void mainLoop(vxp::RunLoop::SourceId link);

    bool isAnimating() const { return displayLink != 0; }
    // The running link's frame interval (0 while stopped).
    int frameInterval() const { return displayLink ? frameInterval_ : 0; }
    // floor(interval x 60), at least 1 (the frame source takes no 0).
    static int frameIntervalForAnimationInterval(double interval);

protected:
    ~VXDirectorDisplayLink() override;
    vxp::RunLoop::SourceId displayLink = 0;
    int frameInterval_ = 0;
};

// Runs its own loop on the main thread: events and the other sources of the
// run loop between frames, as fast as it can.
class VXDirectorFast : public VXDirectorIOS {
public:
    static VXDirectorIOS* sharedDirector();

    // Logs "vexel: Fast Events disabled"; opens the pool that the first
    // startAnimation releases.
    bool init() override;
    // Fails "isRunning must be NO. Calling startAnimation twice?" while
    // running; the loop starts at the run loop's next pass.
    void startAnimation() override;
    // The loop ends after its current pass.
    void stopAnimation() override;
    // Not supported: logged, nothing stored.
    void setAnimationInterval(double interval) override;
    void mainLoop();

    bool isRunning() const { return isRunning_; }

protected:
    ~VXDirectorFast() override;
    void releaseInitialPool();
    bool isRunning_ = false;
    std::unique_ptr<VXAutoreleasePool> autoreleasePool;
};

// A pacing thread that asks the main thread for every frame and waits for
// it. Stopping ends and joins the thread, so a later start runs exactly one.
class VXDirectorFastThreaded : public VXDirectorIOS {
public:
    static VXDirectorIOS* sharedDirector();

    // Fails "isRunning must be NO. Calling startAnimation twice?" while
    // running.
    void startAnimation() override;
    // Ends the thread and waits for it.
    void stopAnimation() override;
    // Not supported: logged, nothing stored.
    void setAnimationInterval(double interval) override;

    bool isRunning() const { return isRunning_; }
    bool hasThread() const { return thread_.joinable(); }

    struct LoopState;

protected:
    ~VXDirectorFastThreaded() override;
    // The thread's loop.
    void mainLoop(std::shared_ptr<LoopState> state);
    std::atomic<bool> isRunning_{false};
    std::thread thread_;
    std::shared_ptr<LoopState> state_;
};
