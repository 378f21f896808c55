// Resource lookup, the high-resolution name rules and whole-file reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Support/vxFileUtils.h"
#include "fileFixture.h"
#include "vxResources.h"
#include "baseFixture.h"

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    FileUtilsTest() : root_(dir_.path) {}
    VXTempDir dir_;
    VXResourceRootGuard root_;
};

TEST(ResourceRoot, DefaultsNextToTheExecutableAndFollowsTheSettings) {
    const char* old = std::getenv("VEXEL_RESOURCES");
    std::string saved = old ? old : "";
    unsetenv("VEXEL_RESOURCES");
    vxp::setResourceRoot("");

    std::string exeDir = vxp::executableDirectory();
    ASSERT_FALSE(exeDir.empty());
    std::string root = vxp::resourceRoot();
    EXPECT_TRUE(root == exeDir || root == exeDir + "/resources" || root == exeDir + "/Resources") << root;

    VXTempDir a, b;
    setenv("VEXEL_RESOURCES", a.path.c_str(), 1);
    EXPECT_EQ(vxp::resourceRoot(), a.path);
    vxp::setResourceRoot(b.path + "/./");  // the function wins over the variable
    EXPECT_EQ(vxp::resourceRoot(), b.path);
    vxp::setResourceRoot("");
    EXPECT_EQ(vxp::resourceRoot(), a.path);

    if (old) {
        setenv("VEXEL_RESOURCES", saved.c_str(), 1);
    } else {
        unsetenv("VEXEL_RESOURCES");
    }
}

TEST(ResourceRoot, NormalisesPathsAndTellsResourceNames) {
    struct Case {
        const char* in;
        const char* normal;
        bool resourceName;
    } cases[] = {
        {"hero.png", "hero.png", true},          {"a/./b//c.png", "a/b/c.png", true},
        {"a/../b.png", "b.png", true},           {"../b.png", "../b.png", false},
        {"a/../../b.png", "../b.png", false},    {"/etc/passwd", "/etc/passwd", false},
        {"/a/../../b", "/b", false},             {"..", "..", false},
        {"a/b/../../c", "c", true},              {"./x", "x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vxp::normalizePath(c.in), c.normal) << c.in;
        EXPECT_EQ(vxp::isResourceName(c.in), c.resourceName) << c.in;
    }
    EXPECT_FALSE(vxp::isResourceName(""));
}

TEST_F(FileUtilsTest, RelativePathsResolveInsideTheResources) {
    dir_.write("hero.png", "x");
    dir_.write("images/tree.png", "x");
    VXScaleGuard scale(1.0f);

    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("hero.png"), dir_.file("hero.png"));
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("images/tree.png"), dir_.file("images/tree.png"));
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("images/../hero.png"), dir_.file("hero.png"));
    // Not among the resources: the path as given.
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("missing.png"), "missing.png");
    // An absolute path is the program's own choice and is used as given.
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("/usr/share/x.png"), "/usr/share/x.png");
}

TEST_F(FileUtilsTest, PathsLeavingTheResourcesAreRefused) {
    VXTempDir outside;
    outside.write("secret.txt", "x");
    VXScaleGuard scale(1.0f);
    VXLogCapture log;

    // The program's own names: one that climbs out of the resources is not
    // among them, so it is the path as given.
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("../secret.txt"), "../secret.txt");
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("images/../../secret.txt"), "images/../../secret.txt");
    EXPECT_TRUE(log.lines.empty());

    // Names read from data files are refused.
    EXPECT_EQ(VXFileUtils::fullPathFromNameInFile("../secret.txt", 1.0f), "");
    EXPECT_EQ(VXFileUtils::fullPathFromNameInFile("images/../../secret.txt", 1.0f), "");
    EXPECT_EQ(log.count("vexel: VXFileUtils: Refusing a path outside the resources: ../secret.txt"), 1u);

    // Those the readers resolve themselves may not be absolute either.
    EXPECT_EQ(VXFileUtils::fullPathFromResourceName(outside.file("secret.txt")), "");
    EXPECT_EQ(VXFileUtils::fullPathFromResourceName("../secret.txt"), "");
    EXPECT_FALSE(VXFileUtils::isResourceName(outside.file("secret.txt")));
    EXPECT_EQ(log.lines.size(), 4u);

    dir_.write("sheet.png", "x");
    EXPECT_EQ(VXFileUtils::fullPathFromResourceName("sheet.png"), dir_.file("sheet.png"));
    // A name not found stays inside the resources, so reading it fails there.
    EXPECT_EQ(VXFileUtils::fullPathFromResourceName("nothing.png"), dir_.file("nothing.png"));
}

// Containment is judged on the resolved path: a link among the resources
// that leads outside them (to a file or through a folder) is refused like
// "..", one that stays inside is followed.
TEST_F(FileUtilsTest, LinksLeadingOutOfTheResourcesAreRefused) {
    VXTempDir outside;
    outside.write("secret.txt", "x");
    outside.write("maps/tiles.png", "x");
    dir_.write("real/tiles.png", "x");
    ASSERT_EQ(::symlink(outside.file("secret.txt").c_str(), dir_.file("secret.txt").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("maps").c_str(), dir_.file("maps").c_str()), 0);
    ASSERT_EQ(::symlink("real", dir_.file("inner").c_str()), 0);
    VXScaleGuard scale(1.0f);
    VXLogCapture log;

    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"secret.txt", true}, {"maps/tiles.png", true}, {"maps/missing.png", true},
        {"inner/tiles.png", false}, {"real/tiles.png", false}, {"real/missing.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        const std::string fromData = VXFileUtils::fullPathFromResourceName(c.name);
        EXPECT_EQ(fromData.empty(), c.refused) << fromData;
        if (!c.refused) {
            EXPECT_EQ(fromData, dir_.file(c.name));
        }
        EXPECT_EQ(log.count(std::string("vexel: VXFileUtils: Refusing a path outside the resources: ") + c.name),
                  c.refused ? 1u : 0u);
    }
    // The image names the texture cache reads from data files alike; a name
    // not found among the resources is not found at all (one line), however
    // it reads from the working directory. Absolute names among the
    // resources are resource names; others only lie in the folder given.
    VXTempDir work("vexel-work");
    for (const char* name : {"secret.txt", "maps/tiles.png", "maps/missing.png", "real/missing.png", "x.png"})
        work.write(name, "decoy");
    outside.write("own/beside.png", "x");
    ASSERT_EQ(::symlink(outside.file("secret.txt").c_str(), outside.file("own/linked.png").c_str()), 0);
    VXWorkingDirectoryGuard cwd(work.path);
    ASSERT_TRUE(cwd.changed());
    const std::string refused = "vexel: VXFileUtils: Refusing a path outside the resources: ";
    const std::string notFound = "vexel: VXFileUtils: A name read from a file is not found among the resources: ";
    const std::string ownFolder = outside.file("own");
    const struct {
        std::string name;
        std::string folder;  // the folder of the naming file, when opened by its absolute path
        std::string path;    // "" when refused or not found
        std::string line;    // the one line logged, if any
    } inFile[] = {
        {"secret.txt", "", "", refused + "secret.txt"},
        {"maps/tiles.png", "", "", refused + "maps/tiles.png"},
        {"maps/missing.png", "", "", refused + "maps/missing.png"},
        {"inner/tiles.png", "", dir_.file("inner/tiles.png"), ""},
        {"real/missing.png", "", "", notFound + "real/missing.png"},
        {"x.png", "", "", notFound + "x.png"},
        {dir_.file("inner/tiles.png"), "", dir_.file("inner/tiles.png"), ""},
        {dir_.file("secret.txt"), dir_.path, "", refused + dir_.file("secret.txt")},
        {dir_.file("x.png"), dir_.path, "", notFound + dir_.file("x.png")},
        {outside.file("own/beside.png"), "", "", refused + outside.file("own/beside.png")},
        {outside.file("own/beside.png"), ownFolder, outside.file("own/beside.png"), ""},
        {outside.file("own/linked.png"), ownFolder, "",
         "vexel: VXFileUtils: Refusing a path outside the folder of its file: " + outside.file("own/linked.png")},
        {outside.file("own/gone.png"), ownFolder, "",
         "vexel: VXFileUtils: A name read from a file is not found in the folder of its file: " +
             outside.file("own/gone.png")},
        {outside.file("secret.txt"), ownFolder, "",
         "vexel: VXFileUtils: Refusing a path outside the folder of its file: " + outside.file("secret.txt")},
    };
    for (const auto& c : inFile) {
        SCOPED_TRACE(c.name + (c.folder.empty() ? "" : " in " + c.folder));
        log.lines.clear();
        EXPECT_EQ(VXFileUtils::fullPathFromNameInFile(c.name, 1.0f, c.folder), c.path);
        EXPECT_EQ(log.lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    }
    // The program's own relative names found among the resources are their
    // full paths, wherever the links lead.
    log.lines.clear();
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("secret.txt"), dir_.file("secret.txt"));
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("maps/tiles.png"), dir_.file("maps/tiles.png"));
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("inner/tiles.png"), dir_.file("inner/tiles.png"));
    EXPECT_TRUE(log.lines.empty());

    // At scale 2 the "-hd" variant is judged as well.
    ASSERT_EQ(::symlink(outside.file("secret.txt").c_str(), dir_.file("real/tiles-hd.png").c_str()), 0);
    VXScaleGuard hd(2.0f);
    EXPECT_EQ(VXFileUtils::fullPathFromResourceName("real/tiles.png"), "");
    EXPECT_EQ(VXFileUtils::fullPathFromNameInFile("real/tiles.png", 2.0f), "");
    EXPECT_EQ(VXFileUtils::fullPathFromNameInFile("real/tiles.png", 1.0f), dir_.file("real/tiles.png"));
    EXPECT_EQ(VXFileUtils::fullPathFromRelativePath("real/tiles.png"), dir_.file("real/tiles-hd.png"));
}

TEST_F(FileUtilsTest, AnEmptyPathFailsTheAssertion) {
    EXPECT_VXASSERT(VXFileUtils::fullPathFromRelativePath(""), "VXFileUtils: Invalid path");
}

TEST_F(FileUtilsTest, AtScaleOneEveryNameComesBackUnchanged) {
    VXScaleGuard scale(1.0f);
    dir_.write("hero-hd.png", "x");
    VXLogCapture log;
    for (const char* p : {"hero.png", "boss-hd.png", "dir/a-hd.png", "sheet.pvr.vxz", "/abs/x-hd-hd.png"}) {
        EXPECT_EQ(VXFileUtils::getDoubleResolutionImage(p), p);
        EXPECT_EQ(vxRemoveHDSuffixFromFile(p), p);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FileUtilsTest, HighResolutionNamesAtScaleTwo) {
    VXScaleGuard scale(2.0f);
    dir_.write("hero.png", "x");
    dir_.write("hero-hd.png", "x");
    dir_.write("plain.png", "x");
    dir_.write("sheet.pvr.vxz", "x");
    dir_.write("sheet-hd.pvr.vxz", "x");
    dir_.write("sheet.pvr.gz", "x");
    dir_.write("sheet-hd.pvr.gz", "x");
    dir_.write("sheet.plist", "x");
    dir_.write("sheet-hd.plist", "x");
    dir_.write("boss-hd.png", "x");
    dir_.write("data.gz", "x");
    dir_.write("data-hd.gz", "x");

    struct Case {
        const char* name;
        std::string expected;
        const char* logLine;  // "" for none
    } cases[] = {
        {"hero.png", dir_.file("hero-hd.png"), ""},
        {"plain.png", dir_.file("plain.png"), "vexel: VXFileUtils: Warning HD file not found: plain-hd.png"},
        {"sheet.pvr.vxz", dir_.file("sheet-hd.pvr.vxz"), ""},
        {"sheet.pvr.gz", dir_.file("sheet-hd.pvr.gz"), ""},
        {"sheet.plist", dir_.file("sheet-hd.plist"), ""},
        {"boss-hd.png", dir_.file("boss-hd.png"),
         "vexel: WARNING Filename(boss-hd) already has the suffix -hd. Using it."},
        {"data.gz", dir_.file("data-hd.gz"), ""},
    };
    for (const Case& c : cases) {
        VXLogCapture log;
        EXPECT_EQ(VXFileUtils::fullPathFromRelativePath(c.name), c.expected) << c.name;
        if (*c.logLine) {
            EXPECT_EQ(log.lines, std::vector<std::string>{c.logLine}) << c.name;
        } else {
            EXPECT_TRUE(log.lines.empty()) << c.name << ": " << (log.lines.empty() ? "" : log.lines[0]);
        }
    }

    // The compressed inner extension is kept even when no variant exists.
    VXLogCapture log;
    EXPECT_EQ(VXFileUtils::getDoubleResolutionImage(dir_.file("tiles.pvr.vxz")), dir_.file("tiles.pvr.vxz"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"vexel: VXFileUtils: Warning HD file not found: tiles-hd.pvr.vxz"});
}

TEST_F(FileUtilsTest, CacheKeysDropTheSuffixAtScaleTwo) {
    VXScaleGuard scale(2.0f);
    VXLogCapture log;
    EXPECT_EQ(vxRemoveHDSuffixFromFile("dir/a-hd.png"), "dir/a.png");
    EXPECT_EQ(vxRemoveHDSuffixFromFile("a-hd-hd.png"), "a.png");
    EXPECT_EQ(vxRemoveHDSuffixFromFile("/x/sheet-hd.pvr.vxz"), "/x/sheet.pvr.vxz");
    EXPECT_EQ(vxRemoveHDSuffixFromFile("my-hdd/a.png"), "my-hdd/a.png");  // only the file name counts
    EXPECT_EQ(vxRemoveHDSuffixFromFile("hero.png"), "hero.png");
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"vexel: Filename(dir/a-hd.png) contains -hd suffix. Removing it.",
                                        "vexel: Filename(a-hd-hd.png) contains -hd suffix. Removing it.",
                                        "vexel: Filename(/x/sheet-hd.pvr.vxz) contains -hd suffix. Removing it."}));
}

TEST_F(FileUtilsTest, LoadsWholeFiles) {
    VXBytes content = vxTestPattern(70000);
    std::string path = dir_.write("blob.bin", content);
    unsigned char* data = nullptr;
    ASSERT_EQ(vxLoadFileIntoMemory(path.c_str(), &data), 70000);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(0, std::memcmp(data, content.data(), content.size()));
    std::free(data);
    // Within a cap of the caller's: a file of the cap is read, one of a byte
    // more is not.
    data = nullptr;
    ASSERT_EQ(vxLoadFileIntoMemory(path.c_str(), &data, 70000), 70000);
    std::free(data);
    data = reinterpret_cast<unsigned char*>(&data);
    EXPECT_EQ(vxLoadFileIntoMemory(path.c_str(), &data, 69999), -1);
    EXPECT_EQ(data, nullptr);

    // An empty file: length 0 and a buffer all the same.
    path = dir_.write("empty.bin", VXBytes{});
    data = nullptr;
    EXPECT_EQ(vxLoadFileIntoMemory(path.c_str(), &data), 0);
    EXPECT_NE(data, nullptr);
    std::free(data);
}

TEST_F(FileUtilsTest, FilesThatCannotBeReadGiveMinusOne) {
    unsigned char* data = reinterpret_cast<unsigned char*>(&data);
    EXPECT_EQ(vxLoadFileIntoMemory(dir_.file("missing.bin").c_str(), &data), -1);
    EXPECT_EQ(data, nullptr);
    data = reinterpret_cast<unsigned char*>(&data);
    EXPECT_EQ(vxLoadFileIntoMemory(dir_.path.c_str(), &data), -1);  // a folder
    EXPECT_EQ(data, nullptr);
    // A FIFO (with no writer, a plain open would wait for ever) and a device.
    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    for (const std::string& path : {dir_.file("fifo"), std::string("/dev/zero")}) {
        data = reinterpret_cast<unsigned char*>(&data);
        EXPECT_EQ(vxLoadFileIntoMemory(path.c_str(), &data), -1) << path;
        EXPECT_EQ(data, nullptr);
    }
    EXPECT_VXASSERT(vxLoadFileIntoMemory(dir_.file("x").c_str(), nullptr),
                    "vxLoadFileIntoMemory: invalid 'out' parameter");
}

}  // namespace
