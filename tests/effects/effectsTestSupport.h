// Shared by the tests of the progress timer, render texture, ribbon, motion
// streak and parallax node: the real phone director with an RGBA8 view of
// 480 x 320 points drawing into its own frame buffer, frames of 1/16 s from
// the manual clock, a temporary resource folder, and helpers that make
// textures and image files and read the presented frame back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../director/directorTestSupport.h"
#include "../files/vxFileTestSupport.h"
#include "VXConfiguration.h"
#include "VXScene.h"
#include "VXTexture2D.h"
#include "VXTextureCache.h"
#include "vxImage.h"

namespace effectstest {

constexpr int64_t kFrameMicroseconds = 62500;  // 1/16 s, exact in binary
constexpr float kFrame = 0.0625f;

const VXRGBA kRed{255, 0, 0, 255};
const VXRGBA kGreen{0, 255, 0, 255};
const VXRGBA kBlue{0, 0, 255, 255};
const VXRGBA kYellow{255, 255, 0, 255};
const VXRGBA kWhite{255, 255, 255, 255};
const VXRGBA kBlack{0, 0, 0, 255};

// The colour at a point of the frame, red, green and blue only (the alpha
// of the view's buffer says nothing a viewer sees).
inline ::testing::AssertionResult vxRGBNear(int x, int y, VXRGBA expected, int tolerance = 2) {
    VXRGBA actual = vxPixelAt(x, y);
    actual.a = expected.a;
    return vxColorNear(actual, expected, tolerance);
}

// Pixels of one colour, top row first.
inline std::vector<uint8_t> vxFilled(uint32_t w, uint32_t h, VXRGBA c) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

// side x side opaque pixels in four quadrants, top row first: red top-left,
// green top-right, blue bottom-left, yellow bottom-right.
inline std::vector<uint8_t> vxQuadrants(uint32_t side) {
    std::vector<uint8_t> px(size_t(side) * side * 4);
    const uint32_t half = side / 2;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const VXRGBA c = y < half ? (x < half ? kRed : kGreen) : (x < half ? kBlue : kYellow);
            uint8_t* p = &px[(size_t(y) * side + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return px;
}

class EffectsFixture : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        if (HasFatalFailure()) return;
        root_ = std::make_unique<VXResourceRootGuard>(dir_.path);
        director = DirOpenDirector::shared();
        ASSERT_NE(director, nullptr);
        view = attachView(director, CGSizeMake(480, 320));
        ASSERT_NE(view, nullptr);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
    }
    void TearDown() override {
        if (director) {
            director->end();
            director->drawScene();
        }
        DirectorFixture::TearDown();
        VXConfiguration::setInjectedMaxTextureSize(0);
        VXConfiguration::resetSharedConfigurationForTesting();
        root_.reset();
    }

    // Runs an empty scene (or the given one) and returns it.
    VXScene* runScene(VXScene* scene = nullptr) {
        if (!scene) scene = VXScene::node();
        director->runWithScene(scene);
        return scene;
    }
    // One frame of 1/16 s through the director; the presented frame is
    // then the one read back.
    void frame() {
        advance(kFrameMicroseconds);
        director->drawScene();
        bindViewFramebuffer(view);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // A texture of the pixels (straight alpha in, premultiplied texture
    // out), nearest filtering.
    static VXRef<VXTexture2D> texture(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
        std::unique_ptr<vxImage> img =
            vxImage::imageWithPixels(rgba.data(), w, h, 0, vxImageAlpha::Straight, vxImageColorSpace::RGB);
        VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        EXPECT_TRUE(img && t->initWithImage(img.get()));
        t->setAliasTexParameters();
        return t;
    }
    // A PNG of the pixels in the resource folder; its name.
    std::string writePNG(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
        std::unique_ptr<vxImage> img =
            vxImage::imageWithPixels(rgba.data(), w, h, 0, vxImageAlpha::Straight, vxImageColorSpace::RGB);
        EXPECT_TRUE(img && img->writePNGToFile(dir_.file(name))) << name;
        return name;
    }

    VXTempDir dir_;
    std::unique_ptr<VXResourceRootGuard> root_;
    DirOpenDirector* director = nullptr;
    EAGLView* view = nullptr;
};

}  // namespace effectstest
