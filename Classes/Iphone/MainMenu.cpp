/*
 * Builds the main menu screen and routes its buttons. init lays out the backdrop, starts the
 * music, creates six items in one menu and asks for the player's sign-in. Each press handler plays
 * the button sound first, except the two switches, and then either fades to a scene obtained from
 * flow() or calls into the application delegate or its root view controller. Going through the
 * virtual flow() lets a derived menu lead to its own screens with the same handlers.
 */
#include "MainMenu.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXIntervalAction.h"
#include "VXMenu.h"
#include "VXMotionAction.h"
#include "VXRepeatSpeedFollow.h"
#include "VXScene.h"
#include "VXSprite.h"

namespace {

// The phone layout, phone points (x times g_fx, y times g_fy); the menu
// stands at (0, 0), so an item's position is its place on the screen. Play,
// More games and Shop stand in the right-hand column (buttonColumnX,
// kColumnTopY and below), the leaderboard at kLeaderboardButton.
constexpr float kMusicX = 390.0f;
constexpr float kSoundX = 444.0f;
constexpr float kSwitchY = 290.0f;

// Null when there is no application delegate yet or it has no controller, so each caller tests the
// result and otherwise does nothing.
RootViewController* rootViewController() {
    AppDelegate* app = AppDelegate::get();
    return app ? app->viewController.get() : nullptr;
}

// A switch of one image at (x, kSwitchY) with its "off" mark centred on it.
VXMenuItemSprite* addSwitch(MainMenu* layer, const char* image, float x, VXSelSender action, bool on, VXSprite** mark) {
    // The button and its mark share this one point, which keeps the mark centred. The new mark is
    // handed back through the pointer so that the switch's handler can reach it later.
    const CGPoint at = scaledPoint(x, kSwitchY);
    VXMenuItemSprite* button = oneImageButton(res(image), at, layer, action);
    *mark = addOffMark(layer, res("soundoff.png"), kAnchorCentre, at, on);
    return button;
}

}  // namespace

VXScene* MainMenu::scene() { return sceneWithLayer<MainMenu>(); }

MainMenu* MainMenu::node() { return layerNode<MainMenu>(); }

MainMenu::~MainMenu() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

bool MainMenu::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    // Must be set before the column's x is worked out from it below.
    screenSize_ = VXDirector::sharedDirector()->winSize();

    addBackdrop(this);

    // Every visit starts the music from its beginning, when it is on.
    startMusicIfOn();

    const float column = buttonColumnX(screenSize_);
    VXMenuItemSprite* play = buttonOfImages(res("play button-1.png"), res("play button-2.png"), this,
                                            vxSEL(MainMenu, startGame));
    play->setPosition(CGPointMake(column, kColumnTopY * g_fy));
    VXMenuItemSprite* more = buttonOfImages(res("more game button-1.png"), res("more game button-2.png"), this,
                                            vxSEL(MainMenu, openMoreApps));
    more->setPosition(CGPointMake(column, kColumnMiddleY * g_fy));
    VXMenuItemSprite* shop = buttonOfImages(res("shop button-1.png"), res("shop button-2.png"), this,
                                            vxSEL(MainMenu, openShop));
    shop->setPosition(CGPointMake(column, kColumnBottomY * g_fy));
    // Pulses as long as the menu shows (the action starts when it enters).
    pulseForever(shop);

    VXMenuItemSprite* leaderboard = buttonOfImages(res("game centre button-1.png"), res("game centre button-2.png"),
                                                   this, vxSEL(MainMenu, openGameCenter));
    leaderboard->setPosition(scaledPoint(kLeaderboardButton));

    // The current setting decides how the mark starts out, and its sprite is kept in a member for
    // switchBackSound to update.
    VXMenuItemSprite* music = addSwitch(this, "music button-1.png", kMusicX, vxSEL(MainMenu, switchBackSound),
                                        backSoundOn, &backSoundoff_);
    VXMenuItemSprite* sound = addSwitch(this, "sound button-1.png", kSoundX, vxSEL(MainMenu, switchEffectSound),
                                        effectsoundOn, &effectSoundoff_);

    // The order of this list is the order button(index) counts in: 0 is play, 3 the leaderboard, 5
    // the sound switch. Reordering it changes what callers of button get.
    menu_ = VXMenu::menuWithItems({play, more, shop, leaderboard, music, sound});
    menu_->setPosition(CGPointZero);
    addChild(menu_, kScreenMenuZ);

    authenticateLocalPlayer();
    return true;
}

void MainMenu::startMusicIfOn() {
    if (!backSoundOn) return;
    // Without a delegate or a sound engine the menu simply opens in silence.
    if (vxp::AudioEngine* audio = AppDelegate::get() ? AppDelegate::get()->m_pSoundEngine : nullptr)
        audio->playBackgroundMusic("gameplay.mp3", true);
}

void MainMenu::authenticateLocalPlayer() {
    if (RootViewController* controller = rootViewController()) controller->authenticate();
}

VXMenuItemSprite* MainMenu::button(int index) const {
    // The negative test comes before the cast to unsigned, and an index equal to the count is
    // refused too. With six items, 0 to 5 are valid and -1 or 6 gives null.
    if (!menu_ || !menu_->children() || index < 0 || static_cast<uint32_t>(index) >= menu_->children()->count())
        return nullptr;
    // The cast gives null if the child is of another type, so a caller has to check the result in
    // any case.
    return dynamic_cast<VXMenuItemSprite*>(menu_->children()->objectAtIndex(static_cast<uint32_t>(index)));
}

const ScreenFlow& MainMenu::flow() const { return phoneFlow(); }

void MainMenu::startGame(VXObject*) {
    playButtonSound();
    VXScene* next = nullptr;
    // The first press of play goes to the instructions and sets the flag; later presses, from this
    // or a newly built menu, go straight to the run as long as the flag stays set.
    if (shownHowToPlay) {
        next = flow().run();
    } else {
        shownHowToPlay = true;
        next = flow().howToPlay();
    }
    // Both branches only pick the scene; the fade is shared, so either way the menu is left in the
    // same manner.
    fadeToScene(next);
}

void MainMenu::openShop(VXObject*) {
    playButtonSound();
    fadeToScene(flow().shop(true));
}

void MainMenu::openGameCenter(VXObject*) {
    playButtonSound();
    // With no controller the press is still heard but opens nothing.
    if (RootViewController* controller = rootViewController()) controller->showLeaderboard();
}

void MainMenu::openMoreApps(VXObject*) {
    playButtonSound();
    if (AppDelegate* app = AppDelegate::get()) app->dispMoreGames();
}

void MainMenu::openAchievements(VXObject*) {
    playButtonSound();
    if (RootViewController* controller = rootViewController()) controller->showAchievements();
}

// The shared helper needs this screen's own mark, the one addSwitch stored in init.
void MainMenu::switchBackSound(VXObject*) { switchBackSoundWithMark(backSoundoff_); }

void MainMenu::switchEffectSound(VXObject*) { switchEffectSoundWithMark(effectSoundoff_); }

// The layer asks for ended touches alone, so vxTouchesEnded is the one touch handler it has to
// supply.
VXTouchSelectorMask MainMenu::standardTouchSelectors() { return VXTouchSelectorEndedBit; }

void MainMenu::vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    (void)touches;
    // The helper works from the event, which is why the touch set goes unused.
    convertEndedTouches(event);
}
