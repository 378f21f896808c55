// The program in a real window, for the tests that need one: an X server of
// its own (Xvfb, where one is installed), a window manager on it where one
// is installed (openbox), and the X library's calls a window manager, a
// pager or a person's mouse makes, loaded at run time (libX11, and libXtst
// for clicks that go through the server as a person's do).
//
// Nothing here waits on the wall clock for an outcome: each wait is for a
// condition (a window mapped, a pixel showing), checked again and again
// within a generous bound that only ends a wait whose condition never
// comes, so that a failing case fails rather than hangs.
//
//   XServer server("1024x768");
//   if (!server.usable()) GTEST_SKIP() << server.whyNot();
//   XDisplay x(server);
//   ::Window game = x.waitForWindow("Farm Runner");
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The bound of every wait for the program's window to do something, in
// seconds: far past what a loaded 2-core machine under the sanitizers needs.
constexpr double kXWaitBoundSeconds = 300.0;

// Checks `condition` every few milliseconds until it holds or `bound`
// seconds have passed; whether it held.
inline bool waitUntil(const std::function<bool()>& condition, double bound = kXWaitBoundSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

// A program of that name on the PATH, or "".
inline std::string programOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// A child process with its output discarded; ended (SIGTERM) and reaped
// with the object.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int keepFd = -1) {
        pid_ = fork();
        if (pid_ == 0) {
            // Ended with the test, however the test ends (a time limit's kill).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != keepFd) close(fd);
            for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~ChildProcess() { stop(); }
    ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        stop();
        pid_ = other.pid_;
        other.pid_ = -1;
        return *this;
    }
    bool running() const { return pid_ > 0; }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// An X server of its own of one screen (WxH, 24 bits): started with
// -displayfd, which says the display's number once the server takes
// clients.
class XServer {
public:
    explicit XServer(const std::string& screen = "1024x768") {
        const std::string program = programOnPath("Xvfb");
        if (program.empty()) {
            whyNot_ = "no X server to open a window on (Xvfb is not installed)";
            return;
        }
        int ends[2];
        if (pipe(ends) != 0) return;
        process_ = ChildProcess({program, "-displayfd", std::to_string(ends[1]), "-nolisten", "tcp", "-screen", "0",
                                 screen + "x24"},
                                {}, ends[1]);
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
        if (display_.empty()) whyNot_ = "the X server did not start";
    }
    bool usable() const { return !display_.empty(); }
    const std::string& whyNot() const { return whyNot_; }
    const std::string& display() const { return display_; }

private:
    ChildProcess process_;
    std::string display_;
    std::string whyNot_;
};

// The libX11 and libXtst calls the tests make, as a window manager, a pager
// or a person's mouse makes them.
struct XLib {
    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    int (*selectInput)(Display*, Window, long) = nullptr;
    int (*nextEvent)(Display*, XEvent*) = nullptr;
    int (*pending)(Display*) = nullptr;
    Status (*fetchName)(Display*, Window, char**) = nullptr;
    int (*freeData)(void*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Bool (*translateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    int (*resizeWindow)(Display*, Window, unsigned int, unsigned int) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    Window (*createSimpleWindow)(Display*, Window, int, int, unsigned int, unsigned int, unsigned int, unsigned long,
                                 unsigned long) = nullptr;
    int (*mapWindow)(Display*, Window) = nullptr;
    int (*storeName)(Display*, Window, const char*) = nullptr;
    int (*getInputFocus)(Display*, Window*, int*) = nullptr;
    int (*displayWidth)(Display*, int) = nullptr;
    int (*displayHeight)(Display*, int) = nullptr;
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned int, Bool, unsigned long) = nullptr;

    XLib() {
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11) {
            bind(x11, openDisplay, "XOpenDisplay");
            bind(x11, closeDisplay, "XCloseDisplay");
            bind(x11, defaultRootWindow, "XDefaultRootWindow");
            bind(x11, selectInput, "XSelectInput");
            bind(x11, nextEvent, "XNextEvent");
            bind(x11, pending, "XPending");
            bind(x11, fetchName, "XFetchName");
            bind(x11, freeData, "XFree");
            bind(x11, internAtom, "XInternAtom");
            bind(x11, sendEvent, "XSendEvent");
            bind(x11, flush, "XFlush");
            bind(x11, sync, "XSync");
            bind(x11, queryTree, "XQueryTree");
            bind(x11, getWindowAttributes, "XGetWindowAttributes");
            bind(x11, translateCoordinates, "XTranslateCoordinates");
            bind(x11, getImage, "XGetImage");
            bind(x11, resizeWindow, "XResizeWindow");
            bind(x11, getWindowProperty, "XGetWindowProperty");
            bind(x11, createSimpleWindow, "XCreateSimpleWindow");
            bind(x11, mapWindow, "XMapWindow");
            bind(x11, storeName, "XStoreName");
            bind(x11, getInputFocus, "XGetInputFocus");
            bind(x11, displayWidth, "XDisplayWidth");
            bind(x11, displayHeight, "XDisplayHeight");
            bind(x11, setErrorHandler, "XSetErrorHandler");
        }
        if (xtst) {
            bind(xtst, fakeMotion, "XTestFakeMotionEvent");
            bind(xtst, fakeButton, "XTestFakeButtonEvent");
        }
    }
    ~XLib() {
        if (xtst) dlclose(xtst);
        if (x11) dlclose(x11);
    }
    XLib(const XLib&) = delete;
    XLib& operator=(const XLib&) = delete;
    bool usable() const {
        return openDisplay && closeDisplay && defaultRootWindow && selectInput && nextEvent && pending && fetchName &&
               freeData && internAtom && sendEvent && flush && sync && queryTree && getWindowAttributes &&
               translateCoordinates && getImage && resizeWindow && getWindowProperty && createSimpleWindow &&
               mapWindow && storeName && getInputFocus && displayWidth && displayHeight && setErrorHandler &&
               fakeMotion && fakeButton;
    }

private:
    template <typename F>
    static void bind(void* handle, F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
};

// A rectangle of the screen (root window coordinates).
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// One connection to the X server, with the questions and actions the
// window tests need. A window that goes away while it is asked about
// raises an X error, which is noted rather than ending the test.
class XDisplay {
public:
    XDisplay(const XLib& x, const std::string& display) : x_(x) {
        if (!x_.usable()) return;
        x_.setErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display_ = x_.openDisplay(display.c_str());
        if (display_) root_ = x_.defaultRootWindow(display_);
    }
    ~XDisplay() {
        if (display_) x_.closeDisplay(display_);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool open() const { return display_ != nullptr; }
    Display* display() const { return display_; }
    ::Window root() const { return root_; }
    int screenWidth() const { return x_.displayWidth(display_, 0); }
    int screenHeight() const { return x_.displayHeight(display_, 0); }
    Atom atom(const char* name) const { return x_.internAtom(display_, name, False); }

    // A viewable window of that title anywhere in the tree, or 0.
    ::Window findWindow(const char* title) { return find(root_, title); }
    // Waits for one.
    ::Window waitForWindow(const char* title) {
        ::Window found = 0;
        waitUntil([&] { return (found = findWindow(title)) != 0; });
        return found;
    }

    // Where the window is on the screen and how large (0 x 0 when gone).
    ScreenRect geometry(::Window w) {
        ScreenRect r;
        XWindowAttributes a{};
        if (!x_.getWindowAttributes(display_, w, &a)) return r;
        ::Window child = 0;
        x_.translateCoordinates(display_, w, root_, 0, 0, &r.x, &r.y, &child);
        r.width = a.width;
        r.height = a.height;
        return r;
    }
    // The outermost window holding `w` below the root: the window
    // manager's frame around it, or `w` itself without a manager.
    ::Window frameOf(::Window w) {
        for (;;) {
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!x_.queryTree(display_, w, &rootReturn, &parent, &children, &count)) return w;
            if (children) x_.freeData(children);
            if (parent == 0 || parent == root_) return w;
            w = parent;
        }
    }

    // The colour on the screen at a point (what a person sees there), as
    // 0xRRGGBB; false off the screen.
    bool pixelAt(int x, int y, uint32_t* rgb) {
        if (x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight()) return false;
        XImage* image = x_.getImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long p = image->f.get_pixel(image, 0, 0);
        const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
        image->f.destroy_image(image);
        auto channel = [p](unsigned long mask) {
            if (!mask) return 0u;
            int shift = 0;
            while (!((mask >> shift) & 1)) ++shift;
            const unsigned long v = (p & mask) >> shift, max = mask >> shift;
            return static_cast<unsigned>(v * 255 / max);
        };
        *rgb = (channel(rm) << 16) | (channel(gm) << 8) | channel(bm);
        return true;
    }

    // A press and release of the left button at a point of the screen, as a
    // person's click, through the server (the window manager sees it).
    void click(int x, int y) {
        x_.fakeMotion(display_, 0, x, y, CurrentTime);
        x_.sync(display_, False);
        x_.fakeButton(display_, 1, True, CurrentTime);
        x_.sync(display_, False);
        x_.fakeButton(display_, 1, False, CurrentTime);
        x_.sync(display_, False);
    }

    // Resizes the window from outside, as `xdotool windowsize` does.
    void resize(::Window w, int width, int height) {
        x_.resizeWindow(display_, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
        x_.sync(display_, False);
    }
    // Asks the window manager for a state of the window (_NET_WM_STATE_...),
    // as a pager or the title bar's button does.
    void addState(::Window w, const char* state, const char* second = nullptr) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atom("_NET_WM_STATE");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // add
        e.xclient.data.l[1] = static_cast<long>(atom(state));
        e.xclient.data.l[2] = second ? static_cast<long>(atom(second)) : 0;
        e.xclient.data.l[3] = 2;  // from a pager
        x_.sendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        x_.sync(display_, False);
    }
    // The window manager's close of the window (WM_DELETE_WINDOW).
    void close(::Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atom("WM_PROTOCOLS");
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        e.xclient.data.l[1] = CurrentTime;
        x_.sendEvent(display_, w, False, NoEventMask, &e);
        x_.sync(display_, False);
    }

    // A plain window of the test's own, mapped: another program's window.
    ::Window makeWindow(const char* title, int x, int y, int width, int height) {
        const ::Window w = x_.createSimpleWindow(display_, root_, x, y, static_cast<unsigned>(width),
                                                 static_cast<unsigned>(height), 0, 0, 0xffffff);
        x_.storeName(display_, w, title);
        x_.mapWindow(display_, w);
        x_.sync(display_, False);
        return w;
    }
    // The window with the keyboard's focus.
    ::Window focus() {
        ::Window w = 0;
        int revert = 0;
        x_.getInputFocus(display_, &w, &revert);
        return w;
    }

    // The 32-bit values of a window's property (an icon's width, height and
    // pixels), at most `most` of them.
    std::vector<unsigned long> cardinals(::Window w, const char* property, long most) {
        std::vector<unsigned long> values;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (x_.getWindowProperty(display_, w, atom(property), 0, most, False, AnyPropertyType, &type, &format, &count,
                                 &after, &data) == Success &&
            data && format == 32) {
            const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data) x_.freeData(data);
        return values;
    }
    // Whether a window manager runs (it names its check window on the root).
    bool managed() { return !cardinals(root_, "_NET_SUPPORTING_WM_CHECK", 1).empty(); }

private:
    ::Window find(::Window w, const char* title) {
        char* name = nullptr;
        bool ours = x_.fetchName(display_, w, &name) && name && std::strcmp(name, title) == 0;
        if (name) x_.freeData(name);
        if (ours) {
            XWindowAttributes a{};
            if (x_.getWindowAttributes(display_, w, &a) && a.map_state == IsViewable) return w;
        }
        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!x_.queryTree(display_, w, &rootReturn, &parent, &children, &count)) return 0;
        ::Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) found = find(children[i], title);
        if (children) x_.freeData(children);
        return found;
    }

    const XLib& x_;
    Display* display_ = nullptr;
    ::Window root_ = 0;
};

// A window manager on the display (openbox, where it is installed), once
// it has taken the screen; `running()` false without one.
class WindowManager {
public:
    WindowManager(const XServer& server, XDisplay& display) {
        const std::string program = programOnPath("openbox");
        if (program.empty()) return;
        process_ = ChildProcess({program, "--sm-disable"}, {"DISPLAY=" + server.display()});
        ready_ = waitUntil([&] { return display.managed(); });
    }
    bool running() const { return process_.running() && ready_; }

private:
    ChildProcess process_;
    bool ready_ = false;
};
