// File names, high-resolution variants and whole-file reads.
#include "vxFileUtils.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "vxDebug.h"
#include "vxMacros.h"
#include "vxFiles.h"
#include "vxPaths.h"
#include "vxResources.h"
#include "vxStrings.h"

namespace {

// The file-system object of the file utilities (`__localFileManager`), made
// once when the class is first used; it answers the existence test of the
// high-resolution variant. It stays as the class's one file-system object:
// the path operations make it first, as the class's first use does.
class VXLocalFileManager {
public:
    bool fileExistsAtPath(const std::string& path) const { return vxp::pathExists(path); }
};

const VXLocalFileManager* __localFileManager = nullptr;

const VXLocalFileManager* localFileManager() {
    static std::once_flag once;
    std::call_once(once, [] { __localFileManager = new VXLocalFileManager(); });
    return __localFileManager;
}

using vxp::deletingLastPathComponent;
using vxp::deletingPathExtension;
using vxp::lastPathComponent;
using vxp::pathExtension;

bool isScale2(float contentScale) { return contentScale == 2.0f; }

std::string lookUpInResources(const std::string& path) {
    return vxp::pathForResource(lastPathComponent(path), deletingLastPathComponent(path));
}

// The path with its links resolved: the real path of its longest part that
// exists, and the rest (already free of "." and ".." steps) after it.
std::string resolvedPath(const std::string& path) {
    std::string head = path, tail;
    for (;;) {
        char* real = realpath(head.c_str(), nullptr);
        if (real) {
            std::string resolved = real;
            std::free(real);
            if (tail.empty()) return resolved;
            return resolved == "/" ? "/" + tail : resolved + "/" + tail;
        }
        const size_t slash = head.rfind('/');
        if (slash == std::string::npos || head == "/") return path;
        tail = tail.empty() ? head.substr(slash + 1) : head.substr(slash + 1) + "/" + tail;
        head = slash == 0 ? "/" : head.substr(0, slash);
    }
}

// The part of `path` below the folder `root` ("" when it is not below it);
// both are absolute and normalised.
std::string belowFolder(const std::string& path, const std::string& root) {
    if (root == "/") return path.size() > 1 ? path.substr(1) : "";
    if (path.size() > root.size() + 1 && vxHasPrefix(path, root) && path[root.size()] == '/')
        return path.substr(root.size() + 1);
    return "";
}

// Whether `path`, once its links are resolved, lies in the folder `folder`
// (itself or below it) once the folder's own links are resolved.
bool resolvesInside(const std::string& path, const std::string& folder) {
    const std::string root = resolvedPath(folder);
    const std::string real = resolvedPath(path);
    return real == root || !belowFolder(real, root).empty();
}

// Whether the full path of a resource, once its links are resolved, still
// lies inside the resources (a link among them may point anywhere).
bool staysInsideResources(const std::string& fullPath) { return resolvesInside(fullPath, vxp::resourceRoot()); }

// Whether something a reader can be pointed at stands there: a FIFO or a
// device is, and is refused by the reader that opens it; a folder is not.
bool isThere(const std::string& path) {
    const vxp::PathKind kind = vxp::kindOfPath(path);
    return kind != vxp::PathKind::None && kind != vxp::PathKind::Folder;
}

// How a name read from a data file resolved.
enum class Resolution { Found, Refused, NotFound };

// The full path of the resource name (relative, staying among the
// resources), its "-hd" variant preferred at scale 2, in *fullPath, and
// whether it is refused (it leads out of the resources once its links are
// resolved) or not there. The path is chosen once, and judged as chosen.
Resolution resolveResourceName(const std::string& name, float contentScale, std::string* fullPath) {
    fullPath->clear();
    if (!vxp::isResourceName(name)) return Resolution::Refused;
    const std::string chosen =
        VXFileUtils::getDoubleResolutionImage(vxp::normalizePath(vxp::resourceRoot() + "/" + name), contentScale);
    if (!staysInsideResources(chosen)) return Resolution::Refused;
    *fullPath = chosen;
    return isThere(chosen) ? Resolution::Found : Resolution::NotFound;
}

}  // namespace

std::string VXFileUtils::fullPathFromRelativePath(const std::string& relPath) {
    return fullPathFromRelativePath(relPath, __vxContentScaleFactor);
}

std::string VXFileUtils::fullPathFromRelativePath(const std::string& relPath, float contentScale) {
    VXAssert(!relPath.empty(), "VXFileUtils: Invalid path");
    if (relPath.empty()) return "";
    localFileManager();

    std::string candidate = relPath;
    if (relPath[0] != '/') {
        std::string found = lookUpInResources(relPath);
        if (!found.empty()) candidate = found;
    }
    return getDoubleResolutionImage(candidate, contentScale);
}

std::string VXFileUtils::fullPathFromNameInFile(const std::string& name, float contentScale,
                                                const std::string& ownFolder) {
    VXAssert(!name.empty(), "VXFileUtils: Invalid path");
    if (name.empty()) return "";
    localFileManager();

    // A relative name is a resource name, and so is an absolute one among
    // the resources; an absolute one outside them may only lie in the
    // folder of the file that names it, opened by its absolute path.
    std::string fullPath;
    Resolution resolution = Resolution::Refused;
    bool amongResources = true;
    if (name[0] != '/') {
        resolution = resolveResourceName(name, contentScale, &fullPath);
    } else if (const std::string resourceName = resourceNameOfFullPath(name); !resourceName.empty()) {
        resolution = resolveResourceName(resourceName, contentScale, &fullPath);
    } else if (!ownFolder.empty() && ownFolder[0] == '/') {
        amongResources = false;
        const std::string folder = vxp::normalizePath(ownFolder);
        const std::string path = vxp::normalizePath(name);
        if (!belowFolder(path, folder).empty()) {
            const std::string chosen = getDoubleResolutionImage(path, contentScale);
            if (resolvesInside(chosen, folder)) {
                fullPath = chosen;
                resolution = isThere(chosen) ? Resolution::Found : Resolution::NotFound;
            }
        }
    }

    switch (resolution) {
        case Resolution::Found:
            return fullPath;
        case Resolution::NotFound:
            if (amongResources) {
                vxLog("vexel: VXFileUtils: A name read from a file is not found among the resources: %@", name);
            } else {
                vxLog("vexel: VXFileUtils: A name read from a file is not found in the folder of its file: %@", name);
            }
            return "";
        case Resolution::Refused:
            break;
    }
    if (amongResources) {
        vxLog("vexel: VXFileUtils: Refusing a path outside the resources: %@", name);
    } else {
        vxLog("vexel: VXFileUtils: Refusing a path outside the folder of its file: %@", name);
    }
    return "";
}

std::string VXFileUtils::fullPathFromResourceName(const std::string& name) {
    VXAssert(!name.empty(), "VXFileUtils: Invalid path");
    if (name.empty()) return "";
    localFileManager();
    std::string fullPath;
    if (resolveResourceName(name, __vxContentScaleFactor, &fullPath) == Resolution::Refused) {
        vxLog("vexel: VXFileUtils: Refusing a path outside the resources: %@", name);
        return "";
    }
    return fullPath;
}

bool VXFileUtils::isResourceName(const std::string& name) { return vxp::isResourceName(name); }

std::string VXFileUtils::resourceNameOfFullPath(const std::string& fullPath) {
    if (fullPath.empty() || fullPath[0] != '/') return "";
    const std::string path = vxp::normalizePath(fullPath);
    const std::string root = vxp::resourceRoot();
    const std::string name = belowFolder(path, root);
    if (!name.empty()) return name;
    return belowFolder(resolvedPath(path), resolvedPath(root));
}

std::string VXFileUtils::getDoubleResolutionImage(const std::string& path) {
    return getDoubleResolutionImage(path, __vxContentScaleFactor);
}

std::string VXFileUtils::getDoubleResolutionImage(const std::string& path, float contentScale) {
    if (!isScale2(contentScale)) return path;

    std::string base = deletingPathExtension(path);
    std::string ext = pathExtension(path);
    std::string baseName = lastPathComponent(base);
    if (baseName.find(vxHDSuffix) != std::string::npos) {
        vxLog("vexel: WARNING Filename(%@) already has the suffix %@. Using it.", baseName, vxHDSuffix);
        return path;
    }

    // A compressed file keeps its inner extension: sheet.pvr.vxz looks for
    // sheet-hd.pvr.vxz. A compressed file without one (data.gz) keeps "gz".
    if (ext == "vxz" || ext == "gz") {
        std::string inner = pathExtension(base);
        if (!inner.empty()) {
            ext = vxFormat("%@.%@", inner, ext);
            base = deletingPathExtension(base);
        }
    }

    std::string candidate = base + vxHDSuffix;
    if (!ext.empty()) candidate += "." + ext;

    if (localFileManager()->fileExistsAtPath(candidate)) return candidate;
    vxLog("vexel: VXFileUtils: Warning HD file not found: %@", lastPathComponent(candidate));
    return path;
}

std::string vxRemoveHDSuffixFromFile(const std::string& path) {
    return vxRemoveHDSuffixFromFile(path, __vxContentScaleFactor);
}

std::string vxRemoveHDSuffixFromFile(const std::string& path, float contentScale) {
    if (!isScale2(contentScale)) return path;

    std::string name = lastPathComponent(path);
    if (name.find(vxHDSuffix) == std::string::npos) return path;

    vxLog("vexel: Filename(%@) contains %@ suffix. Removing it.", path, vxHDSuffix);
    const std::string suffix = vxHDSuffix;
    std::string stripped;
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, suffix.size(), suffix) == 0) {
            i += suffix.size();
        } else {
            stripped += name[i++];
        }
    }
    std::string folder = deletingLastPathComponent(path);
    if (folder.empty()) return stripped;
    return folder == "/" ? "/" + stripped : folder + "/" + stripped;
}

int vxLoadFileIntoMemory(const char* filename, unsigned char** out) {
    return vxLoadFileIntoMemory(filename, out, size_t(INT_MAX));
}

int vxLoadFileIntoMemory(const char* filename, unsigned char** out, size_t maxBytes) {
    VXAssert(out, "vxLoadFileIntoMemory: invalid 'out' parameter");
    if (!out) return -1;
    *out = nullptr;
    if (!filename) return -1;

    // Regular files only, read whole (a FIFO is never waited on); a length
    // the int result can't carry is a file we can't read.
    vxp::FileBytes bytes;
    if (vxp::readWholeFile(filename, std::min(maxBytes, size_t(INT_MAX)), &bytes) != vxp::FileReadStatus::Read)
        return -1;
    const int length = static_cast<int>(bytes.size);
    *out = bytes.data.release();
    return length;
}
