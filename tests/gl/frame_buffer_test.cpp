// The texture frame buffer shared by the effects that draw into textures:
// drawing lands in the texture, and the binding found before is the one in
// force afterwards, never frame buffer 0.
#include <gtest/gtest.h>

#include "GL/vxFrameBuffer.h"
#include "glFixture.h"

namespace {

class FrameBufferTest : public GLFixture {
protected:
    GLuint makeTexture(int side) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        textures_.push_back(tex);
        return tex;
    }
    void TearDown() override {
        for (GLuint t : textures_) glDeleteTextures(1, &t);
        GLFixture::TearDown();
    }
    std::vector<GLuint> textures_;
};

TEST_F(FrameBufferTest, DrawsIntoTheTextureAndPutsTheBoundFrameBufferBack) {
    ASSERT_NE(framebuffer(), 0u);
    vxTextureFrameBuffer fb;
    ASSERT_TRUE(fb.attach(makeTexture(64)));
    EXPECT_NE(fb.name(), 0u);
    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(framebuffer()));

    fb.begin();
    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(fb.name()));
    EXPECT_EQ(fb.previous(), static_cast<GLint>(framebuffer()));
    glViewport(0, 0, 64, 64);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(vxPixelNear(10, 10, {255, 0, 0, 255}));
    fb.end();

    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(framebuffer()));
    // The test's own frame buffer was not touched.
    EXPECT_TRUE(vxPixelNear(10, 10, {0, 0, 0, 0}));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(FrameBufferTest, AnIncompleteTargetIsDeletedAndLeavesTheBindingAlone) {
    vxTextureFrameBuffer fb;
    // No texture at all: the frame buffer has no attachment and is incomplete.
    EXPECT_FALSE(fb.attach(0));
    EXPECT_EQ(fb.name(), 0u);
    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(framebuffer()));
    glGetError();  // the failed attachment may leave an error behind
}

TEST_F(FrameBufferTest, DestroyingTheBoundTargetRebindsThePreviousFrameBuffer) {
    vxTextureFrameBuffer fb;
    ASSERT_TRUE(fb.attach(makeTexture(16)));
    fb.begin();
    fb.destroy();
    EXPECT_EQ(fb.name(), 0u);
    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(framebuffer()));
    EXPECT_TRUE(vxNoGLError());
}

}  // namespace
