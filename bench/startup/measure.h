// One timed start of a program, and the medians of many: the time from
// exec to the moment it reports ("painted NS WIDTH HEIGHT" on standard
// output, CLOCK_MONOTONIC) and its peak memory (maximum resident set, from
// wait4). Shared by the start-up runners.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace startup {

struct Run {
    double ms;        // exec to the moment reported
    double rss_mib;   // peak resident set
    int width, height;
};

inline long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "startup: %s\n", what.c_str());
    std::exit(1);
}

inline Run run_once(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) die("pipe");
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const long long start = now_ns();
    const pid_t pid = fork();
    if (pid < 0) die("fork");
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) die("wait4");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die(args[0] + " did not end with status 0");
    long long painted = 0;
    Run r{};
    const std::size_t at = text.find("painted ");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "painted %lld %d %d", &painted, &r.width, &r.height) != 3)
        die(args[0] + " never reported the end of its first paint");
    r.ms = static_cast<double>(painted - start) / 1e6;
    r.rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    return r;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::vector<double> ms, rss;
    void add(const Run& r) {
        ms.push_back(r.ms);
        rss.push_back(r.rss_mib);
    }
};

inline void print(const char* name, const Series& s) {
    std::printf("%-8s time to first paint  median %7.2f ms  (min %7.2f, max %7.2f)\n", name, median(s.ms),
                *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()));
    std::printf("%-8s peak RSS             median %7.2f MiB (min %7.2f, max %7.2f)\n", name, median(s.rss),
                *std::min_element(s.rss.begin(), s.rss.end()), *std::max_element(s.rss.begin(), s.rss.end()));
}

}  // namespace startup
