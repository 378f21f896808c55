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

// Whether the full path of a resource, once its links are resolved, still
// lies inside the resources (a link among them may point anywhere).
bool staysInsideResources(const std::string& fullPath) {
    const std::string root = resolvedPath(vxp::resourceRoot());
    const std::string real = resolvedPath(fullPath);
    if (root == "/") return true;
    return real == root || (real.size() > root.size() && vxHasPrefix(real, root) && real[root.size()] == '/');
}

// The resource's full path (its "-hd" variant preferred at scale 2), or ""
// with the refusal's line when it resolves outside the resources.
std::string insideResourcesOrNothing(const std::string& name, const std::string& fullPath, float contentScale) {
    std::string chosen = VXFileUtils::getDoubleResolutionImage(fullPath, contentScale);
    if (staysInsideResources(chosen)) return chosen;
    vxLog("vexel: VXFileUtils: Refusing a path outside the resources: %@", name);
    return "";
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

std::string VXFileUtils::fullPathFromNameInFile(const std::string& name, float contentScale) {
    VXAssert(!name.empty(), "VXFileUtils: Invalid path");
    if (name.empty()) return "";
    localFileManager();

    if (name[0] != '/') {
        if (!vxp::isResourceName(name)) {
            vxLog("vexel: VXFileUtils: Refusing a path outside the resources: %@", name);
            return "";
        }
        std::string found = lookUpInResources(name);
        if (!found.empty()) return insideResourcesOrNothing(name, found, contentScale);
    }
    return getDoubleResolutionImage(name, contentScale);
}

std::string VXFileUtils::fullPathFromResourceName(const std::string& name) {
    VXAssert(!name.empty(), "VXFileUtils: Invalid path");
    if (name.empty()) return "";
    localFileManager();
    if (!vxp::isResourceName(name)) {
        vxLog("vexel: VXFileUtils: Refusing a path outside the resources: %@", name);
        return "";
    }
    std::string candidate = lookUpInResources(name);
    if (candidate.empty()) candidate = vxp::normalizePath(vxp::resourceRoot() + "/" + name);
    return insideResourcesOrNothing(name, candidate, __vxContentScaleFactor);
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
