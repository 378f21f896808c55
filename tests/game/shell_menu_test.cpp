// The main menu and the how-to-play page, played by pressing where their
// buttons show: the layout on each device, Play (the how-to-play page first
// after each launch, then the run), the music and sound switches with their
// marks and sounds, the pulsing Shop button, the leaderboard screen over the
// menu, and the more-games offer.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "FullLayer.h"
#include "GameSettings.h"
#include "HowToPlayLayer.h"
#include "LeaderboardScreen.h"
#include "ShopMenu.h"
#include "VXLabelTTF.h"
#include "gameFixture.h"
#include "testCasesFixture.h"

namespace {

class ShellMenu : public GameTest {
protected:
    // Launched and through the loading screen, with a frame drawn.
    MainMenu* menuOn(const std::string& device) {
        launch(device);
        MainMenu* menu = toMainMenu();
        frames(1);
        return menu;
    }
    // A screen change: the 0.5 s fade and a frame more.
    void afterFade() { frames(33); }
    static bool near(CGPoint a, CGPoint b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }
    // The labels under the node that show the text.
    static void collectLabels(VXNode* node, const std::string& text, std::vector<VXLabelTTF*>& found) {
        if (!node) return;
        if (auto* label = dynamic_cast<VXLabelTTF*>(node); label && label->string() == text) found.push_back(label);
        if (VXArray* children = node->children())
            for (uint32_t i = 0; i < children->count(); ++i)
                collectLabels(dynamic_cast<VXNode*>(children->objectAtIndex(i)), text, found);
    }
};

struct MenuLayout {
    const char* device;
    float column, playY, moreY, shopY;
    CGPoint leaderboard, music, sound;
    const char* backdrop;
};
VX_PRINT_CASE(MenuLayout)
const MenuLayout kLayouts[] = {
        {"phone", 416, 180, 130, 80, {30, 50}, {390, 290}, {444, 290}, "bg1.png"},
        {"phone-hd", 416, 180, 130, 80, {30, 50}, {390, 290}, {444, 290}, "bg1-hd.png"},
        {"phone-4in", 480, 180, 130, 80, {30, 50}, {390, 290}, {444, 290}, "bg1-iphone5-hd.png"},
        {"tablet", 844.8f, 432, 312, 192, {64, 120}, {832, 696}, {947.2f, 696}, "bg1-ipad.png"},
};

class ShellMenuLayout : public ShellMenu, public ::testing::WithParamInterface<MenuLayout> {};

TEST_P(ShellMenuLayout, TheButtonsStandWhereTheDeviceWantsThem) {
    const MenuLayout& c = GetParam();
    {
        MainMenu* menu = menuOn(c.device);
        ASSERT_NE(menu, nullptr);
        const CGPoint expected[6] = {{c.column, c.playY}, {c.column, c.moreY}, {c.column, c.shopY},
                                     c.leaderboard,       c.music,            c.sound};
        for (int i = 0; i < 6; ++i) {
            ASSERT_NE(menu->button(i), nullptr);
            CGPoint p = menu->button(i)->position();
            EXPECT_NEAR(p.x, expected[i].x, 0.01f) << "button " << i;
            EXPECT_NEAR(p.y, expected[i].y, 0.01f) << "button " << i;
            EXPECT_TRUE(near(centerOf(menu->button(i)), expected[i])) << "button " << i;
        }
        // Both marks hidden: music and effects are on at launch.
        EXPECT_FALSE(menu->backSoundoff()->visible());
        EXPECT_FALSE(menu->effectSoundoff()->visible());
        EXPECT_TRUE(near(menu->backSoundoff()->position(), c.music));
        // What shows: the backdrop from the top left, and the buttons.
        EXPECT_TRUE(showsImageAt(CGPointMake(2, winSize().height - 2), c.backdrop, 0.0f, 0.0f));
        EXPECT_TRUE(showsImage(menu->button(0), res("play button-1.png"), 0.12f, 0.5f));
        EXPECT_TRUE(showsImage(menu->button(1), res("more game button-1.png"), 0.5f, 0.15f));
        // The music starts with the menu.
        EXPECT_EQ(audio()->currentMusic(), "gameplay.mp3");
        EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShellMenuLayout, ::testing::ValuesIn(kLayouts), VXCaseName());

class ShellMenuPlay : public ShellMenu, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShellMenuPlay, PlayShowsHowToPlayOnceALaunchThenGoesStraightToTheRun) {
    const char* device = GetParam();
    {
        MainMenu* menu = menuOn(device);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(shownHowToPlay);
        const unsigned clicks = audio()->effectsPlayed();
        tap(menu->button(0));
        EXPECT_TRUE(shownHowToPlay);
        EXPECT_EQ(audio()->effectsPlayed(), clicks + 1);
        EXPECT_EQ(audio()->lastEffect(), "button.mp3");
        afterFade();

        HowToPlayLayer* howTo = runningLayer<HowToPlayLayer>();
        ASSERT_NE(howTo, nullptr);
        // The close button: (175, 91) from the centre on a phone, (195, 91)
        // on a tablet, scaled.
        const CGPoint close = centerOf(howTo->closeButton());
        const bool tablet = std::string(device) == "tablet";
        EXPECT_NEAR(close.x, winSize().width / 2 + (tablet ? 195.0f : 175.0f) * g_fx, 0.01f);
        EXPECT_NEAR(close.y, winSize().height / 2 + 91.0f * g_fy, 0.01f);
        if (!tablet) {
            EXPECT_TRUE(near(close, CGPointMake(415, 251)));
        }
        EXPECT_TRUE(showsImageAt(CGPointMake(220 * g_fx, 160 * g_fy), res("howto.png"), 0.5f, 0.5f));
        EXPECT_TRUE(showsImage(howTo->closeButton(), res("delete button-1.png"), 0.5f, 0.5f));

        // Closing the page starts the run.
        tap(howTo->closeButton());
        EXPECT_EQ(audio()->effectsPlayed(), clicks + 2);
        afterFade();
        EXPECT_NE(runningLayer<FullLayer>(), nullptr);

        // Back on the main menu (as the pause and game-over screens lead
        // there), Play goes straight to the run.
        VXDirector::sharedDirector()->replaceScene(MainMenu::scene());
        frames(2);
        menu = runningLayer<MainMenu>();
        ASSERT_NE(menu, nullptr);
        tap(menu->button(0));
        afterFade();
        EXPECT_EQ(runningLayer<HowToPlayLayer>(), nullptr);
        EXPECT_NE(runningLayer<FullLayer>(), nullptr);

        // A new launch shows the page again.
        relaunch();
        menu = toMainMenu();
        ASSERT_NE(menu, nullptr);
        frames(1);
        tap(menu->button(0));
        afterFade();
        EXPECT_NE(runningLayer<HowToPlayLayer>(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShellMenuPlay, ::testing::Values("phone", "tablet"), VXCaseName());

TEST_F(ShellMenu, TheMusicSwitchPausesAndResumesTheTrackAndShowsItsMark) {
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    const unsigned starts = audio()->musicStarts();
    const unsigned clicks = audio()->effectsPlayed();

    tap(menu->button(4));
    EXPECT_FALSE(backSoundOn);
    EXPECT_TRUE(menu->backSoundoff()->visible());
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->effectsPlayed(), clicks + 1);  // the click: effects are on
    frames(1);
    EXPECT_TRUE(showsImage(menu->backSoundoff(), res("soundoff.png"), 0.5f, 0.5f));

    // Back to the menu with the music off: the track is not started.
    VXDirector::sharedDirector()->replaceScene(MainMenu::scene());
    frames(2);
    menu = runningLayer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->backSoundoff()->visible());
    EXPECT_EQ(audio()->musicStarts(), starts);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    // On again: the paused track resumes, it does not start anew.
    tap(menu->button(4));
    EXPECT_TRUE(backSoundOn);
    EXPECT_FALSE(menu->backSoundoff()->visible());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->musicStarts(), starts);

    // With the music on, every return to the menu starts it from the top.
    VXDirector::sharedDirector()->replaceScene(MainMenu::scene());
    frames(2);
    EXPECT_EQ(audio()->musicStarts(), starts + 1);
}

TEST_F(ShellMenu, TheSoundSwitchClicksWhateverItsStateAndTheMusicSwitchOnlyWithEffectsOn) {
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    unsigned clicks = audio()->effectsPlayed();

    tap(menu->button(5));  // effects off: the click plays first
    EXPECT_FALSE(effectsoundOn);
    EXPECT_TRUE(menu->effectSoundoff()->visible());
    EXPECT_EQ(audio()->effectsPlayed(), ++clicks);

    tap(menu->button(4));  // music off, no click
    EXPECT_FALSE(backSoundOn);
    EXPECT_EQ(audio()->effectsPlayed(), clicks);

    tap(menu->button(5));  // effects on: it clicks while still off
    EXPECT_TRUE(effectsoundOn);
    EXPECT_FALSE(menu->effectSoundoff()->visible());
    EXPECT_EQ(audio()->effectsPlayed(), ++clicks);

    // The marks follow the shared switches when a menu is built.
    effectsoundOn = false;
    VXDirector::sharedDirector()->replaceScene(MainMenu::scene());
    frames(2);
    menu = runningLayer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->effectSoundoff()->visible());
    EXPECT_TRUE(menu->backSoundoff()->visible());
}

TEST_F(ShellMenu, TheShopButtonPulsesAndOpensTheShopFromTheMenu) {
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    VXNode* shop = menu->button(2);
    // A scale to 1.3 over a second and back over the next, for ever. The
    // menu entered with the fade's second half, so the phase is measured
    // from a turning point.
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        lowest = std::min(lowest, shop->scale());
        highest = std::max(highest, shop->scale());
    }
    EXPECT_NEAR(highest, 1.3f, 0.01f);
    EXPECT_NEAR(lowest, 1.0f, 0.01f);
    while (shop->scale() < 1.299f) frames(1);
    frames(60);
    EXPECT_NEAR(shop->scale(), 1.0f, 0.02f);
    frames(30);
    EXPECT_NEAR(shop->scale(), 1.15f, 0.02f);

    isFromMain = false;
    tap(shop);
    afterFade();
    EXPECT_NE(runningLayer<ShopMenu>(), nullptr);
    EXPECT_TRUE(isFromMain);
}

TEST_F(ShellMenu, TheLeaderboardShowsTheStoredScoresOverTheMenuUntilATap) {
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    RootViewController* controller = app().viewController.get();
    controller->submitScore(1200);
    controller->submitScore(0);  // never reported
    controller->submitScore(3400);

    tap(menu->button(3));
    LeaderboardScreen* board = runningLayer<LeaderboardScreen>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(controller->presentedScreen(), board);
    EXPECT_EQ(board->category(), controller->currentLeaderBoard());
    EXPECT_EQ(board->timeScope(), 1);
    ASSERT_EQ(board->rows().size(), 2u);
    const std::string player = vxp::GameCenter::shared().localPlayerAlias();
    EXPECT_EQ(board->rows()[0], "1.  " + player + "  3400");
    EXPECT_EQ(board->rows()[1], "2.  " + player + "  1200");
    frames(30);  // risen over the menu: its dark panel covers the Play button
    VXRGBA panel = pixelAt(centerOf(menu->button(0)));
    EXPECT_LT(panel.r + panel.g + panel.b, 150) << panel;

    // A tap on Play goes to the board, not to the menu below it.
    tap(menu->button(0));
    EXPECT_FALSE(shownHowToPlay);
    EXPECT_EQ(controller->presentedScreen(), nullptr);
    frames(30);
    EXPECT_EQ(runningLayer<LeaderboardScreen>(), nullptr);
    EXPECT_TRUE(showsImage(menu->button(0), res("play button-1.png"), 0.12f, 0.5f));
    // Now Play works again.
    tap(menu->button(0));
    EXPECT_TRUE(shownHowToPlay);
}

// A name in the stored file is the user's to edit: one with a line break
// (or a tab) still makes one row of one line, the rows below it in place.
// (XML reads a bare CR as a line end; the character reference keeps it.)
TEST_F(ShellMenu, AStoredNameWithALineBreakShowsOnOneLineOfItsRow) {
    {
        std::ofstream file(dataDir() + "/leaderboard.plist", std::ios::binary | std::ios::trunc);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>scores</key><dict><key>"
             << GameSettings::leaderboardId()
             << "</key><array>"
                "<dict><key>player</key><string>Ann\nMarie</string><key>value</key><integer>900</integer></dict>"
                "<dict><key>player</key><string>Bo&#13;\n\tB</string><key>value</key><integer>800</integer></dict>"
                "<dict><key>player</key><string>Cy</string><key>value</key><integer>700</integer></dict>"
                "</array></dict></dict></plist>\n";
    }
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(vxp::GameCenter::shared().scores(GameSettings::leaderboardId()).size(), 3u);
    tap(menu->button(3));
    LeaderboardScreen* board = runningLayer<LeaderboardScreen>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->rows().size(), 3u);
    EXPECT_EQ(board->rows()[0], "1.  Ann Marie  900");
    EXPECT_EQ(board->rows()[1], "2.  Bo   B  800");
    EXPECT_EQ(board->rows()[2], "3.  Cy  700");

    // Laid out: each row's label one line high, the rows one line apart.
    std::vector<VXLabelTTF*> labels;
    for (const std::string& row : board->rows()) {
        std::vector<VXLabelTTF*> found;
        collectLabels(board, row, found);
        ASSERT_EQ(found.size(), 1u) << row;
        labels.push_back(found[0]);
    }
    VXLabelTTF* oneLine = VXLabelTTF::labelWithString("3.  Cy  700", "Marker Felt", 320.0f * 0.055f);
    ASSERT_NE(oneLine, nullptr);
    for (VXLabelTTF* label : labels) EXPECT_FLOAT_EQ(label->contentSize().height, oneLine->contentSize().height);
    EXPECT_NEAR(labels[0]->position().y - labels[1]->position().y, labels[1]->position().y - labels[2]->position().y,
                0.01f);
}

TEST_F(ShellMenu, MoreGamesAsksForTheInterstitial) {
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    tap(menu->button(1));
    EXPECT_EQ(app().secondAdService->requests(), 1);
    EXPECT_TRUE(logs().contains("interstitial ads: an interstitial was asked for"));
    frames(40);
    EXPECT_EQ(runningLayer<MainMenu>(), menu);  // the menu stays
}

}  // namespace
