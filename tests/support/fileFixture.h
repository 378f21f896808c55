// Helpers of the file, compression, TGA and PVR tests: a temporary folder,
// scoped settings and zlib encoders for making test data.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Support/vxMacros.h"
#include "vxResources.h"
#include "vxStrings.h"

using VXBytes = std::vector<unsigned char>;

inline VXBytes vxBytes(const std::string& s) { return VXBytes(s.begin(), s.end()); }

// A fresh folder, /tmp/NAME-XXXXXX, removed with its files at the end of
// the test (made() is false where none could be made: path is then "/tmp",
// which is never removed).
class VXTempDir {
public:
    explicit VXTempDir(const std::string& name = "vexel-files") : prefix_("/tmp/" + name + "-") {
        std::string tmpl = prefix_ + "XXXXXX";
        const char* p = mkdtemp(&tmpl[0]);
        path = p ? p : "/tmp";
    }
    ~VXTempDir() {
        if (!made()) return;
        nftw(path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    VXTempDir(const VXTempDir&) = delete;
    VXTempDir& operator=(const VXTempDir&) = delete;
    bool made() const { return vxHasPrefix(path, prefix_); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string write(const std::string& name, const VXBytes& bytes) const {
        std::string full = file(name);
        for (size_t i = path.size() + 1; (i = full.find('/', i)) != std::string::npos; ++i)
            ::mkdir(full.substr(0, i).c_str(), 0755);
        FILE* f = std::fopen(full.c_str(), "wb");
        if (f) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return full;
    }
    std::string write(const std::string& name, const std::string& text) const { return write(name, vxBytes(text)); }
    std::string path;

private:
    std::string prefix_;
};

// A FIFO whose writer waits for a reader: a read that opens it and blocks
// gets `bytes` and an end of file instead of hanging the test, so that such a
// read shows as a wrong result. release() lets the writer go wherever the
// FIFO has been moved to. The bytes must fit into a pipe (64 KiB), as no
// one may read them.
class FifoWithWriter {
public:
    FifoWithWriter(const std::string& path, std::string bytes) {
        made = ::mkfifo(path.c_str(), 0600) == 0;
        if (made)
            writer_ = std::thread([path, bytes] {
                // A reader that opens the FIFO and closes it unread (as one
                // that refuses it does) fails the write with EPIPE: the
                // signal it raises is held for this thread and taken here,
                // rather than ending the test program.
                sigset_t pipe;
                sigemptyset(&pipe);
                sigaddset(&pipe, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
                const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd < 0) return;
                ssize_t n = ::write(fd, bytes.data(), bytes.size());
                (void)n;
                ::close(fd);
                const timespec none{0, 0};
                while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
                }
            });
    }
    ~FifoWithWriter() { release(""); }
    void release(const std::string& path) {
        if (!writer_.joinable()) return;
        // Opening it for reading lets a writer still waiting open it.
        const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }
    bool made = false;

private:
    std::thread writer_;
};

// Points the resource root at a folder for the scope.
class VXResourceRootGuard {
public:
    explicit VXResourceRootGuard(const std::string& root) { vxp::setResourceRoot(root); }
    ~VXResourceRootGuard() { vxp::setResourceRoot(""); }
};

// Makes a folder the working directory for the scope (changed() tells
// whether it could): a file there of the name a reader looks for among the
// resources shows whether the reader ever opens a name outside them.
class VXWorkingDirectoryGuard {
public:
    explicit VXWorkingDirectoryGuard(const std::string& folder) {
        if (char* was = ::getcwd(nullptr, 0)) {
            saved_ = was;
            std::free(was);
        }
        changed_ = !saved_.empty() && ::chdir(folder.c_str()) == 0;
    }
    ~VXWorkingDirectoryGuard() {
        if (changed_ && ::chdir(saved_.c_str()) != 0) std::abort();
    }
    VXWorkingDirectoryGuard(const VXWorkingDirectoryGuard&) = delete;
    VXWorkingDirectoryGuard& operator=(const VXWorkingDirectoryGuard&) = delete;
    bool changed() const { return changed_; }

private:
    std::string saved_;
    bool changed_ = false;
};

// zlib (or, with gzip set, gzip) compression of the bytes.
inline VXBytes vxTestDeflate(const VXBytes& in, bool gzip = false) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    VXBytes out(deflateBound(&s, static_cast<uLong>(in.size())) + 64);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Bytes 0, 1, 2, ... of a repeating pattern that compresses a little.
inline VXBytes vxTestPattern(size_t n) {
    VXBytes b(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<unsigned char>((i % 251) ^ ((x >> 16) & 0x0f));
    }
    return b;
}

inline void vxPutBE16(VXBytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}
inline void vxPutBE32(VXBytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
inline void vxPutLE32(VXBytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A VXZ container: the 16-byte header and a zlib stream of the payload.
inline VXBytes vxTestVXZ(const VXBytes& payload, uint16_t compression = 0, uint16_t version = 2) {
    VXBytes out(16, 0);
    out[0] = 'V';
    out[1] = 'X';
    out[2] = 'Z';
    out[3] = '!';
    vxPutBE16(out, 4, compression);
    vxPutBE16(out, 6, version);
    vxPutBE32(out, 12, static_cast<uint32_t>(payload.size()));
    VXBytes z = vxTestDeflate(payload);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}
