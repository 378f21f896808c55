#include "vxStoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "vxPlatformBase.h"

namespace vxp {

namespace {

std::mutex g_dirLock;
std::string g_dataDirectory;

const char* const kFolderName = "farmrunner";

std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Writes all of the bytes, retrying short writes.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG base directories must be absolute: a relative XDG_DATA_HOME is ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + kFolderName;
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : ".";
    return base + "/.local/share/" + kFolderName;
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

bool makeDirectories(const std::string& directory, std::string* error) {
    if (directory.empty()) return true;
    struct stat st;
    if (stat(directory.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        if (error) *error = errnoText("cannot use", directory);
        return false;
    }
    std::string parent = parentOf(directory);
    if (parent != directory && !makeDirectories(parent, error)) return false;
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = errnoText("cannot make", directory);
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string dir = parentOf(path);
    if (!makeDirectories(dir, error)) return false;
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = errnoText("cannot write", temp);
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    if (!ok && error) *error = errnoText("cannot write", temp);
    // The data is on the disk before the name points at it.
    if (ok && fsync(fd) != 0) {
        ok = false;
        if (error) *error = errnoText("cannot sync", temp);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error) *error = errnoText("cannot close", temp);
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        if (error) *error = errnoText("cannot rename to", path);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is made durable through the folder.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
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
