/*
 * Adapts the inherited loading sequence to the tablet by overriding its backdrop, sheet name and
 * next screens; the backdrop sits at a fixed point, the middle of a 1024 x 768 window.
 */
#include "LoadingLayer_ipad.h"

#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXScene.h"

namespace {
constexpr CGPoint kBackdrop = {512.0f, 384.0f};
}  // namespace

VXScene* LoadingLayer_ipad::scene() { return sceneWithLayer<LoadingLayer_ipad>(); }

LoadingLayer_ipad* LoadingLayer_ipad::node() { return layerNode<LoadingLayer_ipad>(); }

void LoadingLayer_ipad::placeBackdrop() { addChild(placedSprite("bg1-ipad.png", kAnchorCentre, kBackdrop), 0); }

std::string LoadingLayer_ipad::sheetImageName() const { return "stage4-hd.png"; }

const ScreenFlow& LoadingLayer_ipad::flow() const { return tabletTwinFlow(); }
