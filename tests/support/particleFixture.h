// Shared by the particle tests: the sprite fixture (GL context, pool, a
// temporary resource folder, fresh scheduler) with a scripted random
// source, an emitter that records what it hands its renderer, and helpers
// that write particle property lists and embedded images.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "spriteFixture.h"
#include "VXIntervalAction.h"
#include "VXParticleSystem.h"
#include "VXParticleSystemPoint.h"
#include "VXParticleSystemQuad.h"
#include "Support/vxRandom.h"

// The raw draw that gives r = raw / 2^30 - 1.
inline uint32_t vxDrawFor(double r) { return static_cast<uint32_t>((r + 1.0) * 1073741824.0); }

// Replays the values r (each in [-1, 1)) as the particles' draws, then 0s.
// Counts the draws made.
class VXScriptedRandom {
public:
    explicit VXScriptedRandom(std::vector<double> values = {}) : values_(std::move(values)) {
        vxSetRandomSource([this]() {
            const double r = next_ < values_.size() ? values_[next_] : 0.0;
            ++next_;
            return vxDrawFor(r);
        });
    }
    ~VXScriptedRandom() { vxSetRandomSource(nullptr); }
    void script(std::vector<double> values) {
        values_ = std::move(values);
        next_ = 0;
    }
    size_t draws() const { return next_; }

private:
    std::vector<double> values_;
    size_t next_ = 0;
};

// A core emitter that records the renderer hooks.
class ProbeEmitter : public VXParticleSystem {
public:
    static inline int live = 0;
    struct Handed {
        uint32_t index;
        CGPoint position;
        float timeToLive;
    };

    static ProbeEmitter* emitter(uint32_t n) {
        return vxNewAutoreleased<ProbeEmitter>([n](ProbeEmitter* p) { return p->initWithTotalParticles(n); });
    }
    ProbeEmitter() { ++live; }

    void updateQuadWithParticle(sVXParticle* p, CGPoint newPosition) override {
        handed.push_back(Handed{particleIdx_, newPosition, p->timeToLive});
    }
    void postStep() override {
        ++postSteps;
        if (onPostStep) onPostStep();
    }

    // One step, forgetting what earlier steps handed over.
    void step(vxTime dt) {
        handed.clear();
        update(dt);
    }

    std::vector<Handed> handed;
    int postSteps = 0;
    std::function<void()> onPostStep;

protected:
    ~ProbeEmitter() override { --live; }
};

class ParticleFixture : public SpriteFixture {
protected:
    void TearDown() override {
        vxSetRandomSource(nullptr);
        SpriteFixture::TearDown();
    }

    // A solid opaque texture of w x h pixels (straight alpha, nearest
    // filtering).
    static VXRef<VXTexture2D> solidTexture(uint32_t w, uint32_t h, VXRGBA c = {255, 255, 255, 255}) {
        return pixelTexture(w, h, fill(w, h, c), vxp::ImageAlpha::None);
    }

    // The game's "fire.png", copied into the test's resource folder.
    void provideFirePNG() {
        const std::string from = vxp::executableDirectory() + "/../resources/fire.png";
        FILE* in = std::fopen(from.c_str(), "rb");
        ASSERT_NE(in, nullptr) << "the asset build has not made " << from;
        VXBytes bytes;
        unsigned char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(in);
        dir_.write("fire.png", bytes);
    }

    // The bytes of a PNG of one colour.
    static VXBytes pngBytes(uint32_t w, uint32_t h, VXRGBA c) {
        std::unique_ptr<vxp::Image> img = image(w, h, fill(w, h, c));
        std::vector<uint8_t> png;
        EXPECT_TRUE(img && img->encodePNG(&png));
        return VXBytes(png.begin(), png.end());
    }
};

// Standard base64 with padding.
inline std::string vxTestBase64(const VXBytes& in) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        for (int k = 3; k >= 0; --k) out += alphabet[(v >> (6 * k)) & 63];
    }
    if (i + 1 == in.size()) {
        const uint32_t v = uint32_t(in[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Every key of the format, with distinct values; gravity mode unless
// `radius`. The texture is named, not embedded.
inline vxPlistPtr vxParticleList(const std::string& texture, bool radius = false) {
    vxPlistPtr d = plDict(
        "maxParticles", plInt(40), "angle", plReal(45), "angleVariance", plReal(5), "duration", plReal(2.5),
        "blendFuncSource", plInt(770), "blendFuncDestination", plInt(1), "startColorRed", plReal(0.75),
        "startColorGreen", plReal(0.5), "startColorBlue", plReal(0.25), "startColorAlpha", plReal(1),
        "startColorVarianceRed", plReal(0.125), "startColorVarianceGreen", plReal(0.0625), "startColorVarianceBlue",
        plReal(0.03125), "startColorVarianceAlpha", plReal(0), "finishColorRed", plReal(0.1), "finishColorGreen",
        plReal(0.2), "finishColorBlue", plReal(0.3), "finishColorAlpha", plReal(0.4), "finishColorVarianceRed",
        plReal(0.01), "finishColorVarianceGreen", plReal(0.02), "finishColorVarianceBlue", plReal(0.03),
        "finishColorVarianceAlpha", plReal(0.04), "startParticleSize", plReal(32), "startParticleSizeVariance",
        plReal(4), "finishParticleSize", plReal(8), "finishParticleSizeVariance", plReal(2), "sourcePositionx",
        plReal(160), "sourcePositiony", plReal(120), "sourcePositionVariancex", plReal(7), "sourcePositionVariancey",
        plReal(9), "rotationStart", plReal(10), "rotationStartVariance", plReal(11), "rotationEnd", plReal(12),
        "rotationEndVariance", plReal(13), "emitterType", plInt(radius ? 1 : 0), "gravityx", plReal(-3), "gravityy",
        plReal(-98), "speed", plReal(70), "speedVariance", plReal(6), "radialAcceleration", plReal(-14),
        "radialAccelVariance", plReal(1.5), "tangentialAcceleration", plReal(21), "tangentialAccelVariance",
        plReal(2.5), "maxRadius", plReal(100), "maxRadiusVariance", plReal(15), "minRadius", plReal(-1),
        "rotatePerSecond", plReal(90), "rotatePerSecondVariance", plReal(30), "particleLifespan", plReal(2),
        "particleLifespanVariance", plReal(0.5), "textureFileName", plStr(texture));
    return d;
}
