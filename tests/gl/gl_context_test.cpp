// The test context itself: a real OpenGL ES 1.1 context that draws and
// reads back, and the extension loading of the engine's GL header.
#include <gtest/gtest.h>

#include <cstring>

#include "baseFixture.h"
#include "glFixture.h"

namespace {

using GLContextTest = GLFixture;

TEST_F(GLContextTest, IsOpenGLES11) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // This must stop the test on null, because strstr needs a real string. A search is used since
    // a driver may add its own text around the version.
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::strstr(version, "OpenGL ES-CM 1.1"), nullptr) << version;
}

TEST_F(GLContextTest, ClearsToAColourAndReadsItBack) {
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Channels are stored as bytes: 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75, hence 128 and 64.
    EXPECT_TRUE(vxPixelNear(0, 0, VXRGBA{255, 128, 64, 255}));
    EXPECT_TRUE(vxPixelNear(width() - 1, height() - 1, VXRGBA{255, 128, 64, 255}));
    EXPECT_TRUE(vxRegionIs(0, 0, width(), height(), VXRGBA{255, 128, 64, 255}));
    // A scissored clear changes only its rectangle.
    glEnable(GL_SCISSOR_TEST);
    // The rectangle starts at (10, 20) and is 30 by 40, so it covers columns 10 to 39 and rows 20
    // to 59. The checks below take the first and last pixel inside and their neighbours just
    // outside.
    glScissor(10, 20, 30, 40);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(vxCountPixels(0, 0, width(), height(), VXRGBA{0, 0, 255, 255}), 30 * 40);
    EXPECT_TRUE(vxPixelNear(10, 20, VXRGBA{0, 0, 255, 255}));
    EXPECT_TRUE(vxPixelNear(9, 20, VXRGBA{255, 128, 64, 255}));
    EXPECT_TRUE(vxPixelNear(39, 59, VXRGBA{0, 0, 255, 255}));
    EXPECT_TRUE(vxPixelNear(40, 59, VXRGBA{255, 128, 64, 255}));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(GLContextTest, ReadsPackedRowsAndKeepsTheCallersPackAlignment) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Three pixels a row: 12 bytes, which an alignment of 8 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    // The buffer holds 24 bytes of packed pixels and 4 guard bytes of 7. If rows were padded to 16
    // bytes, the second would fill bytes 16 to 27, leaving px[12] at 7 and overwriting the guard
    // at px[24].
    std::vector<uint8_t> px(3 * 2 * 4 + 4, 7);
    vxGLReadPixelsRGBA(0, 0, 3, 2, px.data());
    for (size_t i = 0; i < 24; i += 4) EXPECT_EQ(px[i], 255) << i;
    EXPECT_EQ(px[24], 7);  // nothing written past the packed rows
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    // 4 is GL's initial pack alignment.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

TEST_F(GLContextTest, ColourComparisonsFailOutsideTheTolerance) {
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The green channel is 255 against 250, a difference of 5: it fails a tolerance of 2 and
    // passes one of 5, so the bound itself is included.
    EXPECT_FALSE(vxPixelNear(5, 5, VXRGBA{0, 250, 0, 255}, 2));
    EXPECT_TRUE(vxPixelNear(5, 5, VXRGBA{0, 250, 0, 255}, 5));
    EXPECT_FALSE(vxRegionIs(0, 0, 4, 4, VXRGBA{255, 255, 255, 255}));
}

TEST_F(GLContextTest, ReadsBackTheMatrixStacks) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.0f, 480.0f, 0.0f, 320.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3.0f, 4.0f, 5.0f);
    glScalef(2.0f, 2.0f, 1.0f);
    // Matrices are column-major, with the translation in elements 12 to 14. For this volume the
    // scales are 2/480, 2/320 and -2/(1 - -1) = -1. The x and y offsets are -1, and the z offset
    // is 0 because near and far are symmetric.
    VXMatrix4 ortho = vxIdentityMatrix();
    ortho[0] = 2.0f / 480.0f;
    ortho[5] = 2.0f / 320.0f;
    ortho[10] = -1.0f;
    ortho[12] = -1.0f;
    ortho[13] = -1.0f;
    EXPECT_TRUE(vxMatrixNear(vxProjectionMatrix(), ortho));
    VXMatrix4 t = vxIdentityMatrix();
    t[12] = 3.0f;
    t[13] = 4.0f;
    t[14] = 5.0f;
    VXMatrix4 s = vxIdentityMatrix();
    s[0] = 2.0f;
    s[5] = 2.0f;
    // GL multiplies each new matrix on the right, so the result is t times s and the translation
    // stays 3, 4, 5 unscaled. The check against t alone shows that the comparison can fail.
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxMultiplyMatrices(t, s)));
    EXPECT_FALSE(vxMatrixNear(vxModelviewMatrix(), t));
}

TEST_F(GLContextTest, DrawsATriangleWhereTheProjectionPutsIt) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.0f, static_cast<float>(width()), 0.0f, static_cast<float>(height()), -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The corners are in strip order, so the two triangles share the diagonal from (200, 100) to
    // (100, 150). GL reads this array from client memory at the draw, so it has to live until
    // then.
    const GLfloat quad[] = {100, 100, 200, 100, 100, 150, 200, 150};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_TRUE(vxPixelNear(150, 125, VXRGBA{255, 255, 0, 255}));
    EXPECT_TRUE(vxPixelNear(99, 125, VXRGBA{0, 0, 0, 0}));
    EXPECT_TRUE(vxPixelNear(150, 151, VXRGBA{0, 0, 0, 0}));
    // Pixel centres lie at halves, so columns 100 to 199 and rows 100 to 149 are covered. The
    // exact count of 5000 also shows that no pixel is lost along the shared diagonal.
    EXPECT_EQ(vxCountPixels(0, 0, width(), height(), VXRGBA{255, 255, 0, 255}), 100 * 50);
}

TEST_F(GLContextTest, ExtensionsArePresentOnlyWhenTheStringNamesThem) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(vxGLSupportsFramebufferObject(), vxGLExtensionListHas(ext, "GL_OES_framebuffer_object"));
    EXPECT_EQ(vxGLSupportsDiscardFramebuffer(), vxGLExtensionListHas(ext, "GL_EXT_discard_framebuffer"));
    EXPECT_EQ(vxGLSupportsMultisample(), vxGLExtensionListHas(ext, "GL_APPLE_framebuffer_multisample"));
}

// The calls of an extension the string does not name reach stand-ins: they
// do nothing, and each says so once.
TEST_F(GLContextTest, AnAbsentExtensionsCallsSaySoOnceAndDoNothing) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(ext, nullptr);
    if (vxGLExtensionListHas(ext, "GL_APPLE_framebuffer_multisample")) GTEST_SKIP() << "the context multisamples";
    EXPECT_FALSE(vxGLSupportsMultisample());
    VXLogCapture log;
    // The second round is what shows that the message is not repeated: four calls leave two lines
    // in the log.
    for (int i = 0; i < 2; i++) {
        glResolveMultisampleFramebufferAPPLE();
        glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, 4, GL_RGBA8_OES, 8, 8);
    }
    EXPECT_EQ(log.count("vexel: GL extension function glResolveMultisampleFramebufferAPPLE is not available"), 1u);
    EXPECT_EQ(log.count("vexel: GL extension function glRenderbufferStorageMultisampleAPPLE is not available"), 1u);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(vxNoGLError());
}

// An underscore does not separate names, so one ending in the wanted text is refused. The double
// space would offer an empty name between its spaces, yet "" must not match. A null list or a null
// name gives false.
TEST(GLExtensionList, MatchesWholeNamesOnly) {
    struct Case {
        const char* list;
        const char* name;
        bool expected;
    } cases[] = {
        {"GL_EXT_discard_framebuffer", "GL_EXT_discard_framebuffer", true},
        {"GL_A GL_EXT_discard_framebuffer GL_B", "GL_EXT_discard_framebuffer", true},
        {"GL_A GL_EXT_discard_framebuffer ", "GL_EXT_discard_framebuffer", true},
        {"GL_EXT_discard_framebuffer_more GL_B", "GL_EXT_discard_framebuffer", false},
        {"GL_X_GL_EXT_discard_framebuffer", "GL_EXT_discard_framebuffer", false},
        {"GL_EXT_discard", "GL_EXT_discard_framebuffer", false},
        {"", "GL_EXT_discard_framebuffer", false},
        {nullptr, "GL_EXT_discard_framebuffer", false},
        {"GL_A", nullptr, false},
        {"GL_A  GL_B", "", false},
        {"GL_A  GL_B", "GL_B", true},
    };
    // Null entries are replaced in the failure message, because streaming a null char pointer is
    // undefined.
    for (const auto& c : cases)
        EXPECT_EQ(vxGLExtensionListHas(c.list, c.name), c.expected)
            << (c.list ? c.list : "(null)") << " / " << (c.name ? c.name : "(null)");
}

}  // namespace
