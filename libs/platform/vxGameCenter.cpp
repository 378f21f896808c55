/*
 * Keeps a local leaderboard and achievement progress in memory and mirrors both to one property
 * list file. Loading replaces the whole state, cleans names and values, and trims the lists to
 * their limits. Each report first passes the authentication check, then changes memory, rewrites
 * the entire file and last calls the completion. Names go through the same text cleaning on load,
 * report and score lookup, so the keys match across launches.
 */
#include "vxGameCenter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vxClock.h"
#include "vxPlatformBase.h"
#include "vxStoredFile.h"
#include "vxStrings.h"

namespace vxp {

namespace {

// A name as the leaderboard's file holds it and reads it back: valid UTF-8
// of the characters XML allows (vxStrings.h), so that what is kept in memory
// is what the next launch reads.
std::string storedText(const std::string& text) { return vxValidText(text, vxIsXMLCharacter); }

// The latest date of a category's scores.
double latestDate(const std::vector<LeaderboardScore>& list) {
    // An empty list yields minus infinity and so ranks as the oldest category. A NaN date compares
    // false in std::max and leaves the maximum alone, which keeps the sort by date well ordered.
    double latest = -HUGE_VAL;
    for (const auto& s : list) latest = std::max(latest, s.date);
    return latest;
}

}  // namespace

GameCenter& GameCenter::shared() {
    static GameCenter* service = new GameCenter();  // lives as long as the process
    return *service;
}

GameCenter::GameCenter() { reload(); }

// Starts again from the file: the player has to authenticate anew, the report count returns to 0
// and a write failure may be logged once more. The alias is set before the scores are read because
// entries without a player name take it.
void GameCenter::reload() {
    // The user's name is bytes in whatever encoding the account has: those
    // that are no UTF-8 are taken as Latin-1.
    const char* user = std::getenv("USER");
    alias_ = user && *user ? vxValidText(user, vxIsXMLCharacter, true) : "Player";
    scores_.clear();
    achievements_.clear();
    authenticated_ = false;
    reportedWriteFailure_ = false;
    reports_ = 0;
    path_ = dataDirectory() + "/" + kFileName;
    StoredFileStatus status;
    std::unique_ptr<PlistValue> root = readStoredDictionary(path_, "leaderboard", &status);
    // With this status save() returns at once, so the file stays as it is and reports live in
    // memory only.
    keepFile_ = status == StoredFileStatus::Unmovable;
    if (!root) return;
    // Anything of the wrong shape inside a well-formed file is skipped.
    if (const PlistValue* boards = root->dictionaryForKey("scores")) {
        for (const auto& category : boards->allKeys()) {
            const PlistValue* list = boards->arrayForKey(category);
            if (!list) continue;
            // Keys that become equal after cleaning share one list, so their scores are merged
            // before the sort and the cut.
            auto& kept = scores_[storedText(category)];
            for (size_t i = 0; i < list->count(); ++i) {
                const PlistValue* e = list->objectAtIndex(i);
                if (!e || !e->isDictionary() || !e->objectForKey("value")) continue;
                LeaderboardScore s;
                s.player = storedText(e->stringForKey("player", alias_));
                s.value = e->objectForKey("value")->longLongValue();
                const PlistValue* date = e->objectForKey("date");
                s.date = date ? date->doubleValue() : 0.0;
                kept.push_back(s);
            }
            // The best are kept, wherever in the file they stand.
            std::stable_sort(kept.begin(), kept.end(),
                             [](const LeaderboardScore& a, const LeaderboardScore& b) { return a.value > b.value; });
            // Cutting after the sort drops the lowest values, not the entries that stand last in
            // the file.
            if (kept.size() > kMaxLeaderboardScores) kept.resize(kMaxLeaderboardScores);
        }
        keepLatestCategories();
    }
    if (const PlistValue* done = root->dictionaryForKey("achievements")) {
        for (const auto& id : done->allKeys()) {
            double p = done->objectForKey(id)->doubleValue();
            // Progress is held within 0 to 100, so 150 loads as 100 and -5 as 0; a NaN or infinite
            // value is skipped altogether.
            if (std::isfinite(p)) achievements_[storedText(id)] = std::min(100.0, std::max(0.0, p));
        }
    }
}

void GameCenter::keepLatestCategories() {
    if (scores_.size() <= kMaxLeaderboardCategories) return;
    const size_t found = scores_.size();
    // The categories last reported to are kept: the game's own among them.
    std::vector<std::pair<double, std::string>> byDate;
    byDate.reserve(found);
    // The pairs hold their own copies of the names, so erasing from scores_ below doesn't disturb
    // the list being walked.
    for (const auto& [category, list] : scores_) byDate.emplace_back(latestDate(list), category);
    std::stable_sort(byDate.begin(), byDate.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = kMaxLeaderboardCategories; i < byDate.size(); ++i) scores_.erase(byDate[i].second);
    logf("vexel platform: the leaderboard holds %zu categories; the %zu last reported to are kept", found,
         kMaxLeaderboardCategories);
}

void GameCenter::authenticateLocalPlayer(const Completion& done) {
    authenticated_ = true;
    if (done) done(nullptr);
}

// Gate for both kinds of report: when it returns false it has already called the completion with
// the error, and the caller must return without calling it again. The error is a local object, so
// its pointer is valid only during the callback.
bool GameCenter::check(const Completion& done) const {
    if (authenticated_) return true;
    if (done) {
        GameCenterError e{kNotAuthenticated,
                          "The requested operation could not be completed because local player has not "
                          "been authenticated."};
        done(&e);
    }
    return false;
}

void GameCenter::reportScore(int64_t value, const std::string& category, const Completion& done) {
    if (!check(done)) return;
    auto& list = scores_[storedText(category)];
    LeaderboardScore s{alias_, value, Clock::secondsSinceReferenceDate()};
    // Best first; an equal score keeps the earlier one ahead.
    auto at = std::upper_bound(list.begin(), list.end(), s,
                               [](const LeaderboardScore& a, const LeaderboardScore& b) { return a.value > b.value; });
    // With 50, 40, 40 in the list, a new 40 goes in at index 3, behind its equals.
    list.insert(at, s);
    // In a full list a score no better than the last lands at the end and is cut off here again;
    // it still counts as a report and completes without error.
    if (list.size() > kMaxLeaderboardScores) list.resize(kMaxLeaderboardScores);
    ++reports_;
    save();
    // The completion hears of no error even if the save failed, since the score is held in memory;
    // a failed save shows only in the log.
    if (done) done(nullptr);
}

void GameCenter::reportAchievement(const std::string& identifier, double percentComplete, const Completion& done) {
    if (!check(done)) return;
    // Clamped as on loading, except that a value that is not finite counts as 0 here and still
    // creates the entry.
    double p = std::isfinite(percentComplete) ? std::min(100.0, std::max(0.0, percentComplete)) : 0.0;
    double& kept = achievements_[storedText(identifier)];
    // Progress never goes down: a report of 40 after 60 leaves 60.
    kept = std::max(kept, p);
    ++reports_;
    save();
    if (done) done(nullptr);
}

// Looks up with find rather than the index operator, so asking about an unknown category gives an
// empty list without adding one that would later be saved.
std::vector<LeaderboardScore> GameCenter::scores(const std::string& category) const {
    auto it = scores_.find(storedText(category));
    return it == scores_.end() ? std::vector<LeaderboardScore>() : it->second;
}

std::map<std::string, double> GameCenter::achievements() const { return achievements_; }

// Builds the complete dictionary from memory each time, in the shape reload() reads: scores by
// category, each with player, value and date, and achievements by identifier.
void GameCenter::save() {
    if (keepFile_) return;
    auto root = PlistValue::dictionary();
    auto boards = PlistValue::dictionary();
    for (const auto& [category, list] : scores_) {
        auto array = PlistValue::array();
        for (const auto& s : list) {
            auto e = PlistValue::dictionary();
            e->setObjectForKey("player", PlistValue::string(s.player));
            e->setObjectForKey("value", PlistValue::integer(s.value));
            e->setObjectForKey("date", PlistValue::real(s.date));
            array->append(std::move(e));
        }
        boards->setObjectForKey(category, std::move(array));
    }
    root->setObjectForKey("scores", std::move(boards));
    auto done = PlistValue::dictionary();
    for (const auto& [id, p] : achievements_) done->setObjectForKey(id, PlistValue::real(p));
    root->setObjectForKey("achievements", std::move(done));
    std::string error;
    // The write comes first in the condition, so it is tried on every save; the flag only silences
    // the log after the first failure, until reload() resets it.
    if (writeStoredDictionary(path_, *root, &error) || reportedWriteFailure_) return;
    logf("vexel platform: the leaderboard cannot be saved (%s); its reports are kept for this run only", error.c_str());
    reportedWriteFailure_ = true;
}

}  // namespace vxp
