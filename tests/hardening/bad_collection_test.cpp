// Every kind of bad collection, each met by the program (what the user sees:
// the box, or the window and its quote, and the exit status) and by
// `zidodi-quotes check` (its report and exit status).
#include "hardening.h"

#include "platform/kernel.h"
#include "quote/quote.h"
#include "shell/ZIDODI.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using hardening::sound;

struct Box {
    std::string text;
    std::optional<std::string> caption;
    UINT icon;
};

const std::string kFileError = "FILE ERROR";

Box file_error(int code) { return {"Error " + std::to_string(code) + " opening zidodi.txt...", kFileError, MB_ICONHAND}; }

const Box kTooLarge{"Not enough memory to load zidodi.txt.\nzidodi.txt exceeds 32767 bytes.", "Memory Error",
                    MB_ICONHAND};

// What the tool prints on standard error for a box of the program.
// The tool says a box in one line, its line breaks as blanks.
std::string as_tool_line(const Box& box) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "zidodi-quotes: " + box.caption.value_or(kDefaultMessageBoxTitle) + ": " + text + "\n";
}

using Maker = std::function<void(const fs::path& file)>;

Maker bytes(std::string text) {
    return [text](const fs::path& file) {
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    };
}

struct BadCase {
    const char* name;
    Maker make;  // makes zidodi.txt; empty: there is none
    // The program: the box it shows and then ends, or, with no box, the
    // quote of number draw (drawn from the clock) as the window is asked to
    // draw it and, when given, the lines that reach the screen.
    std::optional<Box> box;
    int draw = 0;
    std::string drawn;
    std::vector<std::string> lines;
    // zidodi-quotes check: exit status and whole lines of its report; with
    // no lines it must print nothing.
    int check_status = 1;
    std::vector<std::string> check_lines;
    // What check says where it cannot open the file: the system's words, not
    // the program's box.
    std::string check_error = {};
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// "1 quote", "2 quotes": check's counts agree with their nouns.
std::string counted(long n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

std::string summary(long quotes, long bytes, int drawable) {
    return "./zidodi.txt: " + counted(quotes, "quote") + ", " + counted(bytes, "byte") + ", " +
           std::to_string(drawable) + " of 103 random draws give text";
}

std::string missing_from(long first, long offset, long stars) {
    return "quote " + std::to_string(first) + ", offset " + std::to_string(offset) + ": quotes " +
           std::to_string(first) + " to 102 do not exist (" + counted(stars, "'*' mark") +
           "; quote 102 needs at least 102); random draws of them show nothing";
}

std::string empty_draw(long k, long offset) {
    return "quote " + std::to_string(k) + ", offset " + std::to_string(offset) + ": empty; a random draw of " +
           std::to_string(k) + " shows nothing";
}

long stars_in(const std::string& s) { return static_cast<long>(std::count(s.begin(), s.end(), '*')); }

// A sound collection filled up with quotes to exactly size bytes, the last
// one unclosed and ending in "omega". Fewer than 999 quotes, so none has the
// search's not-found number.
std::string filled_to(size_t size) {
    const std::string pad = "\nA padding quote, there only to fill the file up to its limit.\n*";
    std::string t = sound();
    while (t.size() + pad.size() + 5 <= size) t += pad;
    t += std::string(size - 5 - t.size(), 'p') + "omega";
    return t;
}

// Quote k's bytes in a sound collection replaced by body.
std::string with_quote(int k, const std::string& body) {
    std::string t = sound();
    const std::string old = "\nQuote " + std::to_string(k) + ".\n";
    return t.replace(t.find(old), old.size(), body);
}

size_t start_of(const std::string& t, int k) {
    size_t pos = 0;
    for (int seen = 0; seen < k; ++seen) pos = t.find('*', pos) + 1;
    return pos;
}

std::string words(int n) {
    std::string w;
    for (int i = 0; i < n; ++i) w += "word ";
    return w;
}

std::vector<BadCase> bad_cases() {
    std::vector<BadCase> cases;
    const Box e2 = file_error(2);
    const std::string missing = "cannot open zidodi.txt: No such file or directory where the program looks "
                                "(zidodi-quotes where names the folders)";
    const std::string not_regular = "cannot open zidodi.txt: it is not a regular file (a FIFO, a device or a socket)";
    cases.push_back({"missing", {}, e2, 0, "", {}, 1, {}, missing});
    cases.push_back({"directory", [](const fs::path& f) { fs::create_directory(f); }, file_error(21), 0, "", {}, 1, {},
                     "cannot open zidodi.txt: Is a directory"});
    cases.push_back({"fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, file_error(6), 0, "",
                     {}, 1, {}, not_regular});
    cases.push_back({"link_to_dev_zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
                     file_error(6), 0, "", {}, 1, {}, not_regular});
    cases.push_back({"link_to_nothing",
                     [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone.txt", f); }, e2, 0, "", {}, 1,
                     {}, missing});
    cases.push_back({"zero_bytes", bytes(""), std::nullopt, 7, "", {}, 1,
                     {empty_draw(0, 0), missing_from(1, 0, 0), summary(0, 0, 0)}});

    const std::string full = filled_to(32767);
    cases.push_back({"exactly_32767_bytes", bytes(full), std::nullopt, 50, "\nQuote 50.\n", {"", "Quote 50."}, 0,
                     {"encoding: shown as UTF-8", summary(stars_in(full) + 1, 32767, 103)}});
    const std::string over = filled_to(32768);
    cases.push_back({"32768_bytes", bytes(over), kTooLarge, 0, "", {}, 1,
                     {"quote " + std::to_string(stars_in(over.substr(0, 32767))) +
                          ", offset 32767: the file is 32768 bytes; the program loads at most 32767",
                      "./zidodi.txt: 32768 bytes, too large to load"}});
    // Past 4 GiB a 32-bit size would wrap round to 1 byte.
    cases.push_back({"4_gib_and_1_byte",
                     [](const fs::path& f) {
                         bytes("")(f);
                         ASSERT_EQ(truncate(f.c_str(), (1L << 32) + 1), 0);
                     },
                     kTooLarge, 0, "", {}, 1,
                     {"quote 0, offset 32767: the file is 4294967297 bytes; the program loads at most 32767",
                      "./zidodi.txt: 4294967297 bytes, too large to load"}});

    std::string nul = sound();
    const size_t nul_at = nul.find("Quote 5.") + 3;
    nul.insert(nul_at, 1, '\0');
    cases.push_back({"nul_in_the_middle", bytes(nul), std::nullopt, 5, "\nQuo", {"", "Quo"}, 1,
                     {"quote 5, offset " + std::to_string(nul_at) + ": NUL byte; the " +
                          std::to_string(nul.size() - nul_at - 1) + " bytes after it are never shown",
                      missing_from(6, static_cast<long>(nul_at), 5)}});

    const std::string no_star = "No separator in these words at all.";
    cases.push_back({"no_star", bytes(no_star), std::nullopt, 0, no_star.substr(1), {no_star.substr(1)}, 1,
                     {missing_from(1, static_cast<long>(no_star.size()), 0), summary(1, 35, 1)}});
    cases.push_back({"only_stars", bytes(std::string(32767, '*')), std::nullopt, 7, "", {}, 1,
                     {empty_draw(0, 0), empty_draw(1, 1), empty_draw(102, 102), summary(0, 32767, 0)}});

    for (const int n : {400, 5000}) {
        const std::string body = words(n / 5);
        const std::string t = with_quote(3, body);
        cases.push_back({n == 400 ? "quote_of_400_bytes" : "quote_of_5000_bytes", bytes(t), std::nullopt, 3,
                         body.substr(0, 399), {}, 1,
                         {"quote 3, offset " + std::to_string(start_of(t, 3)) + ": " + std::to_string(n) +
                          " bytes, cut to 399"}});
    }

    // Quote 999 has the search's not-found number.
    std::string thousand = sound();
    for (int k = 103; k <= 1000; ++k) thousand += std::to_string(k) + "*";
    cases.push_back({"a_quote_999", bytes(thousand), std::nullopt, 8, "\nQuote 8.\n", {"", "Quote 8."}, 1,
                     {"quote 999, offset " + std::to_string(start_of(thousand, 999)) +
                          ": a search that finds this quote says no quotes were found (999 means none found)",
                      summary(1001, static_cast<long>(thousand.size()), 103)}});

    // '*' is one of the values, so bytes 1 to 41 are quote 1 and 43 to 255
    // quote 2; the NUL goes last so it hides nothing.
    std::string every = "*";
    for (int b = 1; b <= 255; ++b) every += static_cast<char>(b);
    every += '\0';
    cases.push_back({"every_byte_value", bytes(every), std::nullopt, 2, every.substr(43, 213), {}, 1,
                     {empty_draw(0, 0), missing_from(3, 256, 2), "quote 1, offset 1: control byte 0x01",
                      "... and 9 more control bytes", "encoding: shown as Windows-1252 (not UTF-8 from quote 2, offset 128)",
                      summary(2, 257, 2)}});

    // A lone lead byte, an overlong '/', a surrogate, a lone continuation
    // byte and a cut-off sequence: shown byte by byte as Windows-1252.
    const std::string bad_utf8 = "\nBad: \xC3( \xC0\xAF \xED\xA0\x80 \x80 \xE2\x82\n";
    const std::string t_utf8 = with_quote(4, bad_utf8);
    cases.push_back({"invalid_utf8", bytes(t_utf8), std::nullopt, 4, bad_utf8,
                     {"", "Bad: \u00C3( \u00C0\u00AF \u00ED\u00A0\u20AC \u20AC \u00E2\u201A"}, 0,
                     {"encoding: shown as Windows-1252 (not UTF-8 from quote 4, offset " +
                      std::to_string(t_utf8.find('\xC3')) + ")"}});

    // Saved by Windows' Notepad as "Unicode" (UTF-16 LE, CR LF) and by an
    // editor as UTF-16 BE: refused with one box, which says how to convert.
    const std::string notepad_text = sound("\r\n");
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (const char ch : notepad_text) le += std::string{ch, '\0'}, be += std::string{'\0', ch};
    const Box utf16_box{"zidodi.txt is saved as UTF-16 (\"Unicode\"), which KIRVA cannot read.\nSave it again as "
                        "UTF-8, or convert it with\niconv -f UTF-16 -t UTF-8 zidodi.txt > new.txt",
                        kFileError, MB_ICONHAND};
    for (const auto& [name, file, form] : {std::tuple{"utf16_le", le, "UTF-16 LE"}, std::tuple{"utf16_be", be, "UTF-16 BE"}})
        cases.push_back({name, bytes(file), utf16_box, 0, "", {}, 1,
                         {"./zidodi.txt: " + std::to_string(file.size()) + " bytes, " + form + ", not loaded"}});
    // "UTF-8 with BOM": the mark is skipped, so quote 0 is UTF-8 like the
    // rest, less the byte after the mark.
    const std::string bom = "\xEF\xBB\xBF\nCaf\xC3\xA9 cr\xC3\xA8me\n" + sound().substr(sound().find('*'));
    cases.push_back({"utf8_byte_order_mark", bytes(bom), std::nullopt, 0, "Caf\xC3\xA9 cr\xC3\xA8me\n",
                     {"Caf\u00E9 cr\u00E8me"}, 0,
                     {"encoding: shown as UTF-8", summary(103, static_cast<long>(bom.size()), 103)}});

    const std::string crlf = sound("\r\n");
    cases.push_back({"crlf", bytes(crlf), std::nullopt, 9, "\r\nQuote 9.\r\n", {"", "Quote 9."}, 0,
                     {"encoding: shown as UTF-8", summary(103, static_cast<long>(crlf.size()), 103)}});
    const std::string cr = sound("\r");
    cases.push_back({"lone_cr", bytes(cr), std::nullopt, 9, "\rQuote 9.\r", {"", "Quote 9."}, 0,
                     {summary(103, static_cast<long>(cr.size()), 103)}});
    // A DOS file: CR LF lines and a Ctrl-Z after the last quote, unclosed,
    // so the Ctrl-Z is drawn as part of it.
    std::string ctrl_z = sound("\r\n");
    ctrl_z.back() = '\x1a';
    cases.push_back({"ctrl_z_at_the_end", bytes(ctrl_z), std::nullopt, 102, "\r\nQuote 102.\r\n\x1a",
                     {"", "Quote 102.", "\x1a"}, 0, {summary(103, static_cast<long>(ctrl_z.size()), 103)}});
    return cases;
}

// Every expected line appears as a whole line of the output.
void expect_lines(const std::string& out, const std::vector<std::string>& lines) {
    const std::string framed = "\n" + out;
    for (const std::string& line : lines)
        EXPECT_NE(framed.find("\n" + line + "\n"), std::string::npos) << "missing line: " << line << "\nin:\n" << out;
}

bool valid_utf8_without_replacement(const std::string& s) {
    const QString q = QString::fromUtf8(s);
    return q.toUtf8() == QByteArray::fromStdString(s) && !q.contains(QChar::ReplacementCharacter);
}

class BadCollection : public Hardening, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadCollection, TheProgramReportsOrShowsWhatLoaded) {
    const BadCase& c = GetParam();
    if (c.make) c.make(here() / "zidodi.txt");
    std::vector<std::function<void()>> steps;
    if (!c.box) {
        steps.push_back([&] {
            ASSERT_FALSE(draws.empty());
            EXPECT_EQ(last_drawn(), c.drawn);
            if (!c.lines.empty()) {
                EXPECT_EQ(last_lines(), c.lines);
            }
            for (const std::string& line : last_lines())
                EXPECT_TRUE(valid_utf8_without_replacement(line)) << "garbled on screen: " << line;
            press(Qt::Key_Escape, Qt::ShiftModifier);
        });
    }
    const std::time_t second = hardening::second_drawing(c.draw);
    ASSERT_GE(second, 0) << "no clock second draws " << c.draw;
    const int status = run_at(second, steps);
    EXPECT_EQ(status, 0);
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box->text);
        EXPECT_EQ(boxes[0].caption, c.box->caption);
        EXPECT_EQ(boxes[0].type, c.box->icon);
        EXPECT_TRUE(boxes[0].owned_by_main);
        EXPECT_TRUE(watcher.shown.empty()) << "the main window never appears";
        EXPECT_TRUE(draws.empty());
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes[0].text;
        EXPECT_EQ(watcher.shown, (std::vector<QString>{"KIRVA"}));
    }
}

TEST_P(BadCollection, CheckReportsIt) {
    const BadCase& c = GetParam();
    if (c.make) c.make(here() / "zidodi.txt");
    const tool_test::ToolRun r = tool({"check"});
    EXPECT_EQ(r.status, c.check_status) << r.out << r.err;
    EXPECT_EQ(r.err, !c.check_error.empty() ? "zidodi-quotes: " + c.check_error + "\n"
                     : c.box                  ? as_tool_line(*c.box)
                                              : "");
    if (c.check_lines.empty()) {
        EXPECT_EQ(r.out, "");
    }
    expect_lines(r.out, c.check_lines);
}

INSTANTIATE_TEST_SUITE_P(Hardening, BadCollection, ::testing::ValuesIn(bad_cases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });


// No read permission. Root reads such a file all the same, so as root the
// test runs itself again under the unprivileged account.
TEST_F(Hardening, AnUnreadableCollectionIsAFileError) {
    if (geteuid() == 0) {
        const hardening::Account nobody = hardening::unprivileged_account();
        if (!nobody.found) GTEST_SKIP() << "running as root, and there is no account 'nobody' to run as";
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root, and setpriv is missing";
        const std::string self = hardening::shared_copy("/proc/self/exe", "hardening_tests");
        const std::string tool = hardening::shared_copy(ZIDODI_QUOTES, "zidodi-quotes");
        std::vector<std::string> env = {"ZIDODI_HARDENING_TOOL=" + tool, "HOME=/nonexistent", "PATH=/usr/bin:/bin"};
        for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "QT_QPA_PLATFORM", "FONTCONFIG_FILE"}) {
            if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
        }
        const tool_test::ToolRun r = tool_test::run_program(
            "/usr/bin/setpriv",
            {"--reuid=" + std::to_string(nobody.uid), "--regid=" + std::to_string(nobody.gid), "--clear-groups", "--",
             self, "--gtest_filter=Hardening.AnUnreadableCollectionIsAFileError"},
            "/", env);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("[  PASSED  ] 1 test."), std::string::npos) << r.out << r.err;
        std::error_code ignored;
        fs::remove_all(fs::path(self).parent_path(), ignored);
        fs::remove_all(fs::path(tool).parent_path(), ignored);
        return;
    }
    bytes(sound())(here() / "zidodi.txt");
    ASSERT_EQ(chmod((here() / "zidodi.txt").c_str(), 0), 0);
    const Box e13 = file_error(13);
    EXPECT_EQ(run({}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, e13.text);
    EXPECT_EQ(boxes[0].caption, e13.caption);
    EXPECT_EQ(boxes[0].type, e13.icon);
    EXPECT_TRUE(watcher.shown.empty());

    const tool_test::ToolRun r = tool({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: cannot open zidodi.txt: Permission denied\n");
    EXPECT_EQ(r.out, "");
}

struct Change {
    const char* name;
    int draw;
    std::string before;                    // the file when its size is asked
    std::function<void(const fs::path&)> change;  // done right before the read
    bool warned;                           // "Error reading zidodi.txt." shown
    std::string drawn;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ChangingFile : public Hardening, public ::testing::WithParamInterface<Change> {};

std::string unclosed_sound() {
    std::string t = sound();
    t.pop_back();
    return t;
}

// The file changes between the size query and the read: a shrink is the
// short read the program warns about and then carries on with; growth is
// never read, the block being sized from the query.
TEST_P(ChangingFile, TheReadTakesAtMostWhatTheSizeQuerySaid) {
    const Change& c = GetParam();
    write_collection(c.before);
    const fs::path file = here() / "zidodi.txt";
    hardening::before_next_read(file, [&] { c.change(file); });
    const std::time_t second = hardening::second_drawing(c.draw);
    const int status = run_at(second, {[&] {
        EXPECT_EQ(last_drawn(), c.drawn);
        press(Qt::Key_Escape, Qt::ShiftModifier);
    }});
    EXPECT_EQ(status, 0);
    if (c.warned) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Error reading zidodi.txt.");
        EXPECT_EQ(boxes[0].caption, std::nullopt);
        EXPECT_EQ(boxes[0].type, MB_ICONEXCLAMATION);
        EXPECT_TRUE(boxes[0].owned_by_main);
        EXPECT_FALSE(boxes[0].owner_visible) << "warned before the window is shown";
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(watcher.shown, (std::vector<QString>{"KIRVA"}));
}

INSTANTIATE_TEST_SUITE_P(
    Hardening, ChangingFile,
    ::testing::Values(
        Change{"shrinks_inside_the_quote_drawn", 20, sound(),
               [](const fs::path& f) { ASSERT_EQ(truncate(f.c_str(), static_cast<off_t>(start_of(sound(), 20) + 4)), 0); },
               true, "\nQuo"},
        Change{"shrinks_to_nothing", 20, sound(),
               [](const fs::path& f) { ASSERT_EQ(truncate(f.c_str(), 0), 0); }, true, ""},
        Change{"grows", 102, unclosed_sound(),
               [](const fs::path& f) {
                   std::ofstream(f, std::ios::binary | std::ios::app) << " and more words*";
               },
               false, "\nQuote 102.\n"}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// The same for the tool, with files of the kernel's whose size query is not
// what a read finds: a sysfs attribute claims a page and holds a few bytes;
// /proc/version claims nothing and holds a line.
TEST_F(Hardening, CheckOfAFileWhoseSizeIsNotWhatItHolds) {
    const struct {
        const char* target;
        bool claims_more;
    } files[] = {{"/sys/devices/system/cpu/online", true}, {"/proc/version", false}};
    int tried = 0;
    for (const auto& f : files) {
        struct stat st {};
        std::ifstream in(f.target, std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (stat(f.target, &st) != 0 || held.empty() ||
            (f.claims_more ? st.st_size <= static_cast<off_t>(held.size()) : st.st_size != 0)) {
            std::printf("%s does not claim a size other than what it holds here; not tried\n", f.target);
            continue;
        }
        ++tried;
        fs::remove(here() / "zidodi.txt");
        fs::create_symlink(f.target, here() / "zidodi.txt");
        const tool_test::ToolRun r = tool({"check"});
        EXPECT_EQ(r.status, 1) << f.target;
        if (f.claims_more) {
            EXPECT_EQ(r.err, "zidodi-quotes: Error: Error reading zidodi.txt.\n");
            expect_lines(r.out, {"quote 0, offset 0: the file did not read whole; what did not arrive is never shown"});
        } else {
            EXPECT_EQ(r.err, "");
            expect_lines(r.out, {summary(0, 0, 0)});
        }
    }
    if (tried == 0) GTEST_SKIP() << "no kernel file here claims a size other than what it holds";
}

}  // namespace
