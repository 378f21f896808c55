// The application's resources on Linux: a folder on disk (see vxResources.h).
#include "vxResources.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "vxFiles.h"
#include "vxPaths.h"
#include "vxStrings.h"

namespace vxp {

namespace {

// Guards the two strings below; resourceRoot copies what it needs under the lock and probes for
// folders only after letting go.
std::mutex g_rootMutex;
std::string g_rootOverride;
std::string g_installedFolderName;

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// A path longer than the buffer makes getcwd fail with ERANGE, and the buffer doubles until it
// fits; any other failure gives "/".
std::string workingDirectory() {
    std::vector<char> buf(PATH_MAX);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

std::string absolutePath(const std::string& p) {
    if (isAbsolute(p)) return normalizePath(p);
    return normalizePath(workingDirectory() + "/" + p);
}

}  // namespace

// Splits at each slash and keeps the surviving steps as a stack: "a/./b//../../../c" pushes a and
// b, pops both, keeps the third ".." and ends as "../c".
std::string normalizePath(const std::string& path) {
    if (path.empty()) return path;
    const bool absolute = isAbsolute(path);
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." kept at the front must not be popped by the next one, or "../.." would fold
            // to nothing.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    if (out.empty()) out = ".";
    return out;
}

std::string executableDirectory() {
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "";
    // readlink writes no terminating NUL, so the string is built from the returned length.
    return deletingLastPathComponent(std::string(buf.data(), static_cast<size_t>(n)));
}

std::string resourceRoot() {
    std::string installed;
    {
        std::lock_guard<std::mutex> lock(g_rootMutex);
        if (!g_rootOverride.empty()) return absolutePath(g_rootOverride);
        installed = g_installedFolderName;
    }
    const char* env = std::getenv("VEXEL_RESOURCES");
    if (env && *env) return absolutePath(env);
    std::string exeDir = executableDirectory();
    if (exeDir.empty()) return absolutePath(".");
    std::vector<std::string> folders = {"/resources", "/Resources"};
    // From "/usr/bin" and the name "game" this gives "/usr/share/game" once normalised. It is
    // tried last, so a resources folder beside the program wins.
    if (!installed.empty()) folders.push_back("/../share/" + installed);
    for (const std::string& folder : folders) {
        std::string candidate = normalizePath(exeDir + folder);
        if (isFolder(candidate)) return candidate;
    }
    return normalizePath(exeDir);
}

// A name holding a slash, or "." or "..", is stored as "", which makes resourceRoot skip the share
// folder.
void setInstalledResourceFolderName(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    // One folder's name: no path of its own.
    g_installedFolderName = name.find('/') == std::string::npos && name != "." && name != ".." ? name : "";
}

bool resourceRootHolds(const std::string& marker) {
    const std::string root = resourceRoot();
    // pathForResource accepts anything but a folder, so the marker is checked again to be a
    // regular file.
    return isFolder(root) && !pathForResource(marker, "").empty() && isRegularFile(pathForResource(marker, ""));
}

void setResourceRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_rootOverride = root;
}

bool isResourceName(const std::string& path) {
    if (path.empty() || isAbsolute(path)) return false;
    std::string n = normalizePath(path);
    // The test is on the normalised text: "a/../../b" becomes "../b" and is refused, while "..b"
    // is an ordinary name and passes.
    return !(n == ".." || vxHasPrefix(n, "../"));
}

std::string pathForResource(const std::string& name, const std::string& directory) {
    if (name.empty()) return "";
    std::string relative = directory.empty() ? name : directory + "/" + name;
    // The joined path is judged, not the name alone, so "../x" in the directory "a" is accepted
    // and resolves to "x" in the root.
    if (!isResourceName(relative)) return "";
    std::string root = resourceRoot();
    std::string full = normalizePath(root + "/" + relative);
    // Anything but a folder: a FIFO or a device in a resource's place is
    // found here and refused by the reader that opens it.
    const PathKind kind = kindOfPath(full);
    return kind != PathKind::None && kind != PathKind::Folder ? full : "";
}

}  // namespace vxp
