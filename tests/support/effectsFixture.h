// Shared by the tests of the progress timer, render texture, ribbon, motion
// streak and parallax node: the transition tests' fixture (the real phone
// director with an RGBA8 view of 480 x 320 points drawing into its own frame
// buffer, frames of 1/16 s from the manual clock) with a temporary resource
// folder and an empty scene running, and helpers that make textures and
// image files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fileFixture.h"
#include "transitionFixture.h"
#include "VXConfiguration.h"
#include "VXScene.h"
#include "VXTexture2D.h"
#include "VXTextureCache.h"
#include "vxImage.h"

namespace effectstest {

using transitiontest::kBlack;
using transitiontest::kBlue;
using transitiontest::kFrame;
using transitiontest::kRed;
using transitiontest::vxRGBNear;

const VXRGBA kGreen{0, 255, 0, 255};
const VXRGBA kYellow{255, 255, 0, 255};
const VXRGBA kWhite{255, 255, 255, 255};

// Pixel i of RGBA bytes.
inline void vxSetPixel(std::vector<uint8_t>& px, size_t i, VXRGBA c) {
    uint8_t* p = &px[i * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Pixels of one colour, top row first.
inline std::vector<uint8_t> vxFilled(uint32_t w, uint32_t h, VXRGBA c) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i) vxSetPixel(px, i, c);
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
            vxSetPixel(px, size_t(y) * side + x, c);
        }
    return px;
}

class EffectsFixture : public transitiontest::TransitionFixture {
protected:
    void SetUp() override {
        TransitionFixture::SetUp();
        if (HasFatalFailure()) return;
        root_ = std::make_unique<VXResourceRootGuard>(dir_.path);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
        scene_ = VXScene::node();
        director->runWithScene(scene_);
        frame();  // the scene runs from the first frame on
    }
    void TearDown() override {
        TransitionFixture::TearDown();
        VXConfiguration::setInjectedMaxTextureSize(0);
        VXConfiguration::resetSharedConfigurationForTesting();
        root_.reset();
    }

    // One frame of 1/16 s through the director; the presented frame is
    // then the one read back.
    void frame() {
        TransitionFixture::frame();
        readBack();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // A texture of the pixels (straight alpha in, premultiplied texture
    // out), nearest filtering.
    static VXRef<VXTexture2D> texture(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
        std::unique_ptr<vxp::Image> img =
            vxp::Image::imageWithPixels(rgba.data(), w, h, 0, vxp::ImageAlpha::Straight, vxp::ImageColorSpace::RGB);
        VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        EXPECT_TRUE(img && t->initWithImage(img.get()));
        t->setAliasTexParameters();
        return t;
    }
    // A PNG of the pixels in the resource folder; its name.
    std::string writePNG(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
        std::unique_ptr<vxp::Image> img =
            vxp::Image::imageWithPixels(rgba.data(), w, h, 0, vxp::ImageAlpha::Straight, vxp::ImageColorSpace::RGB);
        EXPECT_TRUE(img && img->writePNGToFile(dir_.file(name))) << name;
        return name;
    }

    VXTempDir dir_;
    std::unique_ptr<VXResourceRootGuard> root_;
    VXScene* scene_ = nullptr;  // the running scene
};

}  // namespace effectstest
