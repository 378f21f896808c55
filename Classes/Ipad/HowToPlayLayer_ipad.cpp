/*
 * Lays out the tablet how-to-play page: backdrop, instructions and one close button, whose
 * inherited handler goToPlay takes its next screen from flow().
 */
#include "HowToPlayLayer_ipad.h"

#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXMenu.h"
#include "VXScene.h"

namespace {
// The tablet layout, points.
constexpr CGPoint kInstructions = {512.0f, 384.0f};
// In a 1024 x 768 window this is (512 + 330, 384 + 210) = (842, 594).
constexpr CGPoint kClose = {330.0f, 210.0f};  // from the menu at the window's centre
}  // namespace

VXScene* HowToPlayLayer_ipad::scene() { return sceneWithLayer<HowToPlayLayer_ipad>(); }

HowToPlayLayer_ipad* HowToPlayLayer_ipad::node() { return layerNode<HowToPlayLayer_ipad>(); }

bool HowToPlayLayer_ipad::init() {
    // Skips HowToPlayLayer's init, which keeps the phone's pictures and button from being added as
    // well.
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);  // the layer handles no touch itself
    const CGSize size = VXDirector::sharedDirector()->winSize();

    addChild(placedSprite("bg1-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, size.height)), 0);
    addChild(placedSprite("howto-hd.png", kAnchorCentre, kInstructions), 0);

    menu_ = VXMenu::menuWithItems({oneImageButton("close-hd.png", kClose, this, vxSEL(HowToPlayLayer, goToPlay))});
    addChild(menu_, kScreenMenuZ);
    return true;
}

const ScreenFlow& HowToPlayLayer_ipad::flow() const { return tabletTwinFlow(); }
