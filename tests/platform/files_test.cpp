// The file service: whole-file reads of regular files only (a FIFO is never
// waited on) within a cap, and atomic writes through a temporary file of a
// name of its own, made exclusively, so that a link is never written through
// and writers sharing a folder never trample each other.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fileFixture.h"
#include "vxFiles.h"
#include "vxImage.h"
#include "vxPlatform.h"
#include "vxPlatformBase.h"
#include "vxPropertyList.h"
#include "vxStoredFile.h"
#include "vxUserDefaults.h"

using vxp::Image;
using vxp::PlistFormat;
using vxp::PlistValue;
using vxp::propertyListReadFile;
using vxp::propertyListWriteFile;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

}  // namespace

TEST(Files, ReadsRegularFilesWholeWithinTheirCap) {
    VXTempDir dir;
    const struct {
        const char* what;
        std::string bytes;
        size_t cap;
        vxp::FileReadStatus status;
    } cases[] = {
        {"empty", "", 10, vxp::FileReadStatus::Read},
        {"small", "hello", 10, vxp::FileReadStatus::Read},
        {"at the cap", "0123456789", 10, vxp::FileReadStatus::Read},
        {"past the cap", "0123456789A", 10, vxp::FileReadStatus::TooLarge},
        {"large", std::string(300000, 'x'), 300000, vxp::FileReadStatus::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("f", c.bytes);
        vxp::FileBytes out;
        EXPECT_EQ(vxp::readWholeFile(path, c.cap, &out), c.status);
        if (c.status == vxp::FileReadStatus::Read) {
            ASSERT_NE(out.data, nullptr);  // a buffer of no bytes for an empty file
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data.get()), out.size), c.bytes);
        } else {
            EXPECT_EQ(out.data, nullptr);
            EXPECT_EQ(out.size, 0u);
        }
    }
    // A file growing past its cap while it is read ("/proc" files state no
    // size at all) is measured by what is read.
    vxp::FileBytes out;
    EXPECT_EQ(vxp::readWholeFile("/proc/self/status", 8, &out), vxp::FileReadStatus::TooLarge);
    EXPECT_EQ(vxp::readWholeFile("/proc/self/status", 1 << 20, &out), vxp::FileReadStatus::Read);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(out.data.get()), out.size).find("Umask:"), std::string::npos);

    int number = 0;
    EXPECT_EQ(vxp::readWholeFile(dir.file("missing"), 10, &out, &number), vxp::FileReadStatus::CannotOpen);
    EXPECT_EQ(number, ENOENT);
    EXPECT_EQ(vxp::fileReadFailure(vxp::FileReadStatus::NotRegular, "/x"), "not a regular file: /x");
}

// Whatever is in a file's place that is not a regular file is refused at
// once: a FIFO (which a plain open would wait on for ever), a folder, a
// device; every reader of whole files goes through this.
TEST(Files, AnythingButARegularFileIsRefusedWithoutWaiting) {
    VXTempDir dir;
    ::mkdir(dir.file("folder").c_str(), 0700);
    for (const std::string& path : {std::string("fifo"), dir.file("folder"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        const std::string fifo = dir.file("fifo");
        std::unique_ptr<FifoWithWriter> writer;
        if (path == "fifo") writer = std::make_unique<FifoWithWriter>(fifo, "not what a FIFO may give");
        const std::string name = writer ? fifo : path;
        vxp::FileBytes out;
        EXPECT_EQ(vxp::readWholeFile(name, 1 << 20, &out), vxp::FileReadStatus::NotRegular);
        EXPECT_EQ(out.data, nullptr);
        if (writer) writer->release(fifo);
        ::unlink(fifo.c_str());
    }
    // The readers of images and lists go through it.
    std::string error;
    {
        FifoWithWriter writer(dir.file("list.plist"), "<plist><dict/></plist>");
        EXPECT_EQ(propertyListReadFile(dir.file("list.plist"), &error), nullptr);
        EXPECT_EQ(error, "not a regular file: " + dir.file("list.plist"));
        writer.release(dir.file("list.plist"));
    }
    {
        FifoWithWriter writer(dir.file("image.png"), "not an image");
        EXPECT_EQ(Image::imageWithContentsOfFile(dir.file("image.png"), &error), nullptr);
        EXPECT_EQ(error, "not a regular file: " + dir.file("image.png"));
        writer.release(dir.file("image.png"));
    }
}

// The one probe of what stands at a path, as the resource lookup, the font
// resolver, the stored files and the file utilities ask it.
TEST(Files, TheProbeTellsEachKindOfPathApart) {
    VXTempDir dir;
    const std::string file = dir.write("f", "x");
    ::mkdir(dir.file("folder").c_str(), 0700);
    ::mkfifo(dir.file("fifo").c_str(), 0600);
    ::symlink(file.c_str(), dir.file("to-file").c_str());
    ::symlink(dir.file("nothing").c_str(), dir.file("to-nothing").c_str());
    using vxp::PathKind;
    const struct {
        std::string path;
        PathKind followed;  // the links followed
        PathKind itself;    // the path itself
    } cases[] = {
        {file, PathKind::RegularFile, PathKind::RegularFile},
        {dir.file("folder"), PathKind::Folder, PathKind::Folder},
        {dir.file("fifo"), PathKind::Other, PathKind::Other},
        {"/dev/null", PathKind::Other, PathKind::Other},
        {dir.file("to-file"), PathKind::RegularFile, PathKind::Other},
        {dir.file("to-nothing"), PathKind::None, PathKind::Other},
        {dir.file("nothing"), PathKind::None, PathKind::None},
        {"", PathKind::None, PathKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vxp::kindOfPath(c.path), c.followed);
        EXPECT_EQ(vxp::kindOfPath(c.path, false), c.itself);
        EXPECT_EQ(vxp::pathExists(c.path), c.followed != PathKind::None);
        EXPECT_EQ(vxp::pathExists(c.path, false), c.itself != PathKind::None);
        EXPECT_EQ(vxp::isRegularFile(c.path), c.followed == PathKind::RegularFile);
        EXPECT_EQ(vxp::isFolder(c.path), c.followed == PathKind::Folder);
    }
}

// A FIFO in place of the stored defaults: kept aside like a corrupt file,
// with one line, and the game starts from the defaults.
TEST(Files, AFifoInPlaceOfTheStoredDefaultsIsKeptAsideAndTheDefaultsUsed) {
    VXTempDir dir;
    vxp::setDataDirectory(dir.path);
    vxp::UserDefaults& defaults = vxp::UserDefaults::standardUserDefaults();  // made before the FIFO is there
    const std::string path = dir.file(vxp::UserDefaults::kFileName);
    FifoWithWriter writer(path,
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>bestscore</key>"
                          "<integer>55</integer></dict></plist>");
    ASSERT_TRUE(writer.made);
    std::vector<std::string> lines;
    vxp::setLogSink([&](const std::string& l) { lines.push_back(l); });
    defaults.reload();
    const int best = defaults.integerForKey("bestscore");
    writer.release(path + ".unreadable");
    writer.release(path);
    vxp::setLogSink(nullptr);
    EXPECT_EQ(best, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "vexel platform: the user defaults in " + path + " could not be read (not a regular file: " +
                            path + "); it was kept as " + path + ".unreadable and the defaults are used");
    struct stat st {};
    ASSERT_EQ(::lstat((path + ".unreadable").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // And it saves again, into a regular file.
    EXPECT_TRUE(defaults.isSaving());
    defaults.setIntegerForKey(7, "bestscore");
    std::unique_ptr<PlistValue> saved = propertyListReadFile(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->intForKey("bestscore"), 7);
    vxp::setDataDirectory("");
    defaults.reload();
}

// The same line for a data folder deep enough that the line runs past a
// kilobyte: it reaches the log whole, not cut at a buffer's size.
TEST(Files, AFailedReadHasItsWholeLineHoweverLongItsPath) {
    VXTempDir dir;
    std::string folder = dir.path;
    while (folder.size() < 700) folder += "/" + std::string(100, 'd');
    std::string error;
    ASSERT_TRUE(vxp::makeDirectories(folder, &error)) << error;
    vxp::setDataDirectory(folder);
    vxp::UserDefaults& defaults = vxp::UserDefaults::standardUserDefaults();
    const std::string path = folder + "/" + vxp::UserDefaults::kFileName;
    FifoWithWriter writer(path, "<plist version=\"1.0\"><dict/></plist>");
    ASSERT_TRUE(writer.made);
    std::vector<std::string> lines;
    vxp::setLogSink([&](const std::string& l) { lines.push_back(l); });
    defaults.reload();
    writer.release(path + ".unreadable");
    writer.release(path);
    vxp::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(lines[0].size(), 2100u);
    EXPECT_EQ(lines[0], "vexel platform: the user defaults in " + path + " could not be read (not a regular file: " +
                            path + "); it was kept as " + path + ".unreadable and the defaults are used");
    vxp::setDataDirectory("");
    defaults.reload();
}

// A link at a temporary file's name is never written through, and a save
// leaves nothing beside the file it writes.
TEST(Files, AtomicWritesNeverFollowALinkNorLeaveATemporaryFile) {
    VXTempDir dir;
    const std::string target = dir.write("elsewhere", "precious");
    const std::string path = dir.file("defaults.plist");
    ASSERT_EQ(::symlink(target.c_str(), (path + ".tmp").c_str()), 0);
    std::string error;
    ASSERT_TRUE(vxp::writeFileAtomically(path, {'n', 'e', 'w'}, &error)) << error;
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(contents(target), "precious");
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Nothing left beside it, after a good write or a failed one.
    ::mkdir(dir.file("taken").c_str(), 0700);
    EXPECT_FALSE(vxp::writeFileAtomically(dir.file("taken"), {'x'}, &error));
    EXPECT_NE(error.find("cannot rename to " + dir.file("taken")), std::string::npos) << error;
    size_t entries = 0;
    if (DIR* d = ::opendir(dir.path.c_str())) {
        while (dirent* e = ::readdir(d)) entries += e->d_name[0] != '.';
        ::closedir(d);
    }
    EXPECT_EQ(entries, 4u);  // elsewhere, defaults.plist, defaults.plist.tmp (the link), taken
}

// Names in a folder: what is there besides "." and "..".
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A write that fails names the file it was writing, whatever step failed,
// and leaves behind neither its temporary file nor the folders it made: a
// temporary name too long for the folder, a write past the file-size limit
// (EFBIG, with the signal ignored as the platform does), a folder path
// longer than the system takes.
TEST(Files, FailedWritesNameTheirFileAndLeaveNothingBehind) {
    VXTempDir dir;
    const std::string longName = dir.file(std::string(250, 'n'));  // fits; with ".tmp-XXXXXX" it doesn't
    std::string longFolder = dir.path;
    while (longFolder.size() < PATH_MAX) longFolder += "/" + std::string(200, 'f');
    const std::string deep = longFolder + "/defaults.plist";
    const std::string kept = dir.write("kept.plist", "old");

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const struct {
        const char* what;
        std::string path;
        bool limitSize;
        std::string error;
    } cases[] = {
        {"temporary name too long", longName, false, "cannot write " + longName + ": File name too long"},
        {"past the file-size limit", kept, true, "cannot write " + kept + ": File too large"},
        {"folder too long", deep, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        void (*savedSignal)(int) = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = saved;
        none.rlim_cur = 0;
        if (c.limitSize) {
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        }
        std::string error;
        int number = 0;
        const bool written =
            vxp::writeFileAtomically(c.path, "new", 3, vxp::AtomicWriteOptions(), &error, &number);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, savedSignal);
        EXPECT_FALSE(written);
        EXPECT_NE(number, 0);
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_EQ(error.find("tmp-"), std::string::npos) << error;
        }
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"kept.plist"});
        EXPECT_EQ(contents(kept), "old");
    }
    // Making the folder alone leaves nothing either.
    std::string error;
    EXPECT_FALSE(vxp::makeDirectories(longFolder, &error));
    EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
    EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"kept.plist"});
}

// Writers in one folder each keep to their own temporary file: concurrent
// saves of one file all succeed, and the file is always one of them whole.
TEST(Files, ConcurrentSavesOfOneFileNeverFail) {
    VXTempDir dir;
    const std::string path = dir.file("defaults.plist");
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            const std::vector<uint8_t> bytes(4096, uint8_t('a' + w));
            for (int i = 0; i < 150; ++i) {
                std::string error;
                if (!vxp::writeFileAtomically(path, bytes, &error)) ++failures;
                const std::string now = contents(path);
                if (now.size() != 4096 || now.find_first_not_of(now[0]) != std::string::npos) ++failures;
            }
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0);
}

// Images, lists written on request and render textures' files get the mode
// an ordinary new file gets; stored values stay private.
TEST(Files, PlainFilesFollowTheUmaskAndStoredOnesArePrivate) {
    VXTempDir dir;
    const mode_t mask = ::umask(022);
    std::string error;
    EXPECT_TRUE(vxp::writeFileAtomically(dir.file("plain"), "ab", 2, vxp::AtomicWriteOptions::plainFile(), &error))
        << error;
    EXPECT_EQ(modeOf(dir.file("plain")), 0644u);
    ::umask(077);
    EXPECT_TRUE(vxp::writeFileAtomically(dir.file("plain"), "cd", 2, vxp::AtomicWriteOptions::plainFile(), &error));
    EXPECT_EQ(modeOf(dir.file("plain")), 0600u);
    ::umask(022);
    auto list = PlistValue::dictionary();
    list->setObjectForKey("a", PlistValue::integer(1));
    EXPECT_TRUE(propertyListWriteFile(*list, dir.file("list.plist"), PlistFormat::XML, &error)) << error;
    EXPECT_EQ(modeOf(dir.file("list.plist")), 0644u);
    EXPECT_TRUE(vxp::writeStoredDictionary(dir.file("sub/stored.plist"), *list, &error)) << error;
    EXPECT_EQ(modeOf(dir.file("sub/stored.plist")), 0600u);
    ::umask(mask);
    // A plain file's folder must be there.
    int number = 0;
    EXPECT_FALSE(vxp::writeFileAtomically(dir.file("none/plain"), "ab", 2, vxp::AtomicWriteOptions::plainFile(),
                                          &error, &number));
    EXPECT_EQ(number, ENOENT);
}

// A standard stream that is closed gets /dev/null, so that the next file
// opened (a save's temporary file) never takes its number; an open one is
// left as it is.
TEST(Files, ClosedStandardStreamsGetTheNullDeviceAndNoFileTakesTheirPlace) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct stat null {
        }, before{}, st{};
        bool ok = ::stat("/dev/null", &null) == 0 && fstat(STDOUT_FILENO, &before) == 0;
        close(STDIN_FILENO);
        close(STDERR_FILENO);
        vxp::openClosedStandardStreams();
        for (int fd : {STDIN_FILENO, STDERR_FILENO})
            ok = ok && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
        ok = ok && fstat(STDOUT_FILENO, &st) == 0 && st.st_ino == before.st_ino && st.st_dev == before.st_dev;
        ok = ok && (fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE) == O_RDONLY &&
             (fcntl(STDERR_FILENO, F_GETFL) & O_ACCMODE) == O_WRONLY;
        const int next = open("/dev/null", O_RDONLY);
        _exit(ok && next > STDERR_FILENO ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
