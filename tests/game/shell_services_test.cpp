// The platform's small services the game leans on, each on its own: the
// notification centre, the game's random numbers, the web opener, the
// atomic file writer, and the root view controller's leaderboard rules.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

#include "RootViewController.h"
#include "gameFixture.h"
#include "vxProgramOptions.h"

namespace {

class ShellServices : public GameFixture {};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
    return s;
}

TEST_F(ShellServices, NotificationsReachTheirObserversInOrderAndStopWhenRemoved) {
    vxp::NotificationCenter& nc = vxp::NotificationCenter::defaultCenter();
    nc.reset();
    std::vector<std::string> heard;
    int a = 0, b = 0, sender = 0;
    nc.addObserver(&a, "pause", nullptr, [&](const vxp::Notification& n) { heard.push_back("a:" + n.name); });
    nc.addObserver(&b, "", nullptr, [&](const vxp::Notification& n) { heard.push_back("b:" + n.name); });
    nc.addObserver(&a, "resume", &sender, [&](const vxp::Notification&) { heard.push_back("a:resume from sender"); });
    nc.postNotification("pause");
    nc.postNotification("resume");           // not from the sender a waits for
    nc.postNotification("resume", &sender);
    EXPECT_EQ(joined(heard), "a:pause b:pause b:resume b:resume a:resume from sender");

    // An observer that removes another while a notification is delivered.
    heard.clear();
    nc.addObserver(&sender, "pause", nullptr, [&](const vxp::Notification&) { nc.removeObserver(&b); });
    nc.removeObserver(&a, "pause", nullptr);
    nc.postNotification("pause");
    EXPECT_EQ(joined(heard), "b:pause");  // b came first
    nc.postNotification("pause");
    EXPECT_EQ(joined(heard), "b:pause");
    EXPECT_EQ(nc.observerCount(&a), 1u);     // its "resume" stays
    nc.removeObserver(&a);
    nc.removeObserver(&sender);
    EXPECT_EQ(nc.observerCount(), 0u);
}

TEST_F(ShellServices, TheRandomSourceRepeatsForASeedAndSetsItsTopBitHalfTheTime) {
    vxp::seedRandom(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(vxp::random32());
    vxp::seedRandom(42);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(vxp::random32(), first[static_cast<size_t>(i)]);
    vxp::seedRandom(43);
    EXPECT_NE(vxp::random32(), first[0]);

    // Uniform over its range: the top bit is set about half the time.
    int high = 0;
    for (int i = 0; i < 20000; ++i) high += vxp::random32() >> 31;
    EXPECT_NEAR(high, 10000, 500);
}

TEST_F(ShellServices, TheWebOpenerStartsXdgOpenWithTheAddressAloneOrSaysWhyNot) {
    const std::string seen = dataDir() + "/opened.txt";
    const std::string opener = dataDir() + "/fake-xdg-open";
    {
        std::ofstream s(opener);
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen << "'\n";
    }
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    vxp::setURLOpener(opener);
    ASSERT_TRUE(vxp::openURL("https://farmrunner.example.org/review?id=1&x=2"));
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        usleep(10000);
        std::ifstream in(seen);
        got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(got, "1|https://farmrunner.example.org/review?id=1&x=2");

    // Only plain web addresses, never anything a shell would read.
    for (const char* bad : {"", "file:///etc/passwd", "https://", "https://a b", "https://x;rm -rf /",
                            "javascript:alert(1)", "https://x/\"$(id)\"", "https://x/`id`"}) {
        EXPECT_FALSE(vxp::isOpenableURL(bad)) << bad;
        EXPECT_FALSE(vxp::openURL(bad)) << bad;
    }
    EXPECT_TRUE(vxp::isOpenableURL("http://localhost/a"));

    // Without an opener: one line, nothing opened.
    vxp::setURLOpener(dataDir() + "/none-here");
    logs().lines.clear();
    EXPECT_FALSE(vxp::openURL("https://farmrunner.example.org/review"));
    EXPECT_EQ(logs().lines.size(), 1u);
    EXPECT_TRUE(logs().contains("no xdg-open to open https://farmrunner.example.org/review"));
}

TEST_F(ShellServices, AnAtomicWriteLeavesTheWholeNewFileOrTheOldOne) {
    const std::string path = dataDir() + "/sub/dir/file.bin";
    std::string error;
    ASSERT_TRUE(vxp::writeFileAtomically(path, {1, 2, 3}, &error)) << error;
    ASSERT_TRUE(vxp::writeFileAtomically(path, {4, 5}, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\x04\x05", 2));
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
    // A target that can't be replaced (a folder) leaves no temporary file.
    ASSERT_EQ(mkdir((dataDir() + "/taken").c_str(), 0755), 0);
    EXPECT_FALSE(vxp::writeFileAtomically(dataDir() + "/taken", {1}, &error));
    EXPECT_NE(error, "");
    EXPECT_NE(access((dataDir() + "/taken.tmp").c_str(), F_OK), 0);

    // The default folder follows XDG_DATA_HOME, else HOME, else the
    // account's home, and is named as the program names it at start.
    const std::string savedFolder = vxp::dataFolderName();
    vxp::setDataFolderName(farmrunner::kDataFolderName);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(vxp::defaultDataDirectory(), "/srv/data/farmrunner");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(vxp::defaultDataDirectory(), std::string(std::getenv("HOME")) + "/.local/share/farmrunner");
    // Without HOME (or with an empty one), the account's own home: never a
    // folder under wherever the program was started.
    const std::string savedHome = std::getenv("HOME");
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    for (bool empty : {false, true}) {
        if (empty)
            setenv("HOME", "", 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(vxp::defaultDataDirectory(), std::string(account->pw_dir) + "/.local/share/farmrunner");
    }
    setenv("HOME", savedHome.c_str(), 1);
    if (xdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    vxp::setDataFolderName(savedFolder);
}

// What nothing in the game sends still does its part: the delegate passes
// a full-screen ad and, for more games, the link ad on to the first ad
// service's running instance, one request and one line each; the view
// controller's viewDidUnload lets go of the leaderboard client and the
// leaderboard's identifier.
TEST_F(ShellServices, TheRequestsNothingSendsReachTheirServices) {
    launch();
    vxp::FullScreenAdService* first = vxp::FullScreenAdService::runningInstance();
    ASSERT_NE(first, nullptr);
    const int before = first->requests();
    const std::string adLine = "vexel platform: full-screen ads: an ad was asked for; none is shown";
    const std::string linkLine = "vexel platform: full-screen ads: a link ad was asked for; none is opened";
    const size_t ads = logs().count(adLine), links = logs().count(linkLine);
    app().showFirstAdFullScreen();
    EXPECT_EQ(first->requests(), before + 1);
    EXPECT_EQ(logs().count(adLine), ads + 1);
    app().showMoreGames();
    EXPECT_EQ(first->requests(), before + 2);
    EXPECT_EQ(logs().count(linkLine), links + 1);
    EXPECT_EQ(logs().count(adLine), ads + 1);

    RootViewController* c = app().viewController.get();
    ASSERT_NE(c->leaderboardService(), nullptr);
    ASSERT_FALSE(c->currentLeaderBoard().empty());
    c->viewDidUnload();
    EXPECT_EQ(c->leaderboardService(), nullptr);
    EXPECT_EQ(c->currentLeaderBoard(), "");
}

TEST_F(ShellServices, TheRootViewControllerReportsByItsRulesAndStaysInLandscape) {
    launch("phone-hd");
    RootViewController* c = app().viewController.get();
    vxp::GameCenter& service = vxp::GameCenter::shared();
    const size_t before = service.reportCount();

    // Levels 1 to 8 and 9 have achievements; 0 and 10 none.
    c->checkAchievements(0);
    c->checkAchievements(10);
    EXPECT_EQ(service.reportCount(), before);
    c->checkAchievements(8);
    c->checkAchievements(9);
    EXPECT_EQ(service.achievements()["Half_a_corn_Marathon_Vorq"], 100.0);
    EXPECT_EQ(service.achievements()["Real_simple_one_Vorq"], 100.0);
    // A score of 0 is never reported; 1 is, for the current leaderboard.
    c->submitScore(0);
    c->submitScore(-5);
    EXPECT_EQ(service.reportCount(), before + 2);
    c->submitScore(1);
    ASSERT_EQ(service.scores(c->currentLeaderBoard()).size(), 1u);
    EXPECT_EQ(service.scores(c->currentLeaderBoard())[0].value, 1);

    // Authenticating an authenticated player does nothing; an error is kept
    // and logged.
    c->authenticate();
    EXPECT_EQ(c->lastError(), nullptr);
    vxp::GameCenterError e{3, "network down"};
    c->setLastError(&e);
    ASSERT_NE(c->lastError(), nullptr);
    EXPECT_EQ(c->lastError()->description, "network down");
    EXPECT_TRUE(logs().contains("GCHelper ERROR: network down"));
    c->setLastError(nullptr);
    EXPECT_EQ(c->lastError(), nullptr);
    // Unauthenticated reports fail.
    service.reload();
    c->submitScore(50);
    EXPECT_EQ(service.scores(c->currentLeaderBoard()).size(), 1u);

    // Landscape only; at scale 2 the landscape frame the director's view is
    // given is 960 x 640.
    for (int o = 1; o <= 4; ++o) EXPECT_EQ(c->shouldAutorotateToInterfaceOrientation(o), o >= 3) << o;
    EXPECT_EQ(c->supportedInterfaceOrientations(), 24);
    EXPECT_TRUE(c->shouldAutorotate());
    c->willRotateToInterfaceOrientation(3, 0.3);
    EAGLView* view = VXDirector::sharedDirector()->openGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CGRectEqualToRect(view->frame(), CGRectMake(0, 0, 960, 640)));
    CGRect portrait = RootViewController::viewFrameForOrientation(1);
    EXPECT_EQ(portrait.size.width, 640.0f);
    EXPECT_EQ(portrait.size.height, 960.0f);
}

// A turn gives the director's view the orientation's frame, which its next
// layout draws at: portrait bounds for the portrait orientations, the same
// turned for the landscape ones.
TEST_F(ShellServices, ATurnGivesTheViewItsFrameAndTheNextFrameIsDrawnAtItsSize) {
    launch("phone");
    drawOnePixel(true);  // no pixel is read
    RootViewController* c = app().viewController.get();
    EAGLView* view = VXDirector::sharedDirector()->openGLView();
    ASSERT_NE(view, nullptr);
    frames(1);
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(480, 320)));
    const struct Turn {
        int orientation;
        CGSize size;
    } turns[] = {{1, CGSizeMake(320, 480)}, {4, CGSizeMake(480, 320)}, {2, CGSizeMake(320, 480)}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.orientation);
        c->willRotateToInterfaceOrientation(t.orientation, 0.3);
        EXPECT_TRUE(CGRectEqualToRect(view->frame(), CGRectMake(0, 0, t.size.width, t.size.height)));
        EXPECT_TRUE(CGRectEqualToRect(view->bounds(), CGRectMake(0, 0, t.size.width, t.size.height)));
        frames(1);
        EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), t.size));
        EXPECT_TRUE(CGSizeEqualToSize(view->renderer()->backingSize(), t.size));
    }
}

}  // namespace
