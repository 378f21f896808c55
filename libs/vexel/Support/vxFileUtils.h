// Turning file names into full paths (with the high-resolution "-hd"
// variants at content scale 2) and reading whole files into memory.
#pragma once

#include <cstddef>
#include <string>

// The suffix of high-resolution variants, placed before the extension
// (hero.png -> hero-hd.png, sheet.pvr.vxz -> sheet-hd.pvr.vxz).
constexpr const char* vxHDSuffix = "-hd";

class VXFileUtils {
public:
    VXFileUtils() = delete;

    // The full path of a file named by the program. A relative path is
    // looked up among the application's resources (its last component in
    // the folder named by the rest); when it is not there it stays as given.
    // An absolute path is used as given. At content scale 2 the "-hd"
    // variant is preferred (getDoubleResolutionImage). The program's names
    // are its own: where a resource's link leads, or a ".." name climbs, is
    // not judged (names read from data files are, below).
    // Asserts "VXFileUtils: Invalid path" for an empty path.
    static std::string fullPathFromRelativePath(const std::string& relPath);
    // The same at the given content scale rather than the director's: a
    // thread other than the main one (the texture cache's workers) names the
    // scale its request was made at, and never reads the director's, which
    // the main thread may be changing.
    static std::string fullPathFromRelativePath(const std::string& relPath, float contentScale);

    // The same for an image name read from a data file that the texture
    // cache opens (VXTextureCache::addImageNamedInFile: a sprite sheet's
    // texture, a bitmap font's page, a map's tileset image), at the given
    // content scale. Such a name resolves among the resources or not at all:
    // a relative name is a resource name (one climbing out of the resources
    // with ".." is refused), and so is an absolute one that lies among them,
    // as written or once its links are resolved (a file named in a file
    // opened by its absolute path). The file chosen (the "-hd" variant at
    // scale 2) is the one judged and returned: once its links are resolved
    // it must lie among the resources, and it must be there; a name that
    // the resources do not hold is never looked for anywhere else.
    // `ownFolder`, for a file opened by its absolute path, is that file's
    // folder: an absolute name outside the resources that the reader has
    // judged to lie in it (or below) may be read there, its links resolved
    // against it as well. Any other absolute name is refused. A refused name
    // and one not found give one log line and "".
    static std::string fullPathFromNameInFile(const std::string& name, float contentScale,
                                              const std::string& ownFolder = std::string());

    // For a name read from a data file that its reader opens or tests
    // itself (a particle list's texture, a map's tileset file): only
    // resource names resolve; an absolute path, one climbing out of the
    // resources, or one whose symbolic links lead outside them (the resolved
    // path is what counts) is refused with one log line and "". A name not
    // found resolves inside the resources all the same, so that reading it
    // fails there rather than anywhere else; the reader opens the path given
    // here and no other (VXTextureCache::addImageFromFullPath for an image).
    static std::string fullPathFromResourceName(const std::string& name);

    // Whether a name can be read from a data file: relative and staying inside
    // the resources.
    static bool isResourceName(const std::string& name);

    // The resource name (relative to the resources' folder) of an absolute
    // path that lies among the resources, as written or once its links are
    // resolved; "" for any other path. A file named in a file that was opened
    // by its absolute path is named by this, so that it is judged like any
    // other resource name (fullPathFromResourceName).
    static std::string resourceNameOfFullPath(const std::string& fullPath);

    // At content scale 2: the "-hd" variant of the path when such a file
    // exists, else the path (after a warning line). Unchanged at other scales.
    static std::string getDoubleResolutionImage(const std::string& path);
    static std::string getDoubleResolutionImage(const std::string& path, float contentScale);
};

// At content scale 2: the path with every "-hd" removed from its file name
// (the texture cache's key). Unchanged at other scales.
std::string vxRemoveHDSuffixFromFile(const std::string& path);
// The same at the given content scale (see fullPathFromRelativePath).
std::string vxRemoveHDSuffixFromFile(const std::string& path, float contentScale);

// Reads the whole file into a new buffer stored in *out (freed by the caller
// with free()) and returns its length; an empty file gives 0 and a buffer of
// no bytes. A file that can't be opened or fully read, is not a regular file
// (a FIFO, a folder), or is too large for the int result gives -1 with *out
// set to null. Asserts
// "vxLoadFileIntoMemory: invalid 'out' parameter" when out is null.
int vxLoadFileIntoMemory(const char* filename, unsigned char** out);
// The same for a file that may hold at most `maxBytes`: a larger one gives
// -1 from its size, unread.
int vxLoadFileIntoMemory(const char* filename, unsigned char** out, size_t maxBytes);
