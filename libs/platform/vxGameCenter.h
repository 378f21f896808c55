// The leaderboard and achievement service, kept on this machine: one local
// player (named after the user), the scores and achievements reported for
// it, stored in "leaderboard.plist" in the data folder (vxStoredFile.h)
// beside the user defaults, with the same care: every report is written
// through at once and atomically; an unreadable file is moved aside and the
// service starts empty; a folder that can't be written is logged once.
// Names (the player's, a category, an achievement) are kept as the file
// holds them, as text XML allows (vxStrings.h), so that every one reads back.
//
// The service is always available. Reports need an authenticated local
// player, as they would on a networked service; authenticating always
// succeeds. Completion handlers run at once, on the calling thread.
//
// The screens that show the stored scores belong to the game (they are
// drawn with the engine); scores() and achievements() give what they show.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vxPlatformLimits.h"
#include "vxPropertyList.h"

namespace vxp {

struct GameCenterError {
    int code = 0;
    std::string description;  // the error's user information, as text
};

struct LeaderboardScore {
    std::string player;
    int64_t value = 0;
    double date = 0.0;  // seconds since the reference date (1 January 2001)
};

class GameCenter {
public:
    using Completion = std::function<void(const GameCenterError* error)>;  // null: success

    static GameCenter& shared();
    static bool isGameCenterAvailable() { return true; }

    // ---- The local player.
    bool isLocalPlayerAuthenticated() const { return authenticated_; }
    // $USER, else "Player": as text (bytes that are no UTF-8 read as Latin-1,
    // characters XML can't hold as U+FFFD).
    const std::string& localPlayerAlias() const { return alias_; }
    void authenticateLocalPlayer(const Completion& done);

    // ---- Reports. Without an authenticated player they fail with code 6.
    // A score is kept for the category (the leaderboard identifier), best
    // first; an achievement keeps the highest percentage reported.
    void reportScore(int64_t value, const std::string& category, const Completion& done = {});
    void reportAchievement(const std::string& identifier, double percentComplete, const Completion& done = {});

    // ---- What is stored.
    std::vector<LeaderboardScore> scores(const std::string& category) const;
    std::map<std::string, double> achievements() const;
    size_t reportCount() const { return reports_; }

    std::string filePath() const { return path_; }
    // Reads the stored reports again from the data folder in force now; the
    // player is signed out, and named again after the user.
    void reload();

    static constexpr const char* kFileName = "leaderboard.plist";
    // The most scores kept per leaderboard, and leaderboards per file, are
    // kMaxLeaderboardScores and kMaxLeaderboardCategories (vxPlatformLimits.h).
    // The error code of a report without an authenticated player.
    static constexpr int kNotAuthenticated = 6;

private:
    GameCenter();
    bool check(const Completion& done) const;
    void save();
    void keepLatestCategories();

    std::map<std::string, std::vector<LeaderboardScore>> scores_;
    std::map<std::string, double> achievements_;
    std::string alias_;
    std::string path_;
    bool authenticated_ = false;
    bool keepFile_ = false;
    bool reportedWriteFailure_ = false;
    size_t reports_ = 0;
};

}  // namespace vxp
