/*
 * Builds an offscreen OpenGL ES 1.1 target for each test and gives tests the means to read back
 * and judge what was drawn. SetUp starts the platform, then makes a window, a context and a frame
 * buffer in that order, since each needs the one before; TearDown undoes them in reverse. The
 * pixel checks all read through vxReadPixels, so they see whichever frame buffer is bound at the
 * time, and compare with a per-channel tolerance. The matrix helpers work on sixteen floats in
 * GL's column-major order.
 */
#include "glFixture.h"

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <mutex>
#include <ostream>
#include <sstream>

// The result is kept for the whole process, so a failed start is not tried again: every later call
// returns the same false.
bool vxGLTestStartPlatform() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // Tests never need a display, nor a sound device (the game's
        // tests hear their music play on the dummy one, whether or not the
        // machine has a sound card); an explicit choice is respected.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Must come after the variables are set, because SDL picks its drivers from the
        // environment when it initialises.
        ok = vxp::initialize();
    });
    return ok;
}

// Each ASSERT returns from here on failure, leaving the later members null or 0, a state TearDown
// has to accept.
void GLFixture::SetUp() {
    ASSERT_TRUE(vxGLTestStartPlatform()) << "the platform did not start";
    vxp::WindowOptions o;
    o.title = "vexel test";
    o.size = vxp::Size{static_cast<float>(glOptions.width), static_cast<float>(glOptions.height)};
    o.contentScale = 1.0f;
    o.colorFormat = glOptions.colorFormat;
    o.depthBits = glOptions.depthBits;
    o.visible = false;
    window_ = vxp::Window::create(o);
    ASSERT_NE(window_, nullptr) << "no window";
    context_ = vxp::GLContext::create(window_.get());
    ASSERT_NE(context_, nullptr) << "no OpenGL ES 1.1 context";
    ASSERT_TRUE(context_->makeCurrent());
    ASSERT_TRUE(vxGLLoadExtensions());
    ASSERT_TRUE(vxGLSupportsFramebufferObject()) << "the context has no frame-buffer objects";

    glGenFramebuffersOES(1, &framebuffer_);
    glGenRenderbuffersOES(1, &colorbuffer_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorbuffer_);
    // Gives storage to the colour buffer bound just above, so the bind has to come first.
    ASSERT_TRUE(context_->renderbufferStorage(GL_RENDERBUFFER_OES, window_.get()));
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colorbuffer_);
    if (glOptions.depthBits > 0) {
        glGenRenderbuffersOES(1, &depthbuffer_);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, depthbuffer_);
        // Depths above 16 get the 24-bit format and 1 to 16 get the 16-bit one; the size must
        // match the colour buffer's for the frame buffer to be complete.
        glRenderbufferStorageOES(GL_RENDERBUFFER_OES,
                                 glOptions.depthBits > 16 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16_OES,
                                 glOptions.width, glOptions.height);
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depthbuffer_);
        // Binding the depth buffer displaced the colour one, so it is put back as the current
        // render buffer.
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorbuffer_);
    }
    ASSERT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    glViewport(0, 0, glOptions.width, glOptions.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | (glOptions.depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    ASSERT_TRUE(vxNoGLError());
}

void GLFixture::TearDown() {
    // GL names can be deleted only while their context is current; a SetUp that stopped early has
    // no context and skips this.
    if (context_ && context_->makeCurrent()) {
        if (framebuffer_) glDeleteFramebuffersOES(1, &framebuffer_);
        if (colorbuffer_) glDeleteRenderbuffersOES(1, &colorbuffer_);
        if (depthbuffer_) glDeleteRenderbuffersOES(1, &depthbuffer_);
    }
    framebuffer_ = colorbuffer_ = depthbuffer_ = 0;
    vxp::GLContext::clearCurrent();
    // The context was created from the window, so it goes first.
    context_.reset();
    window_.reset();
}

void GLFixture::bindFramebuffer() const {
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorbuffer_);
    glViewport(0, 0, glOptions.width, glOptions.height);
}

std::vector<uint8_t> vxSolidPixels(uint32_t width, uint32_t height, VXRGBA c) {
    // Widened before multiplying: 65536 x 65536 in 32 bits would wrap to 0.
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

std::ostream& operator<<(std::ostream& os, VXRGBA c) {
    // The casts make the channels print as numbers; a uint8_t would go out as a character.
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

std::vector<uint8_t> vxReadPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    vxGLReadPixelsRGBA(x, y, width, height, px.data());
    return px;
}

VXRGBA vxPixelAt(int x, int y) {
    std::vector<uint8_t> px = vxReadPixels(x, y, 1, 1);
    return VXRGBA{px[0], px[1], px[2], px[3]};
}

namespace {
// The channels promote to int before subtracting, so 3 - 5 is -2 rather than 254. The bound is
// inclusive: a difference of 2 passes a tolerance of 2.
bool near(VXRGBA a, VXRGBA b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}
}  // namespace

::testing::AssertionResult vxColorNear(VXRGBA actual, VXRGBA expected, int tolerance) {
    if (near(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual << " is not within " << tolerance << " of " << expected;
}

::testing::AssertionResult vxPixelNear(int x, int y, VXRGBA expected, int tolerance) {
    // Read once, so the colour in the message is the one that was tested.
    VXRGBA c = vxPixelAt(x, y);
    if (near(c, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c << ", not within " << tolerance
                                         << " of " << expected;
}

int vxCountPixels(int x, int y, int width, int height, VXRGBA color, int tolerance) {
    std::vector<uint8_t> px = vxReadPixels(x, y, width, height);
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (near(VXRGBA{px[i], px[i + 1], px[i + 2], px[i + 3]}, color, tolerance)) ++n;
    return n;
}

::testing::AssertionResult vxRegionIs(int x, int y, int width, int height, VXRGBA expected, int tolerance) {
    // An empty rectangle reads nothing, runs no loop and counts as a success.
    std::vector<uint8_t> px = vxReadPixels(x, y, width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Byte offset of the pixel, row by row: in a region 10 wide, i = 3 and j = 2 give (2 *
            // 10 + 3) * 4 = 92.
            size_t k = (static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)) * 4u;
            VXRGBA c{px[k], px[k + 1], px[k + 2], px[k + 3]};
            if (!near(c, expected, tolerance))
                return ::testing::AssertionFailure() << "pixel (" << x + i << ", " << y + j << ") is " << c
                                                     << ", not within " << tolerance << " of " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

VXMatrix4 vxGetMatrix(GLenum which) {
    // Zeroed first, so a name GL rejects yields an all-zero matrix, with the error left for
    // vxNoGLError to find.
    VXMatrix4 m{};
    glGetFloatv(which, m.data());
    return m;
}
VXMatrix4 vxModelviewMatrix() { return vxGetMatrix(GL_MODELVIEW_MATRIX); }
VXMatrix4 vxProjectionMatrix() { return vxGetMatrix(GL_PROJECTION_MATRIX); }

VXMatrix4 vxIdentityMatrix() { return VXMatrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

VXMatrix4 vxMultiplyMatrices(const VXMatrix4& a, const VXMatrix4& b) {
    VXMatrix4 r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            // Row of a times column of b. For col 3, row 0 this sums a[0]*b[12] + a[4]*b[13] +
            // a[8]*b[14] + a[12]*b[15] into r[12].
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = s;
        }
    return r;
}

::testing::AssertionResult vxMatrixNear(const VXMatrix4& actual, const VXMatrix4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN, which fails every comparison, is reported as a
        // mismatch.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            std::ostringstream os;
            // Nine significant digits tell any two different floats apart, so a tiny mismatch
            // still shows in the message.
            os << std::setprecision(9) << "element " << i << " (column " << i / 4 << ", row " << i % 4 << ") is "
               << actual[i] << ", expected " << expected[i] << "\n  actual:  ";
            for (float v : actual) os << v << " ";
            os << "\n  expected: ";
            for (float v : expected) os << v << " ";
            return ::testing::AssertionFailure() << os.str();
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult vxNoGLError() {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return ::testing::AssertionSuccess();
    std::ostringstream os;
    // Hex and the zero fill stay set on the stream but the width lasts for one value, so it is set
    // again for each further error. The loop empties the error state, so the next check starts
    // afresh.
    os << "GL error 0x" << std::hex << std::setw(4) << std::setfill('0') << e;
    while ((e = glGetError()) != GL_NO_ERROR) os << ", 0x" << std::setw(4) << e;
    return ::testing::AssertionFailure() << os.str();
}
