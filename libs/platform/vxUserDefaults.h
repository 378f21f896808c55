// The user-defaults store: a few integers and booleans by key, kept in
// "defaults.plist" in the data folder (vxStoredFile.h).
//
// Every change is written through to the disk at once, atomically, so a
// process killed right after a change keeps it. A missing key reads 0 or
// false. A stored file that can't be read or parsed is moved aside (one log
// line) and the store starts empty; a folder that can't be written is
// logged once and the values live on in memory for the rest of the run.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "vxPropertyList.h"

namespace vxp {

class UserDefaults {
public:
    // The shared store, read from the data folder on first use.
    static UserDefaults& standardUserDefaults();

    int integerForKey(const std::string& key) const;
    void setIntegerForKey(int value, const std::string& key);
    bool boolForKey(const std::string& key) const;
    void setBoolForKey(bool value, const std::string& key);
    bool hasKey(const std::string& key) const;

    // Changes are already on the disk; true while the store can be saved.
    bool synchronize();

    // "defaults.plist" in the data folder as it was when last read.
    std::string filePath() const { return path_; }
    // Reads the store again from the data folder in force now (after
    // setDataDirectory, and in tests).
    void reload();
    // False after a failed write (every change tries again, logging only the
    // first failure) or while an unreadable file that could not be moved
    // aside is kept (nothing is written then, so it isn't overwritten).
    bool isSaving() const { return saving_; }

    static constexpr const char* kFileName = "defaults.plist";

private:
    UserDefaults();
    void save();

    std::unique_ptr<PlistValue> values_;
    std::string path_;
    bool saving_ = true;
    bool keepFile_ = false;
    bool reportedWriteFailure_ = false;
};

}  // namespace vxp
