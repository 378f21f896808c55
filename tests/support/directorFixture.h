// Shared pieces of the director and view tests: a fixture that gives every
// test a fresh director and restores every global a test may change, a
// scene that records its lifecycle, a node that fills its content with a
// colour, a director class that opens its protected state to tests, and the
// fixture with that director showing a phone-sized view.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GL/vxGL.h"

#include "Platforms/Linux/EAGLView.h"
#include "VXActionManager.h"
#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXNode.h"
#include "VXScene.h"
#include "VXScheduler.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "glFixture.h"
#include "Support/vxMacros.h"
#include "vxPlatform.h"
#include "baseFixture.h"
#include "vxWindow.h"

// Everything that happens, in order ("A:onEnter", "A:dealloc").
using VXDirectorLog = std::vector<std::string>;

inline std::string vxJoinLog(const VXDirectorLog& log) {
    std::string s;
    for (const auto& e : log) {
        if (!s.empty()) s += ' ';
        s += e;
    }
    return s;
}

// A scene that writes its lifecycle calls (and its destruction) into a log.
class DirScene : public VXScene {
public:
    static DirScene* scene(const std::string& name, VXDirectorLog* log) {
        return vxNewAutoreleased<DirScene>([&](DirScene* s) {
            s->name = name;
            s->log = log;
            return s->init();
        });
    }
    void onEnter() override {
        note("onEnter");
        VXScene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("onEnterTransitionDidFinish");
        VXScene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        note("onExit");
        VXScene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        VXScene::cleanup();
    }
    // A timer the tests schedule on the scene.
    void tick(vxTime dt) {
        ++ticks;
        lastTick = dt;
        if (onTick) {
            auto hook = onTick;
            hook(this);
        }
    }

    std::string name;
    VXDirectorLog* log = nullptr;
    int ticks = 0;
    vxTime lastTick = 0.0f;
    std::function<void(DirScene*)> onTick;

protected:
    ~DirScene() override { note("dealloc"); }

private:
    void note(const char* what) {
        if (log) log->push_back(name + ":" + what);
    }
};

// Draws a strip of four 2D vertices in one colour with the vertex array
// alone, then puts back the GL state every node expects.
inline void vxDrawPlainStrip(const GLfloat* vertices, VXRGBA color) {
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4ub(color.r, color.g, color.b, color.a);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glColor4ub(255, 255, 255, 255);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

// A node that fills its content rectangle (in pixels) with one colour,
// drawn with the vertex array alone; the GL state every node expects is put
// back afterwards.
class DirFillNode : public VXNode {
public:
    static DirFillNode* fill(CGRect rectInPoints, VXRGBA color) {
        auto* n = new DirFillNode();
        if (!n->init()) {
            n->release();
            return nullptr;
        }
        n->color = color;
        n->setAnchorPoint(CGPointZero);
        n->setPosition(rectInPoints.origin);
        n->setContentSize(rectInPoints.size);
        n->autorelease();
        return n;
    }
    void draw() override {
        CGSize s = contentSizeInPixels();
        const GLfloat v[] = {0.0f, 0.0f, s.width, 0.0f, 0.0f, s.height, s.width, s.height};
        vxDrawPlainStrip(v, color);
        ++draws;
    }
    VXRGBA color;
    int draws = 0;
};

// A phone director whose protected state tests may set and read.
class DirOpenDirector : public VXDirectorIOS {
public:
    static DirOpenDirector* shared() {
        return dynamic_cast<DirOpenDirector*>(sharedDirectorOfClass<DirOpenDirector>());
    }
    void setDt(vxTime value) { dt = value; }
    uint32_t framesCounted() const { return frames_; }
    float accumulated() const { return accumDt_; }
    uint32_t stackCount() const { return scenesStack_->count(); }
    VXScene* nextScene() const { return nextScene_; }
    CGSize pointsField() const { return winSizeInPoints_; }
    CGSize pixelsField() const { return winSizeInPixels_; }
    void setFPSLabel(VXNode* label) { FPSLabel_ = label; }
};

// Every test: no shared director, scheduler or action manager to begin
// with, a manual clock, and afterwards every global put back: the shared
// director, the content scale, the status bar's orientation, the device,
// the system version, the clock and the run loop.
class DirectorFixture : public BaseFixture {
protected:
    static constexpr int64_t kStart = 1700000000LL * 1000000LL;  // a whole second

    void SetUp() override {
        // Mesa's shader disk cache writes from a thread of its own that is
        // still ending while the leak checker stops the process's threads at
        // exit, which crashes the checker; the tests need no disk cache.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        ASSERT_TRUE(vxGLTestStartPlatform());
        resetShared();
        vxp::Clock::setManual(kStart);
    }
    void TearDown() override {
        drain();
        resetShared();
        drain();
        __vxContentScaleFactor = 1.0f;
        vxp::setStatusBarOrientation(1, false);
        vxp::setCurrentDevice("phone");
        vxp::setSystemVersion("4.0");
        vxp::Clock::setFailing(false);
        vxp::RunLoop::main().setManualMode(false);
        vxp::Clock::useSystem();
        vxp::RunLoop::main().reset();
        vxp::GLContext::clearCurrent();
    }
    static void resetShared() {
        VXLogCapture quiet;  // the scheduler logs its destruction
        VXDirector::resetSharedDirectorForTesting();
        VXActionManager::purgeSharedManager();
        VXScheduler::purgeSharedScheduler();
    }
    static void advance(int64_t microseconds) { vxp::Clock::advance(microseconds); }

    // A view of the given size in points, given to the director, laid out
    // once (which draws a frame), with the 2D projection for pixel-exact
    // drawing.
    static EAGLView* attachView(VXDirectorIOS* director, CGSize size, const std::string& format = kEAGLColorFormatRGBA8,
                                uint32_t depth = 0) {
        EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, size.width, size.height), format, depth);
        if (!view) return nullptr;
        director->setOpenGLView(view);
        director->setProjection(VXProjection2D);
        view->window()->layoutIfNeeded();
        return view;
    }

    // Reads back the frame the view presented last.
    static void bindViewFramebuffer(EAGLView* view) {
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
    }
};

// The same with the shared phone director (DirOpenDirector) showing a 480 x
// 320 view, and no touch delegates before or after a test.
class DirectorViewFixture : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        if (HasFatalFailure()) return;
        VXTouchDispatcher::sharedDispatcher()->forceRemoveAllDelegates();
        director = DirOpenDirector::shared();
        ASSERT_NE(director, nullptr);
        view = attachView(director, CGSizeMake(480, 320));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        VXTouchDispatcher::sharedDispatcher()->forceRemoveAllDelegates();
        DirectorFixture::TearDown();
    }
    // A left-button press, drag or release at view points, as the window
    // system reports it to the view's window.
    void mouse(vxp::MouseAction action, float x, float y) {
        vxp::deliverMouseEvent(view->window(), action, vxp::Point{x, y}, vxp::MouseDelivery::Now);
    }

    DirOpenDirector* director = nullptr;
    EAGLView* view = nullptr;
};
