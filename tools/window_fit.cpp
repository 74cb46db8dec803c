/*
 * Measures how quotes would lie in the window by having a separate program, zidodi-window-fit, lay
 * them out. fit_in_window finds that program, and run_layout starts it with the quotes as its
 * standard input and reads its standard output through a pipe. parse then turns the answer into a
 * WindowFit with one entry per quote, in the order given. Any failure gives an empty optional and
 * a reason in why.
 */
#include "window_fit.h"

#include "platform/kernel.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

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

// Runs the layout program once, off screen or on the display the
// environment names.
std::optional<WindowFit> run_layout(const std::string& program, const std::vector<std::string>& quotes,
                                    bool off_screen, std::string& why) {
    const int input = quotes_file(quotes);
    int pipe_fds[2];
    if (input < 0 || pipe(pipe_fds) != 0) {
        why = std::strerror(errno);
        if (input >= 0) close(input);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    // What the toolkit says of itself is not the check's business.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // Copied, because setenv below may invalidate the pointer getenv gave. The variable is changed
    // only around the spawn, which hands environ to the child, and is then put back or unset.
    const std::string previous = chosen ? chosen : "";
    if (off_screen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    if (off_screen && chosen) setenv("QT_QPA_PLATFORM", previous.c_str(), 1);
    if (off_screen && !chosen) unsetenv("QT_QPA_PLATFORM");
    posix_spawn_file_actions_destroy(&actions);
    close(input);
    // This process has to give up its own write end, or the read loop below would never see the
    // end of the output.
    close(pipe_fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    if (spawned != 0) {
        why = program + ": " + std::strerror(spawned);
        return std::nullopt;
    }
    // The output is read to its end before this wait; a child blocked on a full pipe would
    // otherwise never exit.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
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
    // On the display the window would use, with its fonts; without one, or
    // when it cannot be reached, off screen, with the fonts it would have.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (display) {
        // A failed first try leaves its reason in why even when the second succeeds, so success is
        // told by the optional alone.
        if (std::optional<WindowFit> fit = run_layout(program, quotes, false, why)) return fit;
    }
    return run_layout(program, quotes, true, why);
}
