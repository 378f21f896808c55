// The program's demonstration scene, run headless: a scripted click travels
// from the window through the view and the touch dispatcher to the scene's
// layer, which reports it in engine coordinates (points, y up).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// build/farmrunner beside build/tests/vexel_tests.
std::string programPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string dir(buf, static_cast<size_t>(n));
    for (int up = 0; up < 2; ++up) {
        size_t slash = dir.rfind('/');
        if (slash == std::string::npos) return "";
        dir = dir.substr(0, slash);
    }
    return dir + "/farmrunner";
}

int run(const std::string& args, std::string* output) {
    std::string command =
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + programPath() + "' " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoProgram, AClickReachesTheScene) {
    if (access(programPath().c_str(), X_OK) != 0) FAIL() << "the program is not built: " << programPath();
    struct Case {
        const char* args;
        const char* expected;
    };
    const Case cases[] = {
        {"--frames 30 --click 100,80", "farmrunner: click at (100, 240)"},
        // Twice the pixels, the same points.
        {"--device phone-hd --frames 30 --click=400,300", "farmrunner: click at (400, 20)"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(run(c.args, &out), 0) << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.args << "\n" << out;
        EXPECT_EQ(out.find("OpenGL error"), std::string::npos) << out;
    }
    // Without a click the scene hears nothing.
    std::string quiet;
    EXPECT_EQ(run("--frames 10", &quiet), 0) << quiet;
    EXPECT_EQ(quiet.find("click at"), std::string::npos) << quiet;
    // A malformed point is refused like any bad option.
    for (const char* bad : {"--click 1", "--click x,y", "--click -1,2", "--click"}) {
        std::string out;
        EXPECT_EQ(run(std::string(bad) + " --frames 2", &out), 2) << bad << "\n" << out;
    }
}

}  // namespace
