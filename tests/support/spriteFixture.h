// Shared by the sprite, batch node, frame cache and animation tests: the
// texture fixture (a real GL context, a deferred-release pool, a temporary
// resource folder) with fresh frame and animation caches, scheduler and
// action manager for every test, and helpers that make textures, frames and
// sprite sheets and draw node trees for reading pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "textureFixture.h"
#include "VXActionManager.h"
#include "VXAnimation.h"
#include "VXScheduler.h"
#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "VXSpriteFrame.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureAtlas.h"
#include "vxPropertyList.h"

class SpriteFixture : public TextureFixture {
protected:
    SpriteFixture() {
        glOptions.width = 480;
        glOptions.height = 320;
    }

    void SetUp() override {
        TextureFixture::SetUp();
        if (HasFatalFailure()) return;
        purgeShared();
    }

    void TearDown() override {
        pool_.drain();
        purgeShared();
        TextureFixture::TearDown();
    }

    static void purgeShared() {
        VXLogCapture quiet;  // the scheduler logs its destruction
        VXActionManager::purgeSharedManager();
        VXScheduler::purgeSharedScheduler();
        VXSpriteFrameCache::purgeSharedSpriteFrameCache();
        VXAnimationCache::purgeSharedAnimationCache();
    }

    // A texture of w x h pixels without contents (no premultiplied alpha).
    static VXRef<VXTexture2D> blankTexture(uint32_t w, uint32_t h) {
        VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        EXPECT_TRUE(t->initWithData(nullptr, VXPixelFormatRGBA8888, w, h, CGSizeMake(float(w), float(h))));
        return t;
    }

    // A texture of the pixels (straight alpha; with alpha it comes out
    // premultiplied), nearest filtering.
    static VXRef<VXTexture2D> pixelTexture(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba,
                                           vxp::ImageAlpha alpha = vxp::ImageAlpha::Straight) {
        std::unique_ptr<vxp::Image> img = image(w, h, rgba, alpha);
        VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        EXPECT_TRUE(img && t->initWithImage(img.get()));
        t->setAliasTexParameters();
        return t;
    }

    // 64 x 64, four opaque 32 x 32 quadrants: red top-left, green top-right,
    // blue bottom-left, yellow bottom-right (rows top first).
    static std::vector<uint8_t> quadrants() {
        std::vector<uint8_t> px(64 * 64 * 4);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                VXRGBA c = y < 32 ? (x < 32 ? VXRGBA{255, 0, 0, 255} : VXRGBA{0, 255, 0, 255})
                                  : (x < 32 ? VXRGBA{0, 0, 255, 255} : VXRGBA{255, 255, 0, 255});
                set(px, 64, x, y, c);
            }
        return px;
    }

    // The engine's standing GL state of a frame, with a projection in frame
    // buffer pixels: 2D texturing, the three arrays, premultiplied blending.
    void beginSceneDrawing() {
        bindFramebuffer();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, float(width()), 0, float(height()), -1024, 1024);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    void endSceneDrawing() {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
    }

    // A property list built in the test, written into the resource folder.
    void writePlist(const std::string& name, const vxp::PlistValue& root,
                    vxp::PlistFormat format = vxp::PlistFormat::XML) {
        std::string full = dir_.write(name, std::string());
        std::string error;
        EXPECT_TRUE(vxp::propertyListWriteFile(root, full, format, &error)) << name << ": " << error;
    }
};

// Building property lists: plDict("key", value, "key2", value2, ...) and
// plArray(value, value, ...).
using vxPlistPtr = std::unique_ptr<vxp::PlistValue>;
inline vxPlistPtr plStr(const std::string& s) { return vxp::PlistValue::string(s); }
inline vxPlistPtr plInt(int64_t v) { return vxp::PlistValue::integer(v); }
inline vxPlistPtr plReal(double v) { return vxp::PlistValue::real(v); }
inline vxPlistPtr plBool(bool v) { return vxp::PlistValue::boolean(v); }
inline void plFill(vxp::PlistValue*) {}
template <class V, class... Rest>
void plFill(vxp::PlistValue* d, const std::string& key, V&& value, Rest&&... rest) {
    d->setObjectForKey(key, std::forward<V>(value));
    plFill(d, std::forward<Rest>(rest)...);
}
template <class... A>
vxPlistPtr plDict(A&&... items) {
    vxPlistPtr d = vxp::PlistValue::dictionary();
    plFill(d.get(), std::forward<A>(items)...);
    return d;
}
template <class... A>
vxPlistPtr plArray(A&&... items) {
    vxPlistPtr a = vxp::PlistValue::array();
    (a->append(std::forward<A>(items)), ...);
    return a;
}

// Float comparisons of geometry.
inline ::testing::AssertionResult vxNear2(float ax, float ay, float ex, float ey, float tol = 1e-4f) {
    if (std::fabs(ax - ex) <= tol && std::fabs(ay - ey) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << ax << ", " << ay << ") is not (" << ex << ", " << ey << ")";
}
inline ::testing::AssertionResult vxRectIs(CGRect r, float x, float y, float w, float h) {
    if (r.origin.x == x && r.origin.y == y && r.size.width == w && r.size.height == h)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", "
                                         << r.size.height << ") is not (" << x << ", " << y << ", " << w << ", " << h
                                         << ")";
}
