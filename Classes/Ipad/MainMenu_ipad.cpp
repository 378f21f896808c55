#include "MainMenu_ipad.h"

#include "AppDelegate.h"
#include "FullLayer_ipad.h"
#include "GameState.h"
#include "HowToPlayLayer_ipad.h"
#include "MainBackLayer_ipad.h"
#include "ScreenSupport.h"
#include "ShopMenu_ipad.h"
#include "TabletUI.h"
#include "VXDirector.h"
#include "VXMenu.h"
#include "VXScene.h"

namespace {

// The tablet layout, points (buttons relative to the menu at the window's
// centre; y of hung pictures below the window's top).
constexpr CGPoint kPlay = {100.0f, 90.0f};
constexpr CGPoint kMore = {390.0f, -50.0f};
constexpr CGPoint kNews = {230.0f, 60.0f};
constexpr CGPoint kShop = {230.0f, -60.0f};
constexpr CGPoint kAchievements = {110.0f, -170.0f};
constexpr CGPoint kLeaderboard = {210.0f, -170.0f};
constexpr CGPoint kMusic = {310.0f, -170.0f};
constexpr CGPoint kSound = {420.0f, -170.0f};
constexpr CGPoint kMusicMark = {753.5f, 504.0f};
constexpr CGPoint kSoundMark = {873.5f, 504.0f};
constexpr int32_t kWorldZ = 5;
constexpr int32_t kMenuZ = 10;
constexpr float kFade = 0.5f;

}  // namespace

VXScene* MainMenu_ipad::scene() { return sceneWithLayer<MainMenu_ipad>(); }

MainMenu_ipad* MainMenu_ipad::node() {
    auto* layer = new MainMenu_ipad();
    return vxAutoreleased(layer, layer->init());
}

bool MainMenu_ipad::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    if (AppDelegate* app = AppDelegate::get()) {
        if (app->NagScreen()) {
            AddNagScreen();
            app->setNagScreen(false);
        }
    }
    screenSize_ = VXDirector::sharedDirector()->winSize();
    const float H = screenSize_.height;

    addChild(placedSprite("bg1-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);
    addChild(placedSprite("logo1-hd.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);

    startMusicIfOn();

    VXMenuItemSprite* play = oneImageButton("play-hd.png", kPlay, this, vxSEL(MainMenu_ipad, startGame));
    VXMenuItemSprite* more = oneImageButton("more-hd.png", kMore, this, vxSEL(MainMenu_ipad, openMoreApps));
    VXMenuItemSprite* news = oneImageButton("news-hd.png", kNews, this, vxSEL(MainMenu_ipad, openNews));
    VXMenuItemSprite* shop = oneImageButton("shop1-hd.png", kShop, this, vxSEL(MainMenu_ipad, openShop));
    VXMenuItemSprite* achievements =
        oneImageButton("achievements-hd.png", kAchievements, this, vxSEL(MainMenu, openAchievements));
    VXMenuItemSprite* leaderboard = oneImageButton("gicon-hd.png", kLeaderboard, this, vxSEL(MainMenu, openGameCenter));
    VXMenuItemSprite* music = oneImageButton("bsoundon-hd.png", kMusic, this, vxSEL(MainMenu, switchBackSound));
    VXMenuItemSprite* sound = oneImageButton("ssoundon-hd.png", kSound, this, vxSEL(MainMenu, switchEffectSound));

    backSoundoff_ = addOffMark(this, belowTop(kMusicMark, H), backSoundOn);
    effectSoundoff_ = addOffMark(this, belowTop(kSoundMark, H), effectsoundOn);

    auto* world = new MainBackLayer_ipad();
    if (world->init()) addChild(world, kWorldZ);
    world->release();

    menu_ = VXMenu::menuWithItems({play, more, news, shop, achievements, leaderboard, music, sound});
    addChild(menu_, kMenuZ);

    authenticateLocalPlayer();
    return true;
}

void MainMenu_ipad::AddNagScreen() {}

void MainMenu_ipad::startGame(VXObject* sender) {
    (void)sender;
    playButtonSound();
    VXScene* next = nullptr;
    if (shownHowToPlay) {
        next = FullLayer_ipad::scene();
    } else {
        shownHowToPlay = true;
        next = HowToPlayLayer_ipad::scene();
    }
    fadeToScene(next, kFade);
}

void MainMenu_ipad::openShop(VXObject* sender) {
    (void)sender;
    playButtonSound();
    fadeToScene(ShopMenu_ipad::scene(true), kFade);
}

void MainMenu_ipad::openMoreApps(VXObject* sender) { (void)sender; }

void MainMenu_ipad::openNews(VXObject* sender) { (void)sender; }
