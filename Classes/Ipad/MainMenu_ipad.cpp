/*
 * Builds the tablet main menu over a running attract-mode world. The pictures, off marks and world
 * are added first and the menu last, with most buttons bound to the phone menu's handlers, which
 * find the tablet screens through flow(). The sound switches start from the shared backSoundOn and
 * effectsoundOn flags, so those must be set before the menu is created.
 */
#include "MainMenu_ipad.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "MainBackLayer_ipad.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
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
// Unlike the button offsets, this is a window position measured from the top. At 1024 x 768 the
// music button's centre is (822, 214) and this mark's upper-left corner (753.5, 264), so moving
// the button means recalculating the mark too.
constexpr CGPoint kMusicMark = {753.5f, 504.0f};
constexpr CGPoint kSoundMark = {873.5f, 504.0f};
constexpr int32_t kWorldZ = 5;

}  // namespace

VXScene* MainMenu_ipad::scene() { return sceneWithLayer<MainMenu_ipad>(); }

MainMenu_ipad* MainMenu_ipad::node() { return layerNode<MainMenu_ipad>(); }

bool MainMenu_ipad::init() {
    // Goes past MainMenu's init to the plain layer's, as everything the phone menu would lay out
    // is placed here instead.
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    if (AppDelegate* app = AppDelegate::get()) {
        if (app->NagScreen()) {
            AddNagScreen();
            // Clearing the flag makes this a one-time step: a menu created later skips it unless
            // the flag is set again.
            app->setNagScreen(false);
        }
    }
    screenSize_ = VXDirector::sharedDirector()->winSize();
    const float H = screenSize_.height;

    addChild(placedSprite("bg1-ipad.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);
    addChild(placedSprite("logo1-hd.png", kAnchorTopLeft, CGPointMake(0.0f, H)), 0);

    startMusicIfOn();

    VXMenuItemSprite* play = oneImageButton("play-hd.png", kPlay, this, vxSEL(MainMenu, startGame));
    VXMenuItemSprite* more = oneImageButton("more-hd.png", kMore, this, vxSEL(MainMenu_ipad, openMoreApps));
    VXMenuItemSprite* news = oneImageButton("news-hd.png", kNews, this, vxSEL(MainMenu_ipad, openNews));
    VXMenuItemSprite* shop = oneImageButton("shop1-hd.png", kShop, this, vxSEL(MainMenu, openShop));
    VXMenuItemSprite* achievements =
        oneImageButton("achievements-hd.png", kAchievements, this, vxSEL(MainMenu, openAchievements));
    VXMenuItemSprite* leaderboard = oneImageButton("gicon-hd.png", kLeaderboard, this, vxSEL(MainMenu, openGameCenter));
    VXMenuItemSprite* music = oneImageButton("bsoundon-hd.png", kMusic, this, vxSEL(MainMenu, switchBackSound));
    VXMenuItemSprite* sound = oneImageButton("ssoundon-hd.png", kSound, this, vxSEL(MainMenu, switchEffectSound));

    // Kept in a member, like the sound mark below, so the mark can be changed after init; the
    // current setting decides its first state.
    backSoundoff_ = addOffMark(this, "soundoff-hd.png", kAnchorTopLeft, belowTop(kMusicMark, H), backSoundOn);
    effectSoundoff_ = addOffMark(this, "soundoff-hd.png", kAnchorTopLeft, belowTop(kSoundMark, H), effectsoundOn);

    // If the world can't be created, the menu still works without it. Once addChild has taken its
    // own reference, release gives up the one from creation, leaving the world to go when this
    // screen does.
    if (MainBackLayer_ipad* world = newInitializedLayer<MainBackLayer_ipad>()) {
        addChild(world, kWorldZ);
        world->release();
    }

    menu_ = VXMenu::menuWithItems({play, more, news, shop, achievements, leaderboard, music, sound});
    addChild(menu_, kScreenMenuZ);

    authenticateLocalPlayer();
    return true;
}

void MainMenu_ipad::AddNagScreen() {}

const ScreenFlow& MainMenu_ipad::flow() const { return tabletTwinFlow(); }

void MainMenu_ipad::openMoreApps(VXObject* sender) { (void)sender; }

void MainMenu_ipad::openNews(VXObject* sender) { (void)sender; }
