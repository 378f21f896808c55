// Shared pieces of the grid tests: the real phone director with an OpenGL
// ES view of 480 x 320 points (so a window grid's texture is 512 x 512 and
// a 15 x 10 grid's cells are 32 x 32 pixels), a scene of four coloured
// quadrants under one canvas node that the effects run on, frames of 1/16 s
// from the manual clock, and checks of colours and named exceptions.
#pragma once

#include <cmath>
#include <string>

#include "../director/directorTestSupport.h"
#include "VXActionGrid.h"
#include "VXActionGrid3D.h"
#include "VXActionPageTurn3D.h"
#include "VXGrabber.h"
#include "VXGrid.h"
#include "VXTexture2D.h"

namespace gridtest {

constexpr int64_t kFrameMicroseconds = 62500;  // 1/16 s, exact in binary

// The quadrants of the canvas: bottom-left, bottom-right, top-left,
// top-right.
const VXRGBA kRed{255, 0, 0, 255};
const VXRGBA kGreen{0, 255, 0, 255};
const VXRGBA kBlue{0, 0, 255, 255};
const VXRGBA kYellow{255, 255, 0, 255};
const VXRGBA kBlack{0, 0, 0, 255};

// The colour at a pixel, red, green and blue only.
inline ::testing::AssertionResult rgbNear(int x, int y, VXRGBA expected, int tolerance = 3) {
    VXRGBA actual = vxPixelAt(x, y);
    actual.a = expected.a;
    return vxColorNear(actual, expected, tolerance);
}

// Runs `stmt` and expects the named exception with the reason.
#define EXPECT_VXRAISE(stmt, exName, exReason)                                   \
    do {                                                                         \
        bool vx_raised_ = false;                                                 \
        try {                                                                    \
            stmt;                                                                \
        } catch (const VXException& e) {                                         \
            vx_raised_ = true;                                                   \
            EXPECT_EQ(e.name(), std::string(exName));                            \
            EXPECT_EQ(e.reason(), std::string(exReason));                        \
        }                                                                        \
        EXPECT_TRUE(vx_raised_) << "expected the exception \"" << (exName) << "\""; \
    } while (0)

inline bool sameVertex(vxVertex3F a, vxVertex3F b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool finite(vxVertex3F v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class GridFixture : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        if (HasFatalFailure()) return;
        director = DirOpenDirector::shared();
        ASSERT_NE(director, nullptr);
        view = attachView(director, CGSizeMake(480, 320));
        ASSERT_NE(view, nullptr);
        // The game's projection: the grid draws its mesh under the same one.
        director->setProjection(VXProjection3D);
    }
    void TearDown() override {
        if (director) {
            director->end();
            director->drawScene();
        }
        DirectorFixture::TearDown();
    }

    // A scene with the canvas (the window's size, anchor at the origin)
    // holding the four quadrants, running.
    VXNode* runCanvas() {
        DirScene* scene = DirScene::scene("S", nullptr);
        canvas = VXNode::node();
        canvas->setContentSize(CGSizeMake(480, 320));
        canvas->addChild(DirFillNode::fill(CGRectMake(0, 0, 240, 160), kRed));
        canvas->addChild(DirFillNode::fill(CGRectMake(240, 0, 240, 160), kGreen));
        canvas->addChild(DirFillNode::fill(CGRectMake(0, 160, 240, 160), kBlue));
        canvas->addChild(DirFillNode::fill(CGRectMake(240, 160, 240, 160), kYellow));
        scene->addChild(canvas);
        director->runWithScene(scene);
        frame();
        return canvas;
    }

    void frame() {
        advance(kFrameMicroseconds);
        director->drawScene();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Reads the frame the view presented last.
    void readBack() { bindViewFramebuffer(view); }

    VXGrid3D* grid3D() const { return canvas ? dynamic_cast<VXGrid3D*>(canvas->grid()) : nullptr; }

    DirOpenDirector* director = nullptr;
    EAGLView* view = nullptr;
    VXNode* canvas = nullptr;
};

}  // namespace gridtest
