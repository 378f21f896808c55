// Frame benchmarks of the render texture and the motion streak.
//
//   effects_bench --case rt [--readback] [--batch] [--n 100] [--frames F] [--warmup W] [--max-seconds S]
//   effects_bench --case streaks [--n 100] [--frames F] ...
//   effects_bench --case empty [--frames F] ...
//
// rt: every frame N moving 32 x 32 sprites are drawn into a 480 x 320
// render texture (cleared first), which the scene then shows; with
// --readback the texture's pixels are read back as raw RGBA as well, as a
// snapshot would; with --batch the sprites are drawn by a batch node in
// one call, as LÖVE batches consecutive draws of one image. The LÖVE peer (bench/love/effects) draws the same into a
// canvas. streaks: N motion streaks circling about the window, each adding
// points and fading its trail. empty: the frame of an empty scene, the
// fixed cost every case carries (clearing and presenting the window).
//
// One RESULT line a case (see benchSupport.h).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VXMotionStreak.h"
#include "VXRenderTexture.h"
#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "VXTextureCache.h"
#include "benchOptions.h"
#include "benchSupport.h"
#include "vxImage.h"

namespace {

constexpr float kWidth = 480.0f, kHeight = 320.0f;
constexpr float kStep = vxp::kFrameSecondsFloat;  // the sprites' motion per frame, seconds

struct Options {
    std::string kase = "rt";
    uint32_t n = 100;
    bool readback = false;
    bool batch = false;
    uint32_t frames = 300;
    uint32_t warmup = 20;
    double maxSeconds = 10.0;
};

bool parse(int argc, char** argv, Options* o) {
    vxbench::Options options("effects_bench",
                             "--case rt|streaks|empty [--readback] [--batch] [--n N] [--frames F] [--warmup W] "
                             "[--max-seconds S]");
    options.text("case", &o->kase, {"rt", "streaks", "empty"});
    options.count("n", &o->n, 1, vxbench::kMostObjects);
    options.flag("readback", &o->readback);
    options.flag("batch", &o->batch);
    options.count("frames", &o->frames, 1, vxbench::kMostFrames);
    options.count("warmup", &o->warmup, 0, vxbench::kMostFrames);
    options.positive("max-seconds", &o->maxSeconds, vxbench::kMostSeconds);
    return options.read(argc, argv);
}

// 32 x 32, an opaque square with a darker border, like the peer's.
std::unique_ptr<vxp::Image> spriteImage() {
    const uint32_t side = 32;
    std::vector<uint8_t> px(side * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            uint8_t* p = &px[(y * side + x) * 4];
            p[0] = edge ? 60 : 240;
            p[1] = edge ? 120 : 200;
            p[2] = edge ? 200 : 80;
            p[3] = 255;
        }
    return vxp::Image::imageWithPixels(px.data(), side, side, 0, vxp::ImageAlpha::Straight);
}

// Draws its sprites, moving, into the render texture each time it is
// visited, before the render texture itself is drawn; reads the pixels back
// when asked.
class RenderPass : public VXNode {
public:
    static RenderPass* make(VXRenderTexture* target, VXTexture2D* texture, uint32_t n, bool readback, bool batch) {
        auto* pass = new RenderPass();
        if (!pass->init()) {
            pass->release();
            return nullptr;
        }
        pass->target_ = target;
        pass->readback_ = readback;
        if (batch) {
            pass->sprites_ = VXRef<VXNode>(VXSpriteBatchNode::batchNodeWithTexture(texture, n));
        } else {
            pass->sprites_ = VXRef<VXNode>(VXNode::node());
        }
        for (uint32_t i = 0; i < n; ++i) {
            VXSprite* s = batch ? VXSprite::spriteWithBatchNode(static_cast<VXSpriteBatchNode*>(pass->sprites_.get()),
                                                               CGRectMake(0, 0, 32, 32))
                                : VXSprite::spriteWithTexture(texture);
            s->setPosition(CGPointMake(vxbench::rnd01() * kWidth, vxbench::rnd01() * kHeight));
            const float angle = vxbench::rnd01() * 6.2831853f;
            const float speed = 20.0f + vxbench::rnd01() * 60.0f;
            pass->velocities_.push_back(CGPointMake(std::cos(angle) * speed, std::sin(angle) * speed));
            pass->sprites_->addChild(s);
        }
        pass->autorelease();
        return pass;
    }

    void visit() override {
        uint32_t i = 0;
        for (VXObject* o : *sprites_->children()) {
            auto* s = static_cast<VXSprite*>(o);
            CGPoint p = s->position();
            p.x += velocities_[i].x * kStep;
            p.y += velocities_[i].y * kStep;
            if (p.x < 0) p.x += kWidth; else if (p.x >= kWidth) p.x -= kWidth;
            if (p.y < 0) p.y += kHeight; else if (p.y >= kHeight) p.y -= kHeight;
            s->setPosition(p);
            ++i;
        }
        target_->beginWithClear(0, 0, 0, 1);
        sprites_->visit();
        target_->end();
        if (readback_) {
            std::optional<std::vector<uint8_t>> raw = target_->getUIImageAsDataFromBuffer(VXSavedImageRaw);
            if (raw) checksum_ += (*raw)[raw->size() / 2];
        }
    }

    uint32_t checksum() const { return checksum_; }

private:
    VXRenderTexture* target_ = nullptr;
    VXRef<VXNode> sprites_;
    std::vector<CGPoint> velocities_;
    bool readback_ = false;
    uint32_t checksum_ = 0;
};

// Moves the streaks round their circles every frame, before they record.
class Circler : public VXNode {
public:
    static Circler* make(uint32_t n) {
        auto* c = new Circler();
        if (!c->init()) {
            c->release();
            return nullptr;
        }
        for (uint32_t i = 0; i < n; ++i) {
            VXMotionStreak* s =
                VXMotionStreak::streakWithFade(1.0f, 3.0f, "streak.png", 10.0f, 32.0f, vxc4(255, 255, 255, 255));
            if (!s) {
                c->release();
                return nullptr;
            }
            Orbit o;
            o.centre =
                CGPointMake(40.0f + vxbench::rnd01() * (kWidth - 80.0f), 40.0f + vxbench::rnd01() * (kHeight - 80.0f));
            o.radius = 10.0f + vxbench::rnd01() * 30.0f;
            o.speed = 1.0f + vxbench::rnd01() * 4.0f;
            o.angle = vxbench::rnd01() * 6.2831853f;
            c->orbits_.push_back(o);
            c->streaks_.push_back(s);
            c->addChild(s);
        }
        // Before the streaks' own timers, which run after the per-frame list.
        c->scheduleUpdateWithPriority(-1);
        c->autorelease();
        return c;
    }

    void update(vxTime) override {
        for (size_t i = 0; i < streaks_.size(); ++i) {
            Orbit& o = orbits_[i];
            o.angle += o.speed * kStep;
            streaks_[i]->setPosition(
                CGPointMake(o.centre.x + std::cos(o.angle) * o.radius, o.centre.y + std::sin(o.angle) * o.radius));
        }
    }

private:
    struct Orbit {
        CGPoint centre;
        float radius = 0, speed = 0, angle = 0;
    };
    std::vector<Orbit> orbits_;
    std::vector<VXMotionStreak*> streaks_;  // the children
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) return 2;
    vxbench::BenchView bench;
    if (!bench.open(kWidth, kHeight, "effects bench")) return 1;
    int status = 0;
    {
        VXAutoreleasePool pool;
        std::unique_ptr<vxp::Image> image = spriteImage();
        VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addCGImage(image.get(), "streak.png");
        VXScene* scene = VXScene::node();
        std::string extra;
        RenderPass* pass = nullptr;
        if (o.kase == "rt") {
            VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(int32_t(kWidth), int32_t(kHeight));
            pass = rt && texture ? RenderPass::make(rt, texture, o.n, o.readback, o.batch) : nullptr;
            if (pass) {
                rt->setPosition(CGPointMake(kWidth / 2, kHeight / 2));
                scene->addChild(pass);
                scene->addChild(rt);
            }
            extra = vxFormat("n=%u readback=%d batch=%d", o.n, o.readback ? 1 : 0, o.batch ? 1 : 0);
        } else if (o.kase == "empty") {
            extra = "n=0";
        } else {
            Circler* circler = texture ? Circler::make(o.n) : nullptr;
            if (circler) scene->addChild(circler);
            extra = vxFormat("n=%u", o.n);
            if (!circler) scene = nullptr;
        }
        if (!scene || (o.kase == "rt" && !pass)) {
            std::printf("RESULT suite=effects case=%s %s unavailable\n", o.kase.c_str(), extra.c_str());
            status = 1;
        } else {
            bench.director()->replaceScene(scene);
            bench.frame();  // the switch to the scene
            vxbench::Stats s = bench.run(o.frames, o.warmup, o.maxSeconds);
            vxbench::printResult("effects", o.kase.c_str(), extra, s);
            if (pass) std::fprintf(stderr, "checksum %u\n", pass->checksum());
        }
    }
    bench.close();
    return status;
}
