// The game's stored files (the user defaults, the leaderboard's reports):
// where they live, and reading and writing them so that nothing is lost.
//
// They live in one data folder: the one set with setDataDirectory (the
// program's --data-dir), else $XDG_DATA_HOME/NAME, else
// ~/.local/share/NAME, where NAME is the data folder's name the program
// gives at start (setDataFolderName; "vexel" until it does).
//
// Writing goes through writeFileAtomically (vxFiles.h): a private temporary
// file beside the target, written, flushed and synced before it is renamed
// over the target, so a process killed at any moment leaves either the old
// file or the new one. Reading a file that exists but cannot be read or
// parsed moves it aside (to NAME.unreadable, NAME.unreadable-1, ...) rather
// than letting a later write overwrite it; so is anything in a stored file's place that is not a
// regular file (a FIFO, a folder), which is never waited on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vxFiles.h"
#include "vxPropertyList.h"

namespace vxp {

// The data folder, as an absolute path (not created here).
std::string dataDirectory();
// "" goes back to the environment's folder.
void setDataDirectory(const std::string& directory);
// The folder the environment names: $XDG_DATA_HOME/NAME (when that is an
// absolute path), else $HOME/.local/share/NAME, the home being the
// account's own in the password database when HOME is unset or empty.
std::string defaultDataDirectory();

// One process a data folder: a program holds its folder for its whole run,
// as a browser holds its profile, so that two copies never save over each
// other's values. The hold is an advisory lock (flock) on the hidden file
// ".lock" in the folder, made as needed with the folder; the system lets it
// go when the process ends, however it ends. A copy that finds the folder
// held says so and touches nothing in it.
enum class DataDirectoryHold {
    Held,           // this process holds the data folder in force (now, or already)
    HeldElsewhere,  // another process holds it
    Unheld,         // the folder or its lock can't be made or taken (`reason` says why)
};
inline constexpr char kDataDirectoryLockName[] = ".lock";
DataDirectoryHold holdDataDirectory(std::string* reason = nullptr);
// Whether this process holds the data folder in force.
bool holdsDataDirectory();
// Lets the folder go (a test, or a change of folder).
void releaseDataDirectory();

// Removes from the data folder the temporary files that a save cut short
// (the process killed mid-write) left there: regular files named as the
// atomic writer names them (NAME.tmp-XXXXXX, six letters or digits), and
// nothing else. One log line says how many went; none when there were none.
// For a launch, before anything is saved, and only by the process that
// holds the folder (holdDataDirectory): in a folder held elsewhere (or not
// at all) such a file may be another copy's save in flight, and nothing is
// removed.
void removeStaleTemporaryFiles();
// NAME above: the program's own folder name ("" goes back to "vexel").
void setDataFolderName(const std::string& name);
std::string dataFolderName();

// The outcome of reading a stored property list.
enum class StoredFileStatus {
    Missing,     // no file: nothing stored yet
    Read,        // read: the dictionary is returned
    SetAside,    // unreadable or unparsable: moved aside
    Unmovable,   // unreadable or unparsable, and it could not be moved aside
};

// Reads the property-list dictionary stored at `path`. A file that can't be
// read, isn't a regular file, doesn't parse, or holds no dictionary is moved
// aside and one line is
// logged naming `what` (for example "user defaults"), the reason and where
// it went; the result is then null. `movedTo` gets the new name.
std::unique_ptr<PlistValue> readStoredDictionary(const std::string& path, const std::string& what,
                                                 StoredFileStatus* status, std::string* movedTo = nullptr);

// Writes the dictionary as an XML property list through writeFileAtomically.
bool writeStoredDictionary(const std::string& path, const PlistValue& dictionary, std::string* error);

}  // namespace vxp
