// Grids on screen, through the director's frames and the action manager:
// pixels read back at cell centres of the 480 x 320 view. A fresh grid
// shows the scene unchanged, a flip at its end mirrors it, the page turn
// halfway and at its end (turned away until a stop-grid action), the stop
// and reuse actions in sequences, and a grid turned off restoring the
// projection and the frame buffer.
#include <gtest/gtest.h>

#include <vector>

#include "gridFixture.h"

using namespace gridtest;

namespace {

// A node that runs a hook when drawn and then fills its content with a
// colour (the GL state put back as every node does).
class HookNode : public DirFillNode {
public:
    static HookNode* make(CGRect rect, VXRGBA color, std::function<void()> hook) {
        auto* n = new HookNode;
        n->init();
        n->color = color;
        n->setPosition(rect.origin);
        n->setContentSize(rect.size);
        n->hook = std::move(hook);
        n->autorelease();
        return n;
    }
    void draw() override {
        if (hook) hook();
        DirFillNode::draw();
    }
    std::function<void()> hook;
};

class GridRenderTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        if (HasFatalFailure()) return;
        runCanvas();
    }
    // The colours at the centres of the 15 x 10 cells of 32 pixels.
    std::vector<VXRGBA> cellCentres() {
        readBack();
        std::vector<VXRGBA> colours;
        for (int i = 0; i < 15; i++)
            for (int j = 0; j < 10; j++) colours.push_back(vxPixelAt(16 + 32 * i, 16 + 32 * j));
        return colours;
    }
    // Frames until the canvas has no running action (at most `limit`).
    void runToEnd(int limit = 40) {
        for (int n = 0; n < limit && canvas->numberOfRunningActions() > 0; n++) frame();
        frame();
    }
    void expectQuadrants(VXRGBA bl, VXRGBA br, VXRGBA tl, VXRGBA tr) {
        readBack();
        EXPECT_TRUE(rgbNear(120, 80, bl));
        EXPECT_TRUE(rgbNear(360, 80, br));
        EXPECT_TRUE(rgbNear(120, 240, tl));
        EXPECT_TRUE(rgbNear(360, 240, tr));
    }
};

TEST_F(GridRenderTest, AFreshGridChangesNothingOnScreen) {
    const std::vector<VXRGBA> plain = cellCentres();
    expectQuadrants(kRed, kGreen, kBlue, kYellow);

    VXGrid3D* grid = VXGrid3D::gridWithSize(vxg(15, 10));
    ASSERT_NE(grid, nullptr);
    canvas->setGrid(grid);
    grid->setActive(true);
    frame();
    const std::vector<VXRGBA> gridded = cellCentres();
    for (size_t k = 0; k < plain.size(); k++) EXPECT_TRUE(vxColorNear(gridded[k], plain[k], 3)) << "cell " << k;

    // The tiled mesh shows the same.
    VXTiledGrid3D* tiled = VXTiledGrid3D::gridWithSize(vxg(15, 10));
    canvas->setGrid(tiled);
    tiled->setActive(true);
    frame();
    const std::vector<VXRGBA> tiles = cellCentres();
    for (size_t k = 0; k < plain.size(); k++) EXPECT_TRUE(vxColorNear(tiles[k], plain[k], 3)) << "cell " << k;
}

// The mesh goes to GL through buffers of its own: a node drawn after the
// grid's node finds none of them bound and its colours enabled, and draws
// from its own arrays as usual; both mesh kinds, two frames each.
TEST_F(GridRenderTest, NodesDrawnAfterAGridFindTheArrayStateAsUsual) {
    GLint arrayBound = -1, indexBound = -1;
    bool colours = false;
    VXScene* scene = director->runningScene();
    ASSERT_NE(scene, nullptr);
    scene->addChild(HookNode::make(CGRectMake(440, 10, 30, 30), kBlue, [&] {
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBound);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBound);
        colours = glIsEnabled(GL_COLOR_ARRAY);
    }));
    VXGridBase* grids[] = {VXGrid3D::gridWithSize(vxg(15, 10)), VXTiledGrid3D::gridWithSize(vxg(15, 10))};
    for (VXGridBase* grid : grids) {
        ASSERT_NE(grid, nullptr);
        SCOPED_TRACE(grid->description());
        canvas->setGrid(grid);
        grid->setActive(true);
        for (int n = 0; n < 2; n++) {
            arrayBound = indexBound = -1;
            colours = false;
            frame();
            EXPECT_EQ(arrayBound, 0);
            EXPECT_EQ(indexBound, 0);
            EXPECT_TRUE(colours);
            readBack();
            EXPECT_TRUE(rgbNear(455, 25, kBlue));
            EXPECT_TRUE(rgbNear(120, 80, kRed));
        }
    }
}

TEST_F(GridRenderTest, FlipX3DAtItsEndMirrorsTheScene) {
    canvas->runAction(VXFlipX3D::actionWithDuration(0.5f));
    frames(5);  // halfway the quad stands turned a quarter: narrower than the window
    readBack();
    EXPECT_TRUE(rgbNear(4, 160, kBlack));
    EXPECT_TRUE(rgbNear(470, 160, kBlack));
    runToEnd();
    // The finished flip keeps its grid: the node stays mirrored.
    ASSERT_NE(grid3D(), nullptr);
    EXPECT_TRUE(grid3D()->active());
    expectQuadrants(kGreen, kRed, kYellow, kBlue);

    VXFlipY3D* flipY = VXFlipY3D::actionWithDuration(0.5f);
    canvas->runAction(flipY);
    runToEnd();
    expectQuadrants(kBlue, kYellow, kRed, kGreen);
}

TEST_F(GridRenderTest, PageTurnHalfwayAndAtItsEnd) {
    canvas->runAction(VXPageTurn3D::actionWithSize(vxg(16, 12), 1.0f));
    frames(9);  // the first frame starts it at t = 0; eight steps of 1/16 s
    ASSERT_NE(grid3D(), nullptr);
    readBack();
    // Near the left edge the page lies flat; the top right has rolled away
    // over the page, showing its back on the left and nothing where it was.
    EXPECT_TRUE(rgbNear(30, 30, kRed));
    EXPECT_TRUE(rgbNear(30, 290, kBlue));
    EXPECT_TRUE(rgbNear(470, 310, kBlack));
    EXPECT_FALSE(rgbNear(360, 240, kYellow));

    // At its end the page has turned fully away, and it stays away on the
    // frames after: the grid stays up with the last curl, as every grid
    // action leaves it, and nothing of the page shows.
    runToEnd();
    ASSERT_NE(grid3D(), nullptr);
    EXPECT_TRUE(grid3D()->active());
    for (int later = 0; later < 3; later++) {
        SCOPED_TRACE(later);
        frame();
        EXPECT_TRUE(grid3D()->active());
        expectQuadrants(kBlack, kBlack, kBlack, kBlack);
        readBack();
        EXPECT_TRUE(rgbNear(4, 160, kBlack));
        EXPECT_TRUE(rgbNear(4, 4, kBlack));
        EXPECT_TRUE(rgbNear(4, 316, kBlack));
    }

    // A stop-grid action brings the node back whole and flat.
    canvas->runAction(VXStopGrid::action());
    frames(2);
    EXPECT_FALSE(grid3D()->active());
    expectQuadrants(kRed, kGreen, kBlue, kYellow);
}

TEST_F(GridRenderTest, StopGridAndReuseGridInSequences) {
    // A flip, then the grid stopped: the scene as it was.
    canvas->runAction(VXSequence::actions({VXFlipX3D::actionWithDuration(0.25f), VXStopGrid::action()}));
    runToEnd();
    ASSERT_NE(grid3D(), nullptr);
    EXPECT_FALSE(grid3D()->active());
    expectQuadrants(kRed, kGreen, kBlue, kYellow);

    // Two flips: the second starts afresh and mirrors again...
    canvas->runAction(
        VXSequence::actions({VXFlipX3D::actionWithDuration(0.25f), VXFlipX3D::actionWithDuration(0.25f)}));
    runToEnd();
    expectQuadrants(kGreen, kRed, kYellow, kBlue);

    // ...unless the mesh is reused: then it flips back from the mirror.
    canvas->runAction(VXSequence::actions(
        {VXFlipX3D::actionWithDuration(0.25f), VXReuseGrid::actionWithTimes(1), VXFlipX3D::actionWithDuration(0.25f)}));
    runToEnd();
    EXPECT_TRUE(grid3D()->active());
    EXPECT_EQ(grid3D()->reuseGrid(), 0);
    expectQuadrants(kRed, kGreen, kBlue, kYellow);
}

TEST_F(GridRenderTest, TurningAGridOffRestoresTheProjectionAndTheFrameBuffer) {
    director->setProjection(VXProjection2D);
    const VXMatrix4 projection2D = vxProjectionMatrix();
    VXGrid3D* grid = VXGrid3D::gridWithSize(vxg(15, 10));
    canvas->setGrid(grid);
    grid->setActive(true);
    frame();
    // The grid drew its mesh under its own perspective and left it.
    EXPECT_FALSE(vxMatrixNear(vxProjectionMatrix(), projection2D));
    grid->setActive(false);
    EXPECT_TRUE(vxMatrixNear(vxProjectionMatrix(), projection2D));
    EXPECT_FALSE(grid->isCapturing());

    // Turned off while the subtree is drawn into it: the frame buffer bound
    // before is bound again at once, so what follows goes to the screen.
    director->setProjection(VXProjection3D);
    const GLint viewFB = static_cast<GLint>(view->renderer()->defaultFrameBuffer());
    GLint boundInside = -1, boundAfter = -1;
    canvas->addChild(HookNode::make(CGRectMake(0, 0, 40, 40), kGreen, [&] {
        boundInside = vxBoundFrameBuffer();
        grid->setActive(false);
    }));
    canvas->addChild(HookNode::make(CGRectMake(400, 280, 80, 40), kBlue, [&] { boundAfter = vxBoundFrameBuffer(); }));
    grid->setActive(true);
    frame();
    EXPECT_EQ(boundInside, static_cast<GLint>(grid->grabber()->fbo()));
    EXPECT_EQ(boundAfter, viewFB);
    EXPECT_FALSE(grid->active());
    EXPECT_FALSE(grid->isCapturing());
    // The next frame draws the plain scene.
    frame();
    expectQuadrants(kRed, kGreen, kBlue, kYellow);
    EXPECT_TRUE(rgbNear(20, 20, kGreen));
    EXPECT_TRUE(rgbNear(440, 300, kBlue));
}

TEST_F(GridRenderTest, ADirectorTornDownUnderAnActiveGridLetsItGoQuietly) {
    VXGrid3D* grid = VXGrid3D::gridWithSize(vxg(4, 4));
    canvas->setGrid(grid);
    grid->setActive(true);
    frame();
    drain();  // the node holds the grid alone now
    // The scene, and with it the active grid, goes while the director is
    // being destroyed: turning off finds no phone director to ask.
    resetShared();
    director = nullptr;
    canvas = nullptr;
}

}  // namespace
