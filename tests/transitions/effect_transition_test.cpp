// The effect transitions, each run from a red scene A to a blue scene B
// through the real director and view, 1 s in frames of 1/16 s: the draw
// order, the grid each carries half-way (and on which node), the pixels at
// a quarter, half and three quarters of the way, and at the end B running
// over the whole window with touches on again, no grid left active and the
// tagged child gone. Then the cross-fade's frozen snapshots, the radial
// wipes' halves, the turn-off's fixed order, the backward page turn's first
// frame, a portrait page, and the transitions that finish at once when
// their snapshot or effect can't be made.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VXActionGrid.h"
#include "VXConfiguration.h"
#include "VXGrid.h"
#include "VXProgressTimer.h"
#include "VXRenderTexture.h"
#include "VXTransitionPageTurn.h"
#include "VXTransitionRadial.h"
#include "transitionFixture.h"
#include "testCasesFixture.h"

using namespace transitiontest;

namespace {

// The page turn's third argument is its direction.
template <bool Back>
VXTransitionScene* pageTurn(vxTime d, VXScene* in, FinishRecord* record) {
    return oriented<VXTransitionPageTurn, Back ? 1 : 0>(d, in, record);
}

const VXRGBA kGreen{0, 255, 0, 255};

// The node that carries the grid half-way.
enum class Carrier { none, out, in, transition };

// Probes of the frame after `frame` frames of the transition (frame 2 is
// its first step at t = 0, frame 2 + k at k / 16 s).
struct Stage {
    int frame;
    Probe probes[4];
};

struct EffectCase {
    const char* name;
    Maker make;
    bool inOnTop;
    Carrier carrier;
    bool tiled;
    vxGridSize grid;
    int32_t tag;  // the tagged child, -1 for none
    Stage stages[3];
};

constexpr int kQuarter = 6, kHalf = 10, kThreeQuarters = 14;

const EffectCase kCases[] = {
    // Only the snapshot layer shows: blue added, red above it at half
    // opacity.
    {"CrossFade", plain<VXTransitionCrossFade>, true, Carrier::none, false, {}, kSceneFade,
     {{kHalf, {{240, 160, VXRGBA{127, 0, 128, 255}}, {5, 5, VXRGBA{127, 0, 128, 255}}}}}},
    // Half of the tiles are off, counted in TurnOffTilesAlwaysSwitchTheSameTilesOff.
    {"TurnOffTiles", plain<VXTransitionTurnOffTiles>, false, Carrier::out, true, vxg(18, 12), -1, {}},
    // Eased: a quarter in, the strips have slid by an eighth of the
    // window; half-way they are all off the window; then B's slide back.
    {"SplitCols", plain<VXTransitionSplitCols>, true, Carrier::transition, true, vxg(3, 1), -1,
     {{kQuarter, {{80, 20, kRed}, {80, 300, kBlack}, {240, 20, kBlack}, {240, 300, kRed}}},
      {kHalf, {{80, 160, kBlack}, {240, 160, kBlack}, {400, 160, kBlack}}},
      {kThreeQuarters, {{80, 20, kBlue}, {80, 300, kBlack}, {240, 20, kBlack}, {240, 300, kBlue}}}}},
    {"SplitRows", plain<VXTransitionSplitRows>, true, Carrier::transition, true, vxg(1, 3), -1,
     {{kQuarter, {{30, 50, kRed}, {450, 50, kBlack}, {30, 160, kBlack}, {450, 160, kRed}}},
      {kHalf, {{240, 50, kBlack}, {240, 160, kBlack}, {240, 270, kBlack}}},
      {kThreeQuarters, {{30, 50, kBlue}, {450, 50, kBlack}, {30, 160, kBlack}, {450, 160, kBlue}}}}},
    // Half-way on 18 x 12 tiles: the corner tile the fade starts from has
    // gone (B shows below), the far one is still whole.
    {"FadeTR", plain<VXTransitionFadeTR>, false, Carrier::out, true, vxg(18, 12), -1,
     {{kHalf, {{5, 5, kBlue}, {475, 315, kRed}}}}},
    {"FadeBL", plain<VXTransitionFadeBL>, false, Carrier::out, true, vxg(18, 12), -1,
     {{kHalf, {{5, 5, kRed}, {475, 315, kBlue}}}}},
    {"FadeUp", plain<VXTransitionFadeUp>, false, Carrier::out, true, vxg(18, 12), -1,
     {{kHalf, {{240, 5, kBlue}, {240, 315, kRed}}}}},
    {"FadeDown", plain<VXTransitionFadeDown>, false, Carrier::out, true, vxg(18, 12), -1,
     {{kHalf, {{240, 5, kRed}, {240, 296, kBlue}}}}},
    // The page curls away from the top right, showing B below; backwards
    // B's page lies on top, uncurled as far.
    {"PageTurn", pageTurn<false>, false, Carrier::out, false, vxg(16, 12), -1,
     {{kHalf, {{30, 30, kRed}, {470, 310, kBlue}}}}},
    {"PageTurnBackwards", pageTurn<true>, true, Carrier::in, false, vxg(16, 12), -1,
     {{kHalf, {{30, 30, kBlue}, {470, 310, kRed}}}}},
    // Half-way the wipe has left half of A's snapshot.
    {"RadialCCW", plain<VXTransitionRadialCCW>, false, Carrier::none, false, {}, kSceneRadialTimer,
     {{kHalf, {{120, 160, kRed}, {120, 20, kRed}, {360, 160, kBlue}, {360, 300, kBlue}}}}},
    {"RadialCW", plain<VXTransitionRadialCW>, false, Carrier::none, false, {}, kSceneRadialTimer,
     {{kHalf, {{120, 160, kBlue}, {120, 20, kBlue}, {360, 160, kRed}, {360, 300, kRed}}}}},
};

VX_PRINT_CASE(EffectCase)

VXGridBase* activeGrid(VXNode* node) {
    VXGridBase* g = node ? node->grid() : nullptr;
    return g && g->active() ? g : nullptr;
}

// Under the director's default 3D projection, which the grids' mesh
// drawing shares.
class EffectTransitionTest : public TransitionFixture {
protected:
    void SetUp() override {
        TransitionFixture::SetUp();
        if (HasFatalFailure()) return;
        director->setProjection(VXProjection3D);
    }
    // A running, red.
    DirScene* startWithA() {
        DirScene* a = colourScene("A", &log, vxc3(255, 0, 0));
        director->runWithScene(a);
        frame();
        log.clear();
        return a;
    }
    // B, blue, with a layer that records touches.
    DirScene* sceneB() {
        DirScene* b = colourScene("B", &log, vxc3(0, 0, 255));
        RecLayer* layer = RecLayer::make("b", &touches);
        layer->setIsTouchEnabled(true);
        b->addChild(layer);
        return b;
    }
    // Frames of the transition until B runs (at most `limit`), running
    // `each` after every frame but the last; the number of frames.
    int runUntil(VXScene* b, int limit, const std::function<void(int)>& each) {
        int n = 0;
        while (director->runningScene() != b && n < limit) {
            frame();
            ++n;
            if (director->runningScene() != b && each) each(n);
        }
        return n;
    }
    // The colours at the centres of the 18 x 12 tiles of the window.
    std::vector<VXRGBA> tileCentres() {
        readBack();
        std::vector<VXRGBA> colours;
        for (int i = 0; i < 18; i++)
            for (int j = 0; j < 12; j++)
                colours.push_back(
                    vxPixelAt(static_cast<int>(480.0f / 18 * (i + 0.5f)), static_cast<int>(320.0f / 12 * (j + 0.5f))));
        return colours;
    }
};

class EffectTransitions : public EffectTransitionTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTransitions, ReachTheIncomingSceneWithTouchesOn) {
    const EffectCase& c = GetParam();
    DirScene* a = startWithA();
    DirScene* b = sceneB();
    FinishRecord record;
    VXRef<VXTransitionScene> t = c.make(1.0f, b, &record);
    ASSERT_NE(t.get(), nullptr);
    EXPECT_EQ(t->inSceneOnTop(), c.inOnTop);
    director->replaceScene(t);

    const int frames = runUntil(b, 30, [&](int n) {
        for (const Stage& s : c.stages) {
            if (s.frame != n) continue;
            readBack();
            for (const Probe& p : s.probes) {
                if (p.colour == kNone) continue;
                EXPECT_TRUE(vxRGBNear(p.x, p.y, p.colour, 3)) << "frame " << n << " at " << p.x << "," << p.y;
            }
        }
        EXPECT_FALSE(dispatcher()->dispatchEvents()) << n;
        if (n != kHalf) return;
        VXNode* carriers[] = {nullptr, a, b, t.get()};
        VXGridBase* g = activeGrid(carriers[static_cast<int>(c.carrier)]);
        if (c.carrier == Carrier::none) {
            for (VXNode* node : {static_cast<VXNode*>(a), static_cast<VXNode*>(b), static_cast<VXNode*>(t.get())})
                EXPECT_EQ(activeGrid(node), nullptr);
        } else {
            ASSERT_NE(g, nullptr) << "the carrier's grid";
            EXPECT_EQ(dynamic_cast<VXTiledGrid3D*>(g) != nullptr, c.tiled);
            EXPECT_EQ(g->gridSize().x, c.grid.x);
            EXPECT_EQ(g->gridSize().y, c.grid.y);
        }
        if (c.tag != -1) {
            VXNode* child = t->getChildByTag(c.tag);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->zOrder(), 2);
        }
    });
    // The switch, the first step at t = 0, sixteen steps; B takes over in
    // the frame of the last.
    EXPECT_EQ(frames, 18);
    ASSERT_EQ(director->runningScene(), b);
    EXPECT_TRUE(record.called);
    EXPECT_EQ(vxJoinLog(log), "B:onEnter A:onExit B:onEnterTransitionDidFinish A:cleanup");

    // No grid is left active; the tagged child has gone.
    for (VXNode* node : {static_cast<VXNode*>(a), static_cast<VXNode*>(b), static_cast<VXNode*>(t.get())})
        EXPECT_EQ(activeGrid(node), nullptr);
    if (c.tag != -1) {
        EXPECT_EQ(t->getChildByTag(c.tag), nullptr);
    }

    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlue, 1));
    frame();
    readBack();
    EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlue, 1));
    EXPECT_TRUE(b->visible());
    EXPECT_TRUE(dispatcher()->dispatchEvents());
    tap(100, 100);
    EXPECT_EQ(vxTouchEntries(touches), "b:began1 b:ended1");

    t = nullptr;
    log.clear();
    drain();
    EXPECT_EQ(vxJoinLog(log), "A:dealloc");
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectTransitions, ::testing::ValuesIn(kCases),
                         VXCaseName());

TEST_F(EffectTransitionTest, CrossFadeShowsSnapshotsFadingLinearly) {
    DirScene* a = startWithA();
    DirScene* b = sceneB();
    auto* fade = VXTransitionCrossFade::transitionWithDuration(1.0f, b);
    director->replaceScene(fade);
    frame();
    auto* layer = dynamic_cast<VXLayerColor*>(fade->getChildByTag(kSceneFade));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->opacity(), 0);
    ASSERT_NE(layer->children(), nullptr);
    ASSERT_EQ(layer->children()->count(), 2u);
    auto* inTexture = dynamic_cast<VXRenderTexture*>(layer->children()->objectAtIndex(0));
    auto* outTexture = dynamic_cast<VXRenderTexture*>(layer->children()->objectAtIndex(1));
    ASSERT_NE(inTexture, nullptr);
    ASSERT_NE(outTexture, nullptr);
    EXPECT_EQ(inTexture->sprite()->blendFunc().src, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(inTexture->sprite()->blendFunc().dst, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(outTexture->sprite()->blendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(outTexture->sprite()->blendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(outTexture->position().x, 240.0f);
    EXPECT_EQ(outTexture->position().y, 160.0f);

    // The scenes are frozen in their snapshots: A turned green now shows
    // nowhere.
    static_cast<VXLayerColor*>(a->children()->objectAtIndex(0))->setColor(vxc3(0, 255, 0));
    const uint8_t expected[] = {255, 239, 223, 207, 191};
    for (int k = 0; k < 5; k++) {
        frame();
        EXPECT_EQ(outTexture->sprite()->opacity(), expected[k]) << k;
    }
    readBack();
    EXPECT_FALSE(vxRGBNear(240, 160, kGreen, 60));
    EXPECT_TRUE(vxRGBNear(240, 160, VXRGBA{191, 0, 64, 255}, 3));
    frames(12);
    EXPECT_EQ(director->runningScene(), b);
}

TEST_F(EffectTransitionTest, RadialWipesTurnAboutTheCentreFromTwelveOClock) {
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        DirScene* a = startWithA();
        DirScene* b = sceneB();
        VXTransitionScene* t =
            clockwise ? static_cast<VXTransitionScene*>(VXTransitionRadialCW::transitionWithDuration(1.0f, b))
                      : VXTransitionRadialCCW::transitionWithDuration(1.0f, b);
        director->replaceScene(t);
        frame();
        // Only the snapshot stands for A now.
        EXPECT_FALSE(a->visible());
        EXPECT_TRUE(b->visible());
        auto* timer = dynamic_cast<VXProgressTimer*>(t->getChildByTag(kSceneRadialTimer));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->type(), clockwise ? VXProgressRadialCW : VXProgressRadialCCW);
        EXPECT_EQ(timer->percentage(), 100.0f);
        EXPECT_TRUE(timer->sprite()->flipY());
        readBack();
        EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kRed, 1));

        // A quarter in, a quarter of the snapshot has gone: the top right
        // (clockwise the top left) of the window.
        frames(5);
        EXPECT_EQ(timer->percentage(), 75.0f);
        readBack();
        EXPECT_TRUE(vxRGBNear(clockwise ? 100 : 380, 300, kBlue));
        EXPECT_TRUE(vxRGBNear(clockwise ? 380 : 100, 300, kRed));
        EXPECT_TRUE(vxRGBNear(clockwise ? 100 : 380, 20, kRed));
        frames(20);
        ASSERT_EQ(director->runningScene(), b);
        EXPECT_EQ(timer->parent(), nullptr);
        director->replaceScene(DirScene::scene("C", nullptr));
        frame();
        director->end();
        director->drawScene();
        director = DirOpenDirector::shared();
        attachView(director, CGSizeMake(480, 320));
        director->setProjection(VXProjection3D);
        log.clear();
        touches.clear();
    }
}

TEST_F(EffectTransitionTest, TurnOffTilesAlwaysSwitchTheSameTilesOff) {
    std::vector<VXRGBA> runs[2];
    VXScene* from = startWithA();
    for (int run = 0; run < 2; run++) {
        // Whatever the generator did before, the order is seed 0's.
        srand(static_cast<unsigned>(1000 + run));
        (void)rand();
        VXScene* to = run == 0 ? static_cast<VXScene*>(colourScene("B", &log, vxc3(0, 0, 255)))
                               : static_cast<VXScene*>(colourScene("A2", &log, vxc3(255, 0, 0)));
        director->replaceScene(VXTransitionTurnOffTiles::transitionWithDuration(1.0f, to));
        runUntil(to, 30, [&](int n) {
            if (n == kHalf) runs[run] = tileCentres();
        });
        ASSERT_EQ(director->runningScene(), to);
        from = to;
    }
    (void)from;
    ASSERT_EQ(runs[0].size(), 216u);
    int off = 0;
    for (size_t k = 0; k < 216; k++) {
        // Run 0 went from red to blue, run 1 from blue to red.
        const bool offFirst = vxColorNear(runs[0][k], kBlue, 3);
        const bool offSecond = vxColorNear(runs[1][k], kRed, 3);
        EXPECT_EQ(offFirst, offSecond) << "tile " << k;
        EXPECT_TRUE(offFirst || vxColorNear(runs[0][k], kRed, 3)) << "tile " << k;
        off += offFirst ? 1 : 0;
    }
    EXPECT_EQ(off, 108);
}

TEST_F(EffectTransitionTest, BackwardPageTurnStartsFoldedWithFiniteVertices) {
    DirScene* a = startWithA();
    DirScene* b = sceneB();
    auto* t = VXTransitionPageTurn::transitionWithDuration(1.0f, b, true);
    EXPECT_TRUE(t->back());
    director->replaceScene(t);
    frame();
    EXPECT_FALSE(b->visible()) << "hidden until its page starts";
    frame();  // the first step: the reversed page turn at t = 1
    EXPECT_TRUE(b->visible());
    auto* g = dynamic_cast<VXGrid3D*>(activeGrid(b));
    ASSERT_NE(g, nullptr);
    for (size_t k = 0; k < g->vertexCount(); k++) {
        const vxVertex3F v = g->vertices()[k];
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << k;
        EXPECT_EQ(v.x, 0.0f) << k;
    }
    // Folded onto the left edge, B's page hides nothing of A yet.
    readBack();
    EXPECT_TRUE(vxRGBNear(240, 160, kRed));
    EXPECT_TRUE(vxRGBNear(470, 20, kRed));
    EXPECT_EQ(activeGrid(a), nullptr);
}

TEST_F(EffectTransitionTest, APortraitPageTurnsOnTwelveByTwelveColumnsBySixteenRows) {
    view = attachView(director, CGSizeMake(320, 480));
    ASSERT_NE(view, nullptr);
    director->setProjection(VXProjection3D);
    startWithA();
    DirScene* b = sceneB();
    director->replaceScene(VXTransitionPageTurn::transitionWithDuration(1.0f, b, false));
    frames(2);
    VXGridBase* g = activeGrid(
        director->runningScene() ? static_cast<VXTransitionScene*>(director->runningScene())->outScene() : nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->gridSize().x, 12);
    EXPECT_EQ(g->gridSize().y, 16);
}

// A fade whose effect can't be made, as a subclass might.
class NoEffectFade : public VXTransitionFadeTR {
public:
    VXActionInterval* actionWithSize(vxGridSize) override { return nullptr; }
};

TEST_F(EffectTransitionTest, ATransitionWithoutItsSnapshotOrEffectFinishesAtOnce) {
    struct Case {
        const char* name;
        std::function<VXTransitionScene*(VXScene*)> make;
        bool smallTextures;  // render textures of the window refused
        bool withoutOutgoing;
    };
    const Case cases[] = {
        {"CrossFade", [](VXScene* s) { return VXTransitionCrossFade::transitionWithDuration(1.0f, s); }, true, false},
        {"RadialCCW", [](VXScene* s) { return VXTransitionRadialCCW::transitionWithDuration(1.0f, s); }, true, false},
        {"RadialCW", [](VXScene* s) { return VXTransitionRadialCW::transitionWithDuration(1.0f, s); }, true, false},
        {"no effect",
         [](VXScene* s) {
             return vxNewAutoreleased<NoEffectFade>([&](NoEffectFade* t) { return t->initWithDuration(1.0f, s); });
         },
         false, false},
        {"TurnOffTiles without an outgoing scene",
         [](VXScene* s) { return VXTransitionTurnOffTiles::transitionWithDuration(1.0f, s); }, false, true},
        {"PageTurn without an outgoing scene",
         [](VXScene* s) { return VXTransitionPageTurn::transitionWithDuration(1.0f, s, false); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.smallTextures) {
            VXConfiguration::setInjectedMaxTextureSize(256);
            VXConfiguration::resetSharedConfigurationForTesting();
            VXConfiguration::sharedConfiguration();
        }
        if (!c.withoutOutgoing) startWithA();
        DirScene* b = sceneB();
        VXTransitionScene* t = c.make(b);
        ASSERT_NE(t, nullptr);
        {
            VXLogCapture quiet;
            if (c.withoutOutgoing) {
                director->runWithScene(t);
            } else {
                director->replaceScene(t);
            }
            // The transition enters and finishes; B runs from the next frame.
            EXPECT_EQ(runUntil(b, 10, nullptr), 2);
        }
        ASSERT_EQ(director->runningScene(), b);
        EXPECT_TRUE(b->visible());
        EXPECT_TRUE(dispatcher()->dispatchEvents());
        tap(100, 100);
        EXPECT_EQ(vxTouchEntries(touches), "b:began1 b:ended1");
        readBack();
        EXPECT_TRUE(vxRegionIs(0, 0, 480, 320, kBlue, 1));

        VXConfiguration::setInjectedMaxTextureSize(0);
        VXConfiguration::resetSharedConfigurationForTesting();
        director->end();
        director->drawScene();
        director = DirOpenDirector::shared();
        view = attachView(director, CGSizeMake(480, 320));
        director->setProjection(VXProjection3D);
        log.clear();
        touches.clear();
    }
}

}  // namespace
