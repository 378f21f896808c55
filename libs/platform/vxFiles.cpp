// Whole-file reads and atomic writes (see vxFiles.h).
#include "vxFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vxPaths.h"

namespace vxp {

namespace {

std::string errnoText(const char* what, const std::string& path, int number) {
    return std::string(what) + " " + path + ": " + std::strerror(number);
}

// The folder a file is made in, for the system calls: "." (the working
// folder) for a bare name, where the path pieces answer "".
std::string parentOf(const std::string& path) {
    const std::string folder = deletingLastPathComponent(path);
    return folder.empty() ? "." : folder;
}

// Writes all of the bytes, retrying short writes. False with errno set.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The process's umask, read without changing it where the system tells it
// (setting it and back would give a file made meanwhile by another thread
// the wrong mode).
mode_t currentUmask() {
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

// ---------------------------------------------------------------- reading

FileReadStatus readWholeFile(const std::string& path, size_t maxBytes, FileBytes* out, int* errorNumber) {
    out->data.reset();
    out->size = 0;
    int dummy = 0;
    if (!errorNumber) errorNumber = &dummy;
    *errorNumber = 0;

    // Without blocking: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *errorNumber = errno;
        return FileReadStatus::CannotOpen;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *errorNumber = errno;
        return FileReadStatus::CannotRead;
    }
    if (!S_ISREG(st.st_mode)) return FileReadStatus::NotRegular;
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) return FileReadStatus::TooLarge;

    // Room for the stated size and one byte more, to see at once whether the
    // file has grown since; beyond that the buffer doubles up to the cap.
    const size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    size_t capacity = std::min(limit, size_t(st.st_size) + 1);
    std::unique_ptr<uint8_t[], FreeDeleter> buffer(static_cast<uint8_t*>(std::malloc(capacity)));
    if (!buffer) {
        *errorNumber = ENOMEM;
        return FileReadStatus::CannotRead;
    }
    size_t size = 0;
    for (;;) {
        if (size == capacity) {
            if (capacity >= limit) return FileReadStatus::TooLarge;
            const size_t grown = capacity > limit / 2 ? limit : capacity * 2;
            auto* bigger = static_cast<uint8_t*>(std::realloc(buffer.get(), grown));
            if (!bigger) {
                *errorNumber = ENOMEM;
                return FileReadStatus::CannotRead;
            }
            buffer.release();
            buffer.reset(bigger);
            capacity = grown;
        }
        const ssize_t n = ::read(fd, buffer.get() + size, capacity - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            *errorNumber = errno;
            return FileReadStatus::CannotRead;
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
    }
    if (size > maxBytes) return FileReadStatus::TooLarge;
    out->data = std::move(buffer);
    out->size = size;
    return FileReadStatus::Read;
}

std::string fileReadFailure(FileReadStatus status, const std::string& path) {
    switch (status) {
        case FileReadStatus::Read: return "";
        case FileReadStatus::CannotOpen: return "cannot open file: " + path;
        case FileReadStatus::NotRegular: return "not a regular file: " + path;
        case FileReadStatus::TooLarge: return "file too large: " + path;
        case FileReadStatus::CannotRead: break;
    }
    return "cannot read file: " + path;
}

// ---------------------------------------------------------------- probing

PathKind kindOfPath(const std::string& path, bool followLinks) {
    struct stat st;
    if (path.empty() || (followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return PathKind::None;
    if (S_ISREG(st.st_mode)) return PathKind::RegularFile;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

// ---------------------------------------------------------------- writing

namespace {

// Makes the folder and its parents, noting every folder it made (outermost
// first), so that a failure further on can take them away again.
bool makeDirectoriesNoting(const std::string& directory, std::string* error, std::vector<std::string>* made) {
    if (directory.empty()) return true;
    const PathKind kind = kindOfPath(directory);
    if (kind == PathKind::Folder) return true;
    if (kind != PathKind::None) {
        errno = ENOTDIR;
        if (error) *error = errnoText("cannot use", directory, errno);
        return false;
    }
    std::string parent = parentOf(directory);
    if (parent != directory && !makeDirectoriesNoting(parent, error, made)) return false;
    if (mkdir(directory.c_str(), 0700) != 0) {
        if (errno == EEXIST) return true;
        if (error) *error = errnoText("cannot make", directory, errno);
        return false;
    }
    made->push_back(directory);
    return true;
}

// Takes away the folders a failed write made, innermost first; one that
// meanwhile holds something stays.
void removeFolders(const std::vector<std::string>& made) {
    const int saved = errno;
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
    errno = saved;
}

}  // namespace

bool makeDirectories(const std::string& directory, std::string* error) {
    std::vector<std::string> made;
    if (makeDirectoriesNoting(directory, error, &made)) return true;
    // A path the system can't take (too long, say) leaves no folders behind.
    removeFolders(made);
    return false;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, const AtomicWriteOptions& options,
                         std::string* error, int* errorNumber) {
    int dummy = 0;
    if (!errorNumber) errorNumber = &dummy;
    *errorNumber = 0;
    const std::string dir = parentOf(path);
    std::vector<std::string> made;
    if (options.makeFolder && !makeDirectoriesNoting(dir, error, &made)) {
        *errorNumber = errno ? errno : EIO;
        removeFolders(made);
        return false;
    }
    // Every failure names the file being written (not the temporary one),
    // and leaves neither a temporary file nor a folder made for it.
    auto fail = [&](const char* what, int number) {
        *errorNumber = number;
        if (error) *error = errnoText(what, path, number);
        removeFolders(made);
        return false;
    };

    // A name of its own, made exclusively with mode 0600: whatever stands at
    // a name already (a link, another program's temporary file) is left alone.
    std::string name = path + ".tmp-XXXXXX";
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) return fail("cannot write", errno);

    bool ok = !options.followUmask || fchmod(fd, 0666 & ~currentUmask()) == 0;
    int number = ok ? 0 : errno;
    const char* what = "cannot write";
    // Past a file-size limit the write fails with EFBIG (the platform
    // ignores SIGXFSZ, which would end the process instead).
    if (ok && !writeAll(fd, static_cast<const uint8_t*>(data), size)) ok = false, number = errno;
    // The data is on the disk before the name points at it.
    if (ok && fsync(fd) != 0) ok = false, number = errno, what = "cannot sync";
    if (::close(fd) != 0 && ok) ok = false, number = errno, what = "cannot close";
    if (ok && std::rename(name.c_str(), path.c_str()) != 0) ok = false, number = errno, what = "cannot rename to";
    if (!ok) {
        ::unlink(name.c_str());
        return fail(what, number);
    }
    if (options.syncFolder) {
        // The rename itself is made durable through the folder.
        const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

}  // namespace vxp
