// Writing a whole file in one step.
#include "output.h"

#include "platform/kernel.h"

#include <cerrno>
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

// Makes the folders of path that do not exist yet, outermost first, as
// install -D does; mkdir applies the umask.
std::string make_folders(const std::string& folder, std::vector<std::string>* made) {
    struct stat st {};
    if (folder == "." || folder == "/" || stat(folder.c_str(), &st) == 0) return "";
    if (std::string error = make_folders(folder_of(folder), made); !error.empty()) return error;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return failed("make the folder", folder, errno);
    if (made) made->push_back(folder);
    return "";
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
    if (force || is_standard_output(path)) return "";
    int error = 0;
    const std::string target = link_target(path, error);
    if (target.empty()) return failed("write", path, error);
    if (lstat(target.c_str(), &st) != 0) return "";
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
    if (std::string error = make_folders(folder_of(path), made); !error.empty()) return error;
    std::string temp = folder_of(path) + "/." + base_of(path) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return failed("create a file in", folder_of(path), errno);
    const bool written = fchmod(fd, new_file_mode()) == 0 && write_all(fd, bytes) && fsync(fd) == 0;
    const int write_error = errno;
    if (close(fd) != 0 || !written) {
        unlink(temp.c_str());
        return failed("write", temp, written ? errno : write_error);
    }
    // Without --force, link refuses a file that appeared meanwhile, where
    // rename would replace it; a file system without links gets the rename.
    bool placed = !force && link(temp.c_str(), path.c_str()) == 0;
    if (!placed && (force || errno == EPERM || errno == EOPNOTSUPP)) placed = rename(temp.c_str(), path.c_str()) == 0;
    const int place_error = errno;
    unlink(temp.c_str());  // the link's second name, or a temporary left over
    if (!placed) {
        if (place_error == EEXIST) return refuse_existing(given, false);
        return failed("write", path, place_error);
    }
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
