// ScreenFlow: the one place that names the screens a profile's buttons lead
// to. A screen's navigation (Play, Main menu, Shop, Back, the loading
// screen's end, the countdown to the game-over screen) is written once, in
// its phone class, and asks its flow() for the scene to fade to; a tablet
// twin answers flow() with the twins' screens and so leads to twins.
//
// The phone flow is the game's on every device (the phone classes serve
// tablets through their tablet branches); only the twins use the other.
#pragma once

class VXScene;

struct ScreenFlow {
    VXScene* (*mainMenu)();
    VXScene* (*howToPlay)();
    VXScene* (*run)();                   // a new run container
    VXScene* (*shop)(bool fromMain);
    VXScene* (*gameOver)();
};

// The phone classes: MainMenu, HowToPlayLayer, FullLayer, ShopMenu, GameOver.
const ScreenFlow& phoneFlow();
// Their tablet twins: MainMenu_ipad, HowToPlayLayer_ipad, FullLayer_ipad,
// ShopMenu_ipad, GameOver_ipad.
const ScreenFlow& tabletTwinFlow();
