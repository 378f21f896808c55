// VXDirector: the engine's conductor. It owns the OpenGL ES view, the stack
// of scenes and the scene being drawn, measures the time step of every frame,
// switches scenes between frames, pauses and resumes the frame loop, sets up
// the projection, draws the frame-rate label and purges or tears down the
// engine's shared caches.
//
// This is the base class. The phone director (VXDirectorIOS, in
// Platforms/Linux/VXDirectorIOS.h) adds what touches the screen: the drawing
// of one frame, the projection matrices, content scaling, the device
// orientation and the conversion of touch coordinates; the four frame
// drivers derive from it and decide what calls drawScene. Everything here
// runs on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "Support/CGGeometry.h"
#include "Support/vxArray.h"
#include "Support/vxObject.h"
#include "vxClock.h"

class EAGLView;
class VXNode;
class VXScene;

// The projection the director loads. Values outside the three are kept as
// given (and logged) by setProjection.
enum VXProjection : int32_t {
    // Orthographic, one unit per pixel.
    VXProjection2D = 0,
    // Perspective, 60 degrees of vertical field of view; the plane z = 0
    // looks almost exactly as under the 2D projection.
    VXProjection3D = 1,
    // The projection delegate loads the matrices.
    VXProjectionCustom = 2,
    VXProjectionDefault = VXProjection3D,
};

// Sets up a custom projection: loads the projection and model-view matrices
// it wants.
class VXProjectionProtocol {
public:
    virtual ~VXProjectionProtocol() = default;
    virtual void updateProjection() = 0;
};

// The kinds of frame driver (defined with the phone director).
enum VXFrameDriver : int32_t;

class VXDirector;
// A director class, as its shared-instance accessor: calling it gives the
// shared director, made of that class when none exists yet.
typedef VXDirector* (*VXDirectorClass)();

class VXDirector : public VXObject {
public:
    // ---- The shared instance. Made on first use with new and init() of the
    // timer director (VXDirectorTimer); once it exists every accessor of
    // every director class returns it unchanged. The choice of frame driver
    // is normally made through setDirectorType() before anything else asks.
    static VXDirector* sharedDirector();

    // ---- The frame-driver choice (implemented with the phone director).
    // Makes the shared director of the given kind when none exists yet and
    // returns true. The display-link kind needs system version 3.1 or later
    // (compared numerically); on an older system false is returned and
    // nothing is made. An unknown kind fails "Unknown director type".
    static bool setDirectorType(VXFrameDriver type);
    // The timer director's class.
    static VXDirectorClass defaultDirector();

    // A second director while the shared one exists fails "Attempted to
    // allocate a second instance of a singleton.".
    VXDirector();
    // Logs the engine version and the director type; no scenes, 1/60 s
    // between frames, an empty stack of capacity 10, 3D projection.
    virtual bool init();

    // ---- View and GL state.
    EAGLView* openGLView() const { return openGLView_.get(); }
    // A missing view fails "OpenGLView must be non-nil"; the current view
    // changes nothing. Otherwise the view is retained, the window sizes taken
    // from its bounds and the GL defaults set.
    virtual void setOpenGLView(EAGLView* view);
    // Blending and depth test on, the projection loaded, the clear colour
    // opaque black, the frame-rate label made. Fails "openGLView_ must be
    // initialized" without a view.
    virtual void setGLDefaultValues();
    // On: blending of premultiplied alpha (ONE, ONE_MINUS_SRC_ALPHA). Off:
    // no blending.
    void setAlphaBlending(bool on);
    // On: depth clear value 1, depth test with LEQUAL. Off: no depth test.
    void setDepthTest(bool on);

    // ---- Scenes. The scene on top of the stack is the one that runs; a
    // change takes effect at the start of the next frame's drawing.
    // Fails "Argument must be non-nil" without a scene and "You can't run an
    // scene if another Scene is running. Use replaceScene or pushScene
    // instead" while one runs; pushes the scene and starts the frame driver.
    virtual void runWithScene(VXScene* scene);
    // Replaces the top of the stack (which the stack releases); the outgoing
    // scene is cleaned up at the switch. Replacing on an empty stack fails
    // "A running Scene is needed".
    virtual void replaceScene(VXScene* scene);
    // Pushes the scene; the scene below only exits, it is not cleaned up.
    virtual void pushScene(VXScene* scene);
    // Drops the top of the stack; the last scene's pop ends the director.
    // Fails "A running Scene is needed" without a running scene.
    virtual void popScene();
    // Exits and cleans up the running scene, empties the stack, stops the
    // frame driver, releases the frame-rate label and the projection
    // delegate, purges the shared caches, scheduler and action manager, and
    // releases the view. The director stays the shared instance.
    virtual void end();
    VXScene* runningScene() const { return runningScene_.get(); }
    bool sendCleanupToScene() const { return sendCleanupToScene_; }
    // Drawn after the running scene every frame; only visited, never entered.
    VXNode* notificationNode() const { return notificationNode_.get(); }
    void setNotificationNode(VXNode* node);
    // The scene switch; drawScene calls it when a next scene is set.
    virtual void setNextScene();

    // ---- Frame timing.
    // The time step: never negative, 0 when the clock fails or the next step
    // was asked to be 0, 1/60 s in place of anything above 0.2 s.
    virtual void calculateDeltaTime();
    void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }
    bool nextDeltaTimeZero() const { return nextDeltaTimeZero_; }
    // The current frame's time step, in seconds.
    vxTime deltaTime() const { return dt; }
    double animationInterval() const { return animationInterval_; }
    // Four frames a second, and the scheduler stands still, until resume().
    virtual void pause();
    // The interval before the pause again; the next step is measured from
    // now.
    virtual void resume();
    bool isPaused() const { return isPaused_; }
    // Implemented by each frame driver; the base versions only log.
    virtual void startAnimation();
    virtual void stopAnimation();
    virtual void setAnimationInterval(double interval);
    // One frame; empty here, the phone director draws.
    virtual void drawScene();
    uint32_t totalFrames() const { return totalFrames_; }

    // ---- Projection and sizes.
    VXProjection projection() const { return projection_; }
    // Loads the matrices of the projection (the phone director does; the
    // base only logs) and stores it.
    virtual void setProjection(VXProjection projection);
    // The eye distance of the 3D projection: the pixel height / 1.1566.
    float getZEye();
    VXProjectionProtocol* projectionDelegate() const { return projectionDelegate_; }
    // Retains the delegate when it is an engine object.
    void setProjectionDelegate(VXProjectionProtocol* delegate);
    // Both window sizes become `size`; the projection is loaded again.
    virtual void reshapeProjection(CGSize size);
    // Points.
    virtual CGSize winSize();
    // Pixels.
    virtual CGSize winSizeInPixels();
    CGSize displaySizeInPixels();
    // View coordinates (origin top left, y down) to engine coordinates
    // (origin bottom left, y up) and back. The base logs and gives (0, 0).
    virtual CGPoint convertToGL(CGPoint viewPoint);
    virtual CGPoint convertToUI(CGPoint glPoint);

    // ---- Statistics.
    bool displayFPS() const { return displayFPS_; }
    void setDisplayFPS(bool display) { displayFPS_ = display; }
    // Counts the frame, measures the rate every 0.1 s and draws the label.
    virtual void showFPS();
    void showProfilers() {}
    // The last measured frames per second (0 until the first measurement).
    float frameRate() const { return frameRate_; }

    // ---- Other.
    // Drops the bitmap-font configurations and the textures nothing else
    // holds. Called on a memory warning.
    void purgeCachedData();
    // The thread the director was made on.
    std::thread::id runningThread() const { return runningThread_; }

    std::string description() const override;

    // ---- Test seam: releases the shared director (the director has no
    // purge), so the next access makes a new one.
    static void resetSharedDirectorForTesting();

protected:
    // Releases the frame-rate label, the running scene, the notification
    // node, the stack and the projection delegate, and forgets the shared
    // instance.
    ~VXDirector() override;

    // The shared director; made with `make` when none exists yet.
    static VXDirector* sharedDirectorMadeBy(VXDirector* (*make)());
    // new and init() of T; null when init fails.
    template <class T>
    static VXDirector* makeDirector() {
        return vxNewInitialized<T>([](T* d) { return d->init(); });
    }
    // The shared director, made as a T when none exists yet.
    template <class T>
    static VXDirector* sharedDirectorOfClass() {
        return sharedDirectorMadeBy(&makeDirector<T>);
    }

    // The frame-rate label's creation: a character-map label over
    // "fps_images.png" (null when the map can't be loaded).
    virtual VXNode* makeFPSLabel();

    VXRef<EAGLView> openGLView_;
    double animationInterval_ = 0.0;
    double oldAnimationInterval_ = 0.0;
    bool displayFPS_ = false;
    uint32_t frames_ = 0;
    uint32_t totalFrames_ = 0;
    float accumDt_ = 0.0f;
    float frameRate_ = 0.0f;
    VXRef<VXNode> FPSLabel_;
    bool isPaused_ = false;
    VXRef<VXScene> runningScene_;
    VXRef<VXNode> notificationNode_;
    VXScene* nextScene_ = nullptr;  // not owned: the stack holds it
    bool sendCleanupToScene_ = false;
    VXRef<VXArray> scenesStack_;
    vxp::TimeOfDay lastUpdate_;
    vxTime dt = 0.0f;
    bool nextDeltaTimeZero_ = false;
    VXProjection projection_ = VXProjection2D;
    VXProjectionProtocol* projectionDelegate_ = nullptr;
    VXRef<VXObject> projectionDelegateRef_;  // the reference that keeps it
    CGSize winSizeInPoints_;
    CGSize winSizeInPixels_;
    std::thread::id runningThread_;

    // How deep the scheduler's tick is on the stack (drawScene counts it),
    // so that ending from inside a timer or action keeps the scheduler and
    // the action manager alive until the frame's pool drains.
    int tickDepth_ = 0;
};
