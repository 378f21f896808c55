#include "vxPlatform.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fcntl.h>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vxPresent.h"
#include "vxResources.h"
#include "vxStoredFile.h"

namespace vxp {

namespace {

std::mutex g_logLock;
LogSink g_logSink;

std::mutex g_threadLock;
bool g_haveMainThread = false;
std::thread::id g_mainThread;

std::mutex g_initLock;
bool g_initialized = false;
bool g_initResult = false;
bool g_noDisplay = false;

bool environmentNames(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether the environment names a display to show a window on: an X server
// (DISPLAY), a Wayland compositor (WAYLAND_DISPLAY, or the socket a client
// connects to without it, wayland-0 in the session's runtime folder). The
// video system is not started to find out: without a display, the window
// system's libraries it would try print warnings of their own.
bool displayNamed() {
    if (environmentNames("DISPLAY") || environmentNames("WAYLAND_DISPLAY")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st;
    return ::stat((std::string(runtime) + "/wayland-0").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A hang-up (the terminal or the session gone) is a request to quit, as a
// termination request is: the signal is passed on as SIGTERM, which takes
// the quit's path (the application's termination, the stored values saved).
void hangUp(int) {
    const int saved = errno;
    ::kill(::getpid(), SIGTERM);
    errno = saved;
}

void treatHangUpAsTermination() {
    struct sigaction current;
    // A hang-up ignored by whoever started the program (nohup) stays ignored.
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = hangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

void openClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0 || opened == fd) continue;
        dup2(opened, fd);
        ::close(opened);
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_logSink = std::move(sink);
}

void log(const std::string& line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_logLock);
        sink = g_logSink;
    }
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (sink) {
        sink(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void logf(const char* fmt, ...) {
    // Most lines fit the buffer; a longer one (a long path in it) is
    // formatted again at its whole length rather than cut.
    char buf[1024];
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0 || size_t(n) < sizeof buf) {
        va_end(again);
        log(n < 0 ? std::string(fmt) : std::string(buf, size_t(n)));
        return;
    }
    std::string line(size_t(n) + 1, '\0');
    std::vsnprintf(&line[0], line.size(), fmt, again);
    va_end(again);
    line.resize(size_t(n));
    log(line);
}

void adoptMainThread() {
    std::lock_guard<std::mutex> lock(g_threadLock);
    if (!g_haveMainThread) {
        g_haveMainThread = true;
        g_mainThread = std::this_thread::get_id();
    }
}

bool isMainThread() {
    std::lock_guard<std::mutex> lock(g_threadLock);
    return g_haveMainThread && g_mainThread == std::this_thread::get_id();
}

std::string deviceProfileNames() {
    const std::vector<DeviceProfile>& profiles = deviceProfiles();
    std::string names;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (i > 0) names += i + 1 == profiles.size() ? " or " : ", ";
        names += profiles[i].name;
    }
    return names;
}

// Mesa's software renderer takes its vertex and bin memory anew for every
// frame and frees it after. The C library's defaults hand the top of the
// heap back to the kernel as soon as 128 KiB of it are free (and map large
// blocks of their own), so each frame faulted the same pages in again: a
// third of a frame of 10,000 small particles was page faults. The heap now
// keeps up to 64 MiB of free memory for the next frame, and blocks up to
// 32 MiB come from the heap.
void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kKeptFreeMemory / 2);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}

bool initialize() { return initialize(StartOptions()); }

bool initialize(const StartOptions& options) {
    std::lock_guard<std::mutex> lock(g_initLock);
    if (g_initialized) return g_initResult;
    g_initialized = true;
    g_noDisplay = false;
    openClosedStandardStreams();
    adoptMainThread();
    keepFreedMemoryForReuse();
    if (!options.dataFolderName.empty()) setDataFolderName(options.dataFolderName);
    if (!options.resourceFolderName.empty()) setInstalledResourceFolderName(options.resourceFolderName);
    if (!options.applicationName.empty()) SDL_SetHint(SDL_HINT_APP_NAME, options.applicationName.c_str());
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, which
    // the file service reports and survives (the old file kept), instead of
    // the signal ending the process in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write to a pipe whose reader has gone (a log line to `| head`)
    // fails with EPIPE and is only a failed write, instead of the signal
    // ending the process before anything is saved.
    std::signal(SIGPIPE, SIG_IGN);

    if (!options.device.empty() && !setCurrentDevice(options.device))
        logf("vexel platform: unknown device \"%s\"; using phone", options.device.c_str());

    const std::string& version = options.systemVersion;
    if (!version.empty()) {
        if (compareVersions(version, "4.0") < 0)
            logf("vexel platform: system version \"%s\" is below 4.0; keeping %s", version.c_str(),
                 systemVersion().c_str());
        else
            setSystemVersion(version);
    }

    // Touches are touches and the mouse is the mouse: no duplicates.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A press on the window is a touch, whether or not it also brings the
    // window to the front: SDL would otherwise drop the press that comes
    // just after the window gained the focus, the very click that gave it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Closing the window is a quit request, and the screen saver may run.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    const bool driverChosen = environmentNames("SDL_VIDEODRIVER");
    // No display named: offscreen at once, or no start at all.
    const bool noneNamed = !driverChosen && !displayNamed();
    if (noneNamed && !options.offscreenWithoutDisplay) {
        g_noDisplay = true;
        g_initResult = false;
        return false;
    }
    if (noneNamed) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // Where a named display does not answer, SDL itself may settle on its
    // offscreen driver; unasked for, that is no display either.
    const bool noDisplay = noneNamed || (!driverChosen && (!started || videoDriver() == "offscreen"));
    if (noDisplay && !options.offscreenWithoutDisplay) {
        // The program says what to do.
        if (started) SDL_Quit();
        g_noDisplay = true;
        g_initResult = false;
        return false;
    }
    if (!started) {
        logf("vexel platform: cannot start the video system: %s", SDL_GetError());
        if (driverChosen) {
            g_initResult = false;
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            logf("vexel platform: cannot start the offscreen video driver: %s", SDL_GetError());
            g_initResult = false;
            return false;
        }
    }
    if (noDisplay) log("vexel platform: no display; running offscreen");
    // After the video system's start, which has SIGTERM ask for a quit.
    treatHangUpAsTermination();
    // The window-system interface for OpenGL ES 1.1 (GLX or EGL) and its
    // library, which stays loaded for the whole run: SDL would otherwise
    // unload the driver with the last GL window and load it again with the
    // next one.
    present::chooseApi();
    g_initResult = true;
    return true;
}

bool startFoundNoDisplay() {
    std::lock_guard<std::mutex> lock(g_initLock);
    return g_noDisplay;
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
// Under the leak checker only: every library loaded now stays loaded when
// SDL's quit unloads the GL driver (the window system's vendor library and
// the driver it loaded), so that the check at exit still knows the names of
// the libraries what they keep belongs to, the names its suppressions give;
// of an unloaded library it knows none, and reports what it kept as leaked.
void keepLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace
#endif

void shutdown() {
    std::lock_guard<std::mutex> lock(g_initLock);
    if (!g_initialized) return;
#if defined(__SANITIZE_ADDRESS__)
    keepLibrariesLoaded();
#endif
    if (g_initResult) SDL_Quit();
    g_initialized = false;
    g_initResult = false;
}

std::string videoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace vxp
