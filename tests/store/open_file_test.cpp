// Where a bare name is looked for, and what is passed over.
#include "store_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class OpenFileTest : public store_test::ScratchTest {
protected:
    // Opens the name and returns what the file says, or "" with *error set.
    std::string open_and_read(const char* name, int* error = nullptr) {
        OFSTRUCT of{};
        const HFILE fd = OpenFile(name, &of, OF_READ);
        if (error) *error = of.nErrCode;
        if (fd < 0) return "";
        EXPECT_EQ(of.nErrCode, 0);
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "left non-blocking";
        char buf[64] = {};
        const ssize_t n = read(fd, buf, sizeof buf - 1);
        close(fd);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
    }
};

TEST_F(OpenFileTest, TakesTheFirstPlaceInOrder) {
    set_env("XDG_DATA_DIRS", (dir_ / "dirs-a").string() + ":relative:" + (dir_ / "dirs-b").string());
    set_env("PATH", (dir_ / "path-a").string() + "::" + (dir_ / "path-b").string());
    // Every place holds a file naming itself; each is removed in turn.
    const std::vector<std::pair<std::filesystem::path, std::string>> places = {
        {dir_ / "zidodi.txt", "cwd"},
        {dir_ / "data-home/zidodi/zidodi.txt", "data-home"},
        {dir_ / "dirs-a/zidodi/zidodi.txt", "dirs-a"},
        {dir_ / "dirs-b/zidodi/zidodi.txt", "dirs-b"},
        {dir_ / "path-a/zidodi.txt", "path-a"},
        {dir_ / "path-b/zidodi.txt", "path-b"},
    };
    for (const auto& [path, tag] : places) store_test::write_file(path, tag);
    store_test::write_file(dir_ / "relative/zidodi/zidodi.txt", "relative");
    for (const auto& [path, tag] : places) {
        EXPECT_EQ(open_and_read("zidodi.txt"), tag);
        std::filesystem::remove(path);
    }
    int error = 0;
    EXPECT_EQ(open_and_read("zidodi.txt", &error), "");
    EXPECT_EQ(error, ENOENT);
}

TEST_F(OpenFileTest, DataHomeDefaultsToLocalShare) {
    unsetenv("XDG_DATA_HOME");
    store_test::write_file(dir_ / "home/.local/share/zidodi/zidodi.txt", "home");
    store_test::write_file(dir_ / "data-dir/zidodi/zidodi.txt", "data-dir");
    EXPECT_EQ(open_and_read("zidodi.txt"), "home");
}

TEST_F(OpenFileTest, ANameWithADirectoryIsNotSearched) {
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
    void (*make)(const std::filesystem::path&);
    int error;
};

// Named in test listings by its case name.
void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class OpenFilePassesOver : public OpenFileTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(OpenFilePassesOver, ThingsThatAreNotRegularFiles) {
    GetParam().make(dir_ / "zidodi.txt");
    int error = 0;
    EXPECT_EQ(open_and_read("zidodi.txt", &error), "");
    EXPECT_EQ(error, GetParam().error);
    store_test::write_file(dir_ / "data-dir/zidodi/zidodi.txt", "further on");
    EXPECT_EQ(open_and_read("zidodi.txt"), "further on");
}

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
    EXPECT_EQ(error, EACCES);
}

TEST_F(OpenFileTest, AnEmptyNameFindsNothing) {
    int error = 0;
    EXPECT_EQ(open_and_read("", &error), "");
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
