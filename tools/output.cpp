// Writing a whole file in one step.
#include "output.h"

#include "platform/kernel.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string failed(const std::string& what, const std::string& path, int error) {
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file gets the mode any program's new file gets: 0666 less the umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Where a write to path lands: path itself, or the file its chain of
// symbolic links ends at (which may not exist yet). "" with error set for
// a loop of links or one that cannot be read.
std::string link_target(const std::string& path, int& error) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string target(4096, '\0');
        const ssize_t n = readlink(at.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return "";
        }
        target.resize(static_cast<std::size_t>(n));
        // A relative target is read from the link's own folder.
        at = target[0] == '/' || at.find('/') == std::string::npos ? target : folder_of(at) + "/" + target;
    }
    error = ELOOP;
    return "";
}

// What a write leaves on disk until it is done: the temporary file and the
// folders it made. Changed only while the fatal signals are blocked, so the
// handler, which removes them, always reads them whole.
std::string litter_temp;
std::vector<std::string> litter_folders;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The fatal signals held back for the life of the object.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int sig : kFatalSignals) sigaddset(&held, sig);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// Only what a signal handler may call: unlink and rmdir. A folder that
// something else has been put in meanwhile stays.
void remove_litter() {
    if (!litter_temp.empty()) unlink(litter_temp.c_str());
    for (auto folder = litter_folders.rbegin(); folder != litter_folders.rend(); ++folder) rmdir(folder->c_str());
}

void forget_litter() {
    const SignalsHeld held;
    litter_temp.clear();
    litter_folders.clear();
}

// Ctrl-C, a kill or a closed terminal in the middle of a write: what the
// write left goes, then the tool dies of the same signal, so that the shell
// sees 128 + its number.
extern "C" void on_fatal_signal(int sig) {
    remove_litter();
    signal(sig, SIG_DFL);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, sig);
    sigprocmask(SIG_UNBLOCK, &self, nullptr);
    raise(sig);
}

// A signal that was ignored when the tool started (nohup's SIGHUP) stays so.
void catch_fatal_signals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    for (const int sig : kFatalSignals) {
        struct sigaction was {};
        if (sigaction(sig, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) continue;
        struct sigaction on {};
        on.sa_handler = on_fatal_signal;
        sigfillset(&on.sa_mask);
        sigaction(sig, &on, nullptr);
    }
}

// Makes the folders of path that do not exist yet, outermost first, as
// install -D does; mkdir applies the umask. Each is litter until the write
// is done.
std::string make_folders(const std::string& folder) {
    struct stat st {};
    if (folder == "." || folder == "/" || stat(folder.c_str(), &st) == 0) return "";
    if (std::string error = make_folders(folder_of(folder)); !error.empty()) return error;
    const SignalsHeld held;
    if (mkdir(folder.c_str(), 0777) == 0) {
        litter_folders.push_back(folder);
    } else if (errno != EEXIST) {
        return failed("make the folder", folder, errno);
    }
    return "";
}

// What a thing that is not a regular file is, for the refusal to replace it.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

// "" when a write may land at target (nothing there, or a regular file),
// else why not.
std::string refuse_other_kind(const std::string& given, const std::string& target) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    return given + " is " + kind_of(st.st_mode) + ", not a regular file, and is never replaced (-o - writes to standard output)";
}

// The write failed: nothing of it stays, and the message names the file
// the user asked for, not the temporary one.
std::string undo(const std::string& why) {
    {
        const SignalsHeld held;
        remove_litter();
    }
    forget_litter();
    return why;
}

}  // namespace

std::string made_folders_note(const std::vector<std::string>& made) {
    std::string note;
    for (const std::string& folder : made) note += (note.empty() ? "" : ", ") + folder;
    if (note.empty()) return "";
    return (made.size() == 1 ? "; made the folder " : "; made the folders ") + note;
}

std::string refuse_existing(const std::string& path, bool force) {
    struct stat st {};
    if (is_standard_output(path)) return "";
    int error = 0;
    const std::string target = link_target(path, error);
    if (target.empty()) return failed("write", path, error);
    if (std::string refusal = refuse_other_kind(path, target); !refusal.empty()) return refusal;
    if (force || lstat(target.c_str(), &st) != 0) return "";
    return path + " exists; give --force to replace it";
}

std::string write_output(const std::string& given, std::string_view bytes, bool force, std::vector<std::string>* made) {
    if (is_standard_output(given)) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            return failed("write", "standard output", errno);
        return "";
    }
    if (std::string refusal = refuse_existing(given, force); !refusal.empty()) return refusal;
    int link_error = 0;
    const std::string path = link_target(given, link_error);
    if (path.empty()) return failed("write", given, link_error);
    catch_fatal_signals();
    if (std::string error = make_folders(folder_of(path)); !error.empty()) return undo(error);
    std::string temp = folder_of(path) + "/." + base_of(path) + ".XXXXXX";
    int fd;
    {
        const SignalsHeld held;
        fd = mkstemp(temp.data());
        if (fd >= 0) litter_temp = temp;
    }
    if (fd < 0) return undo(failed("create a file in", folder_of(path), errno));
    const bool written = fchmod(fd, new_file_mode()) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
    const int write_error = errno;
    if (close(fd) != 0 || !written) return undo(failed("write", given, written ? errno : write_error));
    bool placed;
    int place_error;
    {
        const SignalsHeld held;
        // Checked again at the last moment: what is at path now must be
        // nothing or a regular file, whatever --force says.
        if (std::string refusal = refuse_other_kind(given, path); !refusal.empty()) {
            remove_litter();
            litter_temp.clear();
            litter_folders.clear();
            return refusal;
        }
        // Without --force, link refuses a file that appeared meanwhile,
        // where rename would replace it; a file system without links gets
        // the rename.
        placed = !force && link(temp.c_str(), path.c_str()) == 0;
        if (!placed && (force || errno == EPERM || errno == EOPNOTSUPP)) placed = rename(temp.c_str(), path.c_str()) == 0;
        place_error = errno;
        unlink(temp.c_str());  // the link's second name, or a temporary left over
        litter_temp.clear();
        if (placed) {
            if (made) *made = litter_folders;
            litter_folders.clear();
        }
    }
    if (!placed) return undo(place_error == EEXIST ? refuse_existing(given, false) : failed("write", given, place_error));
    return "";
}

std::string escaped_text(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = utf8_sequence_length(bytes, i);
        const bool c1 = n == 2 && b == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
        if (n == 0 || b < 0x20 || b == 0x7F || c1) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

void say(std::string_view message) {
    const std::string line = "zidodi-quotes: " + escaped_text(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
