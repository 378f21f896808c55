// A real OpenGL ES 1.1 context for tests: Mesa through SDL2, made by the
// platform layer's own window and context code (offscreen video driver
// unless SDL_VIDEODRIVER says otherwise; the window stays hidden).
//
// GLFixture gives every test a new context, current on the main thread, and
// a frame buffer of its own (an RGBA8888 colour render buffer whose storage
// comes from the window, as the view's does) bound and cleared to
// transparent black, with the viewport covering it. Helpers read pixels and
// matrices back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GL/vxGL.h"
#include "vxPlatform.h"

struct VXGLTestOptions {
    int width = 480;   // pixels of the test's frame buffer
    int height = 320;
    vxp::ColorFormat colorFormat = vxp::ColorFormat::RGBA8888;
    int depthBits = 0;  // 0, 16 or 24: a depth render buffer beside the colour one
};

// Starts the platform for tests (the offscreen video driver and the dummy
// sound driver unless others were chosen) once per process. False when no GL is to be had.
bool vxGLTestStartPlatform();

class GLFixture : public ::testing::Test {
protected:
    // Derived fixtures change the options in their constructor.
    VXGLTestOptions glOptions;

    void SetUp() override;
    void TearDown() override;

    vxp::Window* window() const { return window_.get(); }
    vxp::GLContext* context() const { return context_.get(); }
    // The test's frame buffer; bind it again after drawing elsewhere.
    GLuint framebuffer() const { return framebuffer_; }
    GLuint colorRenderbuffer() const { return colorbuffer_; }
    void bindFramebuffer() const;
    int width() const { return glOptions.width; }
    int height() const { return glOptions.height; }

private:
    std::unique_ptr<vxp::Window> window_;
    std::unique_ptr<vxp::GLContext> context_;
    GLuint framebuffer_ = 0;
    GLuint colorbuffer_ = 0;
    GLuint depthbuffer_ = 0;
};

// ---------------------------------------------------------------------------
// Pixels, from the frame buffer bound now. Rows run bottom-up, as GL has them.

struct VXRGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
inline bool operator==(VXRGBA x, VXRGBA y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
std::ostream& operator<<(std::ostream& os, VXRGBA c);
// Width * height pixels of one colour, RGBA bytes.
std::vector<uint8_t> vxSolidPixels(uint32_t width, uint32_t height, VXRGBA c);

// Width * height * 4 bytes of RGBA.
std::vector<uint8_t> vxReadPixels(int x, int y, int width, int height);
VXRGBA vxPixelAt(int x, int y);
// Each channel within `tolerance` of the expected one.
::testing::AssertionResult vxColorNear(VXRGBA actual, VXRGBA expected, int tolerance = 2);
::testing::AssertionResult vxPixelNear(int x, int y, VXRGBA expected, int tolerance = 2);
// Every pixel of the rectangle within `tolerance` of the colour.
::testing::AssertionResult vxRegionIs(int x, int y, int width, int height, VXRGBA expected, int tolerance = 2);
// How many pixels of the rectangle are within `tolerance` of the colour.
int vxCountPixels(int x, int y, int width, int height, VXRGBA color, int tolerance = 2);

// ---------------------------------------------------------------------------
// Matrices, column-major as GL stores them.

using VXMatrix4 = std::array<float, 16>;
// glGetFloatv of GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX or GL_TEXTURE_MATRIX.
VXMatrix4 vxGetMatrix(GLenum which);
VXMatrix4 vxModelviewMatrix();
VXMatrix4 vxProjectionMatrix();
VXMatrix4 vxIdentityMatrix();
// a * b (column-major).
VXMatrix4 vxMultiplyMatrices(const VXMatrix4& a, const VXMatrix4& b);
::testing::AssertionResult vxMatrixNear(const VXMatrix4& actual, const VXMatrix4& expected, float tolerance = 1e-5f);

// The GL error state: GL_NO_ERROR expected. Reads (and so clears) it.
::testing::AssertionResult vxNoGLError();
