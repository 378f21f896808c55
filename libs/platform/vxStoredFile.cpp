/*
 * Decides which folder the data lives in, holds that folder for one process through a lock file,
 * and reads and writes property-list dictionaries. The folder is worked out afresh at each call
 * from the set directory, or else the folder name and the environment, so a change of either makes
 * an existing hold stop counting. Two mutexes guard the state, one for the naming and one for the
 * hold; the path is fetched before the hold's mutex is taken, so the two are never nested.
 * Temporary files are cleared only after a successful hold.
 */
#include "vxStoredFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "vxFiles.h"
#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"

namespace vxp {

namespace {

std::mutex g_dirLock;
std::string g_dataDirectory;

// The data folder this process holds, and its lock file's descriptor.
std::mutex g_holdLock;
int g_holdFd = -1;
std::string g_heldDirectory;

// Callers have g_holdLock already; the mutex is not recursive, so taking it here would deadlock.
// With nothing held this changes nothing.
void releaseHeld() {
    if (g_holdFd >= 0) ::close(g_holdFd);  // the lock goes with the descriptor
    g_holdFd = -1;
    g_heldDirectory.clear();
}

// Until the program names its own.
const char* const kDefaultFolderName = "vexel";
std::string g_folderName = kDefaultFolderName;

// Whether the name is taken, by anything (a link to nothing too).
bool exists(const std::string& path) { return pathExists(path, false); }

// The home folder of the account the process runs as, or "".
std::string accountHome() {
    // The entry's strings live in this buffer, so the folder is returned as a copy. An account
    // with no entry leaves `found` null though the call itself succeeds.
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return "";
    return found->pw_dir[0] == '/' ? found->pw_dir : "";
}

// A name the atomic writer gives its temporary files: NAME.tmp-XXXXXX,
// the six characters mkstemp's letters and digits.
bool isTemporaryName(const char* name) {
    static const char kMark[] = ".tmp-";
    const size_t length = std::strlen(name);
    const size_t mark = sizeof kMark - 1;
    // At least one character must stand before the mark: "a.tmp-Ab12Cd" is 12 long and passes,
    // while a bare ".tmp-Ab12Cd" is 11 and does not.
    if (length < mark + 7) return false;
    const char* tail = name + length - 6;
    if (std::memcmp(tail - mark, kMark, mark) != 0) return false;
    for (int k = 0; k < 6; ++k)
        if (!std::isalnum(static_cast<unsigned char>(tail[k]))) return false;
    return true;
}

}  // namespace

void setDataFolderName(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_dirLock);
    // An empty name brings the default back, so the path built from it always ends in a folder of
    // its own.
    g_folderName = name.empty() ? kDefaultFolderName : name;
}

std::string dataFolderName() {
    std::lock_guard<std::mutex> lock(g_dirLock);
    return g_folderName;
}

std::string defaultDataDirectory() {
    const std::string folder = dataFolderName();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG base directories must be absolute: a relative XDG_DATA_HOME is ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + folder;
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the account's entry, then to the working directory.
    // With HOME=/home/me and the default name the result is /home/me/.local/share/vexel.
    std::string base = home && *home ? home : accountHome();
    if (base.empty()) base = ".";
    return base + "/.local/share/" + folder;
}

DataDirectoryHold holdDataDirectory(std::string* reason) {
    std::string dummy;
    if (!reason) reason = &dummy;
    reason->clear();
    const std::string dir = dataDirectory();
    std::lock_guard<std::mutex> lock(g_holdLock);
    // Needed for repeated calls: flock belongs to the open file description, so locking through a
    // second open would collide with this process's own lock and report HeldElsewhere.
    if (g_holdFd >= 0 && g_heldDirectory == dir) return DataDirectoryHold::Held;
    // A hold on a former folder is dropped before the new one is tried, so a failure below leaves
    // nothing held.
    releaseHeld();
    if (!makeDirectories(dir, reason)) return DataDirectoryHold::Unheld;
    const std::string path = dir + "/" + kDataDirectoryLockName;
    // Never through a link, never waiting on a FIFO, never kept by a
    // program this one starts.
    constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0600);
    if (fd < 0) {
        const int error = errno;
        // An advisory lock needs no write access: a lock file this account
        // may only read (restored from a backup, copied with a profile) is
        // held through a descriptor for reading, as firmly as any other.
        if (error == EACCES || error == EPERM || error == EROFS) fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
        if (fd < 0) {
            *reason = "cannot open " + path + ": " + std::strerror(error);
            return DataDirectoryHold::Unheld;
        }
    }
    // Checked through the descriptor rather than the path, so the file examined is the very one
    // that gets locked.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *reason = "not a regular file: " + path;
        return DataDirectoryHold::Unheld;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno. HeldElsewhere leaves the reason empty; the
        // Unheld returns here fill it in.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return DataDirectoryHold::HeldElsewhere;
        *reason = "cannot lock " + path + ": " + std::strerror(error);
        return DataDirectoryHold::Unheld;
    }
    g_holdFd = fd;
    g_heldDirectory = dir;
    return DataDirectoryHold::Held;
}

bool holdsDataDirectory() {
    const std::string dir = dataDirectory();
    std::lock_guard<std::mutex> lock(g_holdLock);
    return g_holdFd >= 0 && g_heldDirectory == dir;
}

void releaseDataDirectory() {
    std::lock_guard<std::mutex> lock(g_holdLock);
    releaseHeld();
}

void removeStaleTemporaryFiles() {
    // Without the hold, a matching file could belong to a save another process is still making.
    if (!holdsDataDirectory()) return;
    const std::string dir = dataDirectory();
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    size_t removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isTemporaryName(entry->d_name)) continue;
        const std::string path = dir + "/" + entry->d_name;
        struct stat st;
        // lstat looks at the entry itself, so a link or folder with a matching name stays.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(folder);
    if (removed)
        logf("vexel platform: %zu temporary file%s left by a save cut short removed from %s", removed,
             removed == 1 ? "" : "s", dir.c_str());
}

std::string dataDirectory() {
    {
        // The lock must end with this block: defaultDataDirectory takes the same mutex through
        // dataFolderName.
        std::lock_guard<std::mutex> lock(g_dirLock);
        if (!g_dataDirectory.empty()) return g_dataDirectory;
    }
    return defaultDataDirectory();
}

void setDataDirectory(const std::string& directory) {
    std::string dir = directory;
    if (!dir.empty() && dir[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) dir = std::string(cwd) + "/" + dir;
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::lock_guard<std::mutex> lock(g_dirLock);
    g_dataDirectory = dir;
}

std::unique_ptr<PlistValue> readStoredDictionary(const std::string& path, const std::string& what,
                                                 StoredFileStatus* status, std::string* movedTo) {
    StoredFileStatus dummy;
    if (!status) status = &dummy;
    if (movedTo) movedTo->clear();
    if (!exists(path)) {
        *status = StoredFileStatus::Missing;
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<PlistValue> root = propertyListReadFile(path, &reason);
    if (root && root->isDictionary()) {
        *status = StoredFileStatus::Read;
        return root;
    }
    // A file that parsed as something else, such as an array, is set aside like one that did not
    // parse.
    if (root) reason = "it holds no dictionary";
    if (reason.empty()) reason = "it cannot be read";

    // Kept for whoever wants to look at it; never overwritten.
    std::string aside = path + ".unreadable";
    // Tries at most kMaxSetAsideStoredFiles names; with 3 these would be .unreadable,
    // .unreadable-1 and .unreadable-2.
    for (int i = 1; exists(aside) && i < kMaxSetAsideStoredFiles; ++i)
        aside = path + ".unreadable-" + std::to_string(i);
    // The loop can end on a taken name, and rename would replace that file, hence the second
    // check.
    if (!exists(aside) && std::rename(path.c_str(), aside.c_str()) == 0) {
        *status = StoredFileStatus::SetAside;
        if (movedTo) *movedTo = aside;
        logf("vexel platform: the %s in %s could not be read (%s); it was kept as %s and the defaults are used",
             what.c_str(), path.c_str(), reason.c_str(), aside.c_str());
    } else {
        *status = StoredFileStatus::Unmovable;
        logf("vexel platform: the %s in %s could not be read (%s) nor moved aside (%s); the defaults are used and "
             "nothing is saved",
             what.c_str(), path.c_str(), reason.c_str(), std::strerror(errno));
    }
    return nullptr;
}

bool writeStoredDictionary(const std::string& path, const PlistValue& dictionary, std::string* error) {
    std::vector<uint8_t> bytes;
    // Encoding is finished in memory first, so a dictionary that cannot be encoded leaves the
    // stored file untouched.
    if (!propertyListEncode(dictionary, PlistFormat::XML, &bytes, error)) return false;
    return writeFileAtomically(path, bytes, error);
}

}  // namespace vxp
