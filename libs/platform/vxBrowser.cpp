/*
 * Checks a web address, finds a program to open it and starts that program as a child process.
 * openURL runs these steps in order and gives up with one log line at the first that fails. The
 * opener's name is the only state kept between calls, and the search along PATH is made afresh
 * each time. A true result means the child was started, not that a page was shown.
 */
#include "vxBrowser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"
#include "vxStrings.h"

extern char** environ;

namespace vxp {

namespace {

std::mutex g_openerLock;
std::string g_opener;

}  // namespace

bool isOpenableURL(const std::string& url) {
    if (url.size() > kMaxURLBytes) return false;
    size_t rest;
    if (vxHasPrefix(url, "https://"))
        rest = 8;
    else if (vxHasPrefix(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() <= rest) return false;
    // Read as unsigned, bytes above 0x7f pass; as signed char they could be negative and be
    // refused by the <= 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;
    return true;
}

void setURLOpener(const std::string& program) {
    std::lock_guard<std::mutex> lock(g_openerLock);
    g_opener = program;
}

std::string urlOpenerPath() {
    std::string program;
    {
        // The lock covers only the copy, so the file system checks below don't hold up
        // setURLOpener.
        std::lock_guard<std::mutex> lock(g_openerLock);
        program = g_opener;
    }
    if (program.empty()) program = "xdg-open";
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty and relative entries are skipped, so the result doesn't depend on the working
        // directory.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        log("vexel platform: not a web address that can be opened; nothing is opened");
        return false;
    }
    const std::string opener = urlOpenerPath();
    if (opener.empty()) {
        logf("vexel platform: no xdg-open to open %s with", vxPrintableText(url).c_str());
        return false;
    }
    // No shell: the address is one argument, whatever it holds.
    std::string arg0 = opener, arg1 = url;
    char* argv[] = {&arg0[0], &arg1[0], nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so rc, not errno, goes to strerror.
    int rc = posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logf("vexel platform: cannot start %s: %s", vxPrintableText(opener).c_str(), std::strerror(rc));
        return false;
    }
    // Reaped in the background, so the game never waits for the browser.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; without the retry the ended child would stay a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    logf("vexel platform: opening %s", vxPrintableText(url).c_str());
    return true;
}

}  // namespace vxp
