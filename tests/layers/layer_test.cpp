// Layers without drawing: touch registration from entering to leaving, the
// accelerometer's delegate slot, the colour layer's corners and colours, the
// gradient's corner colours and the multiplex layer's switching.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VXScene.h"
#include "layerFixture.h"
#include "testCasesFixture.h"
#include "GL/vxGL.h"

namespace {

using Layers = LayerFixture;

// Gives null for an object that has no handler, so the tests below use it as the check for "is
// registered".
VXTouchHandler* handlerOf(VXObject* o) { return VXTouchDispatcher::sharedDispatcher()->findHandler(o); }

// Registration needs both the flag and a running layer. The test changes one at a time: flag
// without running, running with the flag, flag off and on while running, then leaving and entering
// again.
TEST_F(Layers, TouchesRegisterWhileRunning) {
    VXLayerLog log;
    RecLayer* layer = RecLayer::make("l", &log);
    EXPECT_FALSE(layer->isTouchEnabled());
    layer->setIsTouchEnabled(true);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_EQ(handlerOf(layer), nullptr);  // not running: nothing yet

    layer->onEnter();
    VXTouchHandler* h = handlerOf(layer);
    ASSERT_NE(dynamic_cast<VXStandardTouchHandler*>(h), nullptr);
    EXPECT_EQ(h->priority(), 0);
    // The handler's mask is built from what the delegate implements, so the bits for moved and
    // cancelled must be absent here.
    EXPECT_EQ(h->enabledSelectors(), VXTouchSelectorBeganBit | VXTouchSelectorEndedBit);
    layer->setIsTouchEnabled(true);  // the current value: no second registration
    // Setting the flag to the value it already has must not reach the dispatcher: a second handler
    // for the same layer would deliver each touch twice.
    EXPECT_EQ(dispatcher()->standardHandlers()->count(), 1u);

    layer->setIsTouchEnabled(false);  // running: removed at once
    EXPECT_EQ(handlerOf(layer), nullptr);
    layer->setIsTouchEnabled(true);  // and back at once
    EXPECT_NE(handlerOf(layer), nullptr);

    layer->onExit();
    EXPECT_EQ(handlerOf(layer), nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());  // the flag is no registration
    // The flag outlived the exit, so entering again registers the layer without another call to
    // setIsTouchEnabled.
    layer->onEnter();
    EXPECT_NE(handlerOf(layer), nullptr);
    layer->onExit();
}

TEST_F(Layers, DisabledLayerRegistersNothing) {
    VXLayerLog log;
    RecLayer* layer = RecLayer::make("l", &log);
    layer->onEnter();
    EXPECT_EQ(handlerOf(layer), nullptr);
    layer->onExit();
    EXPECT_EQ(vxJoinLayerLog(log), "l:onEnter l:onExit");
}

// Drives the whole path: mouse actions become touches in the tracker, the lambda hands them to the
// dispatcher by phase, and the dispatcher calls the layer. The layer is entered through its scene,
// which shows that a parent's onEnter is enough to register a child.
TEST_F(Layers, RunningLayerHearsTheDispatcher) {
    VXLayerLog log;
    VXScene* scene = VXScene::node();
    RecLayer* layer = RecLayer::make("l", &log);
    layer->setIsTouchEnabled(true);
    scene->addChild(layer);
    scene->onEnter();
    VXTouchSet touches;
    vxp::TouchTracker tracker;
    tracker.setHandler([&](vxp::TouchPhase phase, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent& e) {
        VXTouchSet s(t);
        if (phase == vxp::TouchPhase::Began) dispatcher()->touchesBegan(s, &e);
        // Moves are forwarded although the layer has no method for them. Their absence from the
        // log then shows that the dispatcher filtered them, not that they were never sent.
        if (phase == vxp::TouchPhase::Moved) dispatcher()->touchesMoved(s, &e);
        if (phase == vxp::TouchPhase::Ended) dispatcher()->touchesEnded(s, &e);
    });
    const vxp::Size view{480, 320};
    tracker.handleMouse(vxp::MouseAction::Press, vxp::Point{10, 20}, view, view);
    tracker.handleMouse(vxp::MouseAction::Move, vxp::Point{30, 20}, view, view);
    tracker.handleMouse(vxp::MouseAction::Release, vxp::Point{30, 20}, view, view);
    // The layer implements began and ended only.
    EXPECT_EQ(vxJoinLayerLog(log), "l:onEnter l:began1 l:ended1");
    scene->onExit();
    EXPECT_EQ(handlerOf(layer), nullptr);
}

// A layer that registers as a one-touch delegate but keeps the base began.
class OneTouchLayer : public VXLayer {
public:
    // Replaces the standard registration, so the handler made on entering is a targeted one with
    // priority -5. The class leaves vxTouchBegan to the base, whose version asserts.
    void registerWithTouchDispatcher() override {
        VXTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, -5, true);
    }
};

TEST_F(Layers, OneTouchLayerWithoutBeganFailsOnTheFirstTouch) {
    // Made with new instead of a factory, so the test holds the reference itself and gives it back
    // with release at the end, after onExit has taken the layer off the dispatcher.
    auto* layer = new OneTouchLayer;
    layer->init();
    layer->setIsTouchEnabled(true);
    layer->onEnter();
    VXTouchHandler* h = handlerOf(layer);
    ASSERT_NE(dynamic_cast<VXTargetedTouchHandler*>(h), nullptr);
    EXPECT_EQ(h->priority(), -5);
    vxp::TouchTracker tracker;
    vxp::TouchPtr touch;
    vxp::TouchEvent event;
    // The press is only recorded here, with touch and event copied out of the callback. Delivery
    // waits until the EXPECT_VXASSERT line, so that the assertion is raised inside the macro that
    // expects it.
    tracker.setHandler([&](vxp::TouchPhase, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent& ev) {
        touch = t.front();
        event = ev;
    });
    tracker.handleMouse(vxp::MouseAction::Press, vxp::Point{0, 0}, vxp::Size{480, 320}, vxp::Size{480, 320});
    EXPECT_VXASSERT(dispatcher()->touchesBegan(VXTouchSet({touch}), &event), "Layer#vxTouchBegan override me");
    layer->onExit();
    layer->release();
}

// Touches register in onEnter, but the accelerometer is taken one step later, in
// onEnterTransitionDidFinish. Once the layer is fully in, the setter takes and frees the slot
// directly.
TEST_F(Layers, AccelerometerFromTransitionEndToExit) {
    VXLayerLog log;
    vxp::Accelerometer& acc = vxp::Accelerometer::shared();
    RecLayer* layer = RecLayer::make("l", &log);
    layer->setIsAccelerometerEnabled(true);
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(acc.hasDelegate());  // not running
    layer->onEnter();
    EXPECT_FALSE(acc.hasDelegate());  // not before the transition finished
    layer->onEnterTransitionDidFinish();
    EXPECT_EQ(acc.delegateOwner(), layer);
    vxp::Acceleration a;
    a.x = 0.5;
    acc.deliverAcceleration(a);
    EXPECT_EQ(vxJoinLayerLog(log), "l:onEnter l:accel");
    // 0.5 has an exact binary form, so the value can be compared for equality after its trip
    // through the delegate.
    EXPECT_EQ(layer->lastAcceleration.x, 0.5);

    layer->setIsAccelerometerEnabled(false);  // running: let go at once
    EXPECT_FALSE(acc.hasDelegate());
    layer->setIsAccelerometerEnabled(true);  // and taken at once
    EXPECT_EQ(acc.delegateOwner(), layer);

    layer->onExit();
    EXPECT_FALSE(acc.hasDelegate());
}

// The slot has one owner and taking it replaces the previous one without notice. Leaving clears it
// without asking who owns it: a's exit takes the accelerometer from b, though b is still running.
TEST_F(Layers, AccelerometerSlotIsOnePerApplication) {
    VXLayerLog log;
    vxp::Accelerometer& acc = vxp::Accelerometer::shared();
    RecLayer* a = RecLayer::make("a", &log);
    RecLayer* b = RecLayer::make("b", &log);
    for (RecLayer* l : {a, b}) {
        l->setIsAccelerometerEnabled(true);
        l->onEnter();
        l->onEnterTransitionDidFinish();
    }
    EXPECT_EQ(acc.delegateOwner(), b);  // the last to take it
    a->onExit();  // clears it for everyone, b included
    EXPECT_FALSE(acc.hasDelegate());
    b->onExit();
}

TEST_F(Layers, DestroyedLayerGivesUpTheAccelerometer) {
    vxp::Accelerometer& acc = vxp::Accelerometer::shared();
    {
        // The inner pool holds the layer's last reference, so closing the block destroys the layer
        // while it is still the delegate. Its destruction has to empty the slot, or the delivery
        // below would call into freed memory.
        VXAutoreleasePool inner;
        RecLayer* l = RecLayer::make("l", nullptr);
        l->setIsAccelerometerEnabled(true);
        l->onEnter();
        l->onEnterTransitionDidFinish();
        EXPECT_EQ(acc.delegateOwner(), l);
    }  // gone without leaving the running scene
    EXPECT_FALSE(acc.hasDelegate());
    acc.deliverAcceleration(vxp::Acceleration{});  // reaches nobody
}

TEST_F(Layers, LayerAndSceneGeometry) {
    VXLayer* layer = VXLayer::node();
    VXScene* scene = VXScene::node();
    // Both pointers are cast to VXNode* because a braced list in a range-for needs a single
    // element type.
    for (VXNode* n : {static_cast<VXNode*>(layer), static_cast<VXNode*>(scene)}) {
        // With a non-relative anchor, the position places the node's origin and not its middle,
        // even though the anchor point is 0.5, 0.5.
        EXPECT_FALSE(n->isRelativeAnchorPoint());
        EXPECT_EQ(n->anchorPoint().x, 0.5f);
        EXPECT_EQ(n->anchorPoint().y, 0.5f);
        EXPECT_EQ(n->position().x, 0.0f);
        EXPECT_EQ(n->position().y, 0.0f);
    }
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
}

// ---------------------------------------------------------------------------
// Colour layer

TEST_F(Layers, ColourLayerCornersFollowTheContentSize) {
    // Sizes are given in points and the vertices are in pixels, so at scale 2 each expected number
    // is doubled: 100 by 50 points gives corners up to 200, 100. The anchor in pixels is half of
    // that, 100, 50.
    VXScaleGuard scale(2.0f);
    VXLayerColor* l = VXLayerColor::layerWithColor(vxc4(10, 20, 30, 40), 100, 50);
    ASSERT_NE(l, nullptr);
    // The pointer is fetched once and read again after each resize below, so the layer has to
    // rewrite its vertices in place.
    const vxVertex2F* v = l->squareVertices();
    const float expected[4][2] = {{0, 0}, {200, 0}, {0, 100}, {200, 100}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].x, expected[k][0]) << k;
        EXPECT_EQ(v[k].y, expected[k][1]) << k;
    }
    EXPECT_EQ(l->contentSize().width, 100.0f);
    EXPECT_EQ(l->contentSizeInPixels().width, 200.0f);
    EXPECT_EQ(l->anchorPointInPixels().x, 100.0f);
    EXPECT_EQ(l->anchorPointInPixels().y, 50.0f);

    // Changing one side keeps the other: width 10 gives x = 20 while y stays 100, then height 7
    // gives y = 14 while x stays 20.
    l->changeWidth(10);
    EXPECT_EQ(v[1].x, 20.0f);
    EXPECT_EQ(v[3].y, 100.0f);
    l->changeHeight(7);
    EXPECT_EQ(v[2].y, 14.0f);
    EXPECT_EQ(v[3].x, 20.0f);
    l->changeWidth(1, 2);
    EXPECT_EQ(l->contentSize().width, 1.0f);
    EXPECT_EQ(l->contentSize().height, 2.0f);
    EXPECT_EQ(v[3].x, 2.0f);
    EXPECT_EQ(v[3].y, 4.0f);
}

// The colour bytes stay as given beside their alpha. Premultiplied, 200 at alpha 128 would be
// stored as about 100, and color() could not return the original value exactly.
TEST_F(Layers, ColourLayerColoursAreNotPremultiplied) {
    VXLayerColor* l = VXLayerColor::layerWithColor(vxc4(200, 100, 50, 128), 10, 10);
    EXPECT_TRUE(l->color() == vxc3(200, 100, 50));
    EXPECT_EQ(l->opacity(), 128);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(l->squareColors()[k] == vxc4(200, 100, 50, 128)) << k;
    l->setColor(vxc3(1, 2, 3));
    l->setOpacity(4);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(l->squareColors()[k] == vxc4(1, 2, 3, 4)) << k;
    vxBlendFunc def = l->blendFunc();
    EXPECT_EQ(def.src, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(def.dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    l->setBlendFunc(vxBlendFunc{GL_ONE, GL_ONE});
    EXPECT_EQ(l->blendFunc().dst, static_cast<uint32_t>(GL_ONE));
    EXPECT_TRUE(l->squareColors()[0] == vxc4(1, 2, 3, 4));  // nothing else changes

    // Through the interfaces that actions and transitions use.
    VXObject* o = l;
    VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(o);
    ASSERT_NE(rgba, nullptr);
    rgba->setOpacity(9);
    EXPECT_EQ(l->squareColors()[3].a, 9);
    EXPECT_FALSE(rgba->doesOpacityModifyRGB());
    // The request is accepted but has no effect: opacity stays out of the RGB bytes, so the getter
    // still answers false.
    rgba->setOpacityModifyRGB(true);
    EXPECT_FALSE(rgba->doesOpacityModifyRGB());
    EXPECT_NE(dynamic_cast<VXBlendProtocol*>(o), nullptr);
    EXPECT_EQ(dynamic_cast<VXRGBAProtocol*>(static_cast<VXObject*>(VXLayer::node())), nullptr);
}

// ---------------------------------------------------------------------------
// Gradient layer

struct GradientCase {
    const char* name;
    vxColor4B start, end;
    // Points from the start colour towards the end colour, with y up: {0, -1} puts the start at
    // the top. Only the direction counts, not the length.
    CGPoint vector;
    bool compressed;
    // The layer's own opacity, which is multiplied with the alpha of both colours: start alpha 255
    // at opacity 128 gives a corner alpha of 127.
    uint8_t opacity;
    vxColor4B corners[4];  // (0, 0), (w, 0), (0, h), (w, h)
};
VX_PRINT_CASE(GradientCase)

class Gradient : public LayerFixture, public ::testing::WithParamInterface<GradientCase> {};

// Text makes a failed comparison show all four channels at once. to_string promotes each byte to
// int, so it prints as a number and not as a character.
std::string str(vxColor4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Compression and opacity are set after construction, so the corners read at the end also depend
// on each setter recomputing them.
TEST_P(Gradient, CornerColours) {
    const GradientCase& c = GetParam();
    VXLayerGradient* g = VXLayerGradient::layerWithColor(c.start, c.end, c.vector);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->opacity(), 255);  // the layer's own opacity starts opaque
    g->setCompressedInterpolation(c.compressed);
    g->setOpacity(c.opacity);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(str(g->squareColors()[k]), str(c.corners[k])) << "corner " << k;
}

const vxColor4B kRed = {255, 0, 0, 255};
const vxColor4B kBlue = {0, 0, 255, 255};
const vxColor4B kWhite = {255, 255, 255, 255};
const vxColor4B kClearBlack = {0, 0, 0, 0};
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Compressed, the pure colours reach the corners, less one for rounding down: 254, and 127 halfway
// on the diagonal. Uncompressed, a unit vector falls short of the corner distance of √2: the
// shares are (√2 - 1) / 2√2 = 0.146 and (√2 + 1) / 2√2 = 0.854, and 255 times these gives 37 and
// 217. A vector that has no usable direction (zero, NaN or infinite) gives the start colour
// unchanged, hence 255 there and not 254.
INSTANTIATE_TEST_SUITE_P(
    Layers, Gradient,
    ::testing::Values(
        GradientCase{"DownCompressed",
                     kRed,
                     kBlue,
                     {0, -1},
                     true,
                     255,
                     {{0, 0, 254, 255}, {0, 0, 254, 255}, {254, 0, 0, 255}, {254, 0, 0, 255}}},
        GradientCase{"DownUncompressed",
                     kRed,
                     kBlue,
                     {0, -1},
                     false,
                     255,
                     {{37, 0, 217, 255}, {37, 0, 217, 255}, {217, 0, 37, 255}, {217, 0, 37, 255}}},
        GradientCase{"LongVectorIsTheSameDirection",
                     kRed,
                     kBlue,
                     {0, -7.5f},
                     true,
                     255,
                     {{0, 0, 254, 255}, {0, 0, 254, 255}, {254, 0, 0, 255}, {254, 0, 0, 255}}},
        GradientCase{"Diagonal",
                     kRed,
                     kBlue,
                     {1, 1},
                     true,
                     255,
                     {{254, 0, 0, 255}, {127, 0, 127, 255}, {127, 0, 127, 255}, {0, 0, 254, 255}}},
        GradientCase{"NoVectorIsFlat",
                     kRed,
                     kBlue,
                     {0, 0},
                     true,
                     100,
                     {{255, 0, 0, 100}, {255, 0, 0, 100}, {255, 0, 0, 100}, {255, 0, 0, 100}}},
        GradientCase{"NotANumberIsFlat",
                     kRed,
                     kBlue,
                     {kNaN, 1},
                     true,
                     255,
                     {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}},
        GradientCase{"InfiniteIsFlat",
                     kRed,
                     kBlue,
                     {kInf, 0},
                     false,
                     255,
                     {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}},
        GradientCase{"OpacityScalesBothEnds",
                     kWhite,
                     kClearBlack,
                     {0, -1},
                     true,
                     128,
                     {{0, 0, 0, 0}, {0, 0, 0, 0}, {254, 254, 254, 127}, {254, 254, 254, 127}}}),
    VXCaseName());

// With the default downward vector, corner 0 at the bottom shows the end colour and corner 3 at
// the top shows the start colour. Each setter is therefore checked at the corner it affects.
TEST_F(Layers, GradientSettersRecolour) {
    VXLayerGradient* g = VXLayerGradient::layerWithColor(kRed, kBlue);
    EXPECT_EQ(g->vector().x, 0.0f);
    EXPECT_EQ(g->vector().y, -1.0f);
    EXPECT_TRUE(g->compressedInterpolation());
    EXPECT_TRUE(g->startColor() == vxc3(255, 0, 0));
    EXPECT_TRUE(g->endColor() == vxc3(0, 0, 255));
    EXPECT_EQ(g->startOpacity(), 255);
    EXPECT_EQ(g->endOpacity(), 255);

    g->setEndColor(vxc3(0, 255, 0));
    EXPECT_EQ(str(g->squareColors()[0]), "(0,254,0,255)");
    g->setStartColor(vxc3(0, 0, 255));
    EXPECT_EQ(str(g->squareColors()[3]), "(0,0,254,255)");
    g->setEndOpacity(0);
    EXPECT_EQ(g->squareColors()[0].a, 0);
    g->setStartOpacity(0);
    EXPECT_EQ(g->squareColors()[3].a, 0);
    g->setVector(CGPointMake(0, 1));  // now the start is at the bottom
    EXPECT_EQ(str(g->squareColors()[0]), "(0,0,254,0)");
    // Alpha returns to 255 although both end opacities are still 0: the flat fill takes its alpha
    // from the layer opacity alone.
    g->setVector(CGPointZero);
    EXPECT_EQ(str(g->squareColors()[0]), "(0,0,255,255)");  // flat start colour at the layer opacity
}

// ---------------------------------------------------------------------------
// Multiplex layer

class Multiplex : public LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        a = RecLayer::make("a", &log);
        b = RecLayer::make("b", &log);
        c = RecLayer::make("c", &log);
        m = VXLayerMultiplex::layerWithLayers({a, b, c, nullptr});
        ASSERT_NE(m, nullptr);
        m->retain();  // kept across drains of the test's pool
        // The multiplex is entered by hand so that it counts as running; its switches then send
        // onEnter and onExit to the layers.
        m->onEnter();
        // Drops the entry from a's own onEnter, so each test sees just the calls it causes.
        log.clear();
    }
    void TearDown() override {
        // The ASSERT in SetUp can stop with m null, and TearDown still runs after that. Leaving
        // comes before the release that matches SetUp's retain.
        if (m) {
            m->onExit();
            m->release();
        }
        LayerFixture::TearDown();
    }
    // Null unless there is exactly one child, so a switch that left the old layer in beside the
    // new one fails as well. The child list itself may be null when nothing was ever added.
    VXNode* shown() const {
        return m->children() && m->children()->count() == 1 ? static_cast<VXNode*>(m->children()->objectAtIndex(0))
                                                              : nullptr;
    }
    // The layers write here through the pointer passed to make. As a member it is still alive
    // while TearDown makes them leave.
    VXLayerLog log;
    // Borrowed pointers: the references belong to the pool and to the multiplex, so one may dangle
    // after a drain and a release.
    RecLayer *a = nullptr, *b = nullptr, *c = nullptr;
    VXLayerMultiplex* m = nullptr;
};

TEST_F(Multiplex, ShowsTheFirstLayer) {
    EXPECT_EQ(m->layerCount(), 3u);
    EXPECT_EQ(m->enabledLayer(), 0u);
    EXPECT_EQ(shown(), a);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->retainCount(), 2u);  // the pool's and the list's
}

TEST_F(Multiplex, ListEndsAtTheFirstNull) {
    VXLayerMultiplex* two = VXLayerMultiplex::layerWithLayers({RecLayer::make("x", nullptr), nullptr, a});
    EXPECT_EQ(two->layerCount(), 1u);
}

TEST_F(Multiplex, AFailedInitialisationLeavesNoHalfMadeMultiplexHoldingTheLayers) {
    // a already shows in m, so a second multiplex fails to make it its child
    // after its list took a and b.
    const uint32_t before = b->retainCount();
    EXPECT_VXASSERT(VXLayerMultiplex::layerWithLayers({a, b}), "child already added. It can't be added again");
    EXPECT_EQ(b->retainCount(), before);  // the multiplex went, and its list with it
    EXPECT_EQ(shown(), a);
}

// The old layer leaves and is cleaned up before the new one enters. Switching to the shown index
// is no shortcut; it runs the same full cycle.
TEST_F(Multiplex, SwitchRemovesWithCleanup) {
    m->switchTo(2);
    EXPECT_EQ(m->enabledLayer(), 2u);
    EXPECT_EQ(shown(), c);
    EXPECT_EQ(vxJoinLayerLog(log), "a:onExit a:cleanup c:onEnter");
    log.clear();
    m->switchTo(2);  // the shown index: out and in again
    EXPECT_EQ(shown(), c);
    EXPECT_EQ(vxJoinLayerLog(log), "c:onExit c:cleanup c:onEnter");
    m->switchTo(0);
    EXPECT_EQ(shown(), a);
}

TEST_F(Multiplex, BadIndexAssertsAndChangesNothing) {
    // 3 is the layer count, the first index out of range. The empty log below shows that the index
    // is checked before the shown layer is taken out.
    EXPECT_VXASSERT(m->switchTo(3), "Invalid index in MultiplexLayer switchTo message");
    EXPECT_VXASSERT(m->switchToAndReleaseMe(3), "Invalid index in MultiplexLayer switchTo message");
    EXPECT_EQ(shown(), a);
    EXPECT_TRUE(log.empty());
}

TEST_F(Multiplex, ReleasedLayerCannotBeShownAgain) {
    int before = RecLayer::live;
    // Without this the pool would keep a alive and the live count could not fall. The multiplex
    // survives the drain through the retain in SetUp. After the switch, a must not be
    // dereferenced.
    drain();  // the pool's references go; the list holds b and c, the child list a
    m->switchToAndReleaseMe(1);
    EXPECT_EQ(RecLayer::live, before - 1);  // a released
    // The released entry stays as an empty place, so b and c keep indexes 1 and 2.
    EXPECT_EQ(m->layerCount(), 3u);         // the list keeps its length
    EXPECT_EQ(m->layerAtIndex(0), nullptr);
    EXPECT_EQ(shown(), b);
    EXPECT_EQ(vxJoinLayerLog(log), "a:onExit a:cleanup b:onEnter");
    log.clear();
    // Switching back to the released index is refused (and shows nothing
    // broken); so is releasing the shown layer while switching to itself.
    EXPECT_VXASSERT(m->switchTo(0), "Invalid index in MultiplexLayer switchTo message");
    EXPECT_VXASSERT(m->switchToAndReleaseMe(0), "Invalid index in MultiplexLayer switchTo message");
    // Index 1 is valid, but it is the shown layer: it would be released and then have to be shown
    // again.
    EXPECT_VXASSERT(m->switchToAndReleaseMe(1), "Invalid index in MultiplexLayer switchTo message");
    EXPECT_EQ(shown(), b);
    EXPECT_TRUE(log.empty());
    // The refused calls left the multiplex usable, and a layer that was not released can still be
    // shown.
    m->switchTo(2);
    EXPECT_EQ(shown(), c);
}

TEST_F(Layers, EmptyMultiplexShowsNothing) {
    VXLayerMultiplex* m = VXLayerMultiplex::layerWithLayers({nullptr});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->layerCount(), 0u);
    // Not even an empty child list is made, and with a count of 0 index 0 is already out of range.
    EXPECT_EQ(m->children(), nullptr);
    EXPECT_VXASSERT(m->switchTo(0), "Invalid index in MultiplexLayer switchTo message");
}

TEST_F(Layers, MultiplexReleasesItsLayers) {
    int before = RecLayer::live;
    {
        VXAutoreleasePool inner;
        // The result is left to the inner pool, which drops the multiplex and both layers when the
        // block ends. The live count returns to its start only if the list also gave up its
        // references.
        VXLayerMultiplex::layerWithLayers({RecLayer::make("x", nullptr), RecLayer::make("y", nullptr)});
    }
    EXPECT_EQ(RecLayer::live, before);
}

}  // namespace
