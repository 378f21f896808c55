// One process a data folder: holding the folder takes an advisory lock on
// its ".lock" file (the folder made as needed) that another holder cannot
// take; a folder held elsewhere is refused, and nothing of it is touched
// (the temporary files of a save in flight are left alone); a lock file that
// is no regular file (a FIFO, a folder, a link) is never waited on nor
// followed, and leaves the folder unheld with a reason. A lock file the
// account may only read holds the folder all the same.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "fileFixture.h"
#include "vxStoredFile.h"
#include "testCasesFixture.h"

namespace {

// Whether another open file description may take the lock: as a second
// copy of the program would try it.
bool lockableElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken;
}

class DataFolderTest : public ::testing::Test {
protected:
    void TearDown() override {
        vxp::releaseDataDirectory();
        vxp::setDataDirectory("");
    }
    VXTempDir dir_;
};

TEST_F(DataFolderTest, HoldingTheFolderLocksItForThisProcessAlone) {
    const std::string folder = dir_.file("nested/data");  // made as needed
    vxp::setDataDirectory(folder);
    EXPECT_FALSE(vxp::holdsDataDirectory());
    std::string reason;
    ASSERT_EQ(vxp::holdDataDirectory(&reason), vxp::DataDirectoryHold::Held) << reason;
    EXPECT_TRUE(vxp::holdsDataDirectory());
    const std::string lock = folder + "/" + vxp::kDataDirectoryLockName;
    struct stat st {};
    ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(lockableElsewhere(lock));
    // Asking again keeps the hold; letting go frees the folder.
    EXPECT_EQ(vxp::holdDataDirectory(), vxp::DataDirectoryHold::Held);
    vxp::releaseDataDirectory();
    EXPECT_FALSE(vxp::holdsDataDirectory());
    EXPECT_TRUE(lockableElsewhere(lock));

    // Another folder in force: the first one goes, the new one is held.
    ASSERT_EQ(vxp::holdDataDirectory(), vxp::DataDirectoryHold::Held);
    vxp::setDataDirectory(dir_.file("other"));
    EXPECT_FALSE(vxp::holdsDataDirectory());
    ASSERT_EQ(vxp::holdDataDirectory(), vxp::DataDirectoryHold::Held);
    EXPECT_TRUE(lockableElsewhere(lock));
    EXPECT_FALSE(lockableElsewhere(dir_.file(std::string("other/") + vxp::kDataDirectoryLockName)));
}

TEST_F(DataFolderTest, AFolderHeldElsewhereIsRefusedAndItsSaveInFlightKept) {
    vxp::setDataDirectory(dir_.path);
    const std::string lock = dir_.file(vxp::kDataDirectoryLockName);
    const int other = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const std::string inFlight = dir_.file("defaults.plist.tmp-Ab3dE9");
    ::close(::open(inFlight.c_str(), O_WRONLY | O_CREAT, 0600));

    EXPECT_EQ(vxp::holdDataDirectory(), vxp::DataDirectoryHold::HeldElsewhere);
    EXPECT_FALSE(vxp::holdsDataDirectory());
    vxp::removeStaleTemporaryFiles();
    EXPECT_EQ(access(inFlight.c_str(), F_OK), 0) << "another copy's save in flight was removed";

    // Once the other holder is gone, the folder is this one's, and what a
    // save cut short left goes.
    ::close(other);
    ASSERT_EQ(vxp::holdDataDirectory(), vxp::DataDirectoryHold::Held);
    vxp::removeStaleTemporaryFiles();
    EXPECT_NE(access(inFlight.c_str(), F_OK), 0);
}

// Run as an account that is not root (root reads and writes past any mode):
// in a child process, which drops to "nobody" when the tests run as root.
// The child's status is 0 when every step held, else the step that failed.
int inChildAsOrdinaryUser(const std::string& folder, const std::function<int()>& steps) {
    const uid_t kNobody = 65534;
    if (geteuid() == 0 && ::chown(folder.c_str(), kNobody, kNobody) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
        _exit(steps());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(DataFolderTest, ALockFileThatMayOnlyBeReadStillHoldsTheFolder) {
    const std::string lock = dir_.file(vxp::kDataDirectoryLockName);
    const int status = inChildAsOrdinaryUser(dir_.path, [&] {
        // The program's own lock file, left with mode 0400.
        const int made = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0400);
        if (made < 0) return 1;
        ::close(made);
        if (::open(lock.c_str(), O_RDWR) >= 0) return 2;  // the case needs a file this account can't write
        vxp::setDataDirectory(dir_.path);
        // Held by another copy: this one is refused.
        const int other = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (other < 0 || ::flock(other, LOCK_EX | LOCK_NB) != 0) return 3;
        std::string reason;
        if (vxp::holdDataDirectory(&reason) != vxp::DataDirectoryHold::HeldElsewhere) return 4;
        ::close(other);
        // Free: this one holds it, and another copy is refused.
        if (vxp::holdDataDirectory(&reason) != vxp::DataDirectoryHold::Held) return 5;
        const int second = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (second < 0 || ::flock(second, LOCK_EX | LOCK_NB) == 0) return 6;
        return 0;
    });
    EXPECT_EQ(status, 0) << "1 the lock file can't be made, 2 the account can write it, 3 the other copy's lock "
                            "isn't taken, 4 a folder held elsewhere isn't refused, 5 the folder isn't held, 6 another "
                            "copy could take it, 100 the account can't be changed";
}

struct OddLock {
    const char* name;
    const char* kind;  // what stands where the lock file goes
    const char* reason;
};
VX_PRINT_CASE(OddLock)

const OddLock kOddLocks[] = {
    {"fifo", "fifo", "not a regular file: "},
    {"folder", "folder", "cannot open "},
    {"link", "link", "cannot open "},
};

class DataFolderOddLock : public DataFolderTest, public ::testing::WithParamInterface<OddLock> {};

TEST_P(DataFolderOddLock, IsNeverWaitedOnNorFollowedAndLeavesTheFolderUnheld) {
    const OddLock& c = GetParam();
    vxp::setDataDirectory(dir_.path);
    const std::string lock = dir_.file(vxp::kDataDirectoryLockName);
    const std::string kind = c.kind;
    if (kind == "fifo") {
        ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    } else if (kind == "folder") {
        ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
    } else {
        ASSERT_EQ(symlink(dir_.file("elsewhere").c_str(), lock.c_str()), 0);
    }
    std::string reason;
    EXPECT_EQ(vxp::holdDataDirectory(&reason), vxp::DataDirectoryHold::Unheld);
    EXPECT_EQ(reason.rfind(c.reason + lock, 0), 0u) << reason;
    EXPECT_FALSE(vxp::holdsDataDirectory());
    // Nothing followed the link.
    EXPECT_NE(access(dir_.file("elsewhere").c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DataFolderOddLock, ::testing::ValuesIn(kOddLocks), VXCaseName());

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsUnheldWithTheReason) {
    const std::string file = dir_.write("plain", VXBytes{'x'});
    vxp::setDataDirectory(file + "/data");
    std::string reason;
    EXPECT_EQ(vxp::holdDataDirectory(&reason), vxp::DataDirectoryHold::Unheld);
    EXPECT_NE(reason.find(file), std::string::npos) << reason;
}

}  // namespace
