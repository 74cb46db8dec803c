/*
 * Builds the inputs and controlled conditions for the tests: collection text, a clock second that
 * yields a chosen quote, a program copy other users can run, and a callback fired in the middle of
 * a file load. The callback is kept in one global, g_hook, which before_next_read arms,
 * __wrap_read consumes and TearDown clears. The fixture sets up the base GUI test first, then
 * takes the current folder as the place where the tool runs.
 */
#include "hardening.h"

#include "lib/clock.h"
#include "lib/routines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <pwd.h>

namespace fs = std::filesystem;

namespace hardening {

std::string sound(const std::string& eol) {
    std::string text;
    for (int k = 0; k <= 102; ++k) text += eol + "Quote " + std::to_string(k) + "." + eol + "*";
    return text;
}

// Tries seconds 1000 to 100999 in turn and returns the first whose shuffled table holds num in
// slot 3, or -1 if none does, so callers must check for a negative result.
std::time_t second_drawing(int num) {
    // Static so that the lambda can read it without a capture while the loop advances it.
    static std::time_t second;
    const ShuffleClock previous = set_shuffle_clock([] { return second; });
    std::time_t found = -1;
    for (second = 1000; second < 1000 + 100000 && found < 0; ++second) {
        shuffle_rand();
        short table[103];
        array_fill(table, 0, 102, 0);
        array_shuffle(table, 0, 102);
        if (table[3] == num) found = second;
    }
    set_shuffle_clock(previous);
    return found;
}

namespace {

struct ReadHook {
    dev_t dev = 0;
    ino_t ino = 0;
    std::function<void()> run;
};
ReadHook g_hook;

}  // namespace

// Matches by device and inode, not by name, so the file must exist when this is called. An empty
// hook or a failed stat leaves nothing armed.
void before_next_read(const fs::path& path, std::function<void()> hook) {
    g_hook = {};
    struct stat st {};
    if (hook && stat(path.c_str(), &st) == 0) g_hook = {st.st_dev, st.st_ino, std::move(hook)};
}

std::string shared_copy(const std::string& program, const std::string& as_name) {
    char pattern[] = "/tmp/zidodi-shared-XXXXXX";
    if (!mkdtemp(pattern)) return {};
    // mkdtemp creates the folder for its owner alone; other users need read and execute rights to
    // reach the copy.
    fs::permissions(pattern, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const fs::path copy = fs::path(pattern) / as_name;
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

Account unprivileged_account() {
    Account a;
    if (const passwd* pw = getpwnam("nobody")) {
        a.uid = pw->pw_uid;
        a.gid = pw->pw_gid;
        // An account with uid 0 is reported as not found, since it would still be root.
        a.found = pw->pw_uid != 0;
    }
    return a;
}

}  // namespace hardening

// The store's read, seen by the linker as read() (--wrap=read): the armed
// hook runs first when the read is of the file it names, once.
extern "C" ssize_t __real_read(int fd, void* buf, size_t count);
extern "C" ssize_t __wrap_read(int fd, void* buf, size_t count) {
    using hardening::g_hook;
    if (g_hook.run) {
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_dev == g_hook.dev && st.st_ino == g_hook.ino) {
            const std::function<void()> hook = std::move(g_hook.run);
            // Disarmed before the call, so a read made inside the hook goes straight through, and
            // the hook may arm another.
            g_hook = {};
            hook();
        }
    }
    return __real_read(fd, buf, count);
}

void Hardening::SetUp() {
    GuiTest::SetUp();
    here_ = fs::current_path();
    const fs::path nowhere = here_ / "nowhere";
    env_ = {"HOME=" + nowhere.string(), "XDG_DATA_HOME=" + nowhere.string(), "XDG_DATA_DIRS=" + nowhere.string(),
            "PATH=" + nowhere.string()};
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* v = std::getenv(keep)) env_.push_back(std::string(keep) + "=" + v);
    }
    // A private copy, so the tool's own folder (one of the places it looks)
    // holds nothing. Under another user the copy to take is named outside.
    const char* shared = std::getenv("ZIDODI_HARDENING_TOOL");
    fs::create_directories(here_ / "prefix/bin");
    tool_ = (here_ / "prefix/bin/zidodi-quotes").string();
    fs::copy_file(shared ? shared : ZIDODI_QUOTES, tool_);
}

void Hardening::TearDown() {
    // The hook is global and would otherwise carry over into the next test.
    hardening::before_next_read({}, {});
    // The test may have left a file no one can read or a folder in the way.
    std::error_code ignored;
    fs::permissions(here_ / "zidodi.txt", fs::perms::owner_all, ignored);
    GuiTest::TearDown();
}

tool_test::ToolRun Hardening::tool(const std::vector<std::string>& args) const {
    return tool_test::run_program(tool_, args, here_.string(), env_);
}

int Hardening::run_at(std::time_t s, std::vector<std::function<void()>> steps) {
    now = s;
    return run(std::move(steps));
}
