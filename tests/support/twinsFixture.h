// The fixture of the tests of the game classes no screen opens (the tablet
// twins, the physics demo, the attract-mode world): the game launched on a
// device profile as GameFixture launches it, a scene shown as the running
// scene at once in place of the loading screen, and checks that the screen
// shows an image where a layout table places it.
#pragma once

#include <memory>
#include <string>

#include "gameFixture.h"

class TwinsFixture : public GameFixture {
protected:
    // Launches on the device and replaces the loading screen by the scene;
    // after `settle` frames, the first node of class T in it.
    template <class T>
    T* show(const std::string& device, VXScene* (*makeScene)(), int settle = 1, uint64_t seed = 1) {
        launch(device, seed);
        if (HasFatalFailure()) return nullptr;
        VXDirector::sharedDirector()->replaceScene(makeScene());
        frames(settle);
        return runningLayer<T>();
    }

    // Where a layout table puts an image: its anchor at a point (points,
    // origin at the lower left). Menu items stand at their menu's centre
    // plus their offset, anchored at their own centre.
    struct Placed {
        const char* image;
        CGPoint anchor;
        CGPoint at;
        // Where in the image to look, as fractions from its top left (its
        // centre unless another image covers that).
        CGPoint lookAt = {0.5f, 0.5f};
        // A translucent image (a dimming panel, a cloud) drawn over the
        // black of an empty window: compared as it blends over black.
        bool overBlack = false;
    };
    static Placed overBlack(Placed p) {
        p.overBlack = true;
        return p;
    }
    static Placed hung(const char* image, float x, float y) { return {image, CGPointMake(0, 1), CGPointMake(x, y)}; }
    static Placed centred(const char* image, float x, float y) {
        return {image, CGPointMake(0.5f, 0.5f), CGPointMake(x, y)};
    }
    static Placed lowerLeft(const char* image, float x, float y) {
        return {image, CGPointMake(0, 0), CGPointMake(x, y)};
    }

    // The screen shows the image placed so (at content scale 1, one point a
    // pixel), read back at an opaque place of the image near its centre
    // where its colour is even.
    ::testing::AssertionResult showsPlaced(const Placed& p) {
        std::unique_ptr<vxp::Image> image = vxp::Image::imageWithContentsOfFile(vxp::pathForResource(p.image, ""));
        if (!image) return ::testing::AssertionFailure() << "no image " << p.image;
        const int w = static_cast<int>(image->width()), h = static_cast<int>(image->height());
        int px = -1, py = -1;
        if (!evenPixelNear(*image, p.lookAt, p.overBlack, &px, &py))
            return ::testing::AssertionFailure() << p.image << " has no even place";
        const float left = p.at.x - p.anchor.x * static_cast<float>(w);
        const float top = p.at.y + (1.0f - p.anchor.y) * static_cast<float>(h);
        const CGPoint screen = CGPointMake(left + static_cast<float>(px) + 0.5f, top - static_cast<float>(py) - 0.5f);
        if (!p.overBlack)
            return showsImageAt(screen, p.image, (static_cast<float>(px) + 0.5f) / static_cast<float>(w),
                                (static_cast<float>(py) + 0.5f) / static_cast<float>(h));
        const uint8_t* c = image->pixelAt(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
        auto over = [c](int k) { return static_cast<uint8_t>(c[k] * c[3] / 255); };
        VXRGBA got = pixelAt(screen);
        got.a = 255;
        return vxColorNear(got, VXRGBA{over(0), over(1), over(2), 255}, 10)
               << " (" << p.image << " over black at " << screen.x << ", " << screen.y << ")";
    }
    // Every image of a table shows.
    void expectShows(std::initializer_list<Placed> table) {
        for (const Placed& p : table) EXPECT_TRUE(showsPlaced(p)) << p.image;
    }

private:
    // An opaque pixel (for a translucent image, one a quarter covered or
    // more) whose 3 x 3 neighbours are of about its colour and alpha,
    // searched outwards from a place of the image.
    static bool evenPixelNear(const vxp::Image& image, CGPoint from, bool translucent, int* outX, int* outY) {
        const int w = static_cast<int>(image.width()), h = static_cast<int>(image.height());
        auto even = [&](int x, int y) {
            if (x < 1 || y < 1 || x >= w - 1 || y >= h - 1) return false;
            const uint8_t* c = image.pixelAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (translucent ? c[3] < 64 : c[3] != 255) return false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const uint8_t* n = image.pixelAt(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y + dy));
                    for (int k = 0; k < 4; ++k)
                        if (std::abs(static_cast<int>(n[k]) - static_cast<int>(c[k])) > 6) return false;
                }
            return true;
        };
        const int cx = static_cast<int>(from.x * static_cast<float>(w));
        const int cy = static_cast<int>(from.y * static_cast<float>(h));
        for (int r = 0; r < std::max(w, h); ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                    if (even(cx + dx, cy + dy)) {
                        *outX = cx + dx;
                        *outY = cy + dy;
                        return true;
                    }
                }
        return false;
    }
};
