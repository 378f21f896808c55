// Shared pieces of the transition tests: a fixture with the real phone
// director and an OpenGL ES view of 480 x 320 points, frames of exactly
// 1/16 s from the manual clock, scenes that record their lifecycle and fill
// the window with a colour, a layer that records touches, mouse input at the
// view, and a wrapper that records both scenes as finish() finds them.
#pragma once

#include <functional>
#include <string>

#include "vxWindow.h"
#include "directorFixture.h"
#include "layerFixture.h"
#include "VXCamera.h"
#include "VXLayer.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "VXTransition.h"

namespace transitiontest {

constexpr int64_t kFrameMicroseconds = 62500;  // 1/16 s, exact in binary
constexpr float kFrame = 0.0625f;

const VXRGBA kRed{255, 0, 0, 255};
const VXRGBA kBlue{0, 0, 255, 255};
const VXRGBA kBlack{0, 0, 0, 255};

// The colour at a point of the frame, red, green and blue only (the alpha
// channel of the view's buffer blends differently).
inline ::testing::AssertionResult vxRGBNear(int x, int y, VXRGBA expected, int tolerance = 2) {
    VXRGBA actual = vxPixelAt(x, y);
    actual.a = expected.a;
    return vxColorNear(actual, expected, tolerance);
}

// Only the touch entries of a layer log ("a:began1"), without the
// lifecycle ones.
inline std::string vxTouchEntries(const VXLayerLog& log) {
    std::string s;
    for (const auto& e : log) {
        if (e.find("began") == std::string::npos && e.find("ended") == std::string::npos) continue;
        if (!s.empty()) s += ' ';
        s += e;
    }
    return s;
}

// A scene of the window's size filled with one colour, logging its
// lifecycle ("A:onEnter", "A:dealloc").
inline DirScene* colourScene(const std::string& name, VXDirectorLog* log, vxColor3B colour) {
    DirScene* s = DirScene::scene(name, log);
    s->addChild(VXLayerColor::layerWithColor(vxc4(colour.r, colour.g, colour.b, 255)));
    return s;
}

// How the scenes stood when finish() ran, before it reset them.
struct FinishRecord {
    bool called = false;
    CGPoint inPosition, outPosition;
    float inScale = 0, outScale = 0;
    float inRotation = 0, outRotation = 0;
    bool inVisible = false, outVisible = false;
};

// A transition of class T that records the scenes at finish.
template <class T>
class Recording : public T {
public:
    static Recording* make(vxTime t, VXScene* s, FinishRecord* record) {
        return vxNewAutoreleased<Recording>([&](Recording* r) {
            r->record = record;
            return r->initWithDuration(t, s);
        });
    }
    static Recording* make(vxTime t, VXScene* s, int32_t orientation, FinishRecord* record) {
        return vxNewAutoreleased<Recording>([&](Recording* r) {
            r->record = record;
            return r->initWithDuration(t, s, orientation);
        });
    }
    void finish() override {
        if (record) {
            record->called = true;
            record->inPosition = this->inScene_->position();
            record->inScale = this->inScene_->scaleX();
            record->inRotation = this->inScene_->rotation();
            record->inVisible = this->inScene_->visible();
            if (this->outScene_) {
                record->outPosition = this->outScene_->position();
                record->outScale = this->outScene_->scaleX();
                record->outRotation = this->outScene_->rotation();
                record->outVisible = this->outScene_->visible();
            }
        }
        T::finish();
    }
    FinishRecord* record = nullptr;
};

// Makers of recording transitions for tables of cases: plain ones, and
// those made with a third argument (an orientation, a direction).
using Maker = VXTransitionScene* (*)(vxTime d, VXScene* in, FinishRecord* record);

template <class T>
VXTransitionScene* plain(vxTime d, VXScene* in, FinishRecord* record) {
    return Recording<T>::make(d, in, record);
}
template <class T, int32_t O>
VXTransitionScene* oriented(vxTime d, VXScene* in, FinishRecord* record) {
    return Recording<T>::make(d, in, O, record);
}

// A colour at a point of the frame (GL rows, bottom-up); kNone for no
// check.
struct Probe {
    int x, y;
    VXRGBA colour;
};
constexpr VXRGBA kNone{0, 0, 0, 0};

class TransitionFixture : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        if (HasFatalFailure()) return;
        dispatcher()->forceRemoveAllDelegates();
        dispatcher()->setDispatchEvents(true);
        director = DirOpenDirector::shared();
        ASSERT_NE(director, nullptr);
        view = attachView(director, CGSizeMake(480, 320));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (director) {
            director->end();
            director->drawScene();
        }
        dispatcher()->forceRemoveAllDelegates();
        dispatcher()->setDispatchEvents(true);
        DirectorFixture::TearDown();
        EXPECT_EQ(RecLayer::live, 0) << "a layer leaked";
    }

    static VXTouchDispatcher* dispatcher() { return VXTouchDispatcher::sharedDispatcher(); }

    // One frame of 1/16 s.
    void frame() {
        advance(kFrameMicroseconds);
        director->drawScene();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until the scene runs (at most `limit`); the number of frames.
    int framesUntilRunning(VXScene* scene, int limit) {
        int n = 0;
        while (director->runningScene() != scene && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    // Reads the frame the view presented last.
    void readBack() { bindViewFramebuffer(view); }

    // A left-button press, drag or release at view points.
    void mouse(vxp::MouseAction action, float x, float y) {
        vxp::deliverMouseEvent(view->window(), action, vxp::Point{x, y}, vxp::MouseDelivery::Now);
    }
    void tap(int x, int y) {
        mouse(vxp::MouseAction::Press, x, y);
        mouse(vxp::MouseAction::Release, x, y);
    }

    DirOpenDirector* director = nullptr;
    EAGLView* view = nullptr;
    // The scenes' lifecycle; outlives them (the director ends in TearDown,
    // and they log until then).
    VXDirectorLog log;
    VXLayerLog touches;
};

// A scene as a finished transition leaves it: shown, at the origin, unscaled,
// unrotated, its camera restored (not dirty).
inline void expectPlain(VXScene* s, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(s->visible());
    EXPECT_EQ(s->position().x, 0.0f);
    EXPECT_EQ(s->position().y, 0.0f);
    EXPECT_EQ(s->scaleX(), 1.0f);
    EXPECT_EQ(s->scaleY(), 1.0f);
    EXPECT_EQ(s->rotation(), 0.0f);
    ASSERT_NE(s->camera(), nullptr);
    EXPECT_FALSE(s->camera()->dirty());
}

}  // namespace transitiontest
