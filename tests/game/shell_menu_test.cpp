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
#include "vxText.h"

namespace {

class ShellMenu : public GameFixture {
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
    // The leaderboard file as a user may leave it: these names and scores on
    // the game's board, and `achievementsXml` (a dictionary's keys and values).
    struct Stored {
        std::string name;
        int64_t value;
    };
    void storeLeaderboard(const std::vector<Stored>& stored, const std::string& achievementsXml = "") {
        std::ofstream file(dataDir() + "/leaderboard.plist", std::ios::binary | std::ios::trunc);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>scores</key><dict><key>"
             << GameSettings::leaderboardId() << "</key><array>";
        for (const Stored& e : stored)
            file << "<dict><key>player</key><string>" << e.name << "</string><key>value</key><integer>" << e.value
                 << "</integer></dict>";
        file << "</array></dict><key>achievements</key><dict>" << achievementsXml << "</dict></dict></plist>\n";
    }
    static std::string times(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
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

// Names in the stored file are the user's to edit, and may be anything:
// each row still shows its rank, the name on one line and in its place, and
// the whole score, all inside the screen.
TEST_F(ShellMenu, HostileStoredNamesKeepTheirRows) {
    const std::string zwsp = "\xE2\x80\x8B", zwj = "\xE2\x80\x8D", ellipsis = "\xE2\x80\xA6";
    // Isolated, after a left-to-right mark.
    const std::string fsi = "\xE2\x80\x8E\xE2\x81\xA8", pdi = "\xE2\x81\xA9";
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    const std::vector<Stored> stored = {
        {"Bob" + times(zwsp, 49), 123456},
        {"\xE2\x80\xAE" "Alice", 9000},                            // a right-to-left override
        {"Ann\xE2\x80\xA8Marie\xE2\x80\xA9Lee", 8000},             // line and paragraph separators
        {times(zwj, 200), 7000},                                   // no place to cut but the start
        {times("W", 300), 6000},                                   // far wider than the screen
        {hebrew, 5000},                                            // written right to left
        {"x\xE2\x81\xA9y\xE2\x81\xA6z\xE2\x80\xAA", 4000},          // isolates and an embedding
        {times("e\xCC\x81", 200), 3000},                           // e and a combining acute
        {"Tab\tand\xC2\x85" "NEL", 2000},                          // a C1 control (next line)
        {"-", -9223372036854775807LL - 1},                         // the longest score
    };
    storeLeaderboard(stored, "<key>\xE2\x80\xAE" + times("Achieved", 40) + "</key><real>50</real>");
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    tap(menu->button(3));
    LeaderboardScreen* board = runningLayer<LeaderboardScreen>();
    ASSERT_NE(board, nullptr);
    const std::vector<std::string>& rows = board->rows();
    ASSERT_EQ(rows.size(), stored.size());

    // The rank and the whole score, always.
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string rank = std::to_string(i + 1) + ".  ", score = "  " + std::to_string(stored[i].value);
        EXPECT_EQ(rows[i].compare(0, rank.size(), rank), 0) << rows[i];
        ASSERT_GE(rows[i].size(), score.size());
        EXPECT_EQ(rows[i].substr(rows[i].size() - score.size()), score) << rows[i];
    }
    // Zero-width spaces take no room: the name stays whole, isolated.
    EXPECT_EQ(rows[0], "1.  " + fsi + "Bob" + times(zwsp, 49) + pdi + "  123456");
    // The override goes; the separators and controls become spaces.
    EXPECT_EQ(rows[1], "2.  Alice  9000");
    EXPECT_EQ(rows[2], "3.  Ann Marie Lee  8000");
    EXPECT_EQ(rows[8], "9.  Tab and NEL  2000");
    // Joiners all: cut at the start (never inside a character).
    EXPECT_EQ(rows[3], "4.  " + ellipsis + "  7000");
    // Shortened by characters to the row, with an ellipsis.
    EXPECT_EQ(rows[4].compare(0, 9, "5.  WWWWW"), 0) << rows[4];
    EXPECT_NE(rows[4].find("W" + ellipsis + "  6000"), std::string::npos) << rows[4];
    EXPECT_LT(rows[4].size(), 100u);
    EXPECT_EQ(rows[5], "6.  " + fsi + hebrew + pdi + "  5000");
    EXPECT_EQ(rows[6], "7.  xyz  4000");
    // Never cut between a letter and its mark.
    EXPECT_NE(rows[7].find("\xCC\x81" + ellipsis + pdi + "  3000"), std::string::npos) << rows[7];
    EXPECT_EQ(rows[7].find("e" + ellipsis), std::string::npos) << rows[7];
    EXPECT_EQ(rows[9], "10.  -  -9223372036854775808");

    // Drawn: every row's label one line high and inside nine tenths of the
    // screen, and the wide row's score is on the screen, at its right end.
    frames(30);
    const CGSize w = VXDirector::sharedDirector()->winSize();
    VXLabelTTF* oneLine = VXLabelTTF::labelWithString("1.  Cy  700", "Marker Felt", w.height * 0.055f);
    ASSERT_NE(oneLine, nullptr);
    for (const std::string& row : rows) {
        std::vector<VXLabelTTF*> found;
        collectLabels(board, row, found);
        ASSERT_EQ(found.size(), 1u) << row;
        const CGRect box = found[0]->boundingBox();
        EXPECT_LE(box.origin.x + box.size.width, w.width * 0.9f + 0.5f) << row;
        EXPECT_FLOAT_EQ(found[0]->contentSize().height, oneLine->contentSize().height) << row;
    }
    std::vector<VXLabelTTF*> wide;
    collectLabels(board, rows[4], wide);
    ASSERT_EQ(wide.size(), 1u);
    const CGRect box = wide[0]->boundingBox();
    auto inkBetween = [&](float x0, float x1) {
        int ink = 0;
        for (float x = x0; x < x1; x += 1.0f)
            for (float y = box.origin.y + 2; y < box.origin.y + box.size.height - 2; y += 1.0f) {
                const VXRGBA c = pixelAt(CGPointMake(x, y));
                ink += c.r + c.g + c.b > 450;
            }
        return ink;
    };
    const float right = box.origin.x + box.size.width;
    EXPECT_GT(inkBetween(right - 12, right), 10) << "the score's last digit";
    EXPECT_EQ(inkBetween(right + 2, w.width), 0);

    // The name written right to left stays in its place: the row with it
    // ends in its score as a row with a name of Latin letters does (the
    // row's last 40 points, and a row "6.  Abc  5000" drawn in its place).
    std::vector<VXLabelTTF*> hebrewRow;
    collectLabels(board, rows[5], hebrewRow);
    ASSERT_EQ(hebrewRow.size(), 1u);
    const CGRect at = hebrewRow[0]->boundingBox();
    auto inkOf = [&](float x1) {
        std::vector<bool> ink;
        for (float x = x1 - 40; x < x1; x += 1.0f)
            for (float y = at.origin.y; y < at.origin.y + at.size.height; y += 1.0f) {
                const VXRGBA c = pixelAt(CGPointMake(x, y));
                ink.push_back(c.r + c.g + c.b > 450);
            }
        return ink;
    };
    const std::vector<bool> shown = inkOf(at.origin.x + at.size.width);
    VXLabelTTF* latin = VXLabelTTF::labelWithString("6.  Abc  5000", "Marker Felt", w.height * 0.055f);
    ASSERT_NE(latin, nullptr);
    latin->setAnchorPoint(CGPointMake(0.0f, 0.0f));
    latin->setPosition(CGPointMake(at.origin.x + at.size.width - latin->contentSize().width, at.origin.y));
    hebrewRow[0]->setVisible(false);
    board->addChild(latin, 2);
    frames(1);
    const std::vector<bool> expected = inkOf(at.origin.x + at.size.width);
    size_t inked = 0, same = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        inked += expected[i];
        same += expected[i] && shown[i];
    }
    EXPECT_GT(inked, 40u);
    EXPECT_GE(same * 10, inked * 8) << same << " of " << inked << " pixels of the score";

    // The achievements' screen: the identifier shortened, the percentage
    // whole.
    tapAt(CGPointMake(240, 160));
    frames(30);
    app().viewController->showAchievements();
    LeaderboardScreen* achievements = runningLayer<LeaderboardScreen>();
    ASSERT_NE(achievements, nullptr);
    ASSERT_EQ(achievements->rows().size(), 1u);
    const std::string& row = achievements->rows()[0];
    EXPECT_EQ(row.compare(0, 8, "Achieved"), 0) << row;
    EXPECT_NE(row.find(ellipsis + "  50%"), std::string::npos) << row;
    std::vector<VXLabelTTF*> found;
    collectLabels(achievements, row, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_LE(found[0]->boundingBox().origin.x + found[0]->boundingBox().size.width, w.width * 0.9f + 0.5f);
}

// A letter may carry as many marks as a text lays out (30); a name with more
// is cut before that letter, so that the label draws its whole row rather
// than cutting the row, and its score, at the marks.
TEST_F(ShellMenu, ANameWithMoreMarksOnALetterThanALabelDrawsIsCutAndItsScoreShows) {
    const std::string acute = "\xCC\x81", ellipsis = "\xE2\x80\xA6";
    const std::string fsi = "\xE2\x80\x8E\xE2\x81\xA8", pdi = "\xE2\x81\xA9", rlo = "\xE2\x80\xAE";
    storeLeaderboard({
        {"e" + times(acute, 30), 8999},
        {"e" + times(acute, 31), 8998},
        {"Bob e" + times(acute, 31) + "z", 8997},
        {"e" + times(acute, 20) + rlo + times(acute, 20), 8996},  // the override goes, the marks stay one run
    });
    MainMenu* menu = menuOn("phone");
    ASSERT_NE(menu, nullptr);
    tap(menu->button(3));
    LeaderboardScreen* board = runningLayer<LeaderboardScreen>();
    ASSERT_NE(board, nullptr);
    const std::vector<std::string> expected = {
        "1.  " + fsi + "e" + times(acute, 30) + pdi + "  8999",
        "2.  " + ellipsis + "  8998",
        "3.  Bob " + ellipsis + "  8997",
        "4.  " + ellipsis + "  8996",
    };
    EXPECT_EQ(board->rows(), expected);
    // Each row lays out whole, as its label draws it.
    for (const std::string& row : board->rows()) {
        std::string cut;
        EXPECT_EQ(vxp::textWithinLayoutLimits(row, &cut), row) << cut;
    }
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
