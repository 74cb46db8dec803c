// Runs zidodi-quotes as a user would: its own process, a chosen current
// directory and environment, both output streams and the exit status kept.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tool_test {

// In a forked child: becomes the program, with exactly the environment
// given; status 127 where it cannot be run.
[[noreturn]] inline void exec_program(const std::string& program, const std::vector<std::string>& args,
                                      const std::vector<std::string>& env) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

struct ToolRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when it did not exit normally
    long peak_rss_kb = 0;  // the most memory it held at once (and what it ran, waited for)
};

// With stdout_file given, standard output goes to that file (such as
// /dev/full) instead of being kept; with stdin_file, standard input comes
// from that file. in_child, when given, runs in the new process just before
// the program starts (a limit set, say); it may call only what a forked
// child may.
inline ToolRun run_program(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                           const std::vector<std::string>& env, const std::string& stdout_file = "",
                           const std::string& stdin_file = "", const std::function<void()>& in_child = {}) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[1]);
        if (!stdout_file.empty()) {
            const int fd = open(stdout_file.c_str(), O_WRONLY);
            if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
            close(fd);
        }
        if (!stdin_file.empty()) {
            const int fd = open(stdin_file.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
            close(fd);
        }
        if (chdir(cwd.c_str()) != 0) _exit(126);
        if (in_child) in_child();
        exec_program(program, args, env);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    ToolRun run;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_streams = 2;
    while (open_streams > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    int wstatus = 0;
    struct rusage usage {};
    wait4(pid, &wstatus, 0, &usage);
    run.peak_rss_kb = usage.ru_maxrss;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return run;
}

// Starts the program with its standard streams on /dev/null and every
// signal as a shell leaves it (at its default, none held); returns its
// process id, for a test that acts on it while it runs. in_child, when
// given, runs in the child just before the exec; where it fails the child
// ends with status 125.
inline pid_t start_program(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                           const std::vector<std::string>& env, const std::function<bool()>& in_child = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        if (in_child && !in_child()) _exit(125);
        exec_program(program, args, env);
    }
    return pid;
}

// The sanitizers' settings of this run, for a child given its own environment.
inline std::vector<std::string> sanitizer_settings() {
    std::vector<std::string> env;
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    return env;
}

}  // namespace tool_test
