#include "HowToPlayLayer.h"

#include "FullLayer.h"
#include "GameState.h"
#include "GameUI.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXMenu.h"
#include "VXScene.h"
#include "VXSprite.h"

VXScene* HowToPlayLayer::scene() { return sceneWithLayer<HowToPlayLayer>(); }

HowToPlayLayer* HowToPlayLayer::node() {
    auto* layer = new HowToPlayLayer();
    return vxAutoreleased(layer, layer->init());
}

HowToPlayLayer::~HowToPlayLayer() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

bool HowToPlayLayer::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);  // the layer handles no touch itself
    const CGSize size = VXDirector::sharedDirector()->winSize();

    if (VXSprite* backdrop = VXSprite::spriteWithFile(res(backdropImageName()))) {
        backdrop->setAnchorPoint(CGPointMake(0.0f, 1.0f));
        backdrop->setPosition(CGPointMake(0.0f, size.height));
        addChild(backdrop, 0);
    }

    VXSprite* instructions = spriteOfCachedImage(res("howto.png"));
    instructions->setPosition(CGPointMake(kInstructionsX * g_fx, kInstructionsY * g_fy));
    addChild(instructions, 0);

    // Relative to the menu, which stays at the screen's centre.
    VXMenuItemSprite* close = buttonOfImages(res("delete button-1.png"), res("delete button-2.png"), this,
                                             vxSEL(HowToPlayLayer, goToPlay));
    close->setPosition(CGPointMake((isTabletIdiom() ? kCloseXTablet : kCloseXPhone) * g_fx, kCloseY * g_fy));
    menu_ = VXMenu::menuWithItems({close});
    addChild(menu_, 10);
    return true;
}

VXMenuItemSprite* HowToPlayLayer::closeButton() const {
    if (!menu_ || !menu_->children() || menu_->children()->count() == 0) return nullptr;
    return dynamic_cast<VXMenuItemSprite*>(menu_->children()->objectAtIndex(0));
}

void HowToPlayLayer::goToPlay(VXObject*) {
    playButtonSound();
    fadeToScene(FullLayer::scene(), 0.5f);
}
