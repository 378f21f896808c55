// Whole files read into memory and written in one piece: the one reader and
// the one writer that images, property lists, stored values, render
// textures and the engine's file loads all go through; and the one probe of
// what kind of file stands at a path.
//
// Reading takes only regular files, opened without blocking: a FIFO, a
// device or a folder in a file's place is refused at once rather than
// waited on. What is read is capped: a file beyond the cap is refused.
//
// Writing goes through a temporary file of a unique name beside the target,
// made exclusively (a link or a file already there is never written
// through), written, flushed and synced, then renamed over the target: a
// process killed at any moment leaves either the old file or the whole new
// one, and programs that share a folder never write into each other's
// temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vxp {

// ---------------------------------------------------------------- reading

enum class FileReadStatus {
    Read,        // the whole file is in the buffer
    CannotOpen,  // no such file, or it may not be opened
    NotRegular,  // a FIFO, a device, a folder, a socket
    TooLarge,    // more bytes than the cap
    CannotRead,  // a read failed, or no memory for the bytes
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A file's bytes in a buffer from malloc (so that it can be handed on to
// code that frees it with free()). An empty file has a buffer of no bytes,
// not a null one.
struct FileBytes {
    std::unique_ptr<uint8_t[], FreeDeleter> data;
    size_t size = 0;
};

// Reads the whole regular file at `path`, at most `maxBytes` of it. On
// failure `out` is left empty and `errorNumber`, when given, holds the
// system's reason (0 where there is none, as for a file too large).
FileReadStatus readWholeFile(const std::string& path, size_t maxBytes, FileBytes* out, int* errorNumber = nullptr);

// The usual reason for a failed read: "cannot open file: PATH", "not a
// regular file: PATH", "file too large: PATH", "cannot read file: PATH".
std::string fileReadFailure(FileReadStatus status, const std::string& path);

// ---------------------------------------------------------------- probing

// What stands at a path, its links followed (or, with `followLinks` false,
// the link itself): nothing (or nothing the process may look at), a
// regular file, a folder, or something else (a FIFO, a device, a socket).
enum class PathKind { None, RegularFile, Folder, Other };
PathKind kindOfPath(const std::string& path, bool followLinks = true);

// Whether anything stands at the path (a link to nothing counts only when
// its links are not followed).
inline bool pathExists(const std::string& path, bool followLinks = true) {
    return kindOfPath(path, followLinks) != PathKind::None;
}
inline bool isRegularFile(const std::string& path) { return kindOfPath(path) == PathKind::RegularFile; }
inline bool isFolder(const std::string& path) { return kindOfPath(path) == PathKind::Folder; }

// ---------------------------------------------------------------- writing

struct AtomicWriteOptions {
    // Make the target's folder and its parents first (mode 0700).
    bool makeFolder = true;
    // Sync the folder after the rename, so that the new name is on the disk
    // too.
    bool syncFolder = true;
    // The new file's mode: 0600, or (with this) 0666 less the umask, as an
    // ordinary new file gets.
    bool followUmask = false;

    // An ordinary file (an image, a list written on request): into a folder
    // that must be there, with the mode a new file gets, the rename not
    // synced.
    static AtomicWriteOptions plainFile() {
        AtomicWriteOptions o;
        o.makeFolder = false;
        o.syncFolder = false;
        o.followUmask = true;
        return o;
    }
};

// Writes the bytes to `path` in one piece (see above). False with a reason
// naming `path` in `error` (and the system's error number in `errorNumber`)
// when any step fails; the file at `path` is then as it was, and neither a
// temporary file nor a folder made for it is left.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, const AtomicWriteOptions& options,
                         std::string* error, int* errorNumber = nullptr);
// The same with the default options: a private file (0600) in a folder made
// as needed, and the rename synced.
inline bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return writeFileAtomically(path, bytes.data(), bytes.size(), AtomicWriteOptions(), error);
}

// Makes the folder and its parents (mode 0700). False with a reason when it
// can't; the folders it made on the way are then taken away again.
bool makeDirectories(const std::string& directory, std::string* error);

}  // namespace vxp
