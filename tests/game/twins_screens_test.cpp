// The tablet twins of the screens, each shown under the tablet profile and
// read back: its images where its layout table puts them (menu items at the
// menu's centre (512, 384) plus their offset), the labels it makes, and the
// screens its buttons lead to (the tablet twins again).
#include "AppDelegate.h"
#include "BackgroundLayer_ipad.h"
#include "FullLayer_ipad.h"
#include "GameLayer_ipad.h"
#include "GameOver_ipad.h"
#include "HowToPlayLayer_ipad.h"
#include "HudLayer_ipad.h"
#include "LoadingLayer_ipad.h"
#include "MainBackLayer_ipad.h"
#include "MainMenu_ipad.h"
#include "PauseMenu_ipad.h"
#include "ReviveLayer_ipad.h"
#include "ShopMenu_ipad.h"
#include "Player.h"
#include "VXLabelTTF.h"
#include "VXMenu.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureCache.h"
#include "twinsFixture.h"

namespace {

constexpr float kMidX = 512.0f, kMidY = 384.0f;  // the menus' centre on the tablet
constexpr float H = 768.0f;

class TwinScreenTest : public TwinsFixture {
protected:
    // Presses the menu item whose image is `image`.
    void pressItem(VXNode* root, const std::string& image) {
        VXMenuItemSprite* item = itemShowing(root, image);
        ASSERT_NE(item, nullptr) << image;
        tap(item);
    }
    static VXMenuItemSprite* itemShowing(VXNode* root, const std::string& image) {
        VXTexture2D* texture = VXTextureCache::sharedTextureCache()->textureForKey(image);
        VXMenu* menu = findNode<VXMenu>(root);
        if (!menu || !texture || !menu->children()) return nullptr;
        for (uint32_t i = 0; i < menu->children()->count(); ++i) {
            auto* item = dynamic_cast<VXMenuItemSprite*>(menu->children()->objectAtIndex(i));
            auto* normal = item ? dynamic_cast<VXSprite*>(item->normalImage()) : nullptr;
            if (normal && normal->texture() == texture) return item;
        }
        return nullptr;
    }
    static std::vector<VXLabelTTF*> labels(VXNode* root) {
        std::vector<VXLabelTTF*> found;
        collect(root, &found);
        return found;
    }
    static void collect(VXNode* node, std::vector<VXLabelTTF*>* found) {
        if (auto* label = dynamic_cast<VXLabelTTF*>(node)) found->push_back(label);
        if (VXArray* children = node->children())
            for (uint32_t i = 0; i < children->count(); ++i)
                collect(static_cast<VXNode*>(children->objectAtIndex(i)), found);
    }
    // Black glyphs in a box about a point.
    int darkPixelsAbout(CGPoint c, float halfWidth, float halfHeight) {
        int n = 0;
        for (float x = c.x - halfWidth; x <= c.x + halfWidth; x += 2)
            for (float y = c.y - halfHeight; y <= c.y + halfHeight; y += 2) {
                const VXRGBA p = pixelAt(CGPointMake(x, y));
                if (p.r < 50 && p.g < 50 && p.b < 50) ++n;
            }
        return n;
    }
};

TEST_F(TwinScreenTest, LoadingShowsItsBackdropAndLeadsToTheTabletMenu) {
    defaults();  // (the store is read from the test's own folder)
    LoadingLayer_ipad* loading = show<LoadingLayer_ipad>("tablet", &LoadingLayer_ipad::scene);
    ASSERT_NE(loading, nullptr);
    frames(1);
    expectShows({centred("bg1-ipad.png", 512, 384)});
    EXPECT_EQ(loading->textures(), std::vector<std::string>{"stage4-hd.png"});
    MainMenu_ipad* menu = runUntil<MainMenu_ipad>(60 * 5);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(logs().contains("loading stage4-hd.plist"));
    EXPECT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("ground_middle.png"), nullptr);
}

TEST_F(TwinScreenTest, MainMenuLayoutSwitchesAndTheWorldBehind) {
    MainMenu_ipad* menu = show<MainMenu_ipad>("tablet", &MainMenu_ipad::scene, 2);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(app().NagScreen());  // the first tablet menu cleared it
    expectShows({hung("logo1-hd.png", 0, H),
                 centred("play-hd.png", kMidX + 100, kMidY + 90),
                 centred("more-hd.png", kMidX + 390, kMidY - 50),
                 centred("news-hd.png", kMidX + 230, kMidY + 60),
                 centred("shop1-hd.png", kMidX + 230, kMidY - 60),
                 centred("achievements-hd.png", kMidX + 110, kMidY - 170),
                 centred("gicon-hd.png", kMidX + 210, kMidY - 170),
                 centred("bsoundon-hd.png", kMidX + 310, kMidY - 170),
                 centred("ssoundon-hd.png", kMidX + 420, kMidY - 170)});
    // Eight buttons in the table's order; the shop does not pulse.
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(menu->menu()->children()->count(), 8u);
    EXPECT_EQ(menu->menu()->zOrder(), 10);
    EXPECT_EQ(itemShowing(menu, "shop1-hd.png")->numberOfRunningActions(), 0u);
    // The attract-mode world runs behind the buttons.
    MainBackLayer_ipad* world = findNode<MainBackLayer_ipad>(menu);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->zOrder(), 5);
    const float x0 = world->player()->getPosition().x;
    frames(30);
    EXPECT_GT(world->player()->getPosition().x, x0);
    // Music starts as on the phone's menu; both marks hidden while on.
    EXPECT_EQ(audio()->currentMusic(), "gameplay.mp3");
    EXPECT_FALSE(menu->backSoundoff()->visible());
    EXPECT_FALSE(menu->effectSoundoff()->visible());

    // The switches: the marks show at their own places.
    pressItem(menu, "bsoundon-hd.png");
    pressItem(menu, "ssoundon-hd.png");
    EXPECT_FALSE(backSoundOn);
    EXPECT_FALSE(effectsoundOn);
    frames(1);
    expectShows({hung("soundoff-hd.png", 753.5f, H - 504), hung("soundoff-hd.png", 873.5f, H - 504)});
    pressItem(menu, "bsoundon-hd.png");
    EXPECT_TRUE(backSoundOn);
    EXPECT_FALSE(menu->backSoundoff()->visible());

    // More and News do nothing.
    const int effects = audio()->effectsPlayed();
    pressItem(menu, "more-hd.png");
    pressItem(menu, "news-hd.png");
    frames(40);
    EXPECT_EQ(runningLayer<MainMenu_ipad>(), menu);
    EXPECT_EQ(audio()->effectsPlayed(), effects);
}

TEST_F(TwinScreenTest, PlayLeadsThroughHowToPlayIntoTheTabletRun) {
    MainMenu_ipad* menu = show<MainMenu_ipad>("tablet", &MainMenu_ipad::scene);
    ASSERT_NE(menu, nullptr);
    pressItem(menu, "play-hd.png");
    HowToPlayLayer_ipad* page = runUntil<HowToPlayLayer_ipad>(60);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shownHowToPlay);
    frames(1);
    // (the instructions cover the backdrop's middle: it shows at the left)
    Placed backdrop = hung("bg1-ipad.png", 0, H);
    backdrop.lookAt = CGPointMake(0.05f, 0.5f);
    expectShows({backdrop, centred("howto-hd.png", 512, 384),
                 centred("close-hd.png", kMidX + 330, kMidY + 210)});
    pressItem(page, "close-hd.png");
    EXPECT_NE(runUntil<FullLayer_ipad>(60), nullptr);

    // A second Play goes straight to the run.
    VXDirector::sharedDirector()->replaceScene(MainMenu_ipad::scene());
    frames(2);
    pressItem(runningLayer<MainMenu_ipad>(), "play-hd.png");
    EXPECT_NE(runUntil<FullLayer_ipad>(60), nullptr);
}

TEST_F(TwinScreenTest, ShopLayoutRateAndBack) {
    MainMenu_ipad* menu = show<MainMenu_ipad>("tablet", &MainMenu_ipad::scene);
    ASSERT_NE(menu, nullptr);
    pressItem(menu, "shop1-hd.png");
    ShopMenu_ipad* shop = runUntil<ShopMenu_ipad>(60);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(isFromMain);
    frames(1);
    expectShows({overBlack(hung("pausebg-ipad.png", 0, H)), hung("shop3-hd.png", 366, H - 20),
                 hung("lives-hd.png", 130, H - 192), hung("revive-hd.png", 590, H - 200),
                 centred("back-hd.png", kMidX - 430, kMidY + 324), centred("rate-hd.png", kMidX + 336, kMidY + 325)});
    ASSERT_NE(shop->rate(), nullptr);

    // Rating: three revives, "rateapp" stored, the button hidden at once and
    // gone from the next shop.
    const int revives = revivesLeft;
    pressItem(shop, "rate-hd.png");
    EXPECT_EQ(revivesLeft, revives + 3);
    EXPECT_TRUE(defaults().boolForKey("rateapp"));
    EXPECT_FALSE(shop->rate()->visible());
    pressItem(shop, "back-hd.png");
    ASSERT_NE(runUntil<MainMenu_ipad>(60), nullptr);
    VXDirector::sharedDirector()->replaceScene(ShopMenu_ipad::scene(false));
    frames(2);
    shop = runningLayer<ShopMenu_ipad>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->rate(), nullptr);
    EXPECT_EQ(shop->menu()->children()->count(), 1u);
    // Opened from the game-over screen, back leads to a new tablet one.
    pressItem(shop, "back-hd.png");
    EXPECT_NE(runUntil<GameOver_ipad>(60), nullptr);
}

TEST_F(TwinScreenTest, GameOverLayoutANewBestAndItsButtons) {
    launch("tablet", 1);
    runMeters = 30000;
    bestScore = 100;
    defaults().setIntegerForKey(2, "GameOverCounter");
    VXDirector::sharedDirector()->replaceScene(GameOver_ipad::scene());
    frames(2);
    GameOver_ipad* over = runningLayer<GameOver_ipad>();
    ASSERT_NE(over, nullptr);
    expectShows({hung("bestscore-hd.png", 20, H - 20), hung("score-hd.png", 340, H - 142),
                 hung("hiscore-hd.png", 632, H - 110), centred("playagain-hd.png", kMidX, kMidY - 160),
                 centred("mainmenu1-hd.png", kMidX - 110, kMidY - 60), centred("shop2-hd.png", kMidX + 110, kMidY - 60),
                 centred("fbicon-hd.png", kMidX - 100, kMidY + 40), centred("ticon-hd.png", kMidX, kMidY + 40),
                 centred("gicon-hd.png", kMidX + 100, kMidY + 40)});
    // The labels: Marker Felt 56, black, centred where the table says.
    ASSERT_NE(over->scoreLabel(), nullptr);
    ASSERT_NE(over->bestscoreLabel(), nullptr);
    EXPECT_EQ(over->scoreLabel()->string(), "30000");
    EXPECT_EQ(over->bestscoreLabel()->string(), "30000");
    EXPECT_EQ(over->scoreLabel()->fontName(), "Marker Felt");
    EXPECT_FLOAT_EQ(over->scoreLabel()->fontSize(), 56.0f);
    EXPECT_TRUE(CGPointEqualToPoint(over->scoreLabel()->position(), CGPointMake(564, H - 196)));
    EXPECT_TRUE(CGPointEqualToPoint(over->bestscoreLabel()->position(), CGPointMake(340, H - 80)));
    EXPECT_GT(darkPixelsAbout(CGPointMake(564 - 100 + 60, H - 196), 60, 30), 10);  // left-aligned in its box
    // The new best: stored, reported with its level; no ad rhythm.
    EXPECT_EQ(bestScore, 30000);
    EXPECT_EQ(defaults().integerForKey("bestscore"), 30000);
    EXPECT_EQ(defaults().integerForKey("GameOverCounter"), 2);
    EXPECT_EQ(over->menu()->children()->count(), 6u);
    EXPECT_EQ(over->menu()->zOrder(), 5);

    pressItem(over, "playagain-hd.png");
    EXPECT_NE(runUntil<FullLayer_ipad>(60), nullptr);
}

TEST_F(TwinScreenTest, GameOverLeadsToTheTabletMenuAndShop) {
    launch("tablet", 1);
    VXDirector::sharedDirector()->replaceScene(GameOver_ipad::scene());
    frames(2);
    EXPECT_EQ(runningLayer<GameOver_ipad>()->newBestBadge(), nullptr);  // 0 is no new best over 0
    EXPECT_TRUE(vxp::GameCenter::shared().achievements().empty());
    // The share buttons: a line each (no sharing here) and their
    // achievements, levels 7 and 8 of the first identifier.
    pressItem(runningLayer<GameOver_ipad>(), "fbicon-hd.png");
    EXPECT_TRUE(logs().contains("goToFacebook: sharing is not available"));
    EXPECT_EQ(vxp::GameCenter::shared().achievements().count("Half_a_corn_Marathon_Vorq"), 1u);
    pressItem(runningLayer<GameOver_ipad>(), "ticon-hd.png");
    EXPECT_TRUE(logs().contains("goToTwitter: sharing is not available"));
    pressItem(runningLayer<GameOver_ipad>(), "mainmenu1-hd.png");
    ASSERT_NE(runUntil<MainMenu_ipad>(60), nullptr);
    VXDirector::sharedDirector()->replaceScene(GameOver_ipad::scene());
    frames(2);
    pressItem(runningLayer<GameOver_ipad>(), "shop2-hd.png");
    ASSERT_NE(runUntil<ShopMenu_ipad>(60), nullptr);
    EXPECT_FALSE(isFromMain);
}

TEST_F(TwinScreenTest, PauseOverlayLayoutAndItsMarks) {
    launch("tablet", 1);
    effectsoundOn = false;
    VXDirector::sharedDirector()->replaceScene(PauseMenu_ipad::scene());
    frames(2);
    PauseMenu_ipad* pause = runningLayer<PauseMenu_ipad>();
    ASSERT_NE(pause, nullptr);
    expectShows({overBlack(hung("pausebg-ipad.png", 0, H)), hung("gamepaused-hd.png", 312, H - 40),
                 centred("mainmenu2-hd.png", kMidX - 150, kMidY - 40),
                 centred("resume-hd.png", kMidX + 150, kMidY - 40),
                 // the sound mark shows (effects off), over its button
                 hung("soundoff-hd.png", 373.5f, H - 524), centred("bsoundon-hd.png", kMidX + 80, kMidY - 190)});
    EXPECT_FALSE(pause->backSoundoff()->visible());
    EXPECT_TRUE(pause->effectSoundoff()->visible());
    pressItem(pause, "mainmenu2-hd.png");
    EXPECT_NE(runUntil<MainMenu_ipad>(60), nullptr);
}

TEST_F(TwinScreenTest, RunContainerShowsItsBackdropAndLoadingLabel) {
    FullLayer_ipad* full = show<FullLayer_ipad>("tablet", &FullLayer_ipad::scene, 2);
    ASSERT_NE(full, nullptr);
    // The backdrop hung from the top left (seen left of the label), and the
    // label "Loading..." (Palatino 64, black, left-aligned in 300 x 80)
    // centred at (500, 350) until the run layer has loaded.
    Placed backdrop = hung("bg1-ipad.png", 0, H);
    backdrop.lookAt = CGPointMake(0.1f, 0.5f);
    expectShows({backdrop});
    auto* label = dynamic_cast<VXLabelTTF*>(full->loading());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "Loading...");
    EXPECT_EQ(label->fontName(), "Palatino");
    EXPECT_FLOAT_EQ(label->fontSize(), 64.0f);
    EXPECT_TRUE(CGPointEqualToPoint(label->position(), CGPointMake(500, 350)));
    EXPECT_TRUE(label->visible());
    EXPECT_GT(darkPixelsAbout(CGPointMake(350 + 60, 350), 60, 30), 20);  // from the box's left edge
    EXPECT_EQ(darkPixelsAbout(CGPointMake(250, 350), 40, 30), 0);        // nothing left of the box
    EXPECT_NE(findNode<GameLayer_ipad>(full), nullptr);
}

TEST_F(TwinScreenTest, HudAndReviveOfferLayouts) {
    launch("tablet", 1);
    lifesLeft = 10;
    isPlayerRunning = true;
    VXDirector::sharedDirector()->replaceScene(HudLayer_ipad::scene());
    frames(3);
    HudLayer_ipad* hud = runningLayer<HudLayer_ipad>();
    ASSERT_NE(hud, nullptr);
    expectShows({lowerLeft("cornlife-hd.png", 20, 588), lowerLeft("score-hd.png", 10, 678),
                 lowerLeft("pause-hd.png", 860, 648)});
    ASSERT_NE(hud->lifeCnt(), nullptr);
    EXPECT_TRUE(hud->lifeCnt()->visible());
    EXPECT_EQ(hud->lifeCnt()->string(), "x10");
    EXPECT_TRUE(CGPointEqualToPoint(hud->lifeCnt()->position(), CGPointMake(80, 600)));
    EXPECT_GT(darkPixelsAbout(CGPointMake(80 + 30, 600 + 30), 30, 20), 10);
    // The score counts into the tablet label, one point a frame.
    ASSERT_NE(hud->scoreLabel(), nullptr);
    const int score = runMeters;
    frames(5);
    EXPECT_EQ(runMeters, score + 5);
    EXPECT_EQ(hud->scoreLabel()->string(), std::to_string(runMeters));
    EXPECT_TRUE(CGPointEqualToPoint(hud->scoreLabel()->position(), CGPointMake(340, 698)));
    // Four lives: four icons 44 points apart.
    lifesLeft = 4;
    frames(8);
    expectShows({lowerLeft("cornlife-hd.png", 20 + 44 * 3, 588)});
    EXPECT_FALSE(hud->lifeCnt()->visible());

    revivesLeft = 2;
    isPlayerRunning = false;
    countTime2 = 120;
    VXDirector::sharedDirector()->replaceScene(ReviveLayer_ipad::scene());
    frames(3);
    ReviveLayer_ipad* offer = runningLayer<ReviveLayer_ipad>();
    ASSERT_NE(offer, nullptr);
    expectShows({lowerLeft("heart-hd.png", 910, 0)});
    EXPECT_EQ(revivesLeft, 1);
    EXPECT_EQ(offer->reviveCnt()->string(), "x2");
    EXPECT_TRUE(CGPointEqualToPoint(offer->reviveCnt()->position(), CGPointMake(1018, 20)));
    EXPECT_FLOAT_EQ(offer->reviveCnt()->fontSize(), 32.0f);
    EXPECT_TRUE(offer->timerCnt()->visible());
    EXPECT_EQ(offer->timerCnt()->string(), "1");
    EXPECT_TRUE(CGPointEqualToPoint(offer->timerCnt()->position(), CGPointMake(1007, 110)));
    EXPECT_FLOAT_EQ(offer->timerCnt()->fontSize(), 38.0f);
}

TEST_F(TwinScreenTest, BackgroundCloudsAndTheirWrap) {
    launch("tablet", 1);
    VXDirector::sharedDirector()->replaceScene(BackgroundLayer_ipad::scene());
    frames(2);
    BackgroundLayer_ipad* clouds = runningLayer<BackgroundLayer_ipad>();
    ASSERT_NE(clouds, nullptr);
    // cloud5, drawn last, lies over cloud2 and cloud4 and hides most of
    // cloud2; the other three show clear.
    expectShows({overBlack(hung("cloud2-hd.png", 280, H - 40)), overBlack(hung("cloud2-hd.png", 540, H - 60)),
                 overBlack(hung("cloud1-hd.png", 360, H - 160))});
    EXPECT_TRUE(CGPointEqualToPoint(clouds->cloud2->position(), CGPointMake(400, H - 80)));
    EXPECT_TRUE(CGPointEqualToPoint(clouds->cloud5->position(), CGPointMake(420, H - 120)));
    EXPECT_EQ(clouds->cloud5->texture(), VXTextureCache::sharedTextureCache()->textureForKey("cloud2-hd.png"));
    for (VXSprite* cloud : {clouds->cloud1, clouds->cloud2, clouds->cloud3, clouds->cloud4, clouds->cloud5})
        EXPECT_EQ(cloud->zOrder(), 11);
    EXPECT_EQ(clouds->cloud2->texture(), VXTextureCache::sharedTextureCache()->textureForKey("cloud1-hd.png"));
    // cloud1 (144 wide at x 280) wraps only once the player is more than
    // 240 points past its right edge, 1200 points plus its width ahead.
    const float edge = 280.0f + 144.0f + 240.0f;
    clouds->updateWithPlayerPosition(CGPointMake(edge, 0), CGPointMake(edge, 0));
    EXPECT_FLOAT_EQ(clouds->cloud1->position().x, 280.0f);
    clouds->updateWithPlayerPosition(CGPointMake(edge, 0), CGPointMake(edge + 1.0f, 0));
    EXPECT_FLOAT_EQ(clouds->cloud1->position().x, 280.0f + 1200.0f + 144.0f);
    // The others drifted by their factor of the point moved.
    EXPECT_FLOAT_EQ(clouds->cloud3->position().x, 540.0f + 0.90f);
}

}  // namespace
