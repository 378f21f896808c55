// Runs the farmrunner program headless for the game's program tests: its
// exit status and everything it printed (standard output and error
// together), with SDL's offscreen video and dummy audio drivers unless the
// caller's environment says otherwise for a variable it names.
//
//   GameProgramRun r = runGameProgram({"--fixed-step", "--frames", "200", "--data-dir", dir});
//   EXPECT_EQ(r.status, 0) << r.output;
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The program the build made (or, without the build's definition, beside
// the tests' folder).
inline std::string gameProgramPath() {
#ifdef VEXEL_FARMRUNNER_PATH
    return VEXEL_FARMRUNNER_PATH;
#else
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string dir(buf, static_cast<size_t>(n));
    for (int up = 0; up < 2; ++up) dir = dir.substr(0, dir.rfind('/'));
    return dir + "/farmrunner";
#endif
}

struct GameProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string output;
    bool contains(const std::string& text) const { return output.find(text) != std::string::npos; }
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++n;
        return n;
    }
};

// Runs the program with the arguments (no shell) and the extra environment
// ("NAME=value", applied after the defaults; "NAME" alone unsets it). Its
// data folder, unless the arguments name one, is a fresh one of its own
// ($XDG_DATA_HOME), removed afterwards, so no run touches the user's. With
// `terminateAfter` above 0, SIGTERM (or the signal given) comes that many
// seconds after the program started its frames (it says "vexel: Frame
// interval"), or after a minute, unless the program has ended by then.
// `childSetup` runs in the child just before the program starts (to close
// or redirect its standard streams).
// runProgramFile runs the program file at `path` (a copy of the game's,
// an installed one) in the same way.
//
// (Both start the program through spawnGameProgram: the child's output goes
// to the pipe whose reading end comes back in *output, its data folder is
// `home` unless the environment says otherwise.)
inline pid_t spawnGameProgram(const std::string& path, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment, void (*childSetup)(), const char* home,
                              int* output) {
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // Ended with the test, however the test ends (a time limit's kill).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(pipefd[1], STDERR_FILENO);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        setenv("XDG_DATA_HOME", home, 1);
        for (const std::string& e : environment) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (childSetup) childSetup();
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    if (pid < 0) {
        close(pipefd[0]);
        return -1;
    }
    *output = pipefd[0];
    return pid;
}

inline GameProgramRun runProgramFile(const std::string& path, const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment = {}, double terminateAfter = 0.0,
                                     int signalNumber = SIGTERM, void (*childSetup)() = nullptr) {
    GameProgramRun r;
    char home[] = "/tmp/farmrunner-program-XXXXXX";
    if (!mkdtemp(home)) return r;
    chmod(home, 0777);
    int pipefd[2] = {-1, -1};
    const pid_t pid = spawnGameProgram(path, args, environment, childSetup, home, &pipefd[0]);
    if (pid < 0) return r;
    std::mutex lock;
    std::condition_variable startedCv;
    bool started = false;
    bool ended = false;  // the program's output has ended
    std::thread killer;
    if (terminateAfter > 0.0) {
        killer = std::thread([&, pid, terminateAfter, signalNumber] {
            std::unique_lock<std::mutex> l(lock);
            startedCv.wait_for(l, std::chrono::seconds(60), [&] { return started || ended; });
            if (!ended && !startedCv.wait_for(l, std::chrono::duration<double>(terminateAfter), [&] { return ended; }))
                kill(pid, signalNumber);
        });
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) {
        r.output.append(buf, static_cast<size_t>(n));
        if (!started && r.output.find("vexel: Frame interval") != std::string::npos) {
            std::lock_guard<std::mutex> l(lock);
            started = true;
            startedCv.notify_all();
        }
    }
    {
        std::lock_guard<std::mutex> l(lock);
        started = true;
        ended = true;
        startedCv.notify_all();
    }
    close(pipefd[0]);
    // Joined before the child is reaped: until then its pid stays its own.
    if (killer.joinable()) killer.join();
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    nftw(
        home, [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return r;
}

inline GameProgramRun runGameProgram(const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment = {}, double terminateAfter = 0.0,
                                     int signalNumber = SIGTERM, void (*childSetup)() = nullptr) {
    return runProgramFile(gameProgramPath(), args, environment, terminateAfter, signalNumber, childSetup);
}

// A run of the program that goes on while the test does other things (a
// second copy, a window to click): started at once, its output read by a
// thread of its own, with the same environment as runGameProgram's (its own
// $XDG_DATA_HOME unless the environment names one). finish() ends it with a
// signal, unless it has ended, and waits; the destructor does the same.
//
//   GameProgramProcess first({"--seconds", "600", "--data-dir", dir});
//   ASSERT_TRUE(first.waitForOutput("vexel: Frame interval", 120));
//   ...
//   GameProgramRun r = first.finish();
class GameProgramProcess {
public:
    explicit GameProgramProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                                const std::string& path = gameProgramPath()) {
        if (!mkdtemp(home_)) return;
        chmod(home_, 0777);
        int output = -1;
        pid_ = spawnGameProgram(path, args, environment, nullptr, home_, &output);
        if (pid_ < 0) return;
        reader_ = std::thread([this, output] {
            char buf[4096];
            ssize_t n;
            while ((n = read(output, buf, sizeof buf)) > 0) {
                std::lock_guard<std::mutex> l(lock_);
                output_.append(buf, static_cast<size_t>(n));
                changed_.notify_all();
            }
            close(output);
            std::lock_guard<std::mutex> l(lock_);
            ended_ = true;
            changed_.notify_all();
        });
    }
    ~GameProgramProcess() { finish(); }
    GameProgramProcess(const GameProgramProcess&) = delete;
    GameProgramProcess& operator=(const GameProgramProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits until the output holds `text`, at most `seconds` (a bound for a
    // run that never says it, not a measure). False when it never came or
    // the program ended first.
    bool waitForOutput(const std::string& text, double seconds) {
        std::unique_lock<std::mutex> l(lock_);
        return changed_.wait_for(l, std::chrono::duration<double>(seconds), [&] {
            return output_.find(text) != std::string::npos || ended_;
        }) && output_.find(text) != std::string::npos;
    }
    std::string output() {
        std::lock_guard<std::mutex> l(lock_);
        return output_;
    }
    // Sends `signalNumber` unless the program has ended by itself, waits for
    // it (a signal of 0 only waits), and gives its status and output.
    GameProgramRun finish(int signalNumber = SIGTERM) {
        if (pid_ > 0) {
            {
                std::lock_guard<std::mutex> l(lock_);
                if (!ended_ && signalNumber) kill(pid_, signalNumber);
            }
            // The reader ends with the output, before the child is reaped:
            // until then its pid stays its own.
            if (reader_.joinable()) reader_.join();
            int status = 0;
            waitpid(pid_, &status, 0);
            result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result_.output = output_;
            pid_ = -1;
        }
        if (home_[0] && !removed_) {
            nftw(
                home_, [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
            removed_ = true;
        }
        return result_;
    }

private:
    char home_[40] = "/tmp/farmrunner-program-XXXXXX";
    bool removed_ = false;
    pid_t pid_ = -1;
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::string output_;
    bool ended_ = false;
    GameProgramRun result_;
};

// Writes a script file for --script.
inline bool writeGameScript(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}
