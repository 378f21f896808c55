// Shared by the texture, cache and atlas tests: a GL fixture with a
// deferred-release pool, a temporary resource folder, a fresh configuration
// and the texture class's settings restored after every test, and helpers
// that make image files and draw textures back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileFixture.h"
#include "VXConfiguration.h"
#include "VXTexture2D.h"
#include "VXTextureCache.h"
#include "glFixture.h"
#include "vxImage.h"
#include "baseFixture.h"

class TextureFixture : public GLFixture {
protected:
    TextureFixture() {
        glOptions.width = 256;
        glOptions.height = 128;
    }

    void SetUp() override {
        GLFixture::SetUp();
        if (HasFatalFailure()) return;
        root_ = std::make_unique<VXResourceRootGuard>(dir_.path);
        // Read afresh with this test's context (and any injected limits).
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
        VXTextureCache::purgeSharedTextureCache();
        VXTextureCache::setViewGLContext(context());
    }

    void TearDown() override {
        VXTextureCache::purgeSharedTextureCache();
        VXTextureCache::setViewGLContext(nullptr);
        pool_.drain();
        VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA8888);
        VXTexture2D::PVRImagesHavePremultipliedAlpha(false);
        VXConfiguration::setInjectedMaxTextureSize(0);
        VXConfiguration::setInjectedExtensions(std::nullopt);
        VXConfiguration::resetSharedConfigurationForTesting();
        root_.reset();
        GLFixture::TearDown();
    }

    // Changes the configuration's largest texture side for this test.
    void injectMaxTextureSize(int32_t size) {
        VXConfiguration::setInjectedMaxTextureSize(size);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
    }

    // Adds names to the extension list the configuration reads.
    void injectExtensions(const std::string& extra) {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        VXConfiguration::setInjectedExtensions(std::string(ext ? ext : "") + " " + extra);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
    }

    // An image of straight-alpha RGBA pixels, top row first.
    static std::unique_ptr<vxp::Image> image(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba,
                                             vxp::ImageAlpha alpha = vxp::ImageAlpha::Straight,
                                             uint32_t bitsPerComponent = 8) {
        return vxp::Image::imageWithPixels(rgba.data(), w, h, 0, alpha, vxp::ImageColorSpace::RGB, bitsPerComponent);
    }
    // Every pixel one colour.
    static std::vector<uint8_t> fill(uint32_t w, uint32_t h, VXRGBA c) { return vxSolidPixels(w, h, c); }
    static void set(std::vector<uint8_t>& px, uint32_t w, uint32_t x, uint32_t y, VXRGBA c) {
        uint8_t* p = &px[(size_t(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }

    // Writes a PNG of one colour into the resource folder; the full path.
    std::string writePNG(const std::string& name, uint32_t w, uint32_t h, VXRGBA c) {
        std::unique_ptr<vxp::Image> img = image(w, h, fill(w, h, c));
        EXPECT_TRUE(img && img->writePNGToFile(dir_.file(name))) << name;
        return dir_.file(name);
    }
    // The same into another folder (one outside the resources, say), its
    // folders made; the full path.
    static std::string writePNG(const VXTempDir& folder, const std::string& name, uint32_t w, uint32_t h, VXRGBA c) {
        const std::string path = folder.write(name, std::string());
        std::unique_ptr<vxp::Image> img = image(w, h, fill(w, h, c));
        EXPECT_TRUE(img && img->writePNGToFile(path)) << path;
        return path;
    }

    // Pixel-exact drawing: projection in framebuffer pixels, no blending,
    // the texture's colours replacing the fragment's (alpha textures keep
    // the white vertex colour and give their alpha).
    void beginTextureDrawing() {
        bindFramebuffer();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, float(width()), 0, float(height()), -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    void endTextureDrawing() {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }

    // The whole power-of-two texture drawn texel for texel with its first
    // row (t = 0) at the top, its bottom-left corner at (x, y).
    void drawWholeTexture(VXTexture2D* tex, float x = 0, float y = 0) {
        tex->setAliasTexParameters();
        const float w = float(tex->pixelsWide()), h = float(tex->pixelsHigh());
        const GLfloat v[] = {x, y, x + w, y, x, y + h, x + w, y + h};
        const GLfloat uv[] = {0, 1, 1, 1, 0, 0, 1, 0};
        glBindTexture(GL_TEXTURE_2D, tex->name());
        glVertexPointer(2, GL_FLOAT, 0, v);
        glTexCoordPointer(2, GL_FLOAT, 0, uv);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    VXAutoreleasePool pool_;
    VXTempDir dir_;
    std::unique_ptr<VXResourceRootGuard> root_;
};

// Calls back from asynchronous loads, recording what arrived and where.
class VXLoadReceiver : public VXObject {
public:
    void loaded(VXObject* texture) {
        textures.push_back(dynamic_cast<VXTexture2D*>(texture));
        onMainThread.push_back(vxp::isMainThread());
    }
    std::vector<VXTexture2D*> textures;
    std::vector<bool> onMainThread;
};
