// Layers under a real director and OpenGL ES view: window-sized layers and
// scenes, a touch injected at the view reaching a running layer through the
// dispatcher the director installed (and a one-touch handler in front of it
// swallowing what it claims), the dispatcher emptied when the director
// ends, and a colour layer drawn by the director's own frame.
#include <gtest/gtest.h>

#include "vxWindow.h"
#include "directorFixture.h"
#include "layerFixture.h"

namespace {

class LayerView : public DirectorViewFixture {
protected:
    void TearDown() override {
        DirectorViewFixture::TearDown();
        EXPECT_EQ(RecLayer::live, 0) << "a layer leaked";
    }
};

TEST_F(LayerView, LayersAndScenesCoverTheWindow) {
    VXLayer* layer = VXLayer::node();
    VXScene* scene = VXScene::node();
    for (VXNode* n : {static_cast<VXNode*>(layer), static_cast<VXNode*>(scene)}) {
        EXPECT_EQ(n->contentSize().width, 480.0f);
        EXPECT_EQ(n->contentSize().height, 320.0f);
        EXPECT_EQ(n->anchorPointInPixels().x, 240.0f);
        EXPECT_EQ(n->anchorPointInPixels().y, 160.0f);
        EXPECT_FALSE(n->isRelativeAnchorPoint());
        // Position (0, 0) puts the bottom-left corner at the window's.
        CGRect box = n->boundingBox();
        EXPECT_EQ(box.origin.x, 0.0f);
        EXPECT_EQ(box.origin.y, 0.0f);
    }
    VXLayerColor* colour = VXLayerColor::layerWithColor(vxc4(1, 2, 3, 4));
    EXPECT_EQ(colour->contentSize().width, 480.0f);
    EXPECT_EQ(colour->squareVertices()[3].y, 320.0f);
    VXLayerGradient* gradient = VXLayerGradient::layerWithColor(vxc4(1, 2, 3, 4), vxc4(5, 6, 7, 8));
    EXPECT_EQ(gradient->contentSize().height, 320.0f);
}

TEST_F(LayerView, TouchAtTheViewReachesTheRunningLayer) {
    VXTouchDispatcher* dispatcher = VXTouchDispatcher::sharedDispatcher();
    EXPECT_EQ(view->touchDelegate(), static_cast<EAGLTouchDelegate*>(dispatcher));
    EXPECT_TRUE(dispatcher->dispatchEvents());

    VXLayerLog log;
    VXScene* scene = VXScene::node();
    RecLayer* layer = RecLayer::make("layer", &log);
    layer->setIsTouchEnabled(true);
    scene->addChild(layer);
    director->runWithScene(scene);
    director->drawScene();  // the scene starts running in the frame
    ASSERT_TRUE(layer->isRunning());
    ASSERT_NE(dispatcher->findHandler(layer), nullptr);
    log.clear();

    mouse(vxp::MouseAction::Press, 40, 20);
    ASSERT_EQ(layer->lastTouches.count(), 1u);
    VXTouch* touch = layer->lastTouches.anyObject();
    EXPECT_EQ(touch->locationInView().x, 40.0f);
    EXPECT_EQ(touch->locationInView().y, 20.0f);
    // The view's y runs down, the engine's up.
    CGPoint inLayer = layer->convertTouchToNodeSpace(touch);
    EXPECT_EQ(inLayer.x, 40.0f);
    EXPECT_EQ(inLayer.y, 300.0f);
    mouse(vxp::MouseAction::Move, 50, 25);  // the layer implements no moved
    mouse(vxp::MouseAction::Release, 50, 25);
    EXPECT_EQ(vxJoinLayerLog(log), "layer:began1 layer:ended1");

    // Switched off (as transitions do), nothing arrives.
    dispatcher->setDispatchEvents(false);
    mouse(vxp::MouseAction::Press, 40, 20);
    mouse(vxp::MouseAction::Release, 40, 20);
    dispatcher->setDispatchEvents(true);
    EXPECT_EQ(vxJoinLayerLog(log), "layer:began1 layer:ended1");

    // Ending the director empties the dispatcher.
    director->end();
    director->drawScene();
    EXPECT_EQ(dispatcher->standardHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher->targetedHandlers()->count(), 0u);
}

// A one-touch layer in front: claims and swallows touches in its left half.
class FrontLayer : public RecLayer {
public:
    static FrontLayer* make(VXLayerLog* log) {
        auto* l = new FrontLayer;
        l->init();
        l->name = "front";
        l->log = log;
        l->autorelease();
        return l;
    }
    void registerWithTouchDispatcher() override {
        VXTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, -128, true);
    }
    VXTouchSelectorMask targetedTouchSelectors() override { return VXTouchSelectorEndedBit; }
    bool vxTouchBegan(VXTouch* touch, const VXTouchEvent*) override {
        CGPoint p = convertTouchToNodeSpace(touch);
        bool mine = p.x < 240.0f;
        add(mine ? "claim" : "pass");
        return mine;
    }
    void vxTouchEnded(VXTouch*, const VXTouchEvent*) override { add("tap"); }
};

TEST_F(LayerView, OneTouchHandlerInFrontSwallowsWhatItClaims) {
    VXLayerLog log;
    VXScene* scene = VXScene::node();
    RecLayer* back = RecLayer::make("back", &log);
    FrontLayer* front = FrontLayer::make(&log);
    back->setIsTouchEnabled(true);
    front->setIsTouchEnabled(true);
    scene->addChild(back);
    scene->addChild(front, 1);
    director->runWithScene(scene);
    director->drawScene();
    log.clear();

    mouse(vxp::MouseAction::Press, 100, 100);
    mouse(vxp::MouseAction::Release, 100, 100);
    mouse(vxp::MouseAction::Press, 400, 100);
    mouse(vxp::MouseAction::Release, 400, 100);
    EXPECT_EQ(vxJoinLayerLog(log), "front:claim front:tap front:pass back:began1 back:ended1");
    director->end();
    director->drawScene();
}

TEST_F(LayerView, DirectorDrawsAColourLayerInItsFrame) {
    VXScene* scene = VXScene::node();
    VXLayerColor* half = VXLayerColor::layerWithColor(vxc4(0, 0, 255, 255), 240, 320);
    VXLayerColor* veil = VXLayerColor::layerWithColor(vxc4(255, 0, 0, 128), 480, 160);
    scene->addChild(half);
    scene->addChild(veil, 1);
    director->runWithScene(scene);
    director->drawScene();
    bindViewFramebuffer(view);
    // The view is opaque black under everything.
    EXPECT_TRUE(vxPixelNear(120, 240, VXRGBA{0, 0, 255, 255}, 1));
    EXPECT_TRUE(vxPixelNear(360, 240, VXRGBA{0, 0, 0, 255}, 1));
    // Half-opaque red by source alpha over blue and over black (the alpha
    // channel blends the same way: 128/255 * 128/255 + 127/255).
    EXPECT_TRUE(vxPixelNear(120, 80, VXRGBA{128, 0, 127, 191}, 2));
    EXPECT_TRUE(vxPixelNear(360, 80, VXRGBA{128, 0, 0, 191}, 2));
    director->end();
    director->drawScene();
}

}  // namespace
