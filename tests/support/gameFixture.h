// The game's test fixture: the game launched as the program launches it
// with --fixed-step and --seed, on a chosen device profile, through the
// real application delegate, director, view and offscreen OpenGL ES
// context, with its stored values in a fresh data folder.
//
//   launch("phone-4in", 7);         // the loading screen runs
//   MainMenu* menu = toMainMenu();  // through the load and the 3 s fade
//   tap(menu->button(0));           // Play, pressed where it shows
//   frames(40);                     // 1/60 s each, through the real frame
//   EXPECT_TRUE(runningLayer<HowToPlayLayer>());
//   EXPECT_TRUE(vxColorNear(pixelAt(CGPointMake(240, 160)), ...));
//
// Time moves only by whole frames (the run loop's manual mode and the
// fixed-step director: every frame's step is exactly 1/60 s). Input is real:
// pressAt / moveTo / releaseAt queue the window's mouse events at engine
// points (origin at the lower left, as nodes have them), which the next
// frame's pass delivers through the view and the touch dispatcher. Every
// log line of the engine and the platform is captured in `logs`.
//
// Frames that only pass time (the loading screen and its fade in
// toMainMenu, or a whole test that reads no pixel) can be drawn clipped to
// one pixel: the game does all it does, and the software rasteriser, which
// costs most of a frame, has next to nothing to fill. Reading the pixels of
// a clipped frame fails the test.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Platforms/Linux/EAGLView.h"
#include "FixedStepDirector.h"
#include "GameLayer.h"
#include "GameState.h"
#include "LoadingLayer.h"
#include "MainBackLayer.h"
#include "MainBackLayer_ipad.h"
#include "MainMenu.h"
#include "VXActionManager.h"
#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXMenu.h"
#include "VXMenuItem.h"
#include "VXScene.h"
#include "VXScheduler.h"
#include "vxAdServices.h"
#include "vxApplication.h"
#include "vxAudio.h"
#include "vxBrowser.h"
#include "GL/vxGL.h"
#include "glFixture.h"
#include "vxGameCenter.h"
#include "vxGameRandom.h"
#include "vxImage.h"
#include "Support/vxMacros.h"
#include "vxWindow.h"
#include "vxNotificationCenter.h"
#include "vxPlatform.h"
#include "vxResources.h"
#include "vxText.h"
#include "Support/vxFileUtils.h"
#include "vxStoredFile.h"
#include "baseFixture.h"
#include "vxUserDefaults.h"

// Removes a folder and everything in it.
inline void gameRemoveTree(const std::string& path) {
    if (path.empty()) return;
    nftw(
        path.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16, FTW_DEPTH | FTW_PHYS);
}

class GameFixture : public BaseFixture {
protected:
    void SetUp() override {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        ASSERT_TRUE(vxGLTestStartPlatform());
        char dir[] = "/tmp/farmrunner-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dataDir_ = dir;
#ifdef VEXEL_GAME_RESOURCES
        vxp::setResourceRoot(VEXEL_GAME_RESOURCES);
#endif
        // The fonts the game names, as the program binds them.
        vxp::textLoadFontConfiguration(VXFileUtils::fullPathFromRelativePath("fonts.conf"));
        logs_.reset(new VXLogCapture());
        vxp::setLogSink([](const std::string& line) { vxLogLine(line); });
    }

    void TearDown() override {
        terminate();
        vxp::setLogSink(nullptr);
        logs_.reset();
        vxp::setDataDirectory("");
        vxp::setURLOpener("");
        vxp::setCurrentDevice("phone");
        vxp::textResetFontConfiguration();
        vxp::setResourceRoot("");
        FixedStepDirector::setWaitBudget(10.0);
        gameRemoveTree(dataDir_);
    }

    // ---- The game's life.

    // Launches on the device profile: the stored values from the data
    // folder, the random source seeded, the process-wide clocks as a new
    // process has them (resetProcessClocks), a fixed step (unless
    // `fixedStepDirector` is false: the launch then chooses the director as
    // it would on its own; frames still come by whole frames of the clock),
    // the delegate's launch.
    void launch(const std::string& device = "phone", uint64_t seed = 1, bool fixedStepDirector = true) {
        terminate();
        ASSERT_TRUE(vxp::setCurrentDevice(device)) << device;
        device_ = device;
        seed_ = seed;
        __vxContentScaleFactor = 1.0f;
        resetShared();
        resetProcessClocks();
        vxp::setDataDirectory(dataDir_);
        vxp::UserDefaults::standardUserDefaults().reload();
        vxp::GameCenter::shared().reload();
        vxp::seedRandom(seed);
        vxp::RunLoop::main().setManualMode(true);
        // A frame waits for the loading screen's worker to report (the
        // report then comes at the same frame every run); the real time it
        // may take is only a safety net for a worker that never reports, and
        // a loaded machine under the sanitizers needs far more than a quiet
        // one.
        FixedStepDirector::setWaitBudget(120.0);
        if (fixedStepDirector) FixedStepDirector::sharedDirector();
        delegate_.reset(new AppDelegate());
        vxp::Application::sharedApplication().launch(delegate_.get());
        lastFrameClipped_ = false;  // the launch image, drawn whole in the new view
        ASSERT_NE(VXDirector::sharedDirector()->openGLView(), nullptr) << "the launch made no view";
    }

    // Terminates (as a quit request does) and launches again on the same
    // device with the same data folder.
    void relaunch() {
        const std::string device = device_;
        terminate();
        launch(device, seed_);
    }

    // Ends the launched game: termination, then the delegate goes; every
    // shared service is put back.
    void terminate() {
        if (!delegate_) return;
        vxp::Application& app = vxp::Application::sharedApplication();
        app.terminate();
        delegate_.reset();
        app.reset();
        drain();
        resetShared();
        drain();
        vxp::NotificationCenter::defaultCenter().reset();
        vxp::resetAdServices();
        __vxContentScaleFactor = 1.0f;
        vxp::setStatusBarOrientation(1, false);
        vxp::setSystemVersion("4.0");
        vxp::RunLoop::main().setManualMode(false);
        vxp::Clock::useSystem();
        vxp::RunLoop::main().reset();
        vxp::GLContext::clearCurrent();
    }

    // (The scheduler logs its destruction: into `logs`.)
    // The delegate goes (as at the program's end), nothing else.
    void releaseDelegate() {
        vxp::Application::sharedApplication().reset();
        delegate_.reset();
    }

    static void resetShared() {
        VXDirector::resetSharedDirectorForTesting();
        VXActionManager::purgeSharedManager();
        VXScheduler::purgeSharedScheduler();
    }

    // The physics time the run and attract worlds owe and the time the last
    // touch of a run ended live as long as the process, which the program
    // launches once. Many launches share a test process (under the
    // sanitizers a suite's tests run in one), and the clock of each starts
    // at the real time of its launch: a touch a launch before, stamped
    // later on its clock than this launch's first, would give a double jump.
    static void resetProcessClocks() {
        GameLayer::timeAccumulator() = 0.0;
        GameLayer::lastTapTime() = 0.0;
        MainBackLayer::timeAccumulator() = 0.0;
        MainBackLayer_ipad::timeAccumulator() = 0.0;
    }

    // ---- Time.

    // n frames of exactly 1/60 s, each the run loop's pass with its drawing.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            applyClip();
            FixedStepDirector::advanceFrame();
            drain();
            lastFrameClipped_ = clipped_;
        }
    }
    // One frame whose time step is `dt` (above 0.2 s it counts as 1/60 s).
    void frameWithStep(float dt) {
        FixedStepDirector::setNextStep(dt);
        frames(1);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }

    // Frames until the running scene holds a node of class T (a transition
    // finished), at most `limit`; the node, or null.
    template <class T>
    T* runUntil(int limit = 600) {
        for (int i = 0; i <= limit; ++i) {
            if (T* found = runningLayer<T>()) return found;
            if (i < limit) frames(1);
        }
        return nullptr;
    }

    // Through the loading screen and its fade to the main menu, drawn
    // clipped: the menu's own frames are drawn whole again.
    MainMenu* toMainMenu() {
        const bool clipped = clipped_;
        drawOnePixel(true);
        MainMenu* menu = runUntil<MainMenu>(LoadingLayer::kFadeDuration * 60 + 400);
        drawOnePixel(clipped);
        return menu;
    }

    // ---- Drawing.

    // The frames from now on are drawn clipped to one pixel, or whole again.
    void drawOnePixel(bool clipped) {
        clipped_ = clipped;
        applyClip();
    }
    bool drawsOnePixel() const { return clipped_; }
    // The frame the view presented last was drawn clipped.
    bool lastFrameClipped() const { return lastFrameClipped_; }

    // ---- The scene.

    // The first node of class T in the running scene (not inside a
    // transition, which is no running scene of a screen), depth first.
    template <class T>
    static T* runningLayer() {
        VXScene* scene = VXDirector::sharedDirector()->runningScene();
        return scene ? findNode<T>(scene) : nullptr;
    }
    template <class T>
    static T* findNode(VXNode* root) {
        if (!root) return nullptr;
        if (T* t = dynamic_cast<T*>(root)) return t;
        if (VXArray* children = root->children()) {
            for (uint32_t i = 0; i < children->count(); ++i)
                if (T* t = findNode<T>(dynamic_cast<VXNode*>(children->objectAtIndex(i)))) return t;
        }
        return nullptr;
    }

    // The centre of a node's content in world points.
    static CGPoint centerOf(VXNode* node) {
        if (!node) return CGPointZero;
        CGSize s = node->contentSize();
        return node->convertToWorldSpace(CGPointMake(s.width / 2, s.height / 2));
    }

    // ---- Input at engine points (origin at the lower left).

    void pressAt(CGPoint p) { push(vxp::MouseAction::Press, p); }
    void moveTo(CGPoint p) { push(vxp::MouseAction::Move, p); }
    void releaseAt(CGPoint p) { push(vxp::MouseAction::Release, p); }
    // Press, a frame, release, a frame.
    void tapAt(CGPoint p) {
        pressAt(p);
        frames(1);
        releaseAt(p);
        frames(1);
    }
    void tap(VXNode* node) {
        ASSERT_NE(node, nullptr) << "nothing to tap";
        tapAt(centerOf(node));
    }

    // ---- What shows.

    // The pixel at engine points in the frame the view presented last.
    VXRGBA pixelAt(CGPoint p) {
        EAGLView* view = VXDirector::sharedDirector()->openGLView();
        if (!view) return VXRGBA{};
        if (lastFrameClipped_) {
            ADD_FAILURE() << "a pixel read from a frame drawn clipped to one pixel";
            return VXRGBA{};
        }
        const float scale = __vxContentScaleFactor;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
        VXRGBA c = vxPixelAt(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
        return c;
    }

    // The pixel of a resource image at a fraction of its size from its top
    // left (straight alpha), to compare with what the screen shows where the
    // image stands; transparent black when it can't be read.
    static VXRGBA imagePixel(const std::string& resource, float fx, float fy) {
        std::unique_ptr<vxp::Image> image = vxp::Image::imageWithContentsOfFile(vxp::pathForResource(resource, ""));
        if (!image || image->width() == 0 || image->height() == 0) return VXRGBA{};
        uint32_t x = std::min(image->width() - 1, static_cast<uint32_t>(fx * static_cast<float>(image->width())));
        uint32_t y = std::min(image->height() - 1, static_cast<uint32_t>(fy * static_cast<float>(image->height())));
        const uint8_t* p = image->pixelAt(x, y);
        return VXRGBA{p[0], p[1], p[2], p[3]};
    }
    // The screen shows the image's pixel at a fraction of its size from its
    // top left (opaque there) at the same place of a node drawn with it, or
    // at a point of the screen; within the 16-bit view's rounding.
    ::testing::AssertionResult showsImage(VXNode* node, const std::string& resource, float fx = 0.5f, float fy = 0.5f) {
        if (!node) return ::testing::AssertionFailure() << "no node for " << resource;
        CGSize s = node->contentSize();
        return showsImageAt(node->convertToWorldSpace(CGPointMake(s.width * fx, s.height * (1.0f - fy))), resource, fx,
                            fy);
    }
    ::testing::AssertionResult showsImageAt(CGPoint at, const std::string& resource, float fx, float fy) {
        VXRGBA want = imagePixel(resource, fx, fy);
        if (want.a != 255) return ::testing::AssertionFailure() << resource << " is not opaque there";
        VXRGBA got = pixelAt(at);
        got.a = 255;
        return vxColorNear(got, want, 10) << " (" << resource << " at " << at.x << ", " << at.y << ")";
    }

    // ---- Handles.

    AppDelegate& app() { return *delegate_; }
    vxp::AudioEngine* audio() { return delegate_ ? delegate_->m_pSoundEngine : nullptr; }
    vxp::UserDefaults& defaults() { return vxp::UserDefaults::standardUserDefaults(); }
    const std::string& dataDir() const { return dataDir_; }
    CGSize winSize() { return VXDirector::sharedDirector()->winSize(); }
    VXLogCapture& logs() { return *logs_; }

private:
    // The clip as drawOnePixel asked for it, set before every frame: each
    // launch draws in a new context.
    void applyClip() {
        if (!VXDirector::sharedDirector()->openGLView()) return;
        if (clipped_) {
            glScissor(0, 0, 1, 1);
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }

    void push(vxp::MouseAction action, CGPoint gl) {
        EAGLView* view = VXDirector::sharedDirector()->openGLView();
        ASSERT_NE(view, nullptr);
        // Engine points to view points (y down).
        const CGSize size = VXDirector::sharedDirector()->winSize();
        vxp::deliverMouseEvent(view->window(), action, vxp::Point{gl.x, size.height - gl.y});
    }

    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<VXLogCapture> logs_;
    std::string dataDir_;
    std::string device_ = "phone";
    uint64_t seed_ = 1;
    bool clipped_ = false;
    bool lastFrameClipped_ = false;
};
