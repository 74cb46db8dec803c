// zidodi-quotes run as a user runs it: commands, output and exit statuses.
#include "platform/kernel.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using tool_test::ToolRun;

// 103 quotes, each opening with a line break; quote 0 loses only that break.
std::string sound_collection() {
    // Quote 0 with its star takes 15 bytes, and a quote with a one-digit number takes 11, so quote
    // 1 begins at offset 15 and quote 5 at 15 + 4 * 11 = 59. The text ends with a star, so the 103
    // stars close quotes 0 to 102 and nothing follows the last one.
    std::string text = "\nFirst quote.\n*";
    for (int k = 1; k <= 102; ++k) text += "\nQuote " + std::to_string(k) + ".\n*";
    return text;
}

// It begins with a star, so quote 0 is empty and the five sayings are quotes 1 to 5. A search for
// love is expected to find 1, 3 and 5. Quote 3 matches by its last word, not by Lovely, and quote
// 4 is passed over because its word begins with a parenthesis.
const std::string kExample =
    "*\r\nLove is patient.\r\n*\r\nLet go.\r\n*\r\nLovely day, love.\r\n*\r\n(Love) again\r\n"
    "*\r\nFear less, love more.\r\n*\r\n";

// Gives each test its own directory tree, its own copy of the tool and a complete environment, so
// a collection or setting belonging to whoever runs the tests cannot change a result. A test puts
// its files under dir_ and then starts the tool with run().
class Tool : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zidodi-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Only the current directory is made ahead of time, since the child must be able to change
        // into it. The other places named in the environment do not exist until a test writes a
        // file there.
        fs::create_directories(dir_ / "work");
        // The child gets this list instead of the inherited environment. Each place the tool might
        // search is pointed below dir_, and PATH too names a single folder that a test can fill.
        env_ = {"HOME=" + (dir_ / "home").string(), "XDG_DATA_HOME=" + (dir_ / "data-home").string(),
                "XDG_DATA_DIRS=" + (dir_ / "data-dirs").string(), "PATH=" + (dir_ / "path").string()};
        // A private copy of the tool, so that its own directory (one of the
        // places it looks) holds only what a test puts there.
        fs::create_directories(dir_ / "prefix/bin");
        tool_ = (dir_ / "prefix/bin/zidodi-quotes").string();
        // The target cannot exist yet because dir_ is new. If the copy fails it throws, which
        // fails the test before anything is run.
        fs::copy_file(ZIDODI_QUOTES, tool_);
#ifdef ZIDODI_WINDOW_FIT
        // check lays quotes out through the program installed beside it.
        fs::copy_file(ZIDODI_WINDOW_FIT, dir_ / "prefix/bin/zidodi-window-fit");
#endif
        // Because the child's environment is replaced as a whole, a sanitizer build would lose its
        // options here unless they were copied over. A variable that is not set is left out, not
        // passed as empty.
        for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* v = std::getenv(keep)) env_.push_back(std::string(keep) + "=" + v);
        }
    }
    void TearDown() override {
        // With an error code given, a failed removal is ignored. The overload without one would
        // throw from the teardown and fail a test that had passed.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Writes the bytes exactly as given. Binary mode and the explicit size keep CR LF pairs and
    // NUL bytes as they are, and the temporary stream is closed at the end of the statement, so
    // the file is complete before a child process opens it.
    void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The collection in the current directory, where the program looks first.
    void collection(const std::string& bytes) { write(dir_ / "work/zidodi.txt", bytes); }

    // Runs the tool in the work directory, which is why reports name the collection ./zidodi.txt.
    // Tests that need another environment or a different standard output call run_program
    // themselves.
    ToolRun run(const std::vector<std::string>& args) {
        return tool_test::run_program(tool_, args, (dir_ / "work").string(), env_);
    }

    // Root of everything the test creates; TearDown removes it with all its contents.
    fs::path dir_;
    // An absolute path, as it must be: the child changes its directory before it executes the
    // program.
    std::string tool_;
    // The child's whole environment, as NAME=value entries. No DISPLAY is put in it, so a test
    // that wants one adds it to a copy.
    std::vector<std::string> env_;
};

// Every expected line appears as a whole line of the output.
void expect_lines(const std::string& out, const std::vector<std::string>& lines) {
    // The added line break lets the first line of the output match the same pattern as the others.
    // A line must also end with a break, so one that is only part of a longer line does not count.
    // Neither the order of the lines nor extra lines are checked.
    const std::string framed = "\n" + out;
    for (const std::string& line : lines)
        EXPECT_NE(framed.find("\n" + line + "\n"), std::string::npos) << "missing line: " << line << "\nin:\n" << out;
}

// Compares the whole output, so an unexpected extra finding fails here, while the table of cases
// further down looks only for the lines it names.
TEST_F(Tool, CheckPassesASoundCollection) {
    const std::string text = sound_collection();
    collection(text);
    const ToolRun r = run({"check"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
#ifdef ZIDODI_WINDOW_FIT
    const std::string window = "";
#else
    const std::string window = "window: not checked (zidodi-window-fit is not installed beside zidodi-quotes)\n";
#endif
    // The size is 15 bytes for quote 0, 9 * 11 for quotes 1 to 9, 90 * 12 for 10 to 99 and 3 * 13
    // for 100 to 102, which makes 1233.
    EXPECT_EQ(r.out, "encoding: shown as UTF-8\n" + window + "./zidodi.txt: 103 quotes, " + std::to_string(text.size()) +
                         " bytes, 103 of 103 random draws give text\n");
    EXPECT_EQ(r.err, "");
}

// One collection and what check must say about it. Status 1 goes with a fault and 0 with a file
// that passes, even when the report holds a note. An empty list of lines means that only the
// status and the encoding of the report are tested.
struct CheckCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other names in the table.
    const char* name;
    std::string text;
    int status;
    std::vector<std::string> lines;
};

// Named in test listings by its case name.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Takes the directories and the tool from Tool and the collection from the parameter, so each
// table entry runs in a fresh directory.
class CheckReports : public Tool, public ::testing::WithParamInterface<CheckCase> {};

// Stands for every entry of the table: the text becomes the collection, check runs once, and both
// streams are printed if the status is wrong.
TEST_P(CheckReports, EachFindingWithQuoteAndOffset) {
    const CheckCase& c = GetParam();
    collection(c.text);
    const ToolRun r = run({"check"});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    expect_lines(r.out, c.lines);
    // Whatever the file holds, the report is text: bytes that are not are escaped.
    EXPECT_EQ(shown_encoding(r.out).first_bad, r.out.size()) << r.out;
}

// Shared starting point for the cases. It must stay above kSoundBytes, because objects in one
// source file are initialized in the order they are defined.
const std::string kSound = sound_collection();
// Also the offset at which appended text begins. As kSound ends with a star, whatever is added
// after it becomes quote 103, outside the random draws of 0 to 102.
const size_t kSoundBytes = kSound.size();

// Quotes 0 to last, each opening with a line break and each after the first
// behind its '*'; nothing after the last. Quote 999, where there is one, at
// kQuote999.
std::string quotes_to(int last) {
    std::string text = "\nFirst quote.\n";
    for (int k = 1; k <= last; ++k) text += "*\nQuote " + std::to_string(k) + ".\n";
    return text;
}
const size_t kQuote999 = quotes_to(998).size() + 1;
const std::string kQuote999Found =
    "quote 999, offset " + std::to_string(kQuote999) +
    ": a search that finds this quote says no quotes were found (999 means none found)";

INSTANTIATE_TEST_SUITE_P(
    Findings, CheckReports,
    ::testing::Values(
        CheckCase{"too_few_quotes",
                  "*a*b*",
                  1,
                  {"quote 0, offset 0: empty; a random draw of 0 shows nothing",
                   "quote 3, offset 5: empty; a random draw of 3 shows nothing",
                   "quote 4, offset 5: quotes 4 to 102 do not exist (3 '*' marks; quote 102 needs at least 102); random draws "
                   "of them show nothing",
                   "./zidodi.txt: 2 quotes, 5 bytes, 2 of 103 random draws give text"}},
        CheckCase{"blank_quote_in_the_draws",
                  [] {
                      std::string t = kSound;
                      return t.replace(t.find("\nQuote 5.\n"), 10, " \r\n\t");
                  }(),
                  1,
                  {"quote 5, offset " + std::to_string(kSound.find("\nQuote 5.\n")) +
                   ": only blanks; a random draw of 5 shows nothing"}},
        CheckCase{"quote_zero_loses_a_letter",
                  "Quote zero.\n" + kSound.substr(kSound.find('*')),
                  1,
                  {"quote 0, offset 0: its first byte 'Q' is never shown (quote 0 always loses it); begin the file "
                   "with a line break"}},
        // Advice, not a fault: the check still passes.
        CheckCase{"quotes_glued_to_their_star",
                  [] {
                      std::string t = kSound;
                      for (std::size_t at; (at = t.find("*\nQuote")) != std::string::npos;) t.erase(at + 1, 1);
                      return t;
                  }(),
                  0,
                  {"note: 102 quotes begin right after their '*', so F3 cannot find their first word; put a space or "
                   "a line break after each '*'"}},
        CheckCase{"quote_zero_loses_a_byte_that_is_not_text",
                  "\xFFQuote zero.\n" + kSound.substr(kSound.find('*')),
                  1,
                  {"quote 0, offset 0: its first byte '\\xFF' is never shown (quote 0 always loses it); begin the file "
                   "with a line break"}},
        CheckCase{"quote_zero_loses_half_a_character",
                  "\xC3\xA9t\xC3\xA9.\n" + kSound.substr(kSound.find('*')),
                  1,
                  {"quote 0, offset 0: its first byte '\\xC3' is never shown (quote 0 always loses it); begin the file "
                   "with a line break"}},
        // The load skips the mark, so quote 0 loses the byte after it; offsets
        // are the file's.
        CheckCase{"byte_order_mark_then_a_letter",
                  "\xEF\xBB\xBFQuote zero.\n" + kSound.substr(kSound.find('*')),
                  1,
                  {"quote 0, offset 0: the file begins with a UTF-8 byte-order mark, which the program skips (quote 0 "
                   "loses the byte after it); save the file without the mark for other programs",
                   "quote 0, offset 3: its first byte 'Q' is never shown (quote 0 always loses it); begin the file with "
                   "a line break",
                   "encoding: shown as UTF-8",
                   "./zidodi.txt: 103 quotes, " + std::to_string(15 + kSound.size() - kSound.find('*')) +
                       " bytes, 103 of 103 random draws give text"}},
        CheckCase{"byte_order_mark_offsets_count_it",
                  "\xEF\xBB\xBF\nA\x07 bell\n*" + kSound.substr(kSound.find('*') + 1),
                  1,
                  {"quote 0, offset 5: control byte 0x07"}},
        CheckCase{"quote_zero_only_one_byte",
                  "x" + kSound.substr(kSound.find('*')),
                  1,
                  {"quote 0, offset 0: empty once its first byte is dropped; a random draw of 0 shows nothing"}},
        CheckCase{"empty_quote_in_the_draws", "\nA\n*\nB\n**" + kSound.substr(kSound.find("\nQuote 3.")), 1,
                  {"quote 2, offset 8: empty; a random draw of 2 shows nothing"}},
        // The search's "none found" is quote 999: 998 is the last quote that
        // can be found as itself, whether quote 999 is the last or not.
        CheckCase{"last_quote_998", quotes_to(998), 0, {"./zidodi.txt: 999 quotes, " + std::to_string(kQuote999 - 1) +
                                                        " bytes, 103 of 103 random draws give text"}},
        CheckCase{"last_quote_999", quotes_to(999), 1, {kQuote999Found}},
        CheckCase{"quote_999_before_more", quotes_to(1001), 1, {kQuote999Found}},
        CheckCase{"quote_999_left_empty", quotes_to(998) + "*" + quotes_to(2).substr(std::string("\nFirst quote.\n").size()),
                  0, {}},
        CheckCase{"long_quote_cut", kSound + std::string(400, 'z') + "*", 1,
                  {"quote 103, offset " + std::to_string(kSoundBytes) + ": 400 bytes, cut to 399"}},
        CheckCase{"nul_hides_the_rest", kSound + "\0tail*"s, 1,
                  {"quote 103, offset " + std::to_string(kSoundBytes) + ": NUL byte; the 5 bytes after it are never shown"}},
        CheckCase{"trailing_nul_hides_nothing", kSound + "\0"s, 0, {}},
        CheckCase{"control_byte", "\nA\x07 bell\n*" + kSound.substr(kSound.find('*') + 1), 1,
                  {"quote 0, offset 2: control byte 0x07"}},
        CheckCase{"ctrl_z_in_the_middle", kSound + "\x1a\nmore*", 1,
                  {"quote 103, offset " + std::to_string(kSoundBytes) + ": control byte 0x1A"}},
        CheckCase{"final_ctrl_z_is_fine", kSound + "\x1a", 0, {"encoding: shown as UTF-8"}},
        CheckCase{"crlf_is_fine", "\r\nOne.\r\n*" + kSound.substr(kSound.find('*') + 1), 0, {}},
        CheckCase{"windows_1252", "\nCaf\xe9.\n*" + kSound.substr(kSound.find('*') + 1), 0,
                  {"encoding: shown as Windows-1252 (not UTF-8 from quote 0, offset 4)"}},
        CheckCase{"utf8", "\nCaf\xc3\xa9.\n*" + kSound.substr(kSound.find('*') + 1), 0, {"encoding: shown as UTF-8"}},
        // A character in more bytes than it needs is not UTF-8.
        CheckCase{"overlong_in_three_bytes", "\nSlash \xe0\x80\xaf.\n*" + kSound.substr(kSound.find('*') + 1), 0,
                  {"encoding: shown as Windows-1252 (not UTF-8 from quote 0, offset 7)"}},
        CheckCase{"overlong_in_four_bytes", "\nMax \xf0\x8f\xbf\xbf.\n*" + kSound.substr(kSound.find('*') + 1), 0,
                  {"encoding: shown as Windows-1252 (not UTF-8 from quote 0, offset 5)"}},
        // The 399-byte cut falls inside the second "é": still shown as UTF-8.
        CheckCase{"utf8_cut_inside_a_character", kSound + "\xc3\xa9" + std::string(396, 'z') + "\xc3\xa9z*", 1,
                  {"quote 103, offset " + std::to_string(kSoundBytes) + ": 401 bytes, cut to 399",
                   "encoding: shown as UTF-8"}},
        CheckCase{"mixed_encodings", "\nCaf\xc3\xa9.\n*\nNa\xefve.\n*" + kSound.substr(kSound.find("\nQuote 2.")), 1,
                  {"quote 1, offset 12: not UTF-8, so 1 quote is shown as Windows-1252 while 1 other is shown "
                   "as UTF-8"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

#ifdef ZIDODI_WINDOW_FIT
// What the window would do with a quote: each a warning with its quote
// number; the check still passes.
TEST_F(Tool, CheckKnowsTheWindow) {
    const size_t q5 = kSound.find("\nQuote 5.\n");
    const auto with_quote_5 = [&](const std::string& text) {
        std::string t = kSound;
        return t.replace(q5, 10, text);
    };
    std::string tall;
    for (int line = 1; line <= 20; ++line) tall += "\nLine " + std::to_string(line) + ".";
    const std::string word(60, 'W');
    const std::string han = "\xe5\xad\xa6\xe8\x80\x8c\xe6\x97\xb6\xe4\xb9\xa0\xe4\xb9\x8b\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe8\xaf\xb4\xe4\xb9\x8e\xef\xbc\x9f\xe6\x9c\x89\xe6\x9c\x8b\xe8\x87\xaa\xe8\xbf\x9c\xe6\x96\xb9\xe6\x9d\xa5\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe4\xb9\x90\xe4\xb9\x8e\xef\xbc\x9f\xe4\xba\xba\xe4\xb8\x8d\xe7\x9f\xa5\xe8\x80\x8c\xe4\xb8\x8d\xe6\x84\xa0\xef\xbc\x8c\xe4\xb8\x8d\xe4\xba\xa6\xe5\x90\x9b\xe5\xad\x90\xe4\xb9\x8e\xef\xbc\x9f";  // 30 characters of prose, commas and question marks among them
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> fragments;  // each on the output, in order
        std::vector<std::string> absent;
    } cases[] = {
        {"too_tall", with_quote_5(tall),
         // The break before "Line 1." opens an empty first line.
         {"window: quote 5, offset " + std::to_string(q5) + ": 21 lines, but the window shows ",
          " whole; the rest is cut off below it\n", "window: 1 quote does not fit in the window\n"},
         {"wider than a line"}},
        {"word_too_long", with_quote_5("\nA " + word + " word.\n"),
         {"window: quote 5, offset " + std::to_string(q5) + ": the word \"" + word + "\" is wider than a line (",
          " pixels) and runs past its right edge\n"},
         {"does not fit", "cut off"}},
        // As the window shows it: Windows-1252 made UTF-8.
        {"windows_1252_word_too_long", with_quote_5("\nA " + word + "\xE9 word.\n"),
         {"window: quote 5, offset " + std::to_string(q5) + ": the word \"" + word + "\xC3\xA9\" is wider than a line ("},
         {}},
        {"long_but_broken_between_words", with_quote_5("\n" + std::string(30, 'w') + " " + std::string(30, 'w') + "\n"),
         {"encoding: shown as UTF-8\n./zidodi.txt: 103 quotes"},
         {"wider than a line", "cut off"}},
        // Chinese wraps between its characters, so no run of it is a word
        // too wide; a Latin word beside it still is.
        {"chinese_wraps", with_quote_5("\n" + han + han + "\n"),
         {"encoding: shown as UTF-8\n./zidodi.txt: 103 quotes"},
         {"wider than a line", "cut off"}},
        {"latin_word_too_long_beside_chinese", with_quote_5("\n" + han + " " + word + han + "\n"),
         {"window: quote 5, offset " + std::to_string(q5) + ": the word \"" + word + "\" is wider than a line ("},
         {"does not fit", "cut off"}},
        {"byte_order_mark", "\xEF\xBB\xBF" + with_quote_5(tall),
         {"quote 0, offset 0: the file begins with a UTF-8 byte-order mark, which the program skips (quote 0 loses "
          "the byte after it); save the file without the mark for other programs\n",
          "window: quote 5, offset " + std::to_string(q5 + 3) + ": 21 lines"},
         {"\xC2\xBB"}},
    };
    for (const auto& c : cases) {
        collection(c.text);
        const ToolRun r = run({"check"});
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
        EXPECT_EQ(r.err, "") << c.name;
        size_t at = 0;
        for (const std::string& f : c.fragments) {
            at = r.out.find(f, at);
            EXPECT_NE(at, std::string::npos) << c.name << ": missing " << f << "\nin:\n" << r.out;
        }
        for (const std::string& a : c.absent) EXPECT_EQ(r.out.find(a), std::string::npos) << c.name << ": " << a;
    }
}

// A display that cannot be reached (a stale DISPLAY): laid out off screen.
TEST_F(Tool, CheckLaysOutTheWindowWithoutAReachableDisplay) {
    std::string text = kSound, tall;
    for (int line = 1; line <= 20; ++line) tall += "\nLine " + std::to_string(line) + ".";
    // Has to be found before the replace below, which removes the text being searched for.
    const size_t q5 = text.find("\nQuote 5.\n");
    collection(text.replace(q5, 10, tall));
    // The display is added to a copy, so env_ keeps describing a run with no display.
    std::vector<std::string> env = env_;
    env.push_back("DISPLAY=:97");
    const ToolRun r = tool_test::run_program(tool_, {"check"}, (dir_ / "work").string(), env);
    EXPECT_EQ(r.status, 0) << r.out;
    // The same finding as with no display named at all. How many lines fit is left open.
    EXPECT_NE(r.out.find("window: quote 5, offset " + std::to_string(q5) + ": 21 lines, but the window shows "),
              std::string::npos)
        << r.out;
}

// A listening socket that takes connections and never answers, as a
// stopped X server or compositor does; -1 when none could be made. With
// abstract set, in the abstract namespace (where X clients look first).
int silent_socket(const std::string& name, bool abstract) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || name.size() + 1 >= sizeof address.sun_path) return -1;
    name.copy(address.sun_path + (abstract ? 1 : 0), name.size());
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 1 : 0));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// With DISPLAY naming an X server that is stopped, and WAYLAND_DISPLAY a
// compositor that is, check lays the window out as it does with none,
// never waiting on either; it is ended after a minute if it waits.
TEST_F(Tool, CheckNeverWaitsOnADisplayThatDoesNotAnswer) {
    std::string text = kSound, tall;
    for (int line = 1; line <= 20; ++line) tall += "\nLine " + std::to_string(line) + ".";
    collection(text.replace(text.find("\nQuote 5.\n"), 10, tall));
    const auto bounded = [] { alarm(60); };
    const ToolRun alone = tool_test::run_program(tool_, {"check"}, (dir_ / "work").string(), env_, "", "", bounded);
    ASSERT_EQ(alone.status, 0) << alone.out;
    int display = -1, x_socket = -1;
    for (int n = 500 + getpid() % 500; x_socket < 0 && n < 1500; ++n) {
        x_socket = silent_socket("/tmp/.X11-unix/X" + std::to_string(n), true);
        display = n;
    }
    ASSERT_GE(x_socket, 0);
    const int wayland_socket = silent_socket((dir_ / "wayland-0").string(), false);
    ASSERT_GE(wayland_socket, 0);
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"DISPLAY=:" + std::to_string(display)},
          {"DISPLAY=:" + std::to_string(display), "QT_QPA_PLATFORM=xcb"},
          {"WAYLAND_DISPLAY=" + (dir_ / "wayland-0").string(), "QT_QPA_PLATFORM=wayland"},
          // A theme that needs the display (where Qt's gtk3 theme is
          // installed) is given it for a while, then left out, and a line
          // says so.
          {"DISPLAY=:" + std::to_string(display), "QT_QPA_PLATFORMTHEME=gtk3"}}) {
        std::vector<std::string> env = env_;
        env.insert(env.end(), extra.begin(), extra.end());
        const auto begun = std::chrono::steady_clock::now();
        const ToolRun r = tool_test::run_program(tool_, {"check"}, (dir_ / "work").string(), env, "", "", bounded);
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30)) << extra.back();
        EXPECT_EQ(r.status, 0) << extra.back() << ": " << r.err;
        std::string out = r.out;
        const std::string without_theme = "window: laid out with the toolkit's own font, not the platform theme gtk3's (";
        if (const std::size_t at = out.find(without_theme); at != std::string::npos && extra.back() == "QT_QPA_PLATFORMTHEME=gtk3")
            out.erase(at, out.find('\n', at) + 1 - at);
        EXPECT_EQ(out, alone.out) << extra.back();
    }
    close(x_socket);
    close(wayland_socket);
}

#endif

// A layout program that never answers: check ends it after its time and
// says so in one line, and a SIGTERM to check ends it at once, the layout
// program with it. A stand-in program says where it runs and then waits.
TEST_F(Tool, CheckNeverLeavesItsLayoutProgramBehind) {
    const fs::path helper = dir_ / "prefix/bin/zidodi-window-fit";
    const fs::path ready = dir_ / "helper-ready";
    const fs::path pid_file = dir_ / "helper-pid";
    fs::remove(helper);
    write(helper, "#!/bin/sh\necho $$ > " + pid_file.string() + "\n[ -p " + ready.string() + " ] && echo $$ > " +
                      ready.string() + "\nexec /bin/sleep 120\n");
    fs::permissions(helper, fs::perms(0755));
    collection(kSound);
    // Orphans come to this process, so that the layout program's end is seen.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    const auto begun = std::chrono::steady_clock::now();
    const ToolRun r = tool_test::run_program(tool_, {"check"}, (dir_ / "work").string(), env_, "", "",
                                             [] { alarm(90); });
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_EQ(r.status, 0) << r.err;
    expect_lines(r.out, {"window: not checked (" + helper.string() + " gave no answer in 20 seconds)"});
    EXPECT_LT(took, std::chrono::seconds(40));
    // The tool ended it and waited for it: it is gone.
    std::ifstream pid_in(pid_file);
    pid_t helper_pid = 0;
    ASSERT_TRUE(pid_in >> helper_pid);
    EXPECT_EQ(kill(helper_pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);

    ASSERT_EQ(mkfifo(ready.c_str(), 0600), 0);
    const pid_t tool = tool_test::start_program(tool_, {"check"}, (dir_ / "work").string(), env_);
    std::ifstream ready_in(ready);  // opens once the layout program does
    ASSERT_TRUE(ready_in >> helper_pid);
    ASSERT_EQ(kill(tool, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // Were it left running, it would end of itself after 120 seconds.
    ASSERT_EQ(waitpid(helper_pid, &status, 0), helper_pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the layout program outlived the tool: " << status;
}

#ifdef ZIDODI_WINDOW_FIT
TEST_F(Tool, CheckSaysWhenItCannotLayOutTheWindow) {
    fs::remove(dir_ / "prefix/bin/zidodi-window-fit");
    collection(kSound);
    const ToolRun r = run({"check"});
    EXPECT_EQ(r.status, 0);
    expect_lines(r.out, {"window: not checked (zidodi-window-fit is not installed beside zidodi-quotes)"});
}
#endif

// Windows' "Unicode": one finding naming it, not a NUL for every other byte.
TEST_F(Tool, CheckNamesAUtf16File) {
    // Ten characters, all ASCII, so each becomes its own byte and a zero byte. With the two bytes
    // of the mark, both files are 22 bytes long.
    const std::string text = "*\r\nOne.\r\n*";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    // Little-endian puts the character first and big-endian the zero byte. The braces build a
    // string of exactly two bytes, NUL included, and the comma makes both appends one loop body.
    for (const char c : text) le += std::string{c, '\0'}, be += std::string{'\0', c};
    const struct {
        std::string file;
        std::string form;
        std::string mark;
    } cases[] = {{le, "UTF-16 LE", "FF FE"}, {be, "UTF-16 BE", "FE FF"}};
    // Check explains the problem on standard output and also prints the load's error on standard
    // error.
    for (const auto& c : cases) {
        collection(c.file);
        const ToolRun r = run({"check"});
        EXPECT_EQ(r.status, 1) << c.form;
        EXPECT_EQ(r.out, "offset 0: the file is saved as " + c.form + " (it begins with the byte-order mark " + c.mark +
                             "), which the program cannot read; save it again as UTF-8, or convert it: iconv -f UTF-16 "
                             "-t UTF-8 ./zidodi.txt > new.txt\n./zidodi.txt: " +
                             std::to_string(c.file.size()) + " bytes, " + c.form + ", not loaded\n");
        // Only part of the message is matched here, but the whole of it is then compared with what
        // the other commands print.
        EXPECT_NE(r.err.find("is saved as UTF-16"), std::string::npos) << r.err;
        // The other commands refuse it the same way.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"show", "1"}, {"search", "one"}}) {
            // These commands print nothing on standard output and give exactly the error of check,
            // so the refusal does not depend on the command.
            const ToolRun other = run(args);
            EXPECT_EQ(other.status, 1) << args[0];
            EXPECT_EQ(other.out, "") << args[0];
            EXPECT_EQ(other.err, r.err) << args[0];
        }
    }
}

TEST_F(Tool, CheckRefusesAFileTooLargeToLoad) {
    // The stars are at 0, 32766 and 32768, so quote 2 starts at 32767. Offsets 0 to 32766 are the
    // 32767 bytes that may be loaded, which makes this the first byte past the limit and the
    // offset to report.
    collection("*" + std::string(32765, 'a') + "*b*");  // 32769 bytes; byte 32767 is the 'b'
    const ToolRun r = run({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: Memory Error: Not enough memory to load zidodi.txt. zidodi.txt exceeds 32767 bytes.\n");
    expect_lines(r.out, {"quote 2, offset 32767: the file is 32769 bytes; the program loads at most 32767",
                         "./zidodi.txt: 32769 bytes, too large to load"});
}

// In the system's words, and where to see the places it looked in.
TEST_F(Tool, AMissingCollectionIsSaidInTheSystemsWords) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check"}, {"show", "1"}, {"random"}, {"search", "x"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "zidodi-quotes: cannot open zidodi.txt: No such file or directory where the program looks "
                         "(zidodi-quotes where names the folders)\n")
            << args[0];
        EXPECT_EQ(r.out, "") << args[0];
    }
}

// As the window shows it: a Windows-1252 quote in UTF-8, line breaks kept.
TEST_F(Tool, ShowPrintsTheQuoteAsTheWindowShowsIt) {
    // Three stars divide this into quotes 0 to 3; the last has no star after it and still counts.
    // The single bytes 0xE9 are not UTF-8, so the file is taken as Windows-1252 and each comes out
    // as the two bytes C3 A9.
    collection("Intro*\r\nOne, \xe9t\xe9.\r\n*Two*Tail");
    const struct {
        // Kept as text, so that a number with leading zeros can be passed just as typed.
        const char* n;
        std::string out;
        int status;
        std::string err;
    } cases[] = {{"0", "ntro\n", 0, ""},
                 {"1", "\r\nOne, \xc3\xa9t\xc3\xa9.\r\n\n", 0, ""},
                 {"3", "Tail\n", 0, ""},
                 // Past the last quote: nothing shown, and where the collection ends.
                 {"4", "", 1, "zidodi-quotes: there is no quote 4; the collection ends at quote 3\n"},
                 {"32767", "", 1, "zidodi-quotes: there is no quote 32767; the collection ends at quote 3\n"},
                 {"007", "", 1, "zidodi-quotes: there is no quote 7; the collection ends at quote 3\n"}};
    // Quote 0 comes out without its first byte, and the tool adds one line break after the quote's
    // own text. That is why quote 1 ends with two.
    for (const auto& c : cases) {
        const ToolRun r = run({"show", c.n});
        EXPECT_EQ(r.status, c.status) << c.n;
        EXPECT_EQ(r.out, c.out) << c.n;
        EXPECT_EQ(r.err, c.err) << c.n;
    }
}

TEST_F(Tool, ShowOfAnEmptyLastQuoteIsAnEmptyLine) {
    // Quote 0 is the nothing before the first star and quote 2 the nothing after the last. Quote 2
    // exists, so showing it succeeds, unlike a number past the end, which gives status 1.
    collection("*One*");
    const ToolRun r = run({"show", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\n");
}

// In UTF-8 text, a character the cut goes through is left out, as the
// window leaves it.
TEST_F(Tool, ShowCutsALongQuoteAt399Bytes) {
    // Quote 2 holds 2 + 396 + 2 = 400 bytes, so a cut at 399 falls between the two bytes of its
    // last character.
    collection("*" + std::string(450, 'q') + "*\xc3\xa9" + std::string(396, 'u') + "\xc3\xa9*");
    EXPECT_EQ(run({"show", "1"}).out, std::string(399, 'q') + "\n");
    // The output has 398 bytes before the line break: the half character is dropped, not shown as
    // a stray byte.
    EXPECT_EQ(run({"show", "2"}).out, "\xc3\xa9" + std::string(396, 'u') + "\n");
}

TEST_F(Tool, RandomPrintsOneOfTheFirst103Quotes) {
    // The x is there to be lost, so quote 0 prints as Q0 and every quote shows a Q followed by its
    // number.
    std::string text = "xQ0";
    // Goes up to quote 200 so that a draw above 102 would show text with a number too high,
    // instead of nothing.
    for (int k = 1; k <= 200; ++k) text += "*Q" + std::to_string(k) + "!";
    collection(text);
    const ToolRun r = run({"random"});
    EXPECT_EQ(r.status, 0);
    // The shortest possible output is Q0 and a line break. The assertion stops the test here,
    // because the lines below take the text apart and stoi throws when it finds no number.
    ASSERT_GE(r.out.size(), 3u);
    EXPECT_EQ(r.out.substr(0, 1), "Q");
    EXPECT_EQ(r.out.back(), '\n');
    // stoi stops at the exclamation mark or the line break, so only the quote's number is read.
    EXPECT_LE(std::stoi(r.out.substr(1)), 102) << r.out;
}

TEST_F(Tool, SearchContinuesLikeRepeatedFinds) {
    collection(kExample);
    // The first three searches find quotes 1, 3 and 5, the fourth finds nothing more, and the
    // fifth begins again at quote 1. Its capitals make no difference.
    const ToolRun r = run({"search", "love", "love", "love", "love", "LOVE"});
    EXPECT_EQ(r.status, 0) << "the last word found a quote";
    EXPECT_EQ(r.out,
              "\r\nLove is patient.\r\n\n"
              "\r\nLovely day, love.\r\n\n"
              "\r\nFear less, love more.\r\n\n"
              "\r\nLove is patient.\r\n\n");
    // Only the fourth word fails, so there is one message. It goes to standard error and leaves
    // the quotes on standard output unmixed.
    EXPECT_EQ(r.err, "zidodi-quotes: No quotes were found containing \"love\"\n");
}

// As grep: the status says whether the last word found anything.
TEST_F(Tool, SearchFailsWhenTheLastWordFindsNothing) {
    collection(kExample);
    // The same words are tried in both orders, so the status can be seen to follow the last one
    // alone. With --numbers a miss is printed as 999 on standard output and the message is not
    // given.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"search", "zebra"}, 1, "", "zidodi-quotes: No quotes were found containing \"zebra\"\n"},
        {{"search", "zebra", "let"}, 0, "\r\nLet go.\r\n\n", "zidodi-quotes: No quotes were found containing \"zebra\"\n"},
        {{"search", "let", "zebra"}, 1, "\r\nLet go.\r\n\n", "zidodi-quotes: No quotes were found containing \"zebra\"\n"},
        {{"search", "--numbers", "zebra"}, 1, "999\n", ""},
        {{"search", "--numbers", "zebra", "let"}, 0, "999\n2\n", ""},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
    }
}

TEST_F(Tool, SearchNumbersWithOptionsAnywhere) {
    // The name is not zidodi.txt, so the quotes can be found only if the -f option was understood.
    write(dir_ / "work/mine.txt", kExample);
    // All five give the same words in the same order. They differ in where the options stand and
    // in the four ways of naming the file: -f with a blank, -f joined to the name, --file with a
    // blank and --file with an equals sign.
    const std::vector<std::vector<std::string>> lines = {
        {"search", "--numbers", "-f", "mine.txt", "love", "love", "love", "love", "let go", "ove"},
        {"search", "love", "love", "love", "-f", "mine.txt", "love", "let go", "ove", "--numbers"},
        {"-fmine.txt", "--numbers", "search", "love", "love", "love", "love", "let go", "ove"},
        {"search", "--file=mine.txt", "--numbers", "love", "love", "love", "love", "let go", "ove"},
        {"search", "--numbers", "--file", "mine.txt", "love", "love", "love", "love", "let go", "ove"},
    };
    for (const auto& args : lines) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << "the last word, ove, finds nothing";
        // The four searches for love give 1, 3, 5 and a miss, and let go then finds quote 2. Three
        // quotes contain the letters ove, but only inside a word, so the last search misses.
        EXPECT_EQ(r.out, "1\n3\n5\n999\n2\n999\n");
    }
}

// The store's rule for text written without spaces: words found inside it.
TEST_F(Tool, SearchFindsWordsInTextWithoutSpaces) {
    // Quotes 1 and 2 are Japanese without spaces, quote 3 is two emoji and quote 4 is one English
    // word.
    collection("*\n" + std::string("\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002") + "\n* \u540d\u524d\u306f"
               "\u307e\u3060\u7121\u3044\u3002\n* \U0001f600\U0001f603\n* Lovely\n*");
    // The first two words both stand in quote 1, so a different word may find again the quote just
    // found. The last search misses because the rule does not reach spaced text: love is not found
    // inside Lovely.
    const ToolRun r = run({"search", "--numbers", "\u543e\u8f29", "\u732b", "\u540d\u524d", "\U0001f603", "love"});
    EXPECT_EQ(r.out, "1\n1\n2\n3\n999\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(Tool, DoubleDashLetsAKeyWordBeginWithADash) {
    collection("*\n-love and more*\n");
    // The first --numbers is the option. After the double dash the second one is a word to search
    // for, which finds nothing and prints 999, and -love then finds quote 1.
    const ToolRun r = run({"search", "--numbers", "--", "--numbers", "-love"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "999\n1\n");
}

TEST_F(Tool, SearchCutsEachWordTo63Bytes) {
    const std::string word63(63, 'w');
    collection("*\n" + word63 + "w here*");  // the text holds 64 w's: no token of 63
    // The 70 letters are cut to 63, which still do not match the 64 in the quote because a word
    // must match whole. The message shows the word as cut, not as typed.
    const ToolRun r = run({"search", std::string(70, 'w')});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: No quotes were found containing \"" + word63 + "\"\n");
}

// A UTF-8 word is cut before the character that would not fit whole, as the
// Search dialog's field cuts it; a word that is not UTF-8 at 63 bytes.
TEST_F(Tool, SearchNeverCutsInsideAUtf8Character) {
    const std::string a62(62, 'a');
    // Quote 1 has the 62 letters alone and quote 2 has them followed by the byte 0xC3, so the
    // number printed tells at which byte the word was cut.
    collection("*\n" + a62 + " here*\n" + a62 + "\xc3 there*");
    const struct {
        std::string word;
        std::string out;
    } cases[] = {{a62 + "\xc3\xa9", "1\n"}, {a62 + "\xc3\xa9" + "zz", "1\n"}, {a62 + "\xc3" + "zz", "2\n"}};
    // The first two words are valid UTF-8, and a cut at 63 would split their two-byte character,
    // so they become 62 bytes and find quote 1. In the third, 0xC3 is followed by a z and is not
    // UTF-8, so 63 bytes are kept and quote 2 is found.
    for (const auto& c : cases) {
        const ToolRun r = run({"search", "--numbers", c.word});
        // The words are 64, 66 and 65 bytes long, so the size is enough to tell which case failed.
        EXPECT_EQ(r.out, c.out) << c.word.size();
    }
}

// Every command says so when its output cannot be written, and fails.
TEST_F(Tool, AWriteErrorOnStandardOutputFails) {
    collection(kExample);
    // Input for the import command, which is given the bare name and so reads it from the current
    // directory.
    write(dir_ / "work/fortunes", "A fortune.\n%\nAnother.\n");
    const std::vector<std::vector<std::string>> commands = {
        {"check"}, {"show", "1"}, {"random"}, {"search", "love"}, {"search", "--numbers", "love"},
        {"--help"}, {"--version"}, {"import", "-o", "-", "fortunes"}, {"export", "-o", "-"}};
    for (const auto& args : commands) {
        // Every write to /dev/full fails with ENOSPC, as on a full disk, so the error can be
        // tested without filling one.
        const ToolRun r = tool_test::run_program(tool_, args, (dir_ / "work").string(), env_, "/dev/full");
        EXPECT_EQ(r.status, 1) << args[0];
        // Looks only for the cause, since the words before it may differ between commands and
        // check may print more.
        EXPECT_NE(r.err.find("standard output: No space left on device\n"), std::string::npos) << args[0] << ": " << r.err;
    }
}

// Nothing in a message comes from a name raw: each line is UTF-8, holds no
// control byte but its closing line break, and no C1 control, whatever bytes
// the name holds.
void expect_safe_lines(const std::string& text, const std::string& what) {
    EXPECT_TRUE(text.empty() || text.back() == '\n') << what << ": " << text;
    EXPECT_EQ(shown_encoding(text).first_bad, text.size()) << what << ": " << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        EXPECT_FALSE((b < 0x20 && b != '\n') || b == 0x7F) << what << ": byte " << i << " of " << text;
        EXPECT_FALSE(b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            << what << ": a C1 control at " << i;
    }
}

std::size_t lines_in(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// File names in every kind of message, written as the search writes its key
// word: a line break, a terminal's title sequence, DEL, a C1 control and a
// byte that is not UTF-8 are escaped, and UTF-8 stands as it is.
TEST_F(Tool, FileNamesAreWrittenSafelyInEveryMessage) {
    const struct {
        const char* form;
        std::string name;
        std::string shown;
    } names[] = {
        {"line_break", "two\nlines", "two\\x0Alines"},
        {"title_sequence", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"delete", "del\x7F", "del\\x7F"},
        {"c1_csi_in_utf8", "csi\xC2\x9B" "2J", "csi\\xC2\\x9B2J"},
        {"not_utf8", "caf\xE9", "caf\\xE9"},
        {"utf8_kept", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    write(dir_ / "work/f", "A fortune.\n%\nAnother.\n");
    for (const auto& n : names) {
        const std::string& name = n.name;
        const std::string& shown = n.shown;
        // In order: the import makes the file named, the next ones read it.
        const struct {
            std::vector<std::string> args;
            int status;
            std::size_t err_lines;
            std::string line;   // a line, or its start, that names the file
            bool on_out;        // that line is on standard output, a report
        } cases[] = {
            {{"import", "-o", "x.txt", name}, 1, 1, "zidodi-quotes: cannot read " + shown + ": No such file or directory\n", false},
            {{"show", "1", "-f", name}, 1, 1, "zidodi-quotes: cannot open " + shown + ": No such file or directory\n", false},
            {{"import", "-o", name, "f"}, 0, 2, "zidodi-quotes: 2 quotes written to " + shown + " (", false},
            {{"import", "-o", name, "f"}, 1, 1, "zidodi-quotes: " + shown + " exists; give --force to replace it\n", false},
            {{"check", "-f", name}, 1, 0, "\n./" + shown + ": 2 quotes, ", true},
            {{"export", "-f", name, "-o", name + ".1252"}, 0, 1, "zidodi-quotes: 2 quotes written to " + shown + ".1252 (", false},
            {{"import", "-o", "y.txt", "f", name + ".1252"}, 0, 2, "; read as Windows-1252 and converted: " + shown + ".1252\n", false},
        };
        for (const auto& c : cases) {
            // What export wrote, made Windows-1252 so that import names it.
            if (c.args[0] == "import" && c.args.back() == name + ".1252") write(dir_ / "work" / (name + ".1252"), "Caf\xE9.\n%\n");
            const ToolRun r = run(c.args);
            const std::string what = std::string(n.form) + " " + c.args[0];
            EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
            expect_safe_lines(r.out, what);
            expect_safe_lines(r.err, what);
            EXPECT_EQ(lines_in(r.err), c.err_lines) << what << ": " << r.err;
            const std::string& seen = c.on_out ? r.out : r.err;
            EXPECT_NE(seen.find(c.line), std::string::npos) << what << ": " << seen;
        }
        for (const auto& e : fs::directory_iterator(dir_ / "work"))
            if (e.path().filename() != "f") fs::remove(e.path());
    }
}

TEST_F(Tool, VersionAnswersAsTheProgramDoes) {
    const ToolRun r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
#ifdef ZIDODI_PROGRAM
    // Runs the program itself, so the two answers are compared directly and no version has to be
    // written here.
    const ToolRun program = tool_test::run_program(ZIDODI_PROGRAM, {"--version"}, dir_.string(), env_);
    // A search backwards from position 0 can match only at the start, so this tests a prefix. It
    // has to hold before the next line drops those seven characters.
    ASSERT_EQ(program.out.rfind("zidodi ", 0), 0u) << program.out;
    EXPECT_EQ(r.out, "zidodi-quotes " + program.out.substr(7));
#else
    // With no program to compare with, the version comes from the build. The three pieces join
    // into one literal, so the macro must itself be a string literal.
    EXPECT_EQ(r.out.rfind("zidodi-quotes " ZIDODI_VERSION "\nCopyright", 0), 0u) << r.out;
#endif
}

// Each usage error says in one line what was wrong, naming the word at fault,
// and where to read more: the command's own help once the command is known,
// else the whole help.
TEST_F(Tool, UsageErrors) {
    collection(kExample);
    const struct {
        std::vector<std::string> args;
        std::string why;
        std::string more;
    } bad[] = {
        {{}, "no command given", "--help"},
        {{"shout"}, "unknown command shout", "--help"},
        {{"show"}, "wrong number of operands for show", "help show"},
        {{"show", "32768"}, "N must be a quote number from 0 to 32767", "help show"},
        {{"show", "-1"}, "unknown option -1", "--help"},
        {{"show", "1x"}, "N must be a quote number from 0 to 32767", "help show"},
        {{"show", ""}, "N must be a quote number from 0 to 32767", "help show"},
        {{"show", "1", "2"}, "wrong number of operands for show", "help show"},
        {{"check", "extra"}, "wrong number of operands for check", "help check"},
        {{"random", "extra"}, "wrong number of operands for random", "help random"},
        {{"search"}, "wrong number of operands for search", "help search"},
        {{"search", "--"}, "wrong number of operands for search", "help search"},
        {{"check", "-f"}, "option -f needs a FILE", "--help"},
        {{"check", "--bogus"}, "unknown option --bogus", "--help"},
        {{"show", "1", "--numbers"}, "--numbers is for search only", "help show"},
        {{"where", "extra"}, "wrong number of operands for where", "help where"},
        {{"where", "-f", "x"}, "where finds the collection; -f names one", "help where"},
        {{"import"}, "import needs a fortune file, a folder of them or - for standard input", "help import"},
        {{"import", "--numbers", "f"}, "--numbers is for search only", "help import"},
    };
    for (const auto& [args, why, more] : bad) {
        const ToolRun r = run(args);
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.err, "zidodi-quotes: " + why + "; zidodi-quotes " + more + " says more\n") << line;
        EXPECT_EQ(r.out, "") << line;
    }
}

// --help and help alone give all of it, whatever else is on the line.
TEST_F(Tool, HelpListsEveryCommandAndOption) {
    const std::string all = run({"--help"}).out;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"help"}, {"-h", "shout"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.out, all) << args[0];
    }
    for (const char* word : {"check", "show N", "random", "search [--numbers] WORD", "where", "import FORTUNE-FILE",
                             "export [-o FILE]", "-f FILE", "--numbers", "-o FILE", "--shuffle", "--help", "--"})
        EXPECT_NE(all.find(word), std::string::npos) << word;
    // The places the open looks in, in its order.
    size_t at = 0;
    for (const SearchPlace& place : search_places()) {
        at = all.find(place.name, at);
        EXPECT_NE(at, std::string::npos) << place.name;
    }
}

// help COMMAND and COMMAND --help: that command's usage, what it does and
// the options it takes, and nothing of the others.
TEST_F(Tool, HelpForOneCommand) {
    const std::string all = run({"--help"}).out;
    const std::string places = search_places().front().name;
    const struct {
        const char* command;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"import",
         {"usage: zidodi-quotes import [-o FILE] [--force] [--shuffle [--seed N]]\n", "\n  import FORTUNE-FILE",
          "\n  -o FILE ", "\n  --force ", "\n  --shuffle ", "\n  --seed N ", "\n  --delimiter C ", "\n  --encoding NAME "},
         {"\n  search WORD", "\n  export ", "\n  --numbers ", "\n  -f FILE ", places}},
        {"search",
         {"usage: zidodi-quotes [-f FILE] search [--numbers] WORD...\n", "\n  search WORD", "\n  --numbers ",
          "\n  -f FILE ", places},
         {"\n  import ", "\n  -o FILE ", "\n  --shuffle "}},
        {"where", {"usage: zidodi-quotes where\n", "\n  where ", places}, {"\n  -f FILE ", "\n  -o FILE ", "\n  check "}},
        {"check", {"usage: zidodi-quotes [-f FILE] check\n", "\n  check ", "\n  -f FILE "}, {"\n  show N ", "\n  -o FILE "}},
        {"show", {"usage: zidodi-quotes [-f FILE] show N\n", "\n  show N "}, {"\n  random ", "\n  --numbers "}},
        {"random", {"usage: zidodi-quotes [-f FILE] random\n", "\n  random "}, {"\n  show N ", "\n  --force "}},
        {"export", {"usage: zidodi-quotes [-f FILE] export [-o FILE] [--force]\n", "\n  export ", "\n  -o FILE ",
                    "\n  --force ", "\n  -f FILE "},
         {"\n  import ", "\n  --shuffle ", "\n  --encoding "}},
    };
    for (const auto& c : cases) {
        const ToolRun help = run({"help", c.command});
        const ToolRun asked = run({c.command, "--help"});
        EXPECT_EQ(help.status, 0) << c.command;
        EXPECT_EQ(asked.status, 0) << c.command;
        EXPECT_EQ(help.out, asked.out) << c.command;
        EXPECT_EQ(help.err, "") << c.command;
        EXPECT_LT(help.out.size(), all.size() / 2) << c.command;
        for (const std::string& p : c.present) EXPECT_NE(help.out.find(p), std::string::npos) << c.command << ": " << p;
        for (const std::string& a : c.absent) EXPECT_EQ(help.out.find(a), std::string::npos) << c.command << ": " << a;
        EXPECT_NE(help.out.find("\n  --help "), std::string::npos) << c.command;
    }
    const ToolRun unknown = run({"help", "shout"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "zidodi-quotes: no command shout; zidodi-quotes --help says more\n");
    EXPECT_EQ(unknown.out, "");
}

TEST_F(Tool, AFileNamedWithoutADirectoryIsTheOneHere) {
    write(dir_ / "data-home/zidodi/mine.txt", kExample);
    const ToolRun r = run({"show", "1", "-f", "mine.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: cannot open mine.txt: No such file or directory\n");
}

TEST_F(Tool, FindsTheCollectionWhereTheProgramLooks) {
    const fs::path bin = dir_ / "prefix/bin";
    struct Place {
        fs::path path;
        const char* tag;
    };
    // The order of this array is the order of the search, and the test relies on it. The tag is
    // the text of quote 1 in that file, so the output tells which file was loaded.
    const Place places[] = {
        {dir_ / "work/zidodi.txt", "cwd"},
        {dir_ / "data-home/zidodi/zidodi.txt", "data-home"},
        {bin / "zidodi.txt", "bin"},
        {dir_ / "prefix/share/zidodi/zidodi.txt", "share"},
        {dir_ / "data-dirs/zidodi/zidodi.txt", "data-dirs"},
        {dir_ / "path/zidodi.txt", "path"},
    };
    // All six exist before the first run, so each pass shows that a place wins over all those
    // after it.
    for (const Place& p : places) write(p.path, "*\n"s + p.tag + "\n*");
    for (const Place& p : places) {
        // The first pass must print cwd. With that file removed, the second must print data-home,
        // and so on down to path.
        EXPECT_EQ(run({"show", "1"}).out, "\n"s + p.tag + "\n\n");
        // where names the file the load took, in full.
        const ToolRun where = run({"where"});
        EXPECT_EQ(where.status, 0) << p.tag << ": " << where.err;
        EXPECT_EQ(where.out, p.path.string() + "\n") << p.tag;
        EXPECT_EQ(where.err, "") << p.tag;
        // Uncovers the next place for the following pass, and leaves none at the end of the loop.
        fs::remove(p.path);
    }
    EXPECT_EQ(run({"show", "1"}).status, 1);
    // None: said in one line naming every folder looked in, in order.
    const ToolRun none = run({"where"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    // The tool's own folder and the one from PATH are searched directly, while the data folders
    // are searched in their zidodi subfolder.
    EXPECT_EQ(none.err, "zidodi-quotes: none; no zidodi.txt in " + (dir_ / "work").string() + ", " +
                            (dir_ / "data-home/zidodi").string() + ", " + bin.string() + ", " +
                            (dir_ / "prefix/share/zidodi").string() + ", " + (dir_ / "data-dirs/zidodi").string() +
                            ", " + (dir_ / "path").string() + "\n");
}

// where's path is for the shell as much as for the eye: byte for byte to a
// pipe, so that $(zidodi-quotes where) names the file, but escaped on a
// terminal, which a folder's name must not act on.
TEST_F(Tool, WhereEscapesItsPathOnATerminalOnly) {
    const fs::path odd = dir_ / "odd\x1B]0;title\x07\nfolder";
    write(odd / "zidodi.txt", kExample);
    const std::string escaped = (dir_ / "odd\\x1B]0;title\\x07\\x0Afolder").string();
    ToolRun r = tool_test::run_program(tool_, {"where"}, odd.string(), env_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (odd / "zidodi.txt").string() + "\n");

    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string side = ptsname(terminal);
    r = tool_test::run_program(tool_, {"where"}, odd.string(), env_, side);
    EXPECT_EQ(r.status, 0) << r.err;
    // What the terminal was given; it writes each line break as CR LF.
    // The terminal hands the bytes on in its own time: read until the line
    // has ended (at most 30 seconds, a bound for a failure only).
    std::string shown;
    char buf[4096];
    pollfd ready{terminal, POLLIN, 0};
    while (shown.find('\n') == std::string::npos && poll(&ready, 1, 30000) > 0) {
        const ssize_t n = read(terminal, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, static_cast<size_t>(n));
    }
    close(terminal);
    EXPECT_EQ(shown, escaped + "/zidodi.txt\r\n");
}

// A folder or FIFO of that name is passed over, as the load passes it over,
// and a none found says so.
TEST_F(Tool, WherePassesOverWhatIsNotAFile) {
    fs::create_directory(dir_ / "work/zidodi.txt");
    // The only real file is in the last place searched, so finding it proves that the folder in
    // the first place did not end the search.
    write(dir_ / "path/zidodi.txt", kExample);
    ToolRun r = run({"where"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir_ / "path/zidodi.txt").string() + "\n");
    fs::remove(dir_ / "path/zidodi.txt");
    r = run({"where"});
    EXPECT_EQ(r.status, 1);
    // Compares just the start, up to the first folder. The full list of folders is covered by the
    // test before this one.
    EXPECT_EQ(r.err.rfind("zidodi-quotes: none; no zidodi.txt (a zidodi.txt that is not a readable file was passed "
                          "over: Is a directory) in " + (dir_ / "work").string() + ", ",
                          0),
              0u)
        << r.err;
}

TEST_F(Tool, ADirectoryOrFifoInTheWayNeverHangs) {
    fs::create_directory(dir_ / "work/zidodi.txt");
    fs::create_directories(dir_ / "data-home/zidodi");
    ASSERT_EQ(mkfifo((dir_ / "data-home/zidodi/zidodi.txt").c_str(), 0644), 0);
    ToolRun r = run({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: cannot open zidodi.txt: Is a directory\n");
    r = run({"check", "-f", (dir_ / "data-home/zidodi/zidodi.txt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: cannot open " + (dir_ / "data-home/zidodi/zidodi.txt").string() +
                         ": it is not a regular file (a FIFO, a device or a socket)\n");
}

}  // namespace
