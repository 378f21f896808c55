// The program in a real window under an X server (Xvfb, where one is
// installed; else the cases are skipped with a line saying so): the window
// manager's close of the game's window (WM_DELETE_WINDOW) is the user
// quitting: the run ends as a termination request ends it, status 0, the
// stored values saved.
//
// The test speaks to the X server itself through libX11, loaded at run
// time, as a window manager would: it waits for the game's window to be
// mapped (the server tells it, no clock involved) and sends the close.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "gameProgramFixture.h"
#include "vxPropertyList.h"

namespace {

// The X server program, or "" where none is installed.
std::string xServerPath() {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// An X server of its own: started with -displayfd, which says the display's
// number once the server takes clients.
class XServer {
public:
    explicit XServer(const std::string& program) {
        int ends[2];
        if (pipe(ends) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(ends[1]);
            execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                  "1024x768x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        char buf[32] = {};
        size_t got = 0;
        ssize_t n;
        while (got < sizeof buf - 1 && (n = read(ends[0], buf + got, sizeof buf - 1 - got)) > 0) {
            got += static_cast<size_t>(n);
            if (std::memchr(buf, '\n', got)) break;
        }
        close(ends[0]);
        if (got > 0) display_ = ":" + std::string(buf, std::strcspn(buf, "\n"));
    }
    ~XServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The libX11 functions the window manager's side needs.
struct XLib {
    void* handle = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    int (*selectInput)(Display*, Window, long) = nullptr;
    int (*nextEvent)(Display*, XEvent*) = nullptr;
    Status (*fetchName)(Display*, Window, char**) = nullptr;
    int (*freeData)(void*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;

    XLib() {
        handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        bind(openDisplay, "XOpenDisplay");
        bind(closeDisplay, "XCloseDisplay");
        bind(defaultRootWindow, "XDefaultRootWindow");
        bind(selectInput, "XSelectInput");
        bind(nextEvent, "XNextEvent");
        bind(fetchName, "XFetchName");
        bind(freeData, "XFree");
        bind(internAtom, "XInternAtom");
        bind(sendEvent, "XSendEvent");
        bind(flush, "XFlush");
    }
    ~XLib() {
        if (handle) dlclose(handle);
    }
    bool usable() const {
        return openDisplay && closeDisplay && defaultRootWindow && selectInput && nextEvent && fetchName && freeData &&
               internAtom && sendEvent && flush;
    }

private:
    template <typename F>
    void bind(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
};

// Waits for a window of that title to be mapped on the display, then sends
// it the window manager's close. False when the server went away first.
bool closeWindowOnceMapped(const XLib& x, Display* display, const char* title) {
    const Window root = x.defaultRootWindow(display);
    const Atom protocols = x.internAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = x.internAtom(display, "WM_DELETE_WINDOW", False);
    for (;;) {
        XEvent e;
        if (x.nextEvent(display, &e) != 0) return false;
        if (e.type != MapNotify || e.xmap.event != root) continue;
        char* name = nullptr;
        const bool ours = x.fetchName(display, e.xmap.window, &name) && name && std::strcmp(name, title) == 0;
        if (name) x.freeData(name);
        if (!ours) continue;
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = e.xmap.window;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(deleteWindow);
        close.xclient.data.l[1] = CurrentTime;
        x.sendEvent(display, e.xmap.window, False, NoEventMask, &close);
        x.flush(display);
        return true;
    }
}

TEST(ShellWindow, ClosingTheWindowUnderAnXServerQuitsAndSaves) {
    const std::string server = xServerPath();
    if (server.empty()) GTEST_SKIP() << "no X server to open a window on (Xvfb is not installed)";
    XLib x;
    if (!x.usable()) GTEST_SKIP() << "no libX11 to speak to the X server with";
    XServer xserver(server);
    ASSERT_FALSE(xserver.display().empty()) << "the X server did not start";
    Display* display = x.openDisplay(xserver.display().c_str());
    ASSERT_NE(display, nullptr) << xserver.display();
    x.selectInput(display, x.defaultRootWindow(display), SubstructureNotifyMask);
    x.flush(display);

    char data[] = "/tmp/farmrunner-window-XXXXXX";
    ASSERT_NE(mkdtemp(data), nullptr);
    bool closed = false;
    std::thread manager([&] { closed = closeWindowOnceMapped(x, display, "Farm Runner"); });
    // Not headless: the window on the X server. The time limit only ends a
    // run whose close went unheard.
    GameProgramRun r =
        runGameProgram({"--seconds", "120", "--data-dir", data}, {"SDL_VIDEODRIVER", "DISPLAY=" + xserver.display()});
    manager.join();
    x.closeDisplay(display);
    EXPECT_TRUE(closed);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.contains("vexel: deallocing <VXScheduler")) << r.output;
    std::unique_ptr<vxp::PlistValue> stored = vxp::propertyListReadFile(std::string(data) + "/defaults.plist");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->intForKey("GameOverCounter", -1), 0);
    // Ended by the close, not by its time limit.
    double seconds = 0.0;
    const size_t at = r.output.rfind("farmrunner: ");
    ASSERT_NE(at, std::string::npos) << r.output;
    unsigned frames = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at, "farmrunner: %u frames in %lf s", &frames, &seconds), 2);
    EXPECT_LT(seconds, 120.0);
    std::remove((std::string(data) + "/defaults.plist").c_str());
    std::remove((std::string(data) + "/leaderboard.plist").c_str());
    rmdir(data);
}

}  // namespace
