// OpenFile: finds a bare name in the program's search places and opens it
// for reading, without ever waiting on something that is not a regular file.
#include "platform/kernel.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string home_directory() {
    if (const char* home = env("HOME")) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}


std::string parent_of(const std::string& dir) {
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return dir.substr(0, slash);
}

// Appends each absolute entry of a colon list; relative entries (and the
// empty one, which means the current directory) are left out.
void add_list(std::vector<std::string>& dirs, const std::string& list, const char* suffix) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        if (!entry.empty() && entry[0] == '/') dirs.push_back(entry + suffix);
        start = end + 1;
    }
}

int error_for_type(mode_t mode) { return S_ISDIR(mode) ? EISDIR : ENXIO; }

// Opens path if it is a regular file. The type is checked before the open
// (a FIFO would block it) and again on the open descriptor, in case the name
// was replaced in between; O_NONBLOCK covers that window. Returns the
// descriptor, or -1 with the reason in *error.
int open_regular(const std::string& path, int* error) {
    struct stat before {};
    if (stat(path.c_str(), &before) != 0) {
        *error = errno;
        return -1;
    }
    if (!S_ISREG(before.st_mode)) {
        *error = error_for_type(before.st_mode);
        return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat after {};
    int wrong = 0;
    if (fstat(fd, &after) != 0) {
        wrong = errno;
    } else if (!S_ISREG(after.st_mode)) {
        wrong = error_for_type(after.st_mode);
    }
    if (wrong != 0) {
        close(fd);
        *error = wrong;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void record(OFSTRUCT* of, int error, const std::string& path) {
    of->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT) > 255 ? 255 : sizeof(OFSTRUCT));
    of->fFixedDisk = 1;
    of->nErrCode = static_cast<WORD>(error);
    const size_t n = std::min(path.size(), sizeof(of->szPathName) - 1);
    std::memcpy(of->szPathName, path.data(), n);
    of->szPathName[n] = '\0';
}

}  // namespace

std::string program_directory() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::vector<SearchPlace> search_places() {
    SearchPlace data_home{"$XDG_DATA_HOME/zidodi (~/.local/share/zidodi)", {}};
    if (const char* dir = env("XDG_DATA_HOME"); dir && dir[0] == '/') {
        data_home.dirs.push_back(std::string(dir) + "/zidodi");
    } else if (std::string home = home_directory(); !home.empty()) {
        data_home.dirs.push_back(home + "/.local/share/zidodi");
    }
    SearchPlace beside{"the program's own directory", {}};
    SearchPlace prefix{"<prefix>/share/zidodi, for a program in <prefix>/bin or <prefix>/games", {}};
    if (const std::string own = program_directory(); !own.empty()) {
        beside.dirs.push_back(own);
        prefix.dirs.push_back(parent_of(own) + "/share/zidodi");
    }
    SearchPlace shared{"each $XDG_DATA_DIRS entry plus /zidodi (/usr/local/share, /usr/share)", {}};
    const char* data_dirs = env("XDG_DATA_DIRS");
    add_list(shared.dirs, data_dirs ? data_dirs : "/usr/local/share:/usr/share", "/zidodi");
    SearchPlace path{"the directories on PATH", {}};
    if (const char* list = env("PATH")) add_list(path.dirs, list, "");
    return {{"the current directory", {"."}}, data_home, beside, prefix, shared, path};
}

HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT /*mode: read is the only one*/) {
    OFSTRUCT scratch{};
    if (!of) of = &scratch;
    if (!name || !*name) {
        record(of, ENOENT, "");
        return -1;
    }
    std::vector<std::string> candidates;
    if (std::strchr(name, '/')) {
        candidates.emplace_back(name);
    } else {
        for (const SearchPlace& place : search_places())
            for (const std::string& dir : place.dirs) candidates.push_back(dir + "/" + name);
    }
    int first_error = 0;
    for (const std::string& path : candidates) {
        int error = 0;
        const int fd = open_regular(path, &error);
        if (fd >= 0) {
            record(of, 0, path);
            return fd;
        }
        // "Not there" says nothing; anything else is worth reporting.
        if (first_error == 0 && error != ENOENT && error != ENOTDIR) first_error = error;
    }
    record(of, first_error ? first_error : ENOENT, "");
    return -1;
}
