// The render texture through the real director and view (which draws into
// a frame buffer of its own): geometry of the texture, drawing into it and
// showing it upright, the frame buffer found bound staying bound, clearing,
// the exports and saved files read back, and the refusals.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "Support/vxFileUtils.h"
#include "VXRenderTexture.h"
#include "VXSprite.h"
#include "effectsFixture.h"

using namespace effectstest;

namespace {

class RenderTextureTest : public EffectsFixture {
protected:
    // The view's own frame buffer, bound while the director draws.
    GLint viewFrameBuffer() const { return static_cast<GLint>(view->renderer()->defaultFrameBuffer()); }

    // A sprite of the 64 x 64 quadrants with its bottom-left corner at
    // (x, y) points.
    VXSprite* quadrantSprite(float x, float y) {
        if (!quadrants_) quadrants_ = texture(64, 64, vxQuadrants(64));
        VXSprite* sprite = VXSprite::spriteWithTexture(quadrants_);
        sprite->setAnchorPoint(CGPointZero);
        sprite->setPosition(CGPointMake(x, y));
        return sprite;
    }

    // The quadrants drawn into the render texture with their bottom-left
    // corner at (x, y), as a scene's visit would draw them.
    void drawQuadrantsInto(VXRenderTexture* rt, float x, float y) {
        VXSprite* sprite = quadrantSprite(x, y);
        rt->begin();
        sprite->visit();
        rt->end();
    }

    // Files in the test's folder.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        return names;
    }

    VXRef<VXTexture2D> quadrants_;
};

TEST_F(RenderTextureTest, TheTextureIsAPowerOfTwoHoldingTheRequestedPixels) {
    VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(480, 320);
    ASSERT_NE(rt, nullptr);
    VXTexture2D* t = rt->texture();
    EXPECT_EQ(t->pixelsWide(), 512u);
    EXPECT_EQ(t->pixelsHigh(), 512u);
    EXPECT_EQ(t->contentSizeInPixels().width, 480.0f);
    EXPECT_EQ(t->contentSizeInPixels().height, 320.0f);
    EXPECT_FLOAT_EQ(t->maxS(), 480.0f / 512.0f);
    EXPECT_EQ(rt->pixelFormat(), VXPixelFormatRGBA8888);
    // The sprite is the node's child, mirrored in y, holding the texture.
    ASSERT_NE(rt->sprite(), nullptr);
    EXPECT_EQ(rt->sprite()->parent(), rt);
    EXPECT_EQ(rt->sprite()->texture(), t);
    EXPECT_EQ(rt->sprite()->scaleY(), -1.0f);
    EXPECT_EQ(rt->sprite()->blendFunc().src, uint32_t(GL_ONE));
    EXPECT_EQ(rt->sprite()->blendFunc().dst, uint32_t(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_NE(rt->fbo(), 0u);
    // Made while the view's frame buffer was bound: that one stays bound.
    EXPECT_EQ(rt->oldFBO(), viewFrameBuffer());
    EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());

    // The memory starts transparent black.
    std::optional<std::vector<uint8_t>> raw = rt->getUIImageAsDataFromBuffer(VXSavedImageRaw);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->size(), size_t(4 * 480 * 320));
    EXPECT_EQ(std::count(raw->begin(), raw->end(), uint8_t(0)), ptrdiff_t(raw->size()));
    EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());

    // At content scale 2 the sides double.
    VXScaleGuard scale(2.0f);
    VXRenderTexture* hd = VXRenderTexture::renderTextureWithWidth(480, 320);
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->texture()->pixelsWide(), 1024u);
    EXPECT_EQ(hd->texture()->pixelsHigh(), 1024u);
    EXPECT_EQ(hd->texture()->contentSizeInPixels().width, 960.0f);
    EXPECT_EQ(hd->texture()->contentSizeInPixels().height, 640.0f);
}

TEST_F(RenderTextureTest, ASpriteDrawnIntoTheTextureShowsUpright) {
    VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(480, 320);
    ASSERT_NE(rt, nullptr);
    rt->clear(0, 0, 0, 1);
    drawQuadrantsInto(rt, 100, 50);
    EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());

    // The render texture at the window's centre shows the texture 1:1,
    // so the quadrants appear where they were drawn, red on top at the left.
    rt->setPosition(CGPointMake(240, 160));
    scene_->addChild(rt);
    frame();
    EXPECT_TRUE(vxRGBNear(116, 50 + 48, kRed));
    EXPECT_TRUE(vxRGBNear(148, 50 + 48, kGreen));
    EXPECT_TRUE(vxRGBNear(116, 50 + 16, kBlue));
    EXPECT_TRUE(vxRGBNear(148, 50 + 16, kYellow));
    EXPECT_TRUE(vxRGBNear(50, 200, kBlack));
    // The sprite's bounds exactly: nothing drawn past them.
    EXPECT_TRUE(vxRGBNear(99, 80, kBlack));
    EXPECT_TRUE(vxRGBNear(100, 80, kBlue));
    EXPECT_TRUE(vxRGBNear(163, 80, kYellow));
    EXPECT_TRUE(vxRGBNear(164, 80, kBlack));

    // The raw export starts with the top-left pixel of what was drawn.
    std::optional<std::vector<uint8_t>> raw = rt->getUIImageAsDataFromBuffer(VXSavedImageRaw);
    ASSERT_TRUE(raw);
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p = raw->data() + (size_t(yFromTop) * 480 + x) * 4;
        return VXRGBA{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(at(116, 320 - 1 - 98), kRed);
    EXPECT_EQ(at(148, 320 - 1 - 66), kYellow);
    // The image export likewise.
    std::unique_ptr<vxp::Image> image = rt->getUIImageFromBuffer();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 480u);
    EXPECT_EQ(image->height(), 320u);
    const uint8_t* p = image->pixelAt(116, 320 - 1 - 98);
    EXPECT_EQ((VXRGBA{p[0], p[1], p[2], p[3]}), kRed);
}

TEST_F(RenderTextureTest, BeginAndEndPutBackTheViewportAndTheBoundFrameBuffer) {
    VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(100, 50);
    ASSERT_NE(rt, nullptr);
    glMatrixMode(GL_MODELVIEW);
    const VXMatrix4 before = vxModelviewMatrix();
    rt->begin();
    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(rt->fbo()));
    EXPECT_EQ(rt->oldFBO(), viewFrameBuffer());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
    GLboolean on = GL_FALSE;
    glGetBooleanv(GL_TEXTURE_2D, &on);
    EXPECT_TRUE(on);
    rt->end();
    EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 480);
    EXPECT_EQ(viewport[3], 320);
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), before));
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(RenderTextureTest, ClearFillsTheTextureAndKeepsTheClearColour) {
    VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(32, 16);
    ASSERT_NE(rt, nullptr);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    rt->clear(0, 0, 0, 1);
    GLfloat c[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    EXPECT_FLOAT_EQ(c[0], 0.25f);
    EXPECT_FLOAT_EQ(c[2], 0.75f);
    std::optional<std::vector<uint8_t>> raw = rt->getUIImageAsDataFromBuffer(VXSavedImageRaw);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->size(), size_t(4 * 32 * 16));
    for (size_t i = 0; i < raw->size(); i += 4) {
        ASSERT_EQ((VXRGBA{(*raw)[i], (*raw)[i + 1], (*raw)[i + 2], (*raw)[i + 3]}), kBlack) << i / 4;
    }
    rt->beginWithClear(1, 0, 0, 0.5f);
    rt->end();
    raw = rt->getUIImageAsDataFromBuffer(VXSavedImageRaw);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(vxColorNear(VXRGBA{(*raw)[0], (*raw)[1], (*raw)[2], (*raw)[3]}, VXRGBA{255, 0, 0, 128}, 1));
    glClearColor(0, 0, 0, 1);
}

TEST_F(RenderTextureTest, SavedFilesReadBackAsTheContent) {
    VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(96, 80);
    ASSERT_NE(rt, nullptr);
    drawQuadrantsInto(rt, 16, 8);
    std::optional<std::vector<uint8_t>> raw = rt->getUIImageAsDataFromBuffer(VXSavedImageRaw);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->size(), size_t(4 * 96 * 80));

    // Raw: the very bytes.
    ASSERT_TRUE(rt->saveBuffer(dir_.file("shot.raw"), VXSavedImageRaw));
    VXBytes rawFile;
    {
        unsigned char* bytes = nullptr;
        const int n = vxLoadFileIntoMemory(dir_.file("shot.raw").c_str(), &bytes);
        ASSERT_EQ(n, int(raw->size()));
        EXPECT_EQ(0, std::memcmp(bytes, raw->data(), raw->size()));
        std::free(bytes);
    }

    // PNG: the same pixels (transparent black outside the quadrants).
    ASSERT_TRUE(rt->saveBuffer(dir_.file("shot.png"), VXSavedImagePNG));
    std::unique_ptr<vxp::Image> png = vxp::Image::imageWithContentsOfFile(dir_.file("shot.png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->sourceFormat(), vxp::ImageFileFormat::PNG);
    ASSERT_EQ(png->width(), 96u);
    ASSERT_EQ(png->height(), 80u);
    EXPECT_EQ(0, std::memcmp(png->pixels(), raw->data(), raw->size()));

    // JPEG: within its error away from the colour edges, opaque.
    ASSERT_TRUE(rt->saveBuffer(dir_.file("shot.jpg"), VXSavedImageJPEG));
    std::unique_ptr<vxp::Image> jpg = vxp::Image::imageWithContentsOfFile(dir_.file("shot.jpg"));
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->sourceFormat(), vxp::ImageFileFormat::JPEG);
    ASSERT_EQ(jpg->width(), 96u);
    ASSERT_EQ(jpg->height(), 80u);
    const struct {
        uint32_t x, y;
        VXRGBA c;
    } samples[] = {{4, 4, kBlack},  {30, 30, kRed},    {62, 30, kGreen},
                   {30, 60, kBlue}, {62, 60, kYellow}, {90, 76, kBlack}};
    for (const auto& s : samples) {
        const uint8_t* p = jpg->pixelAt(s.x, s.y);
        EXPECT_TRUE(vxColorNear(VXRGBA{p[0], p[1], p[2], p[3]}, s.c, 8)) << s.x << ", " << s.y;
    }

    // A name alone writes JPEG whatever its extension; no temporary file
    // is left beside the saved ones.
    ASSERT_TRUE(rt->saveBuffer(dir_.file("named.png")));
    std::unique_ptr<vxp::Image> named = vxp::Image::imageWithContentsOfFile(dir_.file("named.png"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->sourceFormat(), vxp::ImageFileFormat::JPEG);
    std::vector<std::string> names = files();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"named.png", "shot.jpg", "shot.png", "shot.raw"}));

    // Saving again replaces the file whole.
    drawQuadrantsInto(rt, 0, 0);
    ASSERT_TRUE(rt->saveBuffer(dir_.file("shot.png"), VXSavedImagePNG));
    png = vxp::Image::imageWithContentsOfFile(dir_.file("shot.png"));
    ASSERT_NE(png, nullptr);
    const uint8_t* p = png->pixelAt(4, 79);
    EXPECT_EQ((VXRGBA{p[0], p[1], p[2], p[3]}), kBlue);
}

TEST_F(RenderTextureTest, AFailedWriteReturnsFailureWithALogLineAndLeavesNothing) {
    VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(8, 8);
    ASSERT_NE(rt, nullptr);
    VXLogCapture log;
    // No such folder.
    EXPECT_FALSE(rt->saveBuffer(dir_.file("missing/shot.png"), VXSavedImagePNG));
    EXPECT_TRUE(log.contains("vexel: VXRenderTexture#saveBuffer: can't write " + dir_.file("missing/shot.png")));
    // A folder in the file's place stays as it is, and the temporary file
    // goes.
    ASSERT_EQ(::mkdir(dir_.file("taken").c_str(), 0755), 0);
    log.lines.clear();
    EXPECT_FALSE(rt->saveBuffer(dir_.file("taken"), VXSavedImageRaw));
    EXPECT_TRUE(log.contains("vexel: VXRenderTexture#saveBuffer: can't write " + dir_.file("taken")));
    struct stat st {};
    ASSERT_EQ(::stat(dir_.file("taken").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(files(), std::vector<std::string>{"taken"});
    // A name that climbs out of the resources is not among them: the path
    // as given, from the working folder.
    ASSERT_EQ(::mkdir(dir_.file("work").c_str(), 0755), 0);
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(::chdir(dir_.file("work").c_str()), 0);
    log.lines.clear();
    const bool written = rt->saveBuffer("../outside.png", VXSavedImagePNG);
    EXPECT_EQ(::chdir(saved), 0);
    std::free(saved);
    EXPECT_TRUE(written);
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    std::vector<std::string> names = files();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"outside.png", "taken", "work"}));
}

TEST_F(RenderTextureTest, RefusalsAreLoggedOrAssertedBeforeAnythingIsMade) {
    const int32_t maxSide = VXConfiguration::sharedConfiguration()->maxTextureSize();
    struct Refusal {
        int32_t w, h;
        VXPixelFormat format;
        const char* assertion;  // or null
        const char* log;        // the line's beginning, or null
    };
    const Refusal cases[] = {
        {maxSide + 1, 16, VXPixelFormatRGBA8888, nullptr, "vexel: VXRenderTexture: Invalid size"},
        {16, 2147483647, VXPixelFormatRGBA8888, nullptr, "vexel: VXRenderTexture: Invalid size"},
        {0, 2147483647, VXPixelFormatRGBA8888, nullptr, "vexel: VXRenderTexture: Invalid size 0 x 2147483647"},
        {16, 16, VXPixelFormatA8, "only RGB and RGBA formats are valid for a render texture", nullptr},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " format " << int(c.format));
        // GL hands out names in sequence: the names taken before and after
        // show whether anything was made in between.
        GLuint fboBefore = 0, texBefore = 0;
        glGenFramebuffersOES(1, &fboBefore);
        glDeleteFramebuffersOES(1, &fboBefore);
        glGenTextures(1, &texBefore);
        glDeleteTextures(1, &texBefore);
        VXLogCapture log;
        if (c.assertion) {
            EXPECT_VXASSERT(VXRenderTexture::renderTextureWithWidth(c.w, c.h, c.format), c.assertion);
        } else {
            EXPECT_EQ(VXRenderTexture::renderTextureWithWidth(c.w, c.h, c.format), nullptr);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].rfind(c.log, 0), 0u) << log.lines[0];
        }
        // Nothing was made: no frame buffer or texture was taken, the
        // binding stands.
        GLuint fboAfter = 0, texAfter = 0;
        glGenFramebuffersOES(1, &fboAfter);
        glDeleteFramebuffersOES(1, &fboAfter);
        glGenTextures(1, &texAfter);
        glDeleteTextures(1, &texAfter);
        EXPECT_EQ(fboAfter, fboBefore + 1);
        EXPECT_EQ(texAfter, texBefore + 1);
        EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());
    }

    // A texture GL could not make (the configuration told of a larger side
    // than GL takes) leaves the frame buffer incomplete: it is deleted and
    // the binding found restored before the exception.
    {
        VXConfiguration::setInjectedMaxTextureSize(maxSide * 2);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
        GLuint fboBefore = 0;
        glGenFramebuffersOES(1, &fboBefore);
        glDeleteFramebuffersOES(1, &fboBefore);
        bool raised = false;
        try {
            VXRenderTexture::renderTextureWithWidth(maxSide + 1, 1);
        } catch (const VXException& e) {
            raised = true;
            EXPECT_EQ(e.name(), "Render Texture");
            EXPECT_EQ(e.reason(), "Could not attach texture to framebuffer");
        }
        EXPECT_TRUE(raised);
        glGetError();  // the texture's upload was refused
        EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());
        // One frame buffer was made for it (and deleted by the attachment
        // that failed): the refusal came from the frame buffer itself.
        GLuint fboAfter = 0;
        glGenFramebuffersOES(1, &fboAfter);
        glDeleteFramebuffersOES(1, &fboAfter);
        EXPECT_EQ(fboAfter, fboBefore + 2);
        VXConfiguration::setInjectedMaxTextureSize(0);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
    }

    // The 16-bit colour formats can be drawn into; only RGBA8888 exports.
    for (VXPixelFormat f : {VXPixelFormatRGB565, VXPixelFormatRGBA4444, VXPixelFormatRGB5A1}) {
        SCOPED_TRACE(testing::Message() << "format " << int(f));
        VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(32, 32, f);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->pixelFormat(), f);
        EXPECT_VXASSERT(rt->getUIImageAsDataFromBuffer(VXSavedImagePNG), "only RGBA8888 can be saved as image");
        EXPECT_VXASSERT(rt->getUIImageFromBuffer(), "only RGBA8888 can be saved as image");
    }
}

// Every format but A8 goes to the texture, and what the texture and the
// frame buffer make of it is the outcome: formats the texture has no upload
// for raise its exception, and a texture the frame buffer will not take
// raises "Render Texture". Either way the binding found stands and no frame
// buffer is left behind.
TEST_F(RenderTextureTest, FormatsOtherThanA8GoToTheTexture) {
    struct Case {
        VXPixelFormat format;
        const char* name;  // the exception, or null: the render texture is made
        const char* reason;
    };
    const Case cases[] = {
        {VXPixelFormatI8, VXInternalInconsistencyException, ""},
        {VXPixelFormatAI88, "Render Texture", "Could not attach texture to framebuffer"},
        {VXPixelFormatPVRTC4, VXInternalInconsistencyException, ""},
        {VXPixelFormatPVRTC2, VXInternalInconsistencyException, ""},
        {static_cast<VXPixelFormat>(0), VXInternalInconsistencyException, ""},
        {static_cast<VXPixelFormat>(10), VXInternalInconsistencyException, ""},
        {VXPixelFormatRGB565, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format));
        GLuint fboBefore = 0;
        glGenFramebuffersOES(1, &fboBefore);
        glDeleteFramebuffersOES(1, &fboBefore);
        VXLogCapture log;
        bool raised = false;
        VXRenderTexture* rt = nullptr;
        try {
            rt = VXRenderTexture::renderTextureWithWidth(16, 16, c.format);
        } catch (const VXException& e) {
            raised = true;
            EXPECT_EQ(e.name(), c.name ? c.name : "(none)");
            EXPECT_EQ(e.reason(), c.reason ? c.reason : "(none)");
        }
        EXPECT_EQ(raised, c.name != nullptr);
        if (!c.name) {
            ASSERT_NE(rt, nullptr);
            EXPECT_EQ(rt->pixelFormat(), c.format);
        }
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        while (glGetError() != GL_NO_ERROR) {
        }
        EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());
        // No frame buffer is left: the next name is the one after those
        // made and deleted on the way.
        GLuint fboAfter = 0;
        glGenFramebuffersOES(1, &fboAfter);
        glDeleteFramebuffersOES(1, &fboAfter);
        if (c.name) {
            const bool attached = std::string(c.name) == "Render Texture";
            EXPECT_EQ(fboAfter, fboBefore + (attached ? 2 : 1));
        }
    }
}

// A side of no pixels (zero, negative, or below one pixel at the content
// scale) has a power of two of 0: no texture can be made of it, so no frame
// buffer can be complete, and "Render Texture" is raised with the binding
// found standing.
TEST_F(RenderTextureTest, SidesOfNoPixelsRaiseAsNoTextureCanBeMade) {
    struct Case {
        int32_t w, h;
        float scale;
    };
    const Case cases[] = {
        {0, 320, 1.0f}, {480, 0, 1.0f}, {0, 0, 1.0f}, {-16, 16, 1.0f}, {16, -2147483647 - 1, 1.0f}, {1, 16, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at scale " << c.scale);
        VXScaleGuard scale(c.scale);
        VXLogCapture log;
        bool raised = false;
        try {
            VXRenderTexture::renderTextureWithWidth(c.w, c.h, VXPixelFormatRGBA8888);
        } catch (const VXException& e) {
            raised = true;
            EXPECT_EQ(e.name(), "Render Texture");
            EXPECT_EQ(e.reason(), "Could not attach texture to framebuffer");
        }
        EXPECT_TRUE(raised);
        // The texture says why it can't be made; no refusal of the render
        // texture's own.
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.rfind("vexel: VXRenderTexture", 0), std::string::npos) << line;
        EXPECT_EQ(vxBoundFrameBuffer(), viewFrameBuffer());
    }
}

}  // namespace
