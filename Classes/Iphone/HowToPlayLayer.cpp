#include "HowToPlayLayer.h"

#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXMenu.h"
#include "VXScene.h"
#include "VXSprite.h"

namespace {

// The phone layout, phone points (x times g_fx, y times g_fy).
constexpr CGPoint kInstructions = {220.0f, 160.0f};
// The close button from the menu, which keeps its default position (the
// window's centre): its x on a phone and on a tablet, and its y.
constexpr float kCloseXPhone = 175.0f;
constexpr float kCloseXTablet = 195.0f;
constexpr float kCloseY = 91.0f;

}  // namespace

VXScene* HowToPlayLayer::scene() { return sceneWithLayer<HowToPlayLayer>(); }

HowToPlayLayer* HowToPlayLayer::node() { return layerNode<HowToPlayLayer>(); }

HowToPlayLayer::~HowToPlayLayer() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

bool HowToPlayLayer::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);  // the layer handles no touch itself

    addBackdrop(this);

    VXSprite* instructions = spriteOfCachedImage(res("howto.png"));
    instructions->setPosition(scaledPoint(kInstructions));
    addChild(instructions, 0);

    // Relative to the menu, which stays at the screen's centre.
    VXMenuItemSprite* close = buttonOfImages(res("delete button-1.png"), res("delete button-2.png"), this,
                                             vxSEL(HowToPlayLayer, goToPlay));
    close->setPosition(scaledPoint(isTabletIdiom() ? kCloseXTablet : kCloseXPhone, kCloseY));
    menu_ = VXMenu::menuWithItems({close});
    addChild(menu_, kScreenMenuZ);
    return true;
}

VXMenuItemSprite* HowToPlayLayer::closeButton() const {
    if (!menu_ || !menu_->children() || menu_->children()->count() == 0) return nullptr;
    return dynamic_cast<VXMenuItemSprite*>(menu_->children()->objectAtIndex(0));
}

const ScreenFlow& HowToPlayLayer::flow() const { return phoneFlow(); }

void HowToPlayLayer::goToPlay(VXObject*) {
    playButtonSound();
    fadeToScene(flow().run());
}
