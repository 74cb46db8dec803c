// Where a bare name is looked for, and what is passed over.
#include "store_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Opens names through OpenFile in scratch surroundings. The helper folds the outcome into one
// string, so an empty file and a failed open both read as ""; tests that expect a failure
// therefore check the error code as well.
class OpenFileTest : public store_test::ScratchTest {
protected:
    // Opens the name and returns what the file says, or "" with *error set.
    std::string open_and_read(const char* name, int* error = nullptr) {
        OFSTRUCT of{};
        const HFILE fd = OpenFile(name, &of, OF_READ);
        if (error) *error = of.nErrCode;
        if (fd < 0) return "";
        EXPECT_EQ(of.nErrCode, 0);
        // Opening a FIFO in the ordinary way can wait for a writer, and O_NONBLOCK avoids that.
        // The flag must not stay on the descriptor handed back, or the caller's later reads would
        // behave differently.
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "left non-blocking";
        char buf[64] = {};
        // At most 63 bytes are read, which is plenty for the short texts these tests write.
        const ssize_t n = read(fd, buf, sizeof buf - 1);
        close(fd);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
    }
};

// The directories each place stands for, in this test's surroundings.
std::vector<std::vector<std::string>> dirs_of(const std::vector<SearchPlace>& places) {
    std::vector<std::vector<std::string>> dirs;
    for (const SearchPlace& place : places) dirs.push_back(place.dirs);
    return dirs;
}

TEST_F(OpenFileTest, SearchPlacesFollowTheEnvironment) {
    // Both lists hold an entry that must vanish: the relative one here, and the empty one between
    // the two colons in PATH.
    set_env("XDG_DATA_DIRS", (dir_ / "dirs-a").string() + ":relative:" + (dir_ / "dirs-b").string());
    set_env("PATH", (dir_ / "path-a").string() + "::" + (dir_ / "path-b").string());
    // The link /proc/self/exe leads to the running test program, whose folder is itself one of the
    // places.
    const std::string own = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::string d = dir_.string();
    // The order is the rule under test: current directory, data home, the program's folder, the
    // share folder beside it, the data directories, then PATH. The PATH folders are used as they
    // stand, while the data folders get "zidodi" added. The indices 1, 4 and 5 below refer to this
    // order.
    EXPECT_EQ(dirs_of(search_places()),
              (std::vector<std::vector<std::string>>{{"."},
                                                     {d + "/data-home/zidodi"},
                                                     {own},
                                                     {std::filesystem::path(own).parent_path().string() + "/share/zidodi"},
                                                     {d + "/dirs-a/zidodi", d + "/dirs-b/zidodi"},
                                                     {d + "/path-a", d + "/path-b"}}));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    unsetenv("PATH");
    EXPECT_EQ(dirs_of(search_places())[1], std::vector<std::string>{d + "/home/.local/share/zidodi"});
    EXPECT_EQ(dirs_of(search_places())[4],
              (std::vector<std::string>{"/usr/local/share/zidodi", "/usr/share/zidodi"}));
    // Without PATH the place stays in the list with no directories, so the positions of the places
    // do not shift.
    EXPECT_TRUE(dirs_of(search_places())[5].empty());
    set_env("XDG_DATA_DIRS", "");  // empty counts as unset
    EXPECT_EQ(dirs_of(search_places())[4],
              (std::vector<std::string>{"/usr/local/share/zidodi", "/usr/share/zidodi"}));
}

TEST_F(OpenFileTest, TakesTheFirstPlaceInOrder) {
    set_env("XDG_DATA_DIRS", (dir_ / "dirs-a").string() + ":relative:" + (dir_ / "dirs-b").string());
    set_env("PATH", (dir_ / "path-a").string() + "::" + (dir_ / "path-b").string());
    // Every place inside the scratch directory holds a file naming itself;
    // each is removed in turn. The program's own directories are shared
    // with the other tests, so they are left alone.
    std::vector<std::filesystem::path> places;
    for (const SearchPlace& place : search_places()) {
        for (const std::string& dir : place.dirs) {
            // The current directory is listed as ".", so it must be made absolute before it can be
            // compared with the scratch path.
            const std::filesystem::path path = std::filesystem::absolute(dir) / "zidodi.txt";
            // Calling rfind with position 0 is a test for a prefix; it drops the program's own
            // folder and the share folder beside it.
            if (path.string().rfind(dir_.string(), 0) == 0) places.push_back(path);
        }
    }
    // The six are the current directory, the data home, two data directories and two PATH folders.
    ASSERT_EQ(places.size(), 6u);
    for (size_t i = 0; i < places.size(); ++i) store_test::write_file(places[i], "place " + std::to_string(i));
    // This file sits where the relative entry would lead. It is never removed, so if that entry
    // were followed, the last search below would find it.
    store_test::write_file(dir_ / "relative/zidodi/zidodi.txt", "relative");
    for (size_t i = 0; i < places.size(); ++i) {
        // Places 0 to i-1 are already empty at this point, so reading "place i" proves that place
        // i comes next in the order.
        EXPECT_EQ(open_and_read("zidodi.txt"), "place " + std::to_string(i)) << places[i];
        std::filesystem::remove(places[i]);
    }
    int error = 0;
    EXPECT_EQ(open_and_read("zidodi.txt", &error), "");
    EXPECT_EQ(error, ENOENT);
}

// A place that is no folder at all says nothing of its own: a collection
// found nowhere is still "not there".
struct NotAFolderCase {
    const char* name;
    const char* variable;  // pointed at a regular file
};

void PrintTo(const NotAFolderCase& c, std::ostream* os) { *os << c.name; }

class OpenFileNotAFolder : public OpenFileTest, public ::testing::WithParamInterface<NotAFolderCase> {};

TEST_P(OpenFileNotAFolder, IsPassedOverAsNotThere) {
    store_test::write_file(dir_ / "a-file", "not a folder");
    // A path that runs through a regular file normally fails with ENOTDIR. The search must report
    // ENOENT instead, as it does when the folder is simply absent.
    set_env(GetParam().variable, (dir_ / "a-file").string());
    int error = 0;
    EXPECT_EQ(open_and_read("zidodi.txt", &error), "");
    EXPECT_EQ(error, ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Places, OpenFileNotAFolder,
                         ::testing::Values(NotAFolderCase{"path_entry", "PATH"},
                                           NotAFolderCase{"data_dirs_entry", "XDG_DATA_DIRS"},
                                           NotAFolderCase{"data_home", "XDG_DATA_HOME"}),
                         [](const ::testing::TestParamInfo<NotAFolderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OpenFileTest, DataHomeDefaultsToLocalShare) {
    unsetenv("XDG_DATA_HOME");
    store_test::write_file(dir_ / "home/.local/share/zidodi/zidodi.txt", "home");
    // This copy is in a later place, so reading "home" shows that the default is searched and also
    // that it comes first.
    store_test::write_file(dir_ / "data-dir/zidodi/zidodi.txt", "data-dir");
    EXPECT_EQ(open_and_read("zidodi.txt"), "home");
}

TEST_F(OpenFileTest, ANameWithADirectoryIsNotSearched) {
    // A search would find this file. The "./" in the name below is enough to rule a search out, so
    // the open must fail although the file exists.
    store_test::write_file(dir_ / "data-home/zidodi/zidodi.txt", "data-home");
    int error = 0;
    EXPECT_EQ(open_and_read("./zidodi.txt", &error), "");
    EXPECT_EQ(error, ENOENT);
    store_test::write_file(dir_ / "sub/mine.txt", "mine");
    EXPECT_EQ(open_and_read((dir_ / "sub/mine.txt").c_str()), "mine");
}

TEST_F(OpenFileTest, RecordsThePathFound) {
    store_test::write_file(dir_ / "data-home/zidodi/zidodi.txt", "x");
    OFSTRUCT of{};
    // The stale code shows that a successful open sets nErrCode to 0 and does not just leave it
    // alone.
    of.nErrCode = 99;
    const HFILE fd = OpenFile("zidodi.txt", &of, OF_READ);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(std::string(of.szPathName), (dir_ / "data-home/zidodi/zidodi.txt").string());
}

// Something of that name that is not a regular file: never waited on, never
// taken; a regular file further on still wins.
struct NotAFile {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. It returns
    // void, which ASSERT_EQ needs inside the FIFO case.
    void (*make)(const std::filesystem::path&);
    // The code reported when no regular file turns up in a later place.
    int error;
};

// Named in test listings by its case name.
void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class OpenFilePassesOver : public OpenFileTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(OpenFilePassesOver, ThingsThatAreNotRegularFiles) {
    // The thing is made in the current directory, the first place searched, so the search meets it
    // before the regular file added later.
    GetParam().make(dir_ / "zidodi.txt");
    int error = 0;
    EXPECT_EQ(open_and_read("zidodi.txt", &error), "");
    EXPECT_EQ(error, GetParam().error);
    store_test::write_file(dir_ / "data-dir/zidodi/zidodi.txt", "further on");
    EXPECT_EQ(open_and_read("zidodi.txt"), "further on");
}

// The code tells what was in the way: EISDIR for a directory and ENXIO for a FIFO or a device,
// even one reached through a link. A dangling link counts as a missing file and gives ENOENT.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenFilePassesOver,
    ::testing::Values(
        NotAFile{"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, EISDIR},
        NotAFile{"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, ENXIO},
        NotAFile{"device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
                 ENXIO},
        NotAFile{"dangling_link",
                 [](const std::filesystem::path& p) { std::filesystem::create_symlink("nowhere", p); }, ENOENT}),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.name); });

TEST_F(OpenFileTest, AnUnreadableFileReportsItsError) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    store_test::write_file(dir_ / "zidodi.txt", "secret");
    std::filesystem::permissions(dir_ / "zidodi.txt", std::filesystem::perms::none);
    int error = 0;
    EXPECT_EQ(open_and_read("zidodi.txt", &error), "");
    // The refusal must outlast the search of the later places: they hold nothing, yet the answer
    // is EACCES and not ENOENT.
    EXPECT_EQ(error, EACCES);
}

TEST_F(OpenFileTest, AnEmptyNameFindsNothing) {
    int error = 0;
    // An empty name joined to a place would be the folder itself, and a folder gives EISDIR; the
    // expected answer is that nothing is there.
    EXPECT_EQ(open_and_read("", &error), "");
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
