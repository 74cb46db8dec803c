// Loading for the tool: the program's own load, of zidodi.txt found as the
// program finds it or of a file named with -f; and where that file is.
#include "output.h"
#include "platform/kernel.h"
#include "quote/quote.h"
#include "tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

std::string collection_name(const ToolOptions& options) {
    return options.file ? *options.file : std::string("zidodi.txt");
}

namespace {

// Why the collection did not open, in the system's words; the open refuses
// a FIFO, a device or a socket with ENXIO, whose words would mislead.
std::string open_failure(const ToolOptions& options, int error) {
    if (error == ENXIO) return "it is not a regular file (a FIFO, a device or a socket)";
    std::string why = std::strerror(error);
    if (error == ENOENT && !options.file) why += " where the program looks (zidodi-quotes where names the folders)";
    return why;
}

}  // namespace

LoadResult load_collection(const ToolOptions& options) {
    const std::string name = collection_name(options);
    // A name given without a directory means the file here, not a search.
    const std::string open_as = options.file && name.find('/') == std::string::npos ? "./" + name : name;
    const LoadResult result = load_quotes(open_as.c_str(), name.c_str());
    // Only a failed open is reported here; the load has shown its own box.
    if (result.status == LoadStatus::not_opened) say("cannot open " + name + ": " + open_failure(options, result.error));
    return result;
}

namespace {

// A path as it reads from any folder: "." and "./name" from the current one.
std::string in_full(std::string path) {
    if (path == ".") path.clear();
    if (path.rfind("./", 0) == 0) path.erase(0, 2);
    if (!path.empty() && path[0] == '/') return path;
    char here[4096];
    if (!getcwd(here, sizeof here)) return path.empty() ? "." : path;
    const std::string folder = here;
    if (path.empty()) return folder;
    return folder + (folder == "/" ? "" : "/") + path;
}

}  // namespace

int run_where(const ToolOptions& /*options: none apply*/) {
    OFSTRUCT found{};
    const HFILE fd = OpenFile("zidodi.txt", &found, OF_READ);
    if (fd >= 0) {
        close(fd);
        // Said in full, so it can be given back as -f FILE from anywhere:
        // as it stands to a pipe, escaped on a terminal, which a name's
        // bytes must not act on.
        const std::string path = in_full(found.szPathName);
        std::printf("%s\n", isatty(STDOUT_FILENO) ? escaped_text(path).c_str() : path.c_str());
        return kExitOk;
    }
    std::string looked;
    for (const SearchPlace& place : search_places())
        for (const std::string& dir : place.dirs) looked += (looked.empty() ? "" : ", ") + in_full(dir);
    std::string why;
    if (found.nErrCode != ENOENT)
        why = " (a zidodi.txt that is not a readable file was passed over: " + std::string(std::strerror(found.nErrCode)) + ")";
    say("none; no zidodi.txt" + why + " in " + looked);
    return kExitProblem;
}
