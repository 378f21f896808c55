// Shared pieces of the grid tests: the real phone director with an OpenGL
// ES view of 480 x 320 points (so a window grid's texture is 512 x 512 and
// a 15 x 10 grid's cells are 32 x 32 pixels), a scene of four coloured
// quadrants under one canvas node that the effects run on, and checks of
// colours and named exceptions.
#pragma once

#include <cmath>
#include <string>

#include "transitionFixture.h"
#include "VXActionGrid.h"
#include "VXActionGrid3D.h"
#include "VXActionPageTurn3D.h"
#include "VXGrabber.h"
#include "VXGrid.h"
#include "VXTexture2D.h"

namespace gridtest {

using transitiontest::kBlack;
using transitiontest::kBlue;
using transitiontest::kRed;
const VXRGBA kGreen{0, 255, 0, 255};
const VXRGBA kYellow{255, 255, 0, 255};

// The colour at a pixel, red, green and blue only.
inline ::testing::AssertionResult rgbNear(int x, int y, VXRGBA expected) {
    return transitiontest::vxRGBNear(x, y, expected, 3);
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

// The transitions' fixture: the real phone director, a 480 x 320 view and
// frames of 1/16 s; here under the game's 3D projection, under which the
// grid draws its mesh too.
class GridFixture : public transitiontest::TransitionFixture {
protected:
    void SetUp() override {
        TransitionFixture::SetUp();
        if (HasFatalFailure()) return;
        director->setProjection(VXProjection3D);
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

    VXGrid3D* grid3D() const { return canvas ? dynamic_cast<VXGrid3D*>(canvas->grid()) : nullptr; }

    VXNode* canvas = nullptr;
};

}  // namespace gridtest
