#include "window_fit.h"

#include "platform/kernel.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Long enough for the toolkit to start on a busy machine under the
// sanitizers; a program that has not answered by then never will.
constexpr int kAnswerSeconds = 20;
// For the one run that names the display, for a platform theme's sake.
constexpr int kThemeSeconds = 10;

std::string layout_program() {
    const std::string own = program_directory();
    if (own.empty()) return "";
    // The tool's own folder is tried first, then the libexec folder of an installed tree: from
    // /usr/bin that is /usr/libexec/zidodi.
    for (const std::string& candidate : {own + "/zidodi-window-fit", own + "/../libexec/zidodi/zidodi-window-fit"})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return "";
}

// The quotes on a file of their own, so the program can read them all
// while this one reads what it says.
int quotes_file(const std::vector<std::string>& quotes) {
    const int fd = memfd_create("quotes", MFD_CLOEXEC);
    if (fd < 0) return -1;
    for (const std::string& q : quotes) {
        // Each quote is ended by a NUL, so one that holds line breaks is still one record.
        const std::string record = q + '\0';
        if (write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
            close(fd);
            return -1;
        }
    }
    // The child's descriptor shares this file offset; without going back to the start it would
    // read nothing.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::optional<WindowFit> parse(const std::string& out, std::size_t count) {
    std::istringstream in(out);
    std::string tag;
    WindowFit fit{};
    if (!(in >> tag >> fit.client_height >> fit.box_top >> fit.box_width >> fit.line_height) || tag != "window")
        return std::nullopt;
    for (std::size_t k = 0; k < count; ++k) {
        QuoteFit q{};
        if (!(in >> q.lines >> q.bottom >> q.widest_word)) return std::nullopt;
        // Drops the one separator after the number. getline then takes the rest of the line, so a
        // word with blanks in it stays whole.
        in.get();
        std::getline(in, q.word);
        fit.quotes.push_back(q);
    }
    return fit;
}

// How the layout program is run: always on Qt's offscreen platform, which
// lays text out with the same fonts and the same line breaking as a display.
enum class Setting {
    alone,          // no display named at all, so nothing in the toolkit can wait on one
    theme_display,  // the display named, for a platform theme that reads the desktop's font there (gtk3)
    no_theme,       // no display and no platform theme: the toolkit's own font
};

// The environment the layout program gets: this one, changed as the
// setting says.
std::vector<std::string> layout_environment(Setting setting) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const std::string_view name = entry.substr(0, entry.find('='));
        const bool display = name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "WAYLAND_SOCKET";
        if (name == "QT_QPA_PLATFORM" || (display && setting != Setting::theme_display) ||
            (setting == Setting::no_theme && name == "QT_QPA_PLATFORMTHEME"))
            continue;
        env.emplace_back(entry);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

// The program's answer, read until it closes its output or the time runs
// out; false when it ran out.
bool read_answer(int fd, int seconds, std::string& out) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        const int n = poll(&ready, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0;
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
        out.append(buf, static_cast<std::size_t>(got));
    }
}

// Runs the layout program once. It ends with the tool, however the tool
// ends (the kernel kills it when its parent dies), and is killed when it
// has not answered in the seconds given.
std::optional<WindowFit> run_layout(const std::string& program, const std::vector<std::string>& quotes,
                                    Setting setting, int seconds, std::string& why) {
    const int input = quotes_file(quotes);
    int pipe_fds[2];
    if (input < 0 || pipe2(pipe_fds, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        if (input >= 0) close(input);
        return std::nullopt;
    }
    const std::vector<std::string> env = layout_environment(setting);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only what a child may call between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the tool ended before the line above
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // What the toolkit says of itself is not the check's business.
        if (dup2(input, 0) < 0 || dup2(pipe_fds[1], 1) < 0 || null < 0 || dup2(null, 2) < 0) _exit(127);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    const int spawn_error = errno;
    close(input);
    close(pipe_fds[1]);
    if (pid < 0) {
        close(pipe_fds[0]);
        why = program + ": " + std::strerror(spawn_error);
        return std::nullopt;
    }
    std::string out;
    const bool answered = read_answer(pipe_fds[0], seconds, out);
    close(pipe_fds[0]);
    if (!answered) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered) {
        why = program + " gave no answer in " + std::to_string(seconds) + " seconds";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = program + " failed";
        return std::nullopt;
    }
    std::optional<WindowFit> fit = parse(out, quotes.size());
    if (!fit) why = program + " gave an answer that cannot be read";
    return fit;
}

}  // namespace

std::optional<WindowFit> fit_in_window(const std::vector<std::string>& quotes, std::string& why) {
    const std::string program = layout_program();
    if (program.empty()) {
        why = "zidodi-window-fit is not installed beside zidodi-quotes";
        return std::nullopt;
    }
    if (std::optional<WindowFit> fit = run_layout(program, quotes, Setting::alone, kAnswerSeconds, why)) return fit;
    const char* theme = std::getenv("QT_QPA_PLATFORMTHEME");
    if (!theme || !*theme) return std::nullopt;
    // The platform theme the user chose did not start without a display
    // (gtk3 reads the desktop's font there): once more with it, for a
    // shorter time, since a display that does not answer never will; then
    // without the theme.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (display) {
        if (std::optional<WindowFit> fit = run_layout(program, quotes, Setting::theme_display, kThemeSeconds, why))
            return fit;
    }
    const std::string failed = why;
    std::optional<WindowFit> fit = run_layout(program, quotes, Setting::no_theme, kAnswerSeconds, why);
    if (fit)
        fit->note = "laid out with the toolkit's own font, not the platform theme " + std::string(theme) + "'s (" +
                    failed + ")";
    return fit;
}
