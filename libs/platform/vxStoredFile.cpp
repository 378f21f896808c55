#include "vxStoredFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "vxFiles.h"
#include "vxPlatformBase.h"

namespace vxp {

namespace {

std::mutex g_dirLock;
std::string g_dataDirectory;

// Until the program names its own.
const char* const kDefaultFolderName = "vexel";
std::string g_folderName = kDefaultFolderName;

// Whether the name is taken, by anything (a link to nothing too).
bool exists(const std::string& path) { return pathExists(path, false); }

}  // namespace

void setDataFolderName(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_dirLock);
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
    std::string base = home && *home ? home : ".";
    return base + "/.local/share/" + folder;
}

std::string dataDirectory() {
    {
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

std::unique_ptr<vxPlistValue> readStoredDictionary(const std::string& path, const std::string& what,
                                                   StoredFileStatus* status, std::string* movedTo) {
    StoredFileStatus dummy;
    if (!status) status = &dummy;
    if (movedTo) movedTo->clear();
    if (!exists(path)) {
        *status = StoredFileStatus::Missing;
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<vxPlistValue> root = vxPropertyListReadFile(path, &reason);
    if (root && root->isDictionary()) {
        *status = StoredFileStatus::Read;
        return root;
    }
    if (root) reason = "it holds no dictionary";
    if (reason.empty()) reason = "it cannot be read";

    // Kept for whoever wants to look at it; never overwritten.
    std::string aside = path + ".unreadable";
    for (int i = 1; exists(aside) && i < 1000; ++i) aside = path + ".unreadable-" + std::to_string(i);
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

bool writeStoredDictionary(const std::string& path, const vxPlistValue& dictionary, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!vxPropertyListEncode(dictionary, vxPlistFormat::XML, &bytes, error)) return false;
    return writeFileAtomically(path, bytes, error);
}

}  // namespace vxp
