// Frame benchmarks of the engine.
//
// One run opens the view (480 x 320 points, one pixel a point) and measures
// one case and the floor for the same quads in the same window, the two
// taking turns in blocks of 20 frames:
//
//   vexel_bench --case batch|self|self-direct|actions|label|floor --n N --texels 1|32
//               [--frames F] [--warmup W] [--max-seconds S] [--no-floor]
//               [--callgrind K]
//
//   batch    N sprites in one sprite batch node (its atlas draws in runs of
//            the 16,384 quads 16-bit indices reach), each moved every frame
//            by its own scheduled update
//   self     N self-drawn sprites, moved the same way (the GL layer
//            draws runs of them together)
//   self-direct  the same with the GL layer's deferred drawing off: each
//            sprite makes its own draw
//   actions  N batched sprites, each running a repeat-forever sequence of a
//            move and a rotation
//   label    a character-map label whose number changes every frame
//   floor    the same N quads, in the engine's vertex format, moved in a
//            plain loop and drawn with plain OpenGL ES 1.1 calls from a
//            prebuilt buffer; run alone (case=floor_alone in its line), its
//            resident memory per quad is the floor of the memory figures
//
// Each frame is timed from the start of the director's frame to the end of
// glFinish, so the GL work is inside it. One line a case:
//   RESULT case=batch n=10000 texels=1 frames=300 median_ms=.. worst_ms=.. fps=.. bytes_per_sprite=..
//
// --callgrind K runs K frames of the case (the floor's too, with --case
// floor) between callgrind's zero and dump requests (run it under valgrind
// --tool=callgrind); scripts/bench.sh
// divides the engine's instructions by sprites x frames.
#include <malloc.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platforms/Linux/EAGLView.h"
#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXIntervalAction.h"
#if __has_include("VXLabelAtlas.h")
#include "VXLabelAtlas.h"
#define VEXEL_BENCH_HAS_LABEL_ATLAS 1
#endif
#include "VXLayer.h"
#include "VXMotionAction.h"
#include "VXPixelFormat.h"
#include "VXRepeatSpeedFollow.h"
#include "VXScene.h"
#include "VXScheduler.h"
#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "VXTexture2D.h"
#include "VXTextureCache.h"
#include "GL/vxGL.h"
#if __has_include("vxGLState.h")
#define VEXEL_BENCH_HAS_DEFERRED_DRAWING
#endif
#include "vxImage.h"
#include "vxPlatform.h"
#include "vxWindow.h"
#include "benchOptions.h"
#include "benchSupport.h"

// The program's own code, which the instruction counts of
// bench/suites/sprites.sh keep apart from the engine's by this name.
namespace spritebench {
namespace {

using vxbench::nowMs;
using vxbench::residentBytes;
using vxbench::rnd01;
using vxbench::Stats;
using vxbench::summarise;

constexpr float kWidth = 480.0f;
constexpr float kHeight = 320.0f;
// The quads one draw of 16-bit indices reaches from its vertex arrays'
// start: the floor draws in runs of them, as an atlas does.
constexpr uint32_t kQuadsPerRun = kMaxIndexedQuads;

struct Options {
    std::string kase = "batch";
    uint32_t n = 10000;
    uint32_t texels = 1;
    uint32_t frames = 300;
    uint32_t warmup = 20;
    double maxSeconds = 10.0;
    bool floor = true;
    uint32_t callgrind = 0;
};

// A texture of side x side white texels with a darker border, so a 32x32
// sprite has something to sample.
VXTexture2D* makeTexture(uint32_t side) {
    std::vector<uint8_t> px(side * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = &px[(y * side + x) * 4];
            bool edge = side > 2 && (x == 0 || y == 0 || x == side - 1 || y == side - 1);
            p[0] = edge ? 60 : 240;
            p[1] = edge ? 120 : 200;
            p[2] = edge ? 200 : 80;
            p[3] = 255;
        }
    auto* tex = new VXTexture2D();
    if (!tex->initWithData(px.data(), VXPixelFormatRGBA8888, side, side,
                           CGSizeMake(static_cast<float>(side), static_cast<float>(side)))) {
        tex->release();
        return nullptr;
    }
    tex->autorelease();
    return tex;
}

// A sprite moved by its own scheduled update: straight lines, wrapping at
// the window's edges.
class BenchSprite : public VXSprite {
public:
    float vx = 0.0f, vy = 0.0f;
    void update(vxTime dt) override {
        CGPoint p = position_;
        float d = static_cast<float>(dt);
        p.x += vx * d;
        p.y += vy * d;
        if (p.x < 0.0f) p.x += kWidth;
        else if (p.x >= kWidth) p.x -= kWidth;
        if (p.y < 0.0f) p.y += kHeight;
        else if (p.y >= kHeight) p.y -= kHeight;
        setPosition(p);
    }

protected:
    ~BenchSprite() override = default;
};

BenchSprite* makeSprite(VXTexture2D* tex) {
    auto* s = new BenchSprite();
    s->initWithTexture(tex);
    s->setPosition(CGPointMake(rnd01() * kWidth, rnd01() * kHeight));
    float angle = rnd01() * 6.2831853f;
    float speed = 20.0f + rnd01() * 60.0f;
    s->vx = std::cos(angle) * speed;
    s->vy = std::sin(angle) * speed;
    s->autorelease();
    return s;
}

#ifdef VEXEL_BENCH_HAS_LABEL_ATLAS
// A label whose number changes every frame.
class CounterLabel : public VXNode {
public:
    VXLabelAtlas* label = nullptr;
    uint32_t count = 0;
    void update(vxTime dt) override {
        (void)dt;
        ++count;
        char text[32];
        std::snprintf(text, sizeof text, "%u", count * 7919u);
        label->setString(text);
    }

protected:
    ~CounterLabel() override = default;
};

// A 10-cell character map of the digits '0'..'9', 16 x 24 texels a cell.
bool addDigitMap(const std::string& name) {
    const uint32_t cw = 16, ch = 24, w = cw * 10, h = ch;
    std::vector<uint8_t> px(w * h * 4, 0);
    for (uint32_t d = 0; d < 10; ++d)
        for (uint32_t y = 2; y < ch - 2; ++y)
            for (uint32_t x = 2; x < cw - 2; ++x) {
                // A crude glyph: a bar whose height depends on the digit.
                bool on = (x < 4 || x > cw - 5) || (y > ch - 4 - d * 2);
                uint8_t* p = &px[(y * w + d * cw + x) * 4];
                p[0] = p[1] = p[2] = on ? 255 : 0;
                p[3] = on ? 255 : 0;
            }
    std::unique_ptr<vxp::Image> image =
        vxp::Image::imageWithPixels(px.data(), w, h, w * 4, vxp::ImageAlpha::Premultiplied);
    if (!image) return false;
    return VXTextureCache::sharedTextureCache()->addCGImage(image.get(), VXTextureCache::keyForPath(name)) != nullptr;
}
#endif

VXScene* buildScene(const Options& o, VXTexture2D* tex) {
    VXScene* scene = VXScene::node();
    if (o.kase == "batch" || o.kase == "actions") {
        {
            VXSpriteBatchNode* batch = VXSpriteBatchNode::batchNodeWithTexture(tex, o.n);
            scene->addChild(batch);
            for (uint32_t i = 0; i < o.n; ++i) {
                BenchSprite* s = makeSprite(tex);
                batch->addChild(s);
                if (o.kase == "batch") {
                    s->scheduleUpdate();
                } else {
                    VXMoveBy* move = VXMoveBy::actionWithDuration(0.5f + rnd01(), CGPointMake(s->vx, s->vy));
                    VXRotateBy* turn = VXRotateBy::actionWithDuration(0.5f + rnd01(), 90.0f);
                    s->runAction(VXRepeatForever::actionWithAction(
                        VXSequence::actionOne(VXSequence::actionOne(move, turn), move->reverse())));
                }
            }
        }
    } else if (o.kase == "self" || o.kase == "self-direct") {
        for (uint32_t i = 0; i < o.n; ++i) {
            BenchSprite* s = makeSprite(tex);
            scene->addChild(s);
            s->scheduleUpdate();
        }
    } else if (o.kase == "label") {
#ifndef VEXEL_BENCH_HAS_LABEL_ATLAS
        return nullptr;  // no character-map label in this engine build
#else
        if (!addDigitMap("bench-digits.png")) return nullptr;
        VXLabelAtlas* label = VXLabelAtlas::labelWithString("0", "bench-digits.png", 16, 24, '0');
        if (!label) return nullptr;
        label->setPosition(CGPointMake(40.0f, 140.0f));
        scene->addChild(label);
        auto* counter = new CounterLabel();
        counter->init();
        counter->label = label;
        scene->addChild(counter);
        counter->scheduleUpdate();
        counter->release();
#endif
    }
    return scene;
}

void printResult(const char* kase, const Options& o, const Stats& s, double bytesPerSprite) {
    std::printf("RESULT case=%s n=%u texels=%u frames=%u median_ms=%.3f worst_ms=%.3f fps=%.1f bytes_per_sprite=%.0f\n",
                kase, o.n, o.texels, s.frames, s.median, s.worst, s.fps, bytesPerSprite);
    std::fflush(stdout);
}

// Runs frames through the director, each timed to the end of glFinish.
Stats runEngineFrames(VXDirector* director, const Options& o) {
    for (uint32_t i = 0; i < o.warmup; ++i) {
        VXAutoreleasePool pool;
        vxp::pumpWindowSystemEvents();
        director->drawScene();
        glFinish();
    }
    std::vector<double> times;
    times.reserve(o.frames);
    const double start = nowMs();
    for (uint32_t i = 0; i < o.frames; ++i) {
        VXAutoreleasePool pool;
        vxp::pumpWindowSystemEvents();
        double t0 = nowMs();
        director->drawScene();
        glFinish();
        times.push_back(nowMs() - t0);
        // Slow cases stop after the time limit, with at least 60 frames.
        if (i >= 60 && nowMs() - start > o.maxSeconds * 1000.0) break;
    }
    return summarise(times);
}

// The floor: N quads in the engine's vertex format, moved by a plain loop,
// uploaded and drawn in the same GL calls the texture atlas makes (one
// upload, a draw a run of 16,384 quads from the run's vertex offset), under
// the director's projection and GL state.
struct Floor {
    std::vector<vxV3F_C4B_T2F_Quad> quads;
    std::vector<float> vel;  // vx, vy per quad (pixels per second)
    std::vector<GLushort> indices;
    GLuint vbo[2] = {0, 0};
    GLuint texture = 0;

    void build(uint32_t n, uint32_t side, GLuint tex) {
        texture = tex;
        quads.resize(n);
        vel.resize(n * 2);
        const float s = static_cast<float>(side);
        for (uint32_t i = 0; i < n; ++i) {
            float x = rnd01() * kWidth - s * 0.5f, y = rnd01() * kHeight - s * 0.5f;
            float angle = rnd01() * 6.2831853f, speed = 20.0f + rnd01() * 60.0f;
            vel[i * 2] = std::cos(angle) * speed;
            vel[i * 2 + 1] = std::sin(angle) * speed;
            vxV3F_C4B_T2F_Quad& q = quads[i];
            vxColor4B white = {255, 255, 255, 255};
            q.bl = {{x, y, 0.0f}, white, {0.0f, 1.0f}};
            q.br = {{x + s, y, 0.0f}, white, {1.0f, 1.0f}};
            q.tl = {{x, y + s, 0.0f}, white, {0.0f, 0.0f}};
            q.tr = {{x + s, y + s, 0.0f}, white, {1.0f, 0.0f}};
        }
        uint32_t chunk = std::min<uint32_t>(n, kQuadsPerRun);
        indices.resize(chunk * 6);
        for (uint32_t i = 0; i < chunk; ++i) {
            GLushort v = static_cast<GLushort>(i * 4);
            GLushort* idx = &indices[i * 6];
            idx[0] = v;
            idx[1] = static_cast<GLushort>(v + 1);
            idx[2] = static_cast<GLushort>(v + 2);
            idx[3] = static_cast<GLushort>(v + 3);
            idx[4] = static_cast<GLushort>(v + 2);
            idx[5] = static_cast<GLushort>(v + 1);
        }
        glGenBuffers(2, vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(vxV3F_C4B_T2F_Quad) * n), quads.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    void frame(float dt) {
        const uint32_t n = static_cast<uint32_t>(quads.size());
        for (uint32_t i = 0; i < n; ++i) {
            float dx = vel[i * 2] * dt, dy = vel[i * 2 + 1] * dt;
            vxV3F_C4B_T2F_Quad& q = quads[i];
            if (q.bl.vertices.x + dx < 0.0f) dx += kWidth;
            else if (q.bl.vertices.x + dx >= kWidth) dx -= kWidth;
            if (q.bl.vertices.y + dy < 0.0f) dy += kHeight;
            else if (q.bl.vertices.y + dy >= kHeight) dy -= kHeight;
            q.bl.vertices.x += dx; q.br.vertices.x += dx; q.tl.vertices.x += dx; q.tr.vertices.x += dx;
            q.bl.vertices.y += dy; q.br.vertices.y += dy; q.tl.vertices.y += dy; q.tr.vertices.y += dy;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        const GLsizei stride = sizeof(vxV3F_C4B_T2F);
        glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(vxV3F_C4B_T2F_Quad) * n), quads.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1]);
        for (uint32_t start = 0; start < n; start += kQuadsPerRun) {
            uint32_t count = std::min(kQuadsPerRun, n - start);
            const uintptr_t base = uintptr_t(start) * sizeof(vxV3F_C4B_T2F_Quad);
            glVertexPointer(3, GL_FLOAT, stride,
                            reinterpret_cast<const GLvoid*>(base + offsetof(vxV3F_C4B_T2F, vertices)));
            glColorPointer(4, GL_UNSIGNED_BYTE, stride,
                           reinterpret_cast<const GLvoid*>(base + offsetof(vxV3F_C4B_T2F, colors)));
            glTexCoordPointer(2, GL_FLOAT, stride,
                              reinterpret_cast<const GLvoid*>(base + offsetof(vxV3F_C4B_T2F, texCoords)));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    void destroy() {
        if (vbo[0]) glDeleteBuffers(2, vbo);
        vbo[0] = vbo[1] = 0;
    }
};

// One floor frame: dt from the last one, the quads moved, drawn, presented
// and finished.
void floorFrame(EAGLView* view, Floor& f, double* last) {
    double now = nowMs();
    float dt = static_cast<float>((now - *last) / 1000.0);
    *last = now;
    vxp::pumpWindowSystemEvents();
    f.frame(dt);
    view->swapBuffers();
    glFinish();
}

// `memory` holds the resident bytes before; it gets the growth, measured
// before the buffers go.
Stats runFloor(EAGLView* view, const Options& o, VXTexture2D* tex, long* memory) {
    Floor f;
    f.build(o.n, o.texels, tex->name());
    double last = nowMs();
    auto one = [&] {
        double now = nowMs();
        float dt = static_cast<float>((now - last) / 1000.0);
        last = now;
        vxp::pumpWindowSystemEvents();
        f.frame(dt);
        view->swapBuffers();
        glFinish();
    };
    for (uint32_t i = 0; i < o.warmup; ++i) one();
    if (o.callgrind > 0) {
        CALLGRIND_ZERO_STATS;
        for (uint32_t i = 0; i < o.callgrind; ++i) one();
        CALLGRIND_DUMP_STATS_AT("bench frames");
        std::printf("CALLGRIND case=floor n=%u texels=%u frames=%u\n", o.n, o.texels, o.callgrind);
    }
    std::vector<double> times;
    const double start = nowMs();
    for (uint32_t i = 0; i < o.frames; ++i) {
        double t0 = nowMs();
        one();
        times.push_back(nowMs() - t0);
        if (i >= 60 && nowMs() - start > o.maxSeconds * 1000.0) break;
    }
    *memory = residentBytes() - *memory;
    f.destroy();
    return summarise(times);
}

// A few frames of one batched and one self-drawn sprite of the texture, so
// that what the GL driver makes once for drawing textured quads into the
// window (its compiled shaders, the window's buffers) is there before any
// case measures its memory.
void warmUpDriver(VXDirector* director, VXTexture2D* tex) {
    {
        VXAutoreleasePool pool;
        VXScene* scene = VXScene::node();
        VXSpriteBatchNode* batch = VXSpriteBatchNode::batchNodeWithTexture(tex, 1);
        scene->addChild(batch);
        // (not makeSprite: the cases' random sequence stays the peer's)
        VXSprite* batched = VXSprite::spriteWithTexture(tex);
        batched->setPosition(CGPointMake(kWidth * 0.25f, kHeight * 0.5f));
        batch->addChild(batched);
        VXSprite* alone = VXSprite::spriteWithTexture(tex);
        alone->setPosition(CGPointMake(kWidth * 0.75f, kHeight * 0.5f));
        scene->addChild(alone);
        director->replaceScene(scene);
    }
    for (int i = 0; i < 3; ++i) {
        VXAutoreleasePool pool;
        director->drawScene();
    }
    {
        VXAutoreleasePool pool;
        director->replaceScene(VXScene::node());
    }
    director->drawScene();
    glFinish();
}

bool parse(int argc, char** argv, Options* o) {
    vxbench::Options options(
        "vexel_bench",
        "--case batch|self|self-direct|actions|label|floor --n N --texels 1|32 [--frames F] [--warmup W] "
        "[--max-seconds S] [--no-floor] [--callgrind K]");
    options.text("case", &o->kase, {"batch", "self", "self-direct", "actions", "label", "floor"});
    options.count("n", &o->n, 1, vxbench::kMostObjects);
    options.count("texels", &o->texels, 1, 32);
    options.count("frames", &o->frames, 1, vxbench::kMostFrames);
    options.count("warmup", &o->warmup, 0, vxbench::kMostFrames);
    options.count("callgrind", &o->callgrind, 0, vxbench::kMostFrames);
    options.positive("max-seconds", &o->maxSeconds, vxbench::kMostSeconds);
    options.flag("no-floor", &o->floor, false);
    if (!options.read(argc, argv)) return false;
    if (o->texels != 1 && o->texels != 32) return options.refuse("--texels needs 1 or 32");
    if (o->kase == "label") o->n = 1;
    return true;
}

}  // namespace
}  // namespace spritebench

using namespace spritebench;

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) return 2;
    if (!vxp::initialize()) {
        std::fprintf(stderr, "vexel_bench: the platform did not start\n");
        return 1;
    }
    int status = 0;
    {
        VXAutoreleasePool pool;
        VXDirector::setDirectorType(VXFrameDriverTimer);
        VXDirectorIOS* director = VXDirectorIOS::sharedDirector();
        EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0.0f, 0.0f, kWidth, kHeight), kEAGLColorFormatRGBA8, 0);
        if (!director || !view) {
            std::fprintf(stderr, "vexel_bench: no OpenGL ES view\n");
            return 1;
        }
        view->window()->setTitle("vexel bench");
        director->setOpenGLView(view);
        director->setDeviceOrientation(VXDeviceOrientationPortrait);
        director->setAnimationInterval(vxp::kFrameSeconds);
        director->setDisplayFPS(false);
        VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA8888);
        view->window()->show();
        // The run loop is never run: the bench calls the director's frame
        // itself, one after another, as fast as they go.
        director->runWithScene(VXScene::node());
        director->drawScene();
        glFinish();

        VXRef<VXTexture2D> tex = makeTexture(o.texels);
        if (!tex) {
            std::fprintf(stderr, "vexel_bench: no texture\n");
            return 1;
        }
        warmUpDriver(director, tex.get());
#ifdef VEXEL_BENCH_HAS_DEFERRED_DRAWING
        if (o.kase == "self-direct") vxgl::setDeferredDrawing(false);
#endif

        if (o.kase != "floor") {
            malloc_trim(0);
            const long before = residentBytes();
            {
                VXAutoreleasePool build;
                VXScene* scene = buildScene(o, tex.get());
                if (!scene) {
                    std::printf("RESULT case=%s n=%u texels=%u unavailable\n", o.kase.c_str(), o.n, o.texels);
                    status = 1;
                } else {
                    director->replaceScene(scene);
                }
            }
            if (status == 0) {
                director->drawScene();  // the switch to the new scene
                glFinish();
                if (o.callgrind > 0) {
                    for (uint32_t i = 0; i < 3; ++i) {
                        VXAutoreleasePool frame;
                        director->drawScene();
                    }
                    glFinish();
                    CALLGRIND_ZERO_STATS;
                    for (uint32_t i = 0; i < o.callgrind; ++i) {
                        VXAutoreleasePool frame;
                        director->drawScene();
                    }
                    CALLGRIND_DUMP_STATS_AT("bench frames");
                    std::printf("CALLGRIND case=%s n=%u texels=%u frames=%u\n", o.kase.c_str(), o.n, o.texels,
                                o.callgrind);
                    o.floor = false;
                } else if (o.floor && o.kase != "label") {
                    // The case and the floor take turns, blocks of 20 frames
                    // each, so a change in the machine's load reaches both.
                    Options warm = o;
                    warm.frames = 0;
                    runEngineFrames(director, warm);
                    const long after = residentBytes();
                    Floor f;
                    f.build(o.n, o.texels, tex->name());
                    double last = nowMs();
                    for (uint32_t i = 0; i < o.warmup; ++i) floorFrame(view, f, &last);
                    std::vector<double> engineTimes, floorTimes;
                    const double start = nowMs();
                    while (engineTimes.size() < o.frames) {
                        for (uint32_t i = 0; i < 20 && engineTimes.size() < o.frames; ++i) {
                            VXAutoreleasePool frame;
                            vxp::pumpWindowSystemEvents();
                            double t0 = nowMs();
                            director->drawScene();
                            glFinish();
                            engineTimes.push_back(nowMs() - t0);
                        }
                        last = nowMs();
                        for (uint32_t i = 0; i < 20 && floorTimes.size() < o.frames; ++i) {
                            double t0 = nowMs();
                            floorFrame(view, f, &last);
                            floorTimes.push_back(nowMs() - t0);
                        }
                        if (engineTimes.size() >= 60 && nowMs() - start > 2.0 * o.maxSeconds * 1000.0) break;
                    }
                    f.destroy();
                    printResult(o.kase.c_str(), o, summarise(engineTimes),
                                static_cast<double>(after - before) / static_cast<double>(o.n));
                    printResult("floor", o, summarise(floorTimes), 0.0);
                    o.floor = false;
                } else {
                    Stats s = runEngineFrames(director, o);
                    const long after = residentBytes();
                    printResult(o.kase.c_str(), o, s,
                                static_cast<double>(after - before) / static_cast<double>(o.n));
                }
                // Back to an empty scene before the floor runs.
                {
                    VXAutoreleasePool drop;
                    director->replaceScene(VXScene::node());
                }
                director->drawScene();
                glFinish();
            }
        }
        if (o.floor && o.kase != "label") {
            // Alone, the floor's resident memory per quad is what its quads
            // and the GL driver's copies of them take.
            malloc_trim(0);
            long before = residentBytes();
            Stats f = runFloor(view, o, tex.get(), &before);
            // Alone in its process, the floor's growth per quad is what the
            // same quads cost without the engine: their arrays and the GL
            // driver's share, the floor the engine's own share is measured
            // from (scripts/bench.sh runs it so).
            if (o.kase == "floor")
                printResult("floor_alone", o, f, static_cast<double>(before) / static_cast<double>(o.n));
            else
                printResult("floor", o, f, 0.0);
        }
        director->end();
    }
    vxp::RunLoop::main().reset();
    vxp::shutdown();
    return status;
}
