/*
 * Fills each flow with scene() factories, so looking up a flow builds no screen.
 */
#include "ScreenFlow.h"

#include "FullLayer.h"
#include "FullLayer_ipad.h"
#include "GameOver.h"
#include "GameOver_ipad.h"
#include "HowToPlayLayer.h"
#include "HowToPlayLayer_ipad.h"
#include "MainMenu.h"
#include "MainMenu_ipad.h"
#include "ShopMenu.h"
#include "ShopMenu_ipad.h"

const ScreenFlow& phoneFlow() {
    // Entries follow ScreenFlow's member order; four share one signature, so swapping those would
    // still compile.
    static const ScreenFlow flow = {
        &MainMenu::scene, &HowToPlayLayer::scene, &FullLayer::scene, &ShopMenu::scene, &GameOver::scene,
    };
    return flow;
}

const ScreenFlow& tabletTwinFlow() {
    static const ScreenFlow flow = {
        &MainMenu_ipad::scene, &HowToPlayLayer_ipad::scene, &FullLayer_ipad::scene, &ShopMenu_ipad::scene,
        &GameOver_ipad::scene,
    };
    return flow;
}
