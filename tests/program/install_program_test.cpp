// The program as a packager and a new player find it: without its
// resources (a folder that is missing, empty or a file, or the program
// copied anywhere on its own) it names the folder it looked in, in one
// line, and ends with status 1 before any window opens; and the install
// (cmake --install) puts the program in PREFIX/bin, its resources in
// PREFIX/share/farmrunner, where the installed program finds them from its
// own folder, a desktop entry and its icon among the desktop's icons.
#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "fileFixture.h"
#include "gameProgramFixture.h"
#include "vxImage.h"
#include "testCasesFixture.h"

namespace {

// A fresh folder, removed with its contents.
struct Folder : VXTempDir {
    Folder() : VXTempDir("farmrunner-inst") {}
};

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in && out && chmod(to.c_str(), 0755) == 0;
}

struct NoResources {
    const char* name;
    const char* kind;  // "missing", "empty", "file" (VEXEL_RESOURCES names it) or "alone" (the program copied)
};
VX_PRINT_CASE(NoResources)

const NoResources kNoResources[] = {
    {"missing", "missing"},
    {"empty", "empty"},
    {"file", "file"},
    {"alone", "alone"},
};

class ProgramWithoutResources : public ::testing::TestWithParam<NoResources> {};

TEST_P(ProgramWithoutResources, NamesTheFolderItLookedInAndEndsWithStatus1) {
    const NoResources& c = GetParam();
    Folder place;
    ASSERT_TRUE(place.made());
    const std::string data = place.file("data");
    std::string program = gameProgramPath(), folder;
    std::vector<std::string> environment;
    if (std::string(c.kind) == "alone") {
        program = place.file("farmrunner");
        ASSERT_TRUE(copyFile(gameProgramPath(), program));
        folder = place.path;
        environment.push_back("VEXEL_RESOURCES");
    } else {
        folder = place.file("resources");
        if (std::string(c.kind) == "empty") {
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        }
        if (std::string(c.kind) == "file") {
            std::ofstream f(folder);
            f << "not a folder\n";
        }
        environment.push_back("VEXEL_RESOURCES=" + folder);
    }
    GameProgramRun r = runProgramFile(program, {"--fixed-step", "--frames", "30", "--data-dir", data}, environment);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.count("\n"), 1u) << r.output;
    EXPECT_EQ(r.output.rfind("farmrunner: no resources in " + folder + " (", 0), 0u) << r.output;
    if (std::string(c.kind) == "alone")
        EXPECT_TRUE(r.contains("../share/farmrunner")) << r.output;
    else
        EXPECT_TRUE(r.contains("VEXEL_RESOURCES")) << r.output;
    // Nothing was stored: the run ended before the game began.
    EXPECT_NE(access(data.c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, ProgramWithoutResources, ::testing::ValuesIn(kNoResources), VXCaseName());

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> desktopEntry(const std::string& path, std::string* group) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            if (group->empty()) *group = line;
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

TEST(ProgramInstall, PutsTheProgramItsResourcesADesktopEntryAndTheIconInPlace) {
    Folder prefix;
    ASSERT_TRUE(prefix.made());
    const std::string command = std::string("'") + VEXEL_CMAKE_COMMAND + "' --install '" + VEXEL_BUILD_DIR +
                                "' --prefix '" + prefix.path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) said.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0) << said;

    const std::string program = prefix.file("bin/farmrunner");
    EXPECT_EQ(access(program.c_str(), X_OK), 0) << said;
    // Every file of the resources, by their list.
    std::ifstream manifest(prefix.file("share/farmrunner/manifest.txt"));
    ASSERT_TRUE(manifest) << said;
    size_t listed = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++listed;
        const std::string name = line.substr(0, line.find('\t'));
        EXPECT_EQ(access(prefix.file("share/farmrunner/" + name).c_str(), R_OK), 0) << name;
    }
    EXPECT_GT(listed, 200u);

    std::string group;
    std::map<std::string, std::string> entry =
        desktopEntry(prefix.file("share/applications/farmrunner.desktop"), &group);
    EXPECT_EQ(group, "[Desktop Entry]");
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Farm Runner");
    EXPECT_EQ(entry["Exec"], "farmrunner");
    EXPECT_EQ(entry["Icon"], "farmrunner");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_NE(entry["Categories"].find("Game;"), std::string::npos) << entry["Categories"];

    std::unique_ptr<vxp::Image> icon =
        vxp::Image::imageWithContentsOfFile(prefix.file("share/icons/hicolor/256x256/apps/farmrunner.png"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 256u);
    EXPECT_EQ(icon->height(), 256u);
    std::ifstream svg(prefix.file("share/icons/hicolor/scalable/apps/farmrunner.svg"));
    std::stringstream svgText;
    svgText << svg.rdbuf();
    EXPECT_NE(svgText.str().find("<svg"), std::string::npos);

    // The installed program finds its resources from its own folder, the
    // variable unset and the working folder elsewhere.
    GameProgramRun r = runProgramFile(program, {"--fixed-step", "--frames", "30", "--data-dir", prefix.file("data")},
                                      {"VEXEL_RESOURCES"}, 0.0, SIGTERM, [] {
                                          if (chdir("/") != 0) _exit(126);
                                      });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.contains("loading stage4.plist")) << r.output;
    EXPECT_FALSE(r.contains("no resources")) << r.output;
    EXPECT_FALSE(r.contains("no font configuration")) << r.output;
    EXPECT_FALSE(r.contains("cannot open")) << r.output;
    EXPECT_TRUE(r.contains("farmrunner: 30 frames")) << r.output;
}

}  // namespace
