// zidodi-quotes import and export on small files of our own: each way a
// fortune file can be laid out, each thing the collection format cannot hold,
// each quote export must write as the window shows it, and how they write.
#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using tool_test::ToolRun;

// The collection import writes for these quotes, each given with its line break.
std::string collection_of(const std::vector<std::string>& quotes) {
    std::string text = "\n";
    for (std::size_t k = 0; k < quotes.size(); ++k) text += (k ? "* " : "") + quotes[k];
    return text + "*";
}

// A fortune file of these quotes, each closed by a '%' line.
std::string fortune_of(const std::vector<std::string>& quotes) {
    std::string text;
    for (const std::string& q : quotes) text += q + "%\n";
    return text;
}

// n quotes of the given size with their line break, numbered so each differs.
std::vector<std::string> numbered_quotes(int n, std::size_t bytes) {
    std::vector<std::string> quotes;
    for (int k = 0; k < n; ++k) {
        std::string q = "Quote " + std::to_string(k) + " ";
        q.resize(bytes - 1, 'q');
        quotes.push_back(q + "\n");
    }
    return quotes;
}

class Fortunes : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zidodi-import-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        env_ = tool_test::sanitizer_settings();
        env_.push_back("HOME=" + dir_.string());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ToolRun run(const std::vector<std::string>& args) {
        return tool_test::run_program(ZIDODI_QUOTES, args, dir_.string(), env_);
    }
    std::set<std::string> folder() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }

    fs::path dir_;
    std::vector<std::string> env_;
};

struct ImportCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // written, then given in this order
    std::vector<std::string> options;
    std::vector<std::string> quotes;   // what the collection holds, in order
    std::vector<std::string> summary;  // parts the summary line must hold
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportCases : public Fortunes, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportCases, WritesTheCollectionAndSaysWhatChanged) {
    const ImportCase& c = GetParam();
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (const auto& [name, bytes] : c.files) {
        write(name, bytes);
        args.push_back(name);
    }
    const ToolRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read("zidodi.txt"), collection_of(c.quotes));
    ASSERT_FALSE(r.err.empty());
    const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("zidodi-quotes import: " + std::to_string(c.quotes.size()) + " quotes written to zidodi.txt (" +
                             std::to_string(collection_of(c.quotes).size()) + " bytes); ",
                         0),
              0u)
        << r.err;
    for (const std::string& part : c.summary) EXPECT_NE(last.find(part), std::string::npos) << part << "\n" << r.err;
}

const std::string kPlain = "First.\n%\nSecond,\n  two lines.\n%\n";
const std::vector<std::string> kPlainQuotes = {"First.\n", "Second,\n  two lines.\n"};

INSTANTIATE_TEST_SUITE_P(
    Layouts, ImportCases,
    ::testing::Values(
        ImportCase{"plain", {{"f", kPlain}}, {}, kPlainQuotes,
                   {"left out 0 over 399 bytes and 0 past the 32767-byte limit; 0 '*' written as '\xE2\x88\x97'; 0 "
                    "control characters dropped; 0 overstrikes resolved\n"}},
        ImportCase{"begins_with_a_delimiter_line", {{"f", "%\n" + kPlain}}, {}, kPlainQuotes, {}},
        ImportCase{"lacks_the_last_delimiter_and_line_break", {{"f", "First.\n%\nSecond,\n  two lines."}}, {},
                   kPlainQuotes, {}},
        ImportCase{"crlf_lines", {{"f", "First.\r\n%\r\nSecond.\r\n%\r\n"}}, {}, {"First.\r\n", "Second.\r\n"}, {}},
        ImportCase{"a_delimiter_among_other_bytes_parts_nothing",
                   {{"f", "A\n%%\n50% off\n %\n%\nB\n"}}, {}, {"A\n%%\n50% off\n %\n", "B\n"}, {}},
        ImportCase{"empty_and_blank_chunks_dropped", {{"f", "%\n%\nA\n%\n\n \t\n%\n%\nB\n%\n%\n"}}, {}, {"A\n", "B\n"},
                   {}},
        ImportCase{"other_delimiter", {{"f", "A\n#\nB is 5%\n%\n#\n"}}, {"--delimiter", "#"}, {"A\n", "B is 5%\n%\n"},
                   {}},
        ImportCase{"files_in_the_order_given", {{"b", "B1\n%\nB2\n"}, {"a", "A1\n"}}, {}, {"B1\n", "B2\n", "A1\n"}, {}},
        ImportCase{"dat_index_ignored", {{"f", kPlain}, {"f.dat", "\0\0\0\x02\0\0\0\x02\x80junk"s}}, {},
                   kPlainQuotes, {"; ignored (strfile indexes): f.dat\n"}},
        ImportCase{"utf8_kept", {{"f", "Caf\xC3\xA9 \xE2\x82\xAC\n"}}, {}, {"Caf\xC3\xA9 \xE2\x82\xAC\n"}, {}},
        ImportCase{"windows_1252_converted", {{"old", "Caf\xE9 \x80\n%\nNa\xEFve\n"}}, {},
                   {"Caf\xC3\xA9 \xE2\x82\xAC\n", "Na\xC3\xAFve\n"}, {"; read as Windows-1252 and converted: old\n"}},
        ImportCase{"byte_order_mark_dropped", {{"f", "\xEF\xBB\xBF" + kPlain}}, {}, kPlainQuotes, {}},
        ImportCase{"stars_become_u2217", {{"f", "2*3 = 6\n%\n**\n"}}, {}, {"2\xE2\x88\x97" "3 = 6\n",
                   "\xE2\x88\x97\xE2\x88\x97\n"}, {"; 3 '*' written as '\xE2\x88\x97';"}},
        // Underline either way round, bold, an accent over its letter, a
        // whole word underlined, and a star in an underlined word.
        ImportCase{"overstrike_resolved",
                   {{"f", "_\bU_\bn, B\bBold, Caf'\be, \xC3\xA7\b_a, ,\bca\n%\n____\b\b\b\bvery *__\b\bUN*lucky\n"}},
                   {},
                   {"Un, Bold, Caf\xC3\xA9, \xC3\xA7" "a, \xC3\xA7" "a\n",
                    "very \xE2\x88\x97UN\xE2\x88\x97lucky\n"},
                   {"; 2 '*' written as", "; 0 control characters dropped; 12 overstrikes resolved"}},
        ImportCase{"control_characters_dropped", {{"f", "\bA\x07 B\x0C\x1B[0m\x00 C\x7F\rD\xC2\x85!\n"s}}, {},
                   {"A B[0m CD!\n"}, {"; 8 control characters dropped;"}},
        // 398 bytes with its line break is 399 with the space after '*'.
        ImportCase{"quote_over_399_bytes_left_out",
                   {{"f", fortune_of({std::string(397, 'a') + "\n", std::string(398, 'b') + "\n", "C\n"})}}, {},
                   {std::string(397, 'a') + "\n", "C\n"}, {"; left out 1 over 399 bytes and 0 past"}},
        // 162 quotes of 199 bytes leave room for one of exactly 203: the
        // file is then 32767 bytes, and the import stops there.
        ImportCase{"stops_at_exactly_32767_bytes",
                   {{"f", fortune_of(numbered_quotes(162, 199)) + std::string(202, 'x') + "\n%\nB\n"}}, {},
                   [] {
                       auto q = numbered_quotes(162, 199);
                       q.push_back(std::string(202, 'x') + "\n");
                       return q;
                   }(),
                   {"(32767 bytes); left out 0 over 399 bytes and 1 past the 32767-byte limit"}},
        ImportCase{"stops_at_the_first_quote_past_32767_bytes",
                   {{"f", fortune_of(numbered_quotes(162, 199)) + std::string(203, 'x') + "\n%\nB\n"}}, {},
                   numbered_quotes(162, 199), {"(32562 bytes); left out 0 over 399 bytes and 2 past the 32767-byte limit"}}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

TEST_F(Fortunes, WarnsWhenRandomDrawsWouldShowNothing) {
    write("f", kPlain);
    const ToolRun r = run({"import", "f"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "zidodi-quotes import: warning: only 2 quotes fit; random draws of 2 to 102 show nothing\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

// With 103 quotes in, what import changed must leave nothing for check to
// report: no warning, no note, exit 0.
TEST_F(Fortunes, OneHundredAndThreeQuotesPassCheck) {
    std::vector<std::string> quotes = numbered_quotes(100, 40);
    quotes.push_back("A *star* and B\bBold\n");
    quotes.push_back("Caf\xE9 \x93quoted\x94\x07\n");
    quotes.push_back(std::string(397, 'z') + "\n");
    write("f", fortune_of(quotes));
    const ToolRun imported = run({"import", "f"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(std::count(imported.err.begin(), imported.err.end(), '\n'), 1) << imported.err;
    const ToolRun r = run({"check", "-f", "zidodi.txt"});
    EXPECT_EQ(r.status, 0) << r.out;
    // How the window lays a quote out depends on this machine's fonts, which
    // import does not know; those lines are check's advice, apart.
    std::string findings;
    for (std::size_t at = 0, end; at < r.out.size(); at = end + 1) {
        end = r.out.find('\n', at);
        if (r.out.compare(at, 8, "window: ") != 0) findings += r.out.substr(at, end - at + 1);
    }
    EXPECT_EQ(findings, "encoding: shown as UTF-8\n./zidodi.txt: 103 quotes, " + std::to_string(read("zidodi.txt").size()) +
                            " bytes, 103 of 103 random draws give text\n");
}

// 999 is also the search's "none found": import keeps quote 999 empty, so
// no search finds it, and the quotes after it keep their text.
TEST_F(Fortunes, QuoteNineHundredAndNinetyNineIsLeftEmpty) {
    write("f", fortune_of(numbered_quotes(1100, 12)));
    const ToolRun imported = run({"import", "f"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.err.find("; quote 999 left empty, as a search finding it would say none was found\n"),
              std::string::npos)
        << imported.err;
    const ToolRun check = run({"check", "-f", "zidodi.txt"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out.find("quote "), std::string::npos) << check.out;
    EXPECT_EQ(run({"show", "998", "-f", "zidodi.txt"}).out, " Quote 998 q\n\n");
    EXPECT_EQ(run({"show", "999", "-f", "zidodi.txt"}).out, "\n");
    EXPECT_EQ(run({"show", "1000", "-f", "zidodi.txt"}).out, " Quote 999 q\n\n");
    EXPECT_EQ(run({"search", "--numbers", "-f", "zidodi.txt", "999"}).out, "1000\n");
}

TEST_F(Fortunes, RefusesToReplaceAFileWithoutForce) {
    write("f", kPlain);
    write("zidodi.txt", "mine");
    ToolRun r = run({"import", "f"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes import: zidodi.txt exists; give --force to replace it\n");
    EXPECT_EQ(read("zidodi.txt"), "mine");
    r = run({"import", "--force", "-o", "zidodi.txt", "f"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read("zidodi.txt"), collection_of(kPlainQuotes));
    // The temporary file beside it is gone once the collection is in place.
    EXPECT_EQ(folder(), (std::set<std::string>{"f", "zidodi.txt"}));
}

TEST_F(Fortunes, WritesToStandardOutputWithADash) {
    write("f", kPlain);
    const ToolRun r = run({"import", "-o", "-", "f"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, collection_of(kPlainQuotes));
    EXPECT_NE(r.err.find("quotes written to standard output"), std::string::npos) << r.err;
    EXPECT_EQ(folder(), std::set<std::string>{"f"});
}

TEST_F(Fortunes, WriteAndReadFailuresSayWhichFile) {
    write("f", kPlain);
    write("only.dat", "index");
    fs::create_directory(dir_ / "folder");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"import", "missing"}, "cannot read missing: No such file or directory"},
        {{"import", "folder"}, "cannot read folder: Is a directory"},
        {{"import", "only.dat"}, "no quotes to import"},
        {{"import", "-o", "nowhere/zidodi.txt", "f"}, "cannot create a file in nowhere: No such file or directory"},
        {{"import", "-o", "folder", "f"}, "folder exists; give --force to replace it"},
    };
    for (const auto& [args, why] : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << why;
        EXPECT_EQ(r.err, "zidodi-quotes import: " + why + "\n");
    }
    EXPECT_EQ(folder(), (std::set<std::string>{"f", "only.dat", "folder"}));
}

TEST_F(Fortunes, UsageErrors) {
    write("f", kPlain);
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"import"}, "wrong number of operands for import"},
        {{"import", "--seed", "4", "f"}, "--seed needs --shuffle"},
        {{"import", "--shuffle", "--seed", "four", "f"}, "option --seed needs a number"},
        {{"import", "--delimiter", "%%", "f"}, "option --delimiter needs one character"},
        {{"import", "-o"}, "option -o needs a FILE"},
        {{"import", "-f", "x", "f"}, "import writes -o FILE; -f names a collection to read"},
        {{"check", "--shuffle"}, "--shuffle, --seed and --delimiter are for import only"},
        {{"show", "1", "-o", "x"}, "-o and --force are for import and export only"},
    };
    for (const auto& [args, why] : bad) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << why;
        EXPECT_EQ(r.err.rfind("zidodi-quotes: " + why + "\n", 0), 0u) << r.err;
    }
    EXPECT_EQ(folder(), std::set<std::string>{"f"});
}

TEST_F(Fortunes, HelpNamesTheCommandAndItsOptions) {
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"import FORTUNE-FILE", "export", "-o FILE", "--force", "--shuffle", "--seed N", "--delimiter C"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// The quotes of a collection import wrote, each with its line break.
std::vector<std::string> quotes_in(const std::string& collection) {
    std::vector<std::string> quotes;
    std::size_t start = 1;
    for (std::size_t star; (star = collection.find('*', start)) != std::string::npos; start = star + 2)
        quotes.push_back(collection.substr(start, star - start));
    return quotes;
}

TEST_F(Fortunes, ShuffleSamplesTheWholeFileAndTheSeedRepeatsIt) {
    const std::vector<std::string> all = numbered_quotes(400, 199);
    write("f", fortune_of(all));
    const auto sample = [&](const std::vector<std::string>& seed) {
        std::vector<std::string> args = {"import", "-o", "-", "--shuffle"};
        args.insert(args.end(), seed.begin(), seed.end());
        args.push_back("f");
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    };
    const ToolRun first = sample({"--seed", "7"});
    EXPECT_NE(first.err.find("; a random sample, seed 7"), std::string::npos) << first.err;
    EXPECT_EQ(sample({"--seed", "7"}).out, first.out);
    EXPECT_NE(sample({"--seed", "8"}).out, first.out);
    EXPECT_NE(sample({}).out, sample({}).out);

    const std::vector<std::string> taken = quotes_in(first.out);
    ASSERT_EQ(taken.size(), 163u);  // as many as fit, whichever they are
    const std::set<std::string> known(all.begin(), all.end());
    long beyond_the_first = 0;
    for (const std::string& q : taken) {
        EXPECT_TRUE(known.count(q)) << q;
        beyond_the_first += std::stoi(q.substr(6)) >= 163;
    }
    EXPECT_GT(beyond_the_first, 0);
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size());
}

struct ExportCase {
    const char* name;
    std::string collection;
    std::string fortunes;  // the fortune file export writes
    int quotes;            // how many it holds
    int status;
    std::string summary;   // the summary line after the count and size
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportCases : public Fortunes, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportCases, WritesEachQuoteWithTextAsTheWindowShowsIt) {
    const ExportCase& c = GetParam();
    write("zidodi.txt", c.collection);
    const ToolRun r = run({"export"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.fortunes);
    EXPECT_EQ(r.err, "zidodi-quotes export: " + std::to_string(c.quotes) + " quotes written to standard output (" +
                         std::to_string(c.fortunes.size()) + " bytes); " + c.summary + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Quotes, ExportCases,
    ::testing::Values(
        ExportCase{"as_import_writes", "\nFirst.\n* Second,\n  two lines.\n*", "First.\n%\n Second,\n  two lines.\n%\n", 2, 0,
                   "0 converted from Windows-1252 to UTF-8"},
        // Quote 0 is shown without its first byte; a quote that does not end
        // its last line gets a line break before the '%' line.
        ExportCase{"quote_zero_less_its_first_byte", "XQuote zero*Next\n*", "Quote zero\n%\nNext\n%\n", 2, 0,
                   "0 converted from Windows-1252 to UTF-8"},
        ExportCase{"empty_and_blank_quotes_have_no_text", "*A\n**  \r\n\t*B\n*", "A\n%\nB\n%\n", 2, 0,
                   "0 converted from Windows-1252 to UTF-8"},
        ExportCase{"the_text_after_the_last_star", "*A\n*Tail", "A\n%\nTail\n%\n", 2, 0,
                   "0 converted from Windows-1252 to UTF-8"},
        ExportCase{"crlf_kept", "*\r\nA\r\n*", "\r\nA\r\n%\n", 1, 0, "0 converted from Windows-1252 to UTF-8"},
        // Each quote is read the way the window reads it, one by one.
        ExportCase{"windows_1252_decoded", "*Caf\xE9 \x80\n*Caf\xC3\xA9\n*",
                   "Caf\xC3\xA9 \xE2\x82\xAC\n%\nCaf\xC3\xA9\n%\n", 2, 0, "1 converted from Windows-1252 to UTF-8"},
        // Longer than the window holds: written whole. The window's 399
        // bytes end inside the second character and are still UTF-8.
        ExportCase{"long_quote_whole_and_read_as_the_window_reads_it",
                   "*" + std::string(397, 'z') + "\xC3\xA9\xC3\xA9!\n*",
                   std::string(397, 'z') + "\xC3\xA9\xC3\xA9!\n%\n", 1, 0, "0 converted from Windows-1252 to UTF-8"},
        ExportCase{"a_nul_ends_the_text", "*A\n*\0B\n*"s, "A\n%\n", 1, 0, "0 converted from Windows-1252 to UTF-8"},
        ExportCase{"a_line_of_percent_alone_would_part_the_quote", "*A\n%\nB\n*C\n%%\n*D\n%\r\n*", "C\n%%\n%\n", 1, 1,
                   "0 converted from Windows-1252 to UTF-8; left out, as a line of '%' alone would part them: 1 3"}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

TEST_F(Fortunes, ExportWritesAFileWholeAndKeepsAnExistingOne) {
    write("mine.txt", "*A\n*");
    write("taken", "keep");
    ToolRun r = run({"export", "-f", "mine.txt", "-o", "taken"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes export: taken exists; give --force to replace it\n");
    EXPECT_EQ(read("taken"), "keep");
    r = run({"export", "-f", "mine.txt", "-o", "taken", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read("taken"), "A\n%\n");
    EXPECT_EQ(folder(), (std::set<std::string>{"mine.txt", "taken"}));
}

// Named with -f, so that no zidodi.txt another test leaves where the tool
// looks can stand in for it.
TEST_F(Fortunes, ExportOfAMissingCollectionIsTheProgramsFileError) {
    const ToolRun r = run({"export", "-f", "missing.txt", "-o", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "FILE ERROR: Error 2 opening missing.txt...\n");
    EXPECT_EQ(folder(), std::set<std::string>{});
}

}  // namespace
