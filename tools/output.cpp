// Writing a whole file in one step.
#include "output.h"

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

}  // namespace

std::string refuse_existing(const std::string& path, bool force) {
    struct stat st {};
    if (force || is_standard_output(path) || lstat(path.c_str(), &st) != 0) return "";
    return path + " exists; give --force to replace it";
}

std::string write_output(const std::string& path, std::string_view bytes, bool force) {
    if (is_standard_output(path)) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            return failed("write", "standard output", errno);
        return "";
    }
    if (std::string refusal = refuse_existing(path, force); !refusal.empty()) return refusal;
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
        if (place_error == EEXIST) return refuse_existing(path, false);
        return failed("write", path, place_error);
    }
    return "";
}
