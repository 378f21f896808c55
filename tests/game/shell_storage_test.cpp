// The stored values: the user defaults and the leaderboard's reports kept in
// the data folder survive a relaunch, are on the disk as soon as they are
// set (written whole through a temporary file), and a file that was cut
// short or holds garbage is kept aside while the game starts from defaults;
// a folder that can't be written is logged once and the game goes on.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gameProgramFixture.h"
#include "gameFixture.h"
#include "vxPropertyList.h"

namespace {

class ShellStorage : public GameFixture {
protected:
    std::string file(const char* name) const { return dataDir() + "/" + name; }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    size_t linesWith(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : const_cast<ShellStorage*>(this)->logs().lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
};

// Runs `check` where the data folder can't be written: in a child process
// that gives up root first when the tests run as root (root writes
// anywhere), else here. True when the check held.
bool withoutWriting(const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && check();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ShellStorage, StoredValuesAreOnTheDiskAtOnceAndSurviveARelaunch) {
    launch("phone");
    defaults().setIntegerForKey(4321, kBestScoreKey);
    defaults().setIntegerForKey(2, kGameOverCounterKey);
    defaults().setBoolForKey(true, kRateAppKey);
    app().viewController->submitScore(4321);
    app().viewController->checkAchievements(1);

    // Written already, whole, with nothing left over.
    std::unique_ptr<vxp::PlistValue> onDisk = vxp::propertyListReadFile(file("defaults.plist"));
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->intForKey("bestscore"), 4321);
    EXPECT_TRUE(onDisk->boolForKey("rateapp"));
    EXPECT_NE(access(file("leaderboard.plist").c_str(), R_OK), -1);
    EXPECT_EQ(access(file("defaults.plist.tmp").c_str(), F_OK), -1);

    relaunch();
    frames(1);
    EXPECT_EQ(bestScore, 4321);  // read by the loading screen
    EXPECT_TRUE(defaults().boolForKey(kRateAppKey));
    EXPECT_EQ(defaults().integerForKey(kGameOverCounterKey), 0);  // every launch
    EXPECT_EQ(defaults().integerForKey("missing"), 0);
    EXPECT_FALSE(defaults().boolForKey("missing"));
    std::vector<vxp::LeaderboardScore> scores =
        vxp::GameCenter::shared().scores(app().viewController->currentLeaderBoard());
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].value, 4321);
    EXPECT_EQ(vxp::GameCenter::shared().achievements()["Half_a_corn_Marathon_Vorq"], 100.0);
    EXPECT_FALSE(logs().contains("could not be read"));
}

// Every name the game stores reads back at the next launch, whatever the
// user's name and the leaderboard's setting hold: the player named after a
// Latin-1 or escape-laden user, the category, the achievement; the board is
// never set aside.
TEST_F(ShellStorage, EveryNameTheLeaderboardStoresReadsBackAtTheNextLaunch) {
    const std::string fffd = "\xef\xbf\xbd";
    const struct Case {
        const char* what;
        const char* user;
        const char* board;
        std::string player;
    } cases[] = {
        {"Latin-1 user", "J\xf6rg", "org.farmrunner.FarmRunner.best", "J\xc3\xb6rg"},
        {"escapes", "a\x1b[31mb\x7f", "board\x1b[2J\r\n", "a" + fffd + "[31mb\x7f"},
        {"bytes that are no UTF-8 in the board", "Zo\xc3\xab", "best\xff\xfe\x01", "Zo\xc3\xab"},
    };
    const char* userBefore = std::getenv("USER");
    const std::string keptUser = userBefore ? userBefore : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("USER", c.user, 1);
        setenv("FARMRUNNER_LEADERBOARD_ID", c.board, 1);
        ::remove(file("leaderboard.plist").c_str());
        launch("phone");
        EXPECT_EQ(vxp::GameCenter::shared().localPlayerAlias(), c.player);
        app().viewController->submitScore(4321);
        app().viewController->checkAchievements(1);
        relaunch();
        const std::string board = app().viewController->currentLeaderBoard();
        std::vector<vxp::LeaderboardScore> scores = vxp::GameCenter::shared().scores(board);
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].value, 4321);
        EXPECT_EQ(scores[0].player, c.player);
        EXPECT_EQ(vxp::GameCenter::shared().achievements()["Half_a_corn_Marathon_Vorq"], 100.0);
        EXPECT_FALSE(logs().contains("could not be read"));
        EXPECT_EQ(access(file("leaderboard.plist.unreadable").c_str(), F_OK), -1);
        terminate();
    }
    unsetenv("FARMRUNNER_LEADERBOARD_ID");
    if (userBefore)
        setenv("USER", keptUser.c_str(), 1);
    else
        unsetenv("USER");
}

// A stored best past the integer range is held at its top, as a real too
// large is: never read as a negative best that any run would beat.
TEST_F(ShellStorage, AStoredBestPastTheIntegerRangeIsHeldAtItsTop) {
    const struct Case {
        const char* what;
        std::string value;
    } cases[] = {
        {"2^63", "<integer>9223372036854775808</integer>"},
        {"2^64 - 1", "<integer>18446744073709551615</integer>"},
        {"5,000 nines", "<integer>" + std::string(5000, '9') + "</integer>"},
        {"1e300", "<real>1e300</real>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(file("defaults.plist"), "<plist><dict><key>bestscore</key>" + c.value + "</dict></plist>");
        launch("phone");
        frames(1);
        EXPECT_EQ(bestScore, INT_MAX);
        terminate();
    }
}

// A leaderboard file of more scores than a board keeps gives the best of
// them, wherever they stand in it; one of more boards than are kept gives
// those last reported to (the game's own among them), with one line.
TEST_F(ShellStorage, AnOverfullLeaderboardKeepsTheBestScoresAndTheLatestBoards) {
    const std::string game = "org.farmrunner.FarmRunner.best";
    auto entry = [](int value, double date) {
        return "<dict><key>player</key><string>p</string><key>value</key><integer>" + std::to_string(value) +
               "</integer><key>date</key><real>" + std::to_string(date) + "</real></dict>";
    };
    std::string xml = "<plist><dict><key>scores</key><dict><key>" + game + "</key><array>";
    for (int v = 0; v < 1000; ++v) xml += entry(v, 1e8);  // the best last
    xml += "</array>";
    for (int c = 0; c < 150; ++c) xml += vxFormat("<key>c%03d</key><array>", c) + entry(c, c) + "</array>";
    xml += "</dict></dict></plist>";
    write(file("leaderboard.plist"), xml);

    launch("phone");
    // Each read says it once.
    logs().lines.clear();
    vxp::GameCenter& board = vxp::GameCenter::shared();
    board.reload();
    EXPECT_EQ(linesWith("the leaderboard holds 151 categories; the 100 last reported to are kept"), 1u);
    std::vector<vxp::LeaderboardScore> scores = board.scores(game);
    ASSERT_EQ(scores.size(), vxp::kMaxLeaderboardScores);
    EXPECT_EQ(scores.front().value, 999);
    EXPECT_EQ(scores.back().value, 900);
    // 151 boards: the game's and the 99 reported to last.
    EXPECT_EQ(board.scores("c050").size(), 0u);
    EXPECT_EQ(board.scores("c051").size(), 1u);
    EXPECT_EQ(board.scores("c149").size(), 1u);
}

TEST_F(ShellStorage, ACutOrGarbledFileIsKeptAsideAndTheGameStartsFromDefaults) {
    launch("phone");
    defaults().setIntegerForKey(777, kBestScoreKey);
    app().viewController->submitScore(777);
    terminate();

    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"cut short", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"garbage", [](const std::string&) { return std::string("\x01\x02not a list at all\xff\xfe", 22); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"no dictionary",
         [](const std::string&) {
             return std::string(
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files spoiled the same way.
        for (const char* name : {"defaults.plist", "leaderboard.plist"}) {
            std::string good = contents(file(name));
            write(file(name), c.spoil(good.empty() ? "<plist>" : good));
            ::remove((file(name) + ".unreadable").c_str());
        }
        const std::string spoiledDefaults = contents(file("defaults.plist"));
        logs().lines.clear();
        launch("phone");
        frames(1);
        EXPECT_EQ(bestScore, 0);
        EXPECT_EQ(vxp::GameCenter::shared().scores(app().viewController->currentLeaderBoard()).size(), 0u);
        EXPECT_EQ(linesWith("the user defaults in"), 1u);
        EXPECT_EQ(linesWith("the leaderboard in"), 1u);
        // Kept as it was, under another name; a new store in its place.
        EXPECT_EQ(contents(file("defaults.plist.unreadable")), spoiledDefaults);
        EXPECT_EQ(access(file("leaderboard.plist.unreadable").c_str(), F_OK), 0);
        std::unique_ptr<vxp::PlistValue> fresh = vxp::propertyListReadFile(file("defaults.plist"));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->intForKey("GameOverCounter", -1), 0);
        // And the game goes on.
        frames(2);
        EXPECT_TRUE(logs().contains("loading stage4.plist"));
        defaults().setIntegerForKey(777, kBestScoreKey);
        app().viewController->submitScore(777);
        terminate();
    }
    // A second bad file does not overwrite the first one kept aside.
    write(file("defaults.plist"), "junk");
    launch("phone");
    EXPECT_EQ(access(file("defaults.plist.unreadable-1").c_str(), F_OK), 0);
}

TEST_F(ShellStorage, AFolderThatCantBeWrittenIsLoggedOnceAndTheValuesLiveOn) {
    // A data folder where no folder can be made: below a plain file.
    write(dataDir() + "/plain", "x");
    const std::string blocked = dataDir() + "/plain/farmrunner";
    vxp::setDataDirectory(blocked);
    vxp::UserDefaults& d = vxp::UserDefaults::standardUserDefaults();
    d.reload();
    d.setIntegerForKey(5, kBestScoreKey);
    d.setIntegerForKey(6, kBestScoreKey);
    d.setBoolForKey(true, kRateAppKey);
    EXPECT_EQ(d.integerForKey(kBestScoreKey), 6);
    EXPECT_TRUE(d.boolForKey(kRateAppKey));
    EXPECT_FALSE(d.synchronize());
    EXPECT_EQ(linesWith("the user defaults cannot be saved"), 1u);
    vxp::GameCenter& board = vxp::GameCenter::shared();
    board.reload();
    board.authenticateLocalPlayer({});
    board.reportScore(10, "x");
    board.reportScore(20, "x");
    EXPECT_EQ(board.scores("x").size(), 2u);
    EXPECT_EQ(linesWith("the leaderboard cannot be saved"), 1u);

    // A folder with stored values that may be read but not written.
    ASSERT_EQ(chmod(dataDir().c_str(), 0755), 0);  // for the user without root
    const std::string readOnly = dataDir() + "/readonly";
    ASSERT_EQ(mkdir(readOnly.c_str(), 0755), 0);
    write(
        readOnly + "/defaults.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>bestscore</key><integer>88</integer></dict></plist>");
    ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
    EXPECT_TRUE(withoutWriting([&] {
        int lines = 0;
        vxp::setLogSink([&](const std::string& l) {
            if (l.find("cannot be saved") != std::string::npos) ++lines;
        });
        vxp::setDataDirectory(readOnly);
        vxp::UserDefaults& store = vxp::UserDefaults::standardUserDefaults();
        store.reload();
        bool ok = store.integerForKey(kBestScoreKey) == 88;
        store.setIntegerForKey(99, kBestScoreKey);
        store.setIntegerForKey(100, kBestScoreKey);
        ok = ok && store.integerForKey(kBestScoreKey) == 100 && lines == 1;
        std::unique_ptr<vxp::PlistValue> kept = vxp::propertyListReadFile(readOnly + "/defaults.plist");
        ok = ok && kept && kept->intForKey("bestscore") == 88;
        vxp::setLogSink(nullptr);
        return ok;
    }));
    chmod(readOnly.c_str(), 0755);

    // The program in that folder: one line, and on to the main menu. Root
    // writes into any folder, so the program also runs with no room for a
    // byte of any file it writes (a full disk, as the writes see it), which
    // stops root's writes too (the program may lie where the user nobody
    // can't reach it). The limit and the ignored signal pass to the program.
    chmod(readOnly.c_str(), 0555);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit none = saved;
    none.rlim_cur = 0;
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    GameProgramRun r = runGameProgram({"--fixed-step", "--frames", "250", "--data-dir", readOnly});
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
    chmod(readOnly.c_str(), 0755);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.count("the user defaults cannot be saved"), 1u) << r.output;
    EXPECT_FALSE(r.contains("could not be read")) << r.output;
    EXPECT_TRUE(r.contains("loading stage4.plist")) << r.output;
}

// Under a file-size limit of no bytes every save fails with EFBIG rather
// than the signal such a write raises ending the program: the launch's save
// is logged once, the stored file stays as it was, and no temporary file is
// left beside it. The test runs the program with the signal's default
// action, whatever this process does with it.
TEST_F(ShellStorage, AFileSizeLimitFailsTheSavesButNotTheProgram) {
    const std::string folder = dataDir() + "/limited";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string stored =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>bestscore</key><integer>77</integer></dict></plist>";
    write(folder + "/defaults.plist", stored);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit none = saved;
    none.rlim_cur = 0;
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_DFL);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    GameProgramRun r = runGameProgram({"--fixed-step", "--frames", "30", "--data-dir", folder});
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.count("the user defaults cannot be saved"), 1u) << r.output;
    EXPECT_TRUE(r.contains("cannot write " + folder + "/defaults.plist: File too large")) << r.output;
    EXPECT_EQ(contents(folder + "/defaults.plist"), stored);
    std::vector<std::string> entries;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') entries.push_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(entries, std::vector<std::string>{"defaults.plist"});
}

}  // namespace
