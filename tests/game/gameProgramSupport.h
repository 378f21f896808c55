// Runs the farmrunner program headless for the game's program tests: its
// exit status and everything it printed (standard output and error
// together), with SDL's offscreen video and dummy audio drivers unless the
// caller's environment says otherwise for a variable it names.
//
//   GameProgramRun r = runGameProgram({"--fixed-step", "--frames", "200", "--data-dir", dir});
//   EXPECT_EQ(r.status, 0) << r.output;
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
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
// ("NAME=value", applied after the defaults).
// With `unprivileged`, a run as root drops to the user nobody first, so that
// a folder without write permission is one for the program too.
inline GameProgramRun runGameProgram(const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment = {}, bool unprivileged = false) {
    GameProgramRun r;
    std::string path = gameProgramPath();
    int pipefd[2];
    if (pipe(pipefd) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(pipefd[1], STDERR_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        for (const std::string& e : environment) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    if (pid < 0) {
        close(pipefd[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Writes a script file for --script.
inline bool writeGameScript(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}
