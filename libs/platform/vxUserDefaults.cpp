/*
 * Keeps the values in a dictionary in memory, which answers all reads; each setter changes it and
 * then writes the whole dictionary out through save. How the last reload went decides whether save
 * may touch the file at all.
 */
#include "vxUserDefaults.h"

#include "vxPlatformBase.h"
#include "vxStoredFile.h"

namespace vxp {

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults* store = new UserDefaults();  // lives as long as the process
    return *store;
}

UserDefaults::UserDefaults() { reload(); }

void UserDefaults::reload() {
    path_ = dataDirectory() + "/" + kFileName;
    reportedWriteFailure_ = false;
    StoredFileStatus status;
    values_ = readStoredDictionary(path_, "user defaults", &status);
    keepFile_ = status == StoredFileStatus::Unmovable;
    saving_ = !keepFile_;
    // With nothing read, an empty dictionary stands in, so the getters and setters can use values_
    // without a null check.
    if (!values_) values_ = PlistValue::dictionary();
}

int UserDefaults::integerForKey(const std::string& key) const {
    const PlistValue* v = values_->objectForKey(key);
    return v ? v->intValue() : 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const PlistValue* v = values_->objectForKey(key);
    return v ? v->boolValue() : false;
}

bool UserDefaults::hasKey(const std::string& key) const { return values_->objectForKey(key) != nullptr; }

void UserDefaults::setIntegerForKey(int value, const std::string& key) {
    values_->setObjectForKey(key, PlistValue::integer(value));
    save();
}

void UserDefaults::setBoolForKey(bool value, const std::string& key) {
    values_->setObjectForKey(key, PlistValue::boolean(value));
    save();
}

// Writes nothing; it reports how the last save went or, before one, whether reload allowed saving.
bool UserDefaults::synchronize() { return saving_; }


void UserDefaults::save() {
    // An unreadable file that could not be moved aside is never overwritten.
    if (keepFile_) return;
    std::string error;
    saving_ = writeStoredDictionary(path_, *values_, &error);
    // A later success sets saving_ again, but the log line stays spent until the next reload.
    if (saving_ || reportedWriteFailure_) return;
    logf("vexel platform: the user defaults cannot be saved (%s); they are kept for this run only", error.c_str());
    reportedWriteFailure_ = true;
}

}  // namespace vxp
