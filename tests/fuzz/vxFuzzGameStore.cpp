// The fuzz target of the game's stored files: the input stands as both the
// user defaults ("defaults.plist") and the leaderboard ("leaderboard.plist")
// in a data folder of its own, and both stores read it, as a launch does.
// It aborts when a store breaks a promise: a file it could not use left in
// place (a later write would lose it), not kept byte for byte under its
// new name, or set aside without exactly one log line; a value read from a
// refused file; a change after the read that isn't saved; or an assertion
// reached on the way (counted as a finding, as by every target, also where
// the handler returns); or a saved file that doesn't read back. It answers
// whether the stores took the file.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "vxFuzzTargets.h"
#include "vxGameCenter.h"
#include "vxPlatformBase.h"
#include "vxStoredFile.h"
#include "vxUserDefaults.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target gamestore: %s\n", what);
    std::abort();
}

char g_folder[] = "/tmp/vxfuzz-gamestore-XXXXXX";

// Emptied after every input, and removed at exit.
std::string folder() {
    static bool made = [] {
        if (!mkdtemp(g_folder)) return false;
        std::atexit([] { ::rmdir(g_folder); });
        return true;
    }();
    return made ? g_folder : "/tmp";
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

volatile unsigned g_sink = 0;

}  // namespace

bool vxFuzzGameStore(const uint8_t* data, size_t size) {
    const std::string dir = folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* names[2] = {"defaults.plist", "leaderboard.plist"};
    for (const char* name : names) {
        write(dir + "/" + name, data, size);
        ::remove((dir + "/" + name + ".unreadable").c_str());
    }
    const size_t assertions = vxFuzzAssertionCount();
    int lines = 0;
    vxp::setLogSink([&lines](const std::string&) { ++lines; });
    vxp::setDataDirectory(dir);

    vxp::UserDefaults& defaults = vxp::UserDefaults::standardUserDefaults();
    defaults.reload();
    const bool defaultsTook = access((dir + "/defaults.plist").c_str(), F_OK) == 0;
    g_sink = g_sink + unsigned(defaults.integerForKey("bestscore")) + unsigned(defaults.boolForKey("rateapp"));
    check(defaultsTook == (lines == 0), "the defaults set aside without exactly one line, or taken with one");
    if (!defaultsTook) {
        check(contents(dir + "/defaults.plist.unreadable") == input, "a refused defaults file not kept as it was");
        check(defaults.integerForKey("bestscore") == 0 && !defaults.hasKey("GameOverCounter"),
              "a value read from a refused defaults file");
    }
    // Whatever a taken file held, the store goes on saving: a launch's first
    // change reaches the disk.
    defaults.setIntegerForKey(7, "GameOverCounter");
    check(defaults.isSaving(), "a taken or refused defaults file that stops the saves");
    // And what was saved reads back, whatever the file brought with it.
    defaults.reload();
    check(access((dir + "/defaults.plist.unreadable").c_str(), F_OK) == (defaultsTook ? -1 : 0),
          "a saved defaults file that does not read back");
    check(defaults.integerForKey("GameOverCounter") == 7, "a saved value lost on reading back");

    const int before = lines;
    vxp::GameCenter& board = vxp::GameCenter::shared();
    board.reload();
    const bool boardTook = access((dir + "/leaderboard.plist").c_str(), F_OK) == 0;
    check(boardTook == defaultsTook, "the two stores judged the same file differently");
    check(boardTook == (lines == before), "the leaderboard set aside without exactly one line, or taken with one");
    for (const auto& [id, percent] : board.achievements())
        check(percent >= 0.0 && percent <= 100.0, "a percentage out of range");
    size_t scores = 0;
    for (const char* category : {"x", "org.farmrunner.FarmRunner.best"}) scores += board.scores(category).size();
    check(scores <= 2 * vxp::kMaxLeaderboardScores, "more scores than a leaderboard keeps");
    if (!boardTook) check(contents(dir + "/leaderboard.plist.unreadable") == input, "a refused leaderboard not kept");
    // A report saves the board, and the board saved reads back.
    board.authenticateLocalPlayer({});
    board.reportScore(7, "x");
    board.reportAchievement("a", 50.0);
    int unreadable = 0;
    vxp::setLogSink([&unreadable](const std::string& line) {
        if (line.find("could not be read") != std::string::npos) ++unreadable;
    });
    board.reload();
    check(unreadable == 0, "a saved leaderboard that does not read back");
    check(board.achievements().count("a") == 1, "a saved achievement lost on reading back");

    check(vxFuzzAssertionCount() == assertions, "an assertion reached");
    vxp::setLogSink(nullptr);
    vxp::setDataDirectory("");
    for (const char* name : names) {
        ::remove((dir + "/" + name).c_str());
        ::remove((dir + "/" + name + ".unreadable").c_str());
    }
    return defaultsTook;
}
