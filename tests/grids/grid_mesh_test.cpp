// The grids themselves: the layout of both meshes, the window grid's
// texture and step, the flipped texture, reuse, the sizes refused, the
// abstract base and the grabber's frame buffer.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "gridFixture.h"

using namespace gridtest;

namespace {

// Builds grids directly, without running any effect action, and checks the numbers they hold:
// vertices, indices, texture coordinates, reference counts and the frame buffer bound in GL. Most
// tests work on a small texture made here, so expected values can be worked out by hand; the
// others let the grid make its own texture for the 480 x 320 window. Either way a grid divides its
// area into cells, derives a mesh from them, and uses a grabber to draw into the texture. The
// director and view come from the base fixture.
class GridMeshTest : public GridFixture {
protected:
    // A texture of 64 x 32 pixels of content on a 64 x 32 canvas.
    VXTexture2D* smallTexture() {
        // Autoreleased, so a test that drains the pool must hold its own reference. Content and
        // canvas have the same size, so texture coordinates run the full 0 to 1.
        auto* t = new VXTexture2D;
        std::vector<uint8_t> pixels(64 * 32 * 4, 0);
        EXPECT_TRUE(t->initWithData(pixels.data(), VXPixelFormatRGBA8888, 64, 32, CGSizeMake(64, 32)));
        t->autorelease();
        return t;
    }
};

TEST_F(GridMeshTest, ContinuousMeshLayout) {
    VXGrid3D* one = VXGrid3D::gridWithSize(vxg(1, 1), smallTexture(), false);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->vertexCount(), 4u);
    ASSERT_EQ(one->indexCount(), 6u);
    // With one cell the points are (0,0)=0, (0,1)=1, (1,0)=2 and (1,1)=3, so the two triangles are
    // bl, br, tl and br, tr, tl. The count is asserted first because the vector reads six indices
    // through a raw pointer.
    EXPECT_EQ(std::vector<uint16_t>(one->indices(), one->indices() + 6), (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));

    VXGrid3D* two = VXGrid3D::gridWithSize(vxg(2, 2), smallTexture(), false);
    ASSERT_NE(two, nullptr);
    // The step is the content divided by the cells: 64 / 2 = 32 across and 32 / 2 = 16 up.
    EXPECT_EQ(two->step().x, 32.0f);
    EXPECT_EQ(two->step().y, 16.0f);
    EXPECT_EQ(two->vertexCount(), 9u);
    // The points of a column are consecutive: (1, 0) is the fourth.
    EXPECT_TRUE(sameVertex(two->vertices()[3], vxVertex3F{32, 0, 0}));
    EXPECT_TRUE(sameVertex(two->vertex(vxg(1, 0)), vxVertex3F{32, 0, 0}));
    EXPECT_TRUE(sameVertex(two->vertex(vxg(2, 2)), vxVertex3F{64, 32, 0}));
    // Cells row by row: cell (1, 0) is the second six.
    EXPECT_EQ(std::vector<uint16_t>(two->indices() + 6, two->indices() + 12),
              (std::vector<uint16_t>{3, 6, 4, 6, 7, 4}));
    // Flat, and the mesh the effects start from is the same.
    for (size_t k = 0; k < two->vertexCount(); k++) {
        EXPECT_EQ(two->vertices()[k].z, 0.0f);
        EXPECT_TRUE(sameVertex(two->vertices()[k], two->originalVertices()[k]));
    }
}

TEST_F(GridMeshTest, TiledMeshLayout) {
    VXTiledGrid3D* g = VXTiledGrid3D::gridWithSize(vxg(2, 2), smallTexture(), false);
    ASSERT_NE(g, nullptr);
    // Tiles share no corners: 4 tiles take 16 vertices where the continuous mesh of the same size
    // has 9 points.
    EXPECT_EQ(g->tileCount() * 4, 16u);
    // Tile (1, 0) is quad 2, corners bl, br, tl, tr.
    const vxQuad3 q = g->vertices()[2];
    EXPECT_TRUE(sameVertex(q.bl, vxVertex3F{32, 0, 0}));
    EXPECT_TRUE(sameVertex(q.br, vxVertex3F{64, 0, 0}));
    EXPECT_TRUE(sameVertex(q.tl, vxVertex3F{32, 16, 0}));
    EXPECT_TRUE(sameVertex(q.tr, vxVertex3F{64, 16, 0}));
    EXPECT_TRUE(sameVertex(g->tile(vxg(1, 0)).tr, q.tr));
    ASSERT_EQ(g->indexCount(), 24u);
    // Quad 2 owns vertices 8 to 11 and the third group of six indices, hence the offset 12.
    EXPECT_EQ(std::vector<uint16_t>(g->indices() + 12, g->indices() + 18),
              (std::vector<uint16_t>{8, 9, 10, 9, 10, 11}));
    // Texture coordinates follow the corners.
    const vxTex2F* tc = g->texCoordinates() + 8;
    // Tile (1, 0) starts at x = 32 of 64, so u = 0.5; its top right corner is at (64, 16), so u =
    // 1 and v = 16 / 32 = 0.5.
    EXPECT_FLOAT_EQ(tc[0].u, 0.5f);
    EXPECT_FLOAT_EQ(tc[3].u, 1.0f);
    EXPECT_FLOAT_EQ(tc[3].v, 0.5f);
}

TEST_F(GridMeshTest, WindowGridCoversTheWindowPixelsOfAPowerOfTwoTexture) {
    VXGrid3D* g = VXGrid3D::gridWithSize(vxg(15, 10));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->texture(), nullptr);
    EXPECT_EQ(g->texture()->pixelsWide(), 512u);
    EXPECT_EQ(g->texture()->pixelsHigh(), 512u);
    EXPECT_EQ(g->texture()->pixelFormat(), VXPixelFormatRGBA8888);
    EXPECT_EQ(g->step().x, 32.0f);
    EXPECT_EQ(g->step().y, 32.0f);
    // The last vertex is the window's top right corner, (480, 320). On a 512 texture that gives u
    // = 480 / 512 = 0.9375 and v = 320 / 512 = 0.625; the rest of the texture is unused.
    const vxTex2F top = g->texCoordinates()[g->vertexCount() - 1];
    EXPECT_FLOAT_EQ(top.u, 0.9375f);
    EXPECT_FLOAT_EQ(top.v, 0.625f);
    EXPECT_FALSE(g->active());
    EXPECT_EQ(g->reuseGrid(), 0);
    ASSERT_NE(g->grabber(), nullptr);
    EXPECT_NE(g->grabber()->fbo(), 0u);
    EXPECT_EQ(g->description(), vxFormat("<VXGrid3D = %08X | Dimensions = 15x10>", vxAddr(g)));
}

TEST_F(GridMeshTest, AnRGB565ViewGivesAnRGB565Texture) {
    director->end();
    director->drawScene();
    // A grid made without a texture takes its pixel format from the view, so the RGB565 view has
    // to be attached before the grid is created.
    view = attachView(director, CGSizeMake(480, 320), kEAGLColorFormatRGB565);
    ASSERT_NE(view, nullptr);
    VXTiledGrid3D* g = VXTiledGrid3D::gridWithSize(vxg(4, 4));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->texture()->pixelFormat(), VXPixelFormatRGB565);
}

TEST_F(GridMeshTest, AFlippedTextureRunsTopDownAndAFlipChangeFlattensTheMesh) {
    // The 1 x 1 grid only serves to supply a window-sized texture. Flipped, v is (320 - y) / 512,
    // so it falls from 0.625 at the bottom to 0 at the top.
    VXGrid3D* g = VXGrid3D::gridWithSize(vxg(15, 10), VXGrid3D::gridWithSize(vxg(1, 1))->texture(), true);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->texCoordinates()[0].v, 0.625f);   // y = 0
    EXPECT_FLOAT_EQ(g->texCoordinates()[10].v, 0.0f);    // (0, 10), the top row
    EXPECT_FLOAT_EQ(g->texCoordinates()[10].u, 0.0f);

    g->setVertex(vxg(3, 3), vxVertex3F{1, 2, 3});
    g->setIsTextureFlipped(true);  // unchanged: the mesh stays
    EXPECT_TRUE(sameVertex(g->vertex(vxg(3, 3)), vxVertex3F{1, 2, 3}));
    // A real change recomputes the whole mesh, so the moved point returns to 3 * 32 = 96 on both
    // axes with z = 0, and edits made before the change are lost.
    g->setIsTextureFlipped(false);
    EXPECT_FALSE(g->isTextureFlipped());
    EXPECT_TRUE(sameVertex(g->vertex(vxg(3, 3)), vxVertex3F{96, 96, 0}));
    EXPECT_FLOAT_EQ(g->texCoordinates()[10].v, 0.625f);
}

TEST_F(GridMeshTest, ReuseCarriesTheMeshOverOnlyWhileTheCountLasts) {
    VXTexture2D* tex = smallTexture();
    VXGridBase* grids[] = {VXGrid3D::gridWithSize(vxg(2, 2), tex, false),
                           VXTiledGrid3D::gridWithSize(vxg(2, 2), tex, false)};
    for (VXGridBase* base : grids) {
        ASSERT_NE(base, nullptr);
        SCOPED_TRACE(base->className());
        auto* flat = dynamic_cast<VXGrid3D*>(base);
        auto* tiled = dynamic_cast<VXTiledGrid3D*>(base);
        // Reads the original mesh, not the current one: setVertex and setTile leave it alone, so z
        // turns 5 only once reuse() has copied the current mesh over.
        auto moved = [&] {
            if (flat) return flat->originalVertex(vxg(1, 1)).z;
            return tiled->originalTile(vxg(1, 1)).tr.z;
        };
        if (flat) flat->setVertex(vxg(1, 1), vxVertex3F{32, 16, 5});
        if (tiled) tiled->setTile(vxg(1, 1), vxQuad3{{}, {}, {}, {0, 0, 5}});

        base->reuse();  // count 0: nothing
        EXPECT_EQ(moved(), 0.0f);
        // Each effective reuse() uses up one count, so 2 becomes 1 after the call below.
        base->setReuseGrid(2);
        base->reuse();
        EXPECT_EQ(moved(), 5.0f);
        EXPECT_EQ(base->reuseGrid(), 1);
    }
}

struct Refusal {
    bool tiled;
    vxGridSize size;
    bool accepted;
};

// Indices are 16 bits wide, so a mesh may have at most 65536 vertices. A continuous grid needs (x
// + 1) * (y + 1): 256 * 256 just fits, 257 * 256 = 65792 doesn't. A tiled grid needs 4 * x * y:
// 128 * 128 tiles just fit, 129 * 128 need 66048.
TEST_F(GridMeshTest, SizesBeyondTheIndicesOrBelowOneCellAreRefused) {
    const Refusal cases[] = {
        {false, vxg(1, 1), true},           {false, vxg(255, 255), true},  // 65536 points
        {false, vxg(256, 255), false},      {false, vxg(0, 4), false},
        {false, vxg(4, 0), false},          {false, vxg(-3, 4), false},
        {false, vxg(INT_MAX, INT_MAX), false},
        {true, vxg(128, 128), true},        {true, vxg(129, 128), false},  // 16384 tiles
        {true, vxg(65536, 65536), false},  // 2^32 tiles: 0 in 32 bits
        {true, vxg(0, 0), false},           {true, vxg(2, -1), false},
    };
    VXRef<VXTexture2D> tex = smallTexture();  // kept across the drains
    for (const Refusal& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.tiled ? "tiled " : "grid ") << c.size.x << "x" << c.size.y);
        const uint32_t texRefs = tex->retainCount();
        VXLogCapture logs;
        // The cast gives both branches of the conditional one type, since the two factories return
        // different pointer types.
        VXGridBase* onTexture = c.tiled ? static_cast<VXGridBase*>(VXTiledGrid3D::gridWithSize(c.size, tex, false))
                                        : VXGrid3D::gridWithSize(c.size, tex, false);
        VXGridBase* onWindow = c.tiled ? static_cast<VXGridBase*>(VXTiledGrid3D::gridWithSize(c.size))
                                       : VXGrid3D::gridWithSize(c.size);
        EXPECT_EQ(onTexture != nullptr, c.accepted);
        EXPECT_EQ(onWindow != nullptr, c.accepted);
        if (!c.accepted) {
            const std::string line = vxFormat("vexel: %@: can't make a grid of %dx%d",
                                              c.tiled ? "VXTiledGrid3D" : "VXGrid3D", c.size.x, c.size.y);
            // Two lines, one from each factory call above. The absent memory message shows the
            // size was turned down before any allocation failed.
            EXPECT_EQ(logs.count(line), 2u);
            EXPECT_FALSE(logs.contains("not enough memory"));
            // The refused grid took no reference to the texture.
            EXPECT_EQ(tex->retainCount(), texRefs);
        }
        drain();
    }
}

TEST_F(GridMeshTest, TheBaseHasNoMesh) {
    EXPECT_VXRAISE(VXGridBase::gridWithSize(vxg(2, 2), smallTexture(), false), "GridBase",
                   "Abstract class needs implementation");
    // Made with plain new and never autoreleased, so the test releases it itself at the end.
    auto* base = new VXGridBase;
    EXPECT_VXRAISE(base->blit(), "GridBase", "Abstract class needs implementation");
    EXPECT_VXRAISE(base->reuse(), "GridBase", "Abstract class needs implementation");
    EXPECT_VXRAISE(base->calculateVertexPoints(), "GridBase", "Abstract class needs implementation");
    base->release();
}

TEST_F(GridMeshTest, TheGrabberPutsBackWhateverFrameBufferWasBound) {
    const GLint viewFB = vxBoundFrameBuffer();
    // Were the view's buffer 0, a grabber that simply bound 0 afterwards would pass unnoticed.
    ASSERT_NE(viewFB, 0);
    auto grabber = VXRef<VXGrabber>::adopt(new VXGrabber);
    ASSERT_TRUE(grabber->init());
    VXTexture2D* tex = smallTexture();
    grabber->grab(tex);
    EXPECT_EQ(vxBoundFrameBuffer(), viewFB);

    // Blue makes the two checks below tell something: a clear with the current colour would leave
    // blue at (5, 5), and a clear colour not put back would read 0 in its blue component.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    grabber->beforeRender(tex);
    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(grabber->fbo()));
    EXPECT_EQ(grabber->oldFBO(), viewFB);
    // Cleared to transparent black; the clear colour itself is kept.
    EXPECT_TRUE(vxPixelNear(5, 5, {0, 0, 0, 0}));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[2], 1.0f);
    // Pairs with beforeRender, which saved the bound buffer in oldFBO; this call binds it again.
    grabber->afterRender(tex);
    EXPECT_EQ(vxBoundFrameBuffer(), viewFB);
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(GridMeshTest, AnIncompleteFrameBufferRaisesAndLeavesNothingBehind) {
    const GLint viewFB = vxBoundFrameBuffer();
    VXTexture2D* tex = smallTexture();
    // A texture whose GL name is gone can't be attached.
    GLuint name = tex->name();
    glDeleteTextures(1, &name);

    auto grabber = VXRef<VXGrabber>::adopt(new VXGrabber);
    ASSERT_TRUE(grabber->init());
    EXPECT_NE(grabber->fbo(), 0u);
    EXPECT_VXRAISE(grabber->grab(tex), "Frame Grabber", "Could not attach texture to framebuffer");
    // The failed grab gives up the grabber's own frame buffer, so its name reads 0, and the view's
    // buffer is bound again despite the raise.
    EXPECT_EQ(grabber->fbo(), 0u);
    EXPECT_EQ(vxBoundFrameBuffer(), viewFB);

    // A grid on it raises the same and is released whole.
    EXPECT_VXRAISE(VXGrid3D::gridWithSize(vxg(2, 2), tex, false), "Frame Grabber",
                   "Could not attach texture to framebuffer");
    EXPECT_EQ(vxBoundFrameBuffer(), viewFB);
    // Reading the error also clears it, so a later GL check doesn't pick it up.
    glGetError();  // the failed attachment leaves an error behind
}

}  // namespace
