// zidodi-quotes import and export on small files of our own: each way a
// fortune file can be laid out, each thing the collection format cannot hold,
// each quote export must write as the window shows it, and how they write.
#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <csignal>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <utility>
#include <vector>
#include <zlib.h>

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

// The text gzip-compressed, as gzip writes a file.
std::string gzipped(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return done ? out : std::string();
}

// The text in UTF-16 with its byte-order mark, as Windows' "Unicode" saves it.
std::string utf16(const std::u16string& text, bool big_endian) {
    std::string out;
    for (const char16_t unit : u"\uFEFF" + text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// strfile's index of a file it rotated (strfile -x): version 2, its flags
// word saying so, the delimiter '%'.
std::string rotated_index() {
    std::string h(24, '\0');
    h[3] = 2;
    h[19] = 4;
    h[20] = '%';
    return h;
}

// "1 quote", "2 quotes".
std::string quotes_counted(std::size_t n) { return std::to_string(n) + (n == 1 ? " quote" : " quotes"); }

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
        fs::create_directories((dir_ / name).parent_path());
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
    std::vector<std::pair<std::string, std::string>> files;  // written; a name may hold its folder
    std::vector<std::string> options;
    std::vector<std::string> quotes;   // what the collection holds, in order
    std::vector<std::string> summary;  // parts the summary line must hold
    std::vector<std::string> given = {};  // the inputs named; without them, the files in order
    std::vector<std::pair<std::string, std::string>> links = {};  // symbolic links: name, target
    std::string input = {};  // standard input
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportCases : public Fortunes, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportCases, WritesTheCollectionAndSaysWhatChanged) {
    const ImportCase& c = GetParam();
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::set<std::string> left = {"zidodi.txt"};  // what the folder holds after
    for (const auto& [name, bytes] : c.files) {
        write(name, bytes);
        if (c.given.empty()) args.push_back(name);
        left.insert(name.substr(0, name.find('/')));
    }
    for (const auto& [name, target] : c.links) {
        fs::create_symlink(target, dir_ / name);
        left.insert(name.substr(0, name.find('/')));
    }
    args.insert(args.end(), c.given.begin(), c.given.end());
    const std::string input = dir_.string() + "/.input";
    write(".input", c.input);
    left.insert(".input");
    const ToolRun r = tool_test::run_program(ZIDODI_QUOTES, args, dir_.string(), env_, "", input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read("zidodi.txt"), collection_of(c.quotes));
    // Written in one step: no temporary file stays beside it.
    EXPECT_EQ(folder(), left);
    ASSERT_FALSE(r.err.empty());
    const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("zidodi-quotes: " + quotes_counted(c.quotes.size()) + " written to zidodi.txt (" +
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
                   {"left out 0 quotes over 399 bytes, 0 past the 32767-byte limit and 0 repeats; 0 '*' written as "
                    "'\xE2\x88\x97'; 0 control characters dropped; 0 escape sequences removed; 0 overstrikes "
                    "resolved\n"}},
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
                   kPlainQuotes, {"; 1 strfile index (.dat) passed over\n"}},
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
                   {"; 2 '*' written as", "; 0 control characters dropped; 0 escape sequences removed; 12 overstrikes resolved"}},
        ImportCase{"control_characters_dropped", {{"f", "\bA\x07 B\x0C\x1B[0m\x00 C\x7F\rD\xC2\x85!\n"s}}, {},
                   {"A B CD!\n"}, {"; 7 control characters dropped; 1 escape sequence removed;"}},
        // Colour codes as fortunes-zh has them, and the one-character CSI.
        ImportCase{"colour_codes_removed_whole",
                   {{"tang", "\x1B[32m\xE3\x80\x8A\xE5\x88\xAB\xE6\x88\xBF\xE3\x80\x8B\x1B[m\n%\n"
                             "\x1B[1;31mRed\x1B[0m, \xC2\x9B" "4mC1\xC2\x9Bm \x1B[2 q\n"}},
                   {},
                   {"\xE3\x80\x8A\xE5\x88\xAB\xE6\x88\xBF\xE3\x80\x8B\n", "Red, C1 \n"},
                   {"; 0 control characters dropped; 7 escape sequences removed;"}},
        // Cut short by the line's end or by the next ESC, as fortunes-zh
        // has one: gone up to where its parameters end, as a terminal
        // drops it; the text after it stays.
        ImportCase{"an_unfinished_escape_goes_too",
                   {{"f", "A\x1B[12\n%\n\xE2\x80\x9D\x1B[;\x1B[34;1mm\xE6\x9D\xA5 \x1B[\x01!\n"}}, {},
                   {"A\n", "\xE2\x80\x9Dm\xE6\x9D\xA5 !\n"},
                   {"; 1 control character dropped; 4 escape sequences removed;"}},
        ImportCase{"folder_in_name_order_without_indexes_hidden_files_or_subfolders",
                   {{"d/b", "B1\n"}, {"d/a", "A1\n%\nA2\n"}, {"d/a.dat", "\0\0\0\x02"s}, {"d/.hidden", "H\n"},
                    {"d/sub/c", "C\n"}},
                   {},
                   {"A1\n", "A2\n", "B1\n"},
                   {"and 0 repeats;", "; 1 file named twice, read once; 1 strfile index (.dat) passed over\n"},
                   {"d"},
                   {{"d/a.u8", "a"}, {"d/dangling", "gone"}}},
        ImportCase{"one_file_by_four_names",
                   {{"d/a", "A\n"}},
                   {},
                   {"A\n"},
                   {"and 0 repeats;", "; 3 files named twice, read once\n"},
                   {"d", "d/a", "link", "./d/../d/a"},
                   {{"link", "d/a"}}},
        ImportCase{"repeated_quotes_taken_once", {{"a", "A\n%\nB\n%\nA\n"}, {"b", "B\n%\nC\n"}}, {},
                   {"A\n", "B\n", "C\n"}, {"and 2 repeats;"}},
        // The same text once converted: the first is taken, with its changes.
        ImportCase{"a_repeat_is_the_same_text_after_conversion",
                   {{"f", "\x1B[1mA\x1B[0m\n%\nA\n%\nB\bB\n%\nB\n%\nB\r\n"}}, {}, {"A\n", "B\n", "B\r\n"},
                   {"and 2 repeats;", "; 2 escape sequences removed; 1 overstrike resolved\n"}},
        ImportCase{"gzip_read_by_its_magic_bytes", {{"notes.txt", gzipped(kPlain)}}, {}, kPlainQuotes, {}},
        ImportCase{"gzip_members_joined", {{"f.gz", gzipped("A\n%\n") + gzipped("B\n")}}, {}, {"A\n", "B\n"}, {}},
        ImportCase{"standard_input", {}, {}, kPlainQuotes, {}, {"-"}, {}, kPlain},
        ImportCase{"standard_input_among_files", {{"f", "First.\n"}}, {}, kPlainQuotes, {}, {"f", "-"}, {},
                   "Second,\n  two lines.\n"},
        ImportCase{"iso_8859_3_named", {{"eo", "A\xF8o, \xC6u \xE6iu?\n%\n\xA6" "ema \xFEipo\n"}},
                   {"--encoding", "ISO-8859-3"},
                   {"A\xC4\x9Do, \xC4\x88u \xC4\x89iu?\n", "\xC4\xA4" "ema \xC5\x9Dipo\n"}, {}},
        ImportCase{"koi8_r_named", {{"ru", "\xF0\xD2\xC9\xD7\xC5\xD4\n%\n\xED\xC9\xD2\n"}}, {"--encoding", "KOI8-R"},
                   {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n", "\xD0\x9C\xD0\xB8\xD1\x80\n"}, {}},
        // Windows' "Unicode": UTF-16 with a byte-order mark and CR LF.
        ImportCase{"utf16_le_by_its_byte_order_mark", {{"notepad", utf16(u"Caf\u00E9\r\n%\r\n\U0001F600 B\r\n", false)}},
                   {}, {"Caf\xC3\xA9\r\n", "\xF0\x9F\x98\x80 B\r\n"},
                   {"; read as UTF-16 by its byte-order mark: notepad (UTF-16LE)\n"}},
        ImportCase{"utf16_be_by_its_byte_order_mark", {{"mac", utf16(u"Caf\u00E9\n%\nB\n", true)}}, {},
                   {"Caf\xC3\xA9\n", "B\n"}, {"; read as UTF-16 by its byte-order mark: mac (UTF-16BE)\n"}},
        ImportCase{"utf16_named", {{"f", utf16(u"A\n%\nB\n", false)}}, {"--encoding", "UTF-16"}, {"A\n", "B\n"}, {}},
        // A download cut off inside the last character: the rest is UTF-8.
        ImportCase{"last_utf8_character_cut_short", {{"f", "Caf\xC3\xA9\n%\nNa\xC3\xAFve \xE2\x82"}}, {},
                   {"Caf\xC3\xA9\n", "Na\xC3\xAFve \n"}, {"; a last character cut short dropped: f\n"}},
        ImportCase{"a_cut_byte_after_ascii_alone_is_windows_1252", {{"f", "Cafe \xC3"}}, {}, {"Cafe \xC3\x83\n"},
                   {"; read as Windows-1252 and converted: f\n"}},
        // 398 bytes with its line break is 399 with the space after '*'.
        ImportCase{"quote_over_399_bytes_left_out",
                   {{"f", fortune_of({std::string(397, 'a') + "\n", std::string(398, 'b') + "\n", "C\n"})}}, {},
                   {std::string(397, 'a') + "\n", "C\n"}, {"; left out 1 quote over 399 bytes, 0 past"}},
        // 162 quotes of 199 bytes leave room for one of exactly 203: the
        // file is then 32767 bytes, and the import stops there.
        ImportCase{"stops_at_exactly_32767_bytes",
                   {{"f", fortune_of(numbered_quotes(162, 199)) + std::string(202, 'x') + "\n%\nB\n"}}, {},
                   [] {
                       auto q = numbered_quotes(162, 199);
                       q.push_back(std::string(202, 'x') + "\n");
                       return q;
                   }(),
                   {"(32767 bytes); left out 0 quotes over 399 bytes, 1 past the 32767-byte limit"}},
        ImportCase{"stops_at_the_first_quote_past_32767_bytes",
                   {{"f", fortune_of(numbered_quotes(162, 199)) + std::string(203, 'x') + "\n%\nB\n"}}, {},
                   numbered_quotes(162, 199), {"(32562 bytes); left out 0 quotes over 399 bytes, 2 past the 32767-byte limit"}},
        // A folder whose first file fills the collection says so.
        ImportCase{"a_folder_full_before_its_end_says_how_far_it_got",
                   {{"d/a", fortune_of(numbered_quotes(164, 199))}, {"d/b", "B\n"}, {"d/b.u8", "B\n"}, {"d/c.dat", ""}},
                   {}, numbered_quotes(163, 199),
                   {"2 past the 32767-byte limit and 1 repeat;",
                    "; the collection was full within file 1 of the 3 files of d (--shuffle samples them all)\n"},
                   {"d"}},
        // strfile -x turned each letter 13 places on (fortunes-es's off/
        // files): its index says so, and the text is turned back.
        ImportCase{"a_rotated_file_read_back",
                   {{"f", "Uryyb, Jbeyq!\n%\nPnsé\n"}, {"f.dat", rotated_index()}},
                   {}, {"Hello, World!\n", "Café\n"}, {"; rotated by strfile -x, read back: f\n"}, {"f"}},
        // Windows' "Unicode" saved without its mark: told by its line breaks.
        ImportCase{"utf16_without_a_byte_order_mark",
                   {{"u16", utf16(u"Caf\u00E9\r\n%\r\n\u6765 B\r\n", false).substr(2)}}, {},
                   {"Caf\xC3\xA9\r\n", "\xE6\x9D\xA5 B\r\n"},
                   {"; read as UTF-16, told by its line breaks (it has no byte-order mark): u16 (UTF-16LE)\n"}},
        ImportCase{"utf16_be_without_a_byte_order_mark", {{"u16", utf16(u"A\n%\nB\n", true).substr(2)}}, {},
                   {"A\n", "B\n"}, {": u16 (UTF-16BE)\n"}}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

// What an attacker or a slip of the hand gives import: each ends, in one
// line when it cannot be read, in the memory a small file takes.
TEST_F(Fortunes, HostileInputsEndInBoundedMemory) {
    std::string bomb;  // 64 MiB of one quote, gzip-compressed
    {
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string block;
        while (block.size() < (1u << 20)) block += "Same again.\n%\n";
        block.resize((1u << 20) / 14 * 14);
        std::string out(1 << 20, '\0');
        for (int k = 0; k <= 64; ++k) {
            z.next_in = reinterpret_cast<Bytef*>(block.data());
            z.avail_in = k < 64 ? static_cast<uInt>(block.size()) : 0;
            do {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, k < 64 ? Z_NO_FLUSH : Z_FINISH);
                bomb.append(out.data(), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    write("bomb.gz", bomb);
    write("twice.gz", gzipped(gzipped(kPlain)));
    write("line", std::string(16 << 20, 'w') + "\n");
    write("zeros", std::string(4096, '\0'));
    write("u16_one_line", utf16(u"Quotes without a line break", false).substr(2));
    const long quotes_in_the_bomb = 64L * ((1 << 20) / 14);
    const std::string tool = ZIDODI_QUOTES;
    const std::string not_text =
        "it holds NUL bytes, so it is not text (UTF-16 without a byte-order mark needs --encoding UTF-16LE or "
        "--encoding UTF-16BE)\n";
    const struct {
        const char* name;
        std::vector<std::string> args;  // the tool's, or /bin/sh -c's when shell is set
        bool shell;
        std::string stdin_file;
        int status;
        std::string err;  // what standard error ends with, or holds for a summary
    } cases[] = {
        {"a_character_device", {"import", "/dev/zero"}, false, "", 1,
         "zidodi-quotes: cannot read /dev/zero: it is a character device, not a file of quotes\n"},
        {"standard_input_a_character_device", {"import", "-"}, false, "/dev/zero", 1,
         "zidodi-quotes: cannot read standard input: it is a character device, not a file of quotes\n"},
        {"an_endless_pipe_of_nul_bytes", {"cat /dev/zero | " + tool + " import -o - -"}, true, "", 1,
         "zidodi-quotes: cannot read standard input: " + not_text},
        {"an_endless_pipe_of_quotes",
         {"i=0; while :; do echo \"Quote $i\"; echo %; i=$((i+1)); done | " + tool + " import -o out.txt -"}, true, "",
         0, "; not read on once the collection was full: standard input\n"},
        {"a_fifo_fed_for_ever",
         {"mkfifo fifo && { (i=0; while :; do echo \"Quote $i\"; echo %; i=$((i+1)); done > fifo) & } && " + tool +
          " import -o fifo.txt fifo; s=$?; wait; exit $s"},
         true, "", 0, "; not read on once the collection was full: fifo\n"},
        {"gzip_inside_gzip", {"import", "twice.gz"}, false, "", 1,
         "zidodi-quotes: cannot read twice.gz: it is gzip-compressed twice; give it uncompressed once, as in gzip "
         "-dc twice.gz | zidodi-quotes import -\n"},
        {"a_gzip_bomb", {"import", "-o", "-", "bomb.gz"}, false, "", 0,
         "zidodi-quotes: 1 quote written to standard output (14 bytes); left out 0 quotes over 399 bytes, 0 past the "
         "32767-byte limit and " + std::to_string(quotes_in_the_bomb - 1) + " repeats;"},
        {"a_16_mib_line", {"import", "line"}, false, "", 1,
         "zidodi-quotes: no quotes to import; left out 1 quote over 399 bytes\n"},
        {"nul_bytes", {"import", "zeros"}, false, "", 1, "zidodi-quotes: cannot read zeros: " + not_text},
        {"utf16_without_a_mark_or_a_line_break", {"import", "u16_one_line"}, false, "", 1,
         "zidodi-quotes: cannot read u16_one_line: " + not_text},
    };
    for (const auto& c : cases) {
        const ToolRun r = c.shell ? tool_test::run_program("/bin/sh", {"-c", c.args[0]}, dir_.string(), env_)
                                  : tool_test::run_program(ZIDODI_QUOTES, c.args, dir_.string(), env_, "", c.stdin_file);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (c.status == 0) {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        } else {
            EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), c.err.size())), c.err) << c.name;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        }
#if !defined(__SANITIZE_ADDRESS__)
        // Under the sanitizers memory is theirs to count.
        EXPECT_LT(r.peak_rss_kb, 64 * 1024) << c.name;
#endif
    }
    EXPECT_FALSE(fs::exists(dir_ / "zidodi.txt"));
}

TEST_F(Fortunes, WarnsWhenRandomDrawsWouldShowNothing) {
    write("f", kPlain);
    const ToolRun r = run({"import", "f"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "zidodi-quotes: warning: only 2 quotes fit; random draws of 2 to 102 show nothing\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    write("one", "Alone.\n");
    const ToolRun one = run({"import", "-o", "-", "one"});
    EXPECT_EQ(one.err, "zidodi-quotes: warning: only 1 quote fits; random draws of 1 to 102 show nothing\n"
                       "zidodi-quotes: 1 quote written to standard output (9 bytes); left out 0 quotes over 399 bytes, "
                       "0 past the 32767-byte limit and 0 repeats; 0 '*' written as '\xE2\x88\x97'; 0 control "
                       "characters dropped; 0 escape sequences removed; 0 overstrikes resolved\n");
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
    EXPECT_EQ(r.err, "zidodi-quotes: zidodi.txt exists; give --force to replace it\n");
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
    write("packed.xz", "\xFD" "7zXZ"s + '\0' + "rest");
    write("packed.bz2", "BZh91AY&SY");
    write("packed.zst", "\x28\xB5\x2F\xFD rest");
    write("cut.gz", gzipped(kPlain).substr(0, 20));
    write("latin", "Caf\xE9\n");
    write("long", std::string(400, 'a') + "\n%\n" + std::string(400, 'b') + "\n");
    write("odd16", "\xFF\xFE" "A\0B");
    fs::create_directory(dir_ / "folder");
    const std::set<std::string> before = folder();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"import", "missing"}, "cannot read missing: No such file or directory"},
        {{"import", "folder"}, "no quotes to import"},
        {{"import", "only.dat"}, "no quotes to import"},
        {{"import", "long"}, "no quotes to import; left out 2 quotes over 399 bytes"},
        {{"import", "packed.xz"},
         "cannot read packed.xz: it is xz-compressed; give it uncompressed, as in xz -dc packed.xz | zidodi-quotes "
         "import -"},
        {{"import", "f", "packed.bz2"},
         "cannot read packed.bz2: it is bzip2-compressed; give it uncompressed, as in bzip2 -dc packed.bz2 | "
         "zidodi-quotes import -"},
        {{"import", "packed.zst"},
         "cannot read packed.zst: it is zstd-compressed; give it uncompressed, as in zstd -dc packed.zst | "
         "zidodi-quotes import -"},
        {{"import", "cut.gz"}, "cannot read cut.gz: it is gzip-compressed but damaged or cut short"},
        {{"import", "--encoding", "UTF-8", "latin"}, "cannot read latin as UTF-8: byte 3 is not UTF-8 text"},
        {{"import", "odd16"}, "cannot read odd16 as UTF-16LE: it ends inside a character"},
        {{"import", "-o", "f/zidodi.txt", "f"}, "cannot create a file in f: Not a directory"},
        {{"import", "-o", "folder", "f"},
         "folder is a folder, not a regular file, and is never replaced (-o - writes to standard output)"},
    };
    for (const auto& [args, why] : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << why;
        EXPECT_EQ(r.err, "zidodi-quotes: " + why + "\n");
    }
    EXPECT_EQ(folder(), before);
}

// A FIFO, a socket, a folder or a device at -o, or a link to one, is never
// replaced, with --force or without: as root, -o /dev/null --force would
// otherwise put a file where /dev/null was. The same at the last moment
// before the rename.
TEST_F(Fortunes, NothingButARegularFileIsReplaced) {
    write("f", kPlain);
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (dir_ / "socket").string();
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory(dir_ / "folder");
    fs::create_symlink("fifo", dir_ / "link-to-fifo");
    struct Thing {
        std::string name;
        const char* kind;
    };
    std::vector<Thing> things = {{"fifo", "a FIFO"}, {"socket", "a socket"}, {"folder", "a folder"},
                                 {"link-to-fifo", "a FIFO"}};
    // A device node of its own (what /dev/null is) where one may be made:
    // as root, and outside /dev.
    if (mknod((dir_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) things.push_back({"null", "a character device"});
    const std::set<std::string> before = folder();
    for (const Thing& t : things) {
        struct stat was {};
        ASSERT_EQ(stat((dir_ / t.name).c_str(), &was), 0);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"import", "-o", t.name, "f"}, {"import", "--force", "-o", t.name, "f"},
              {"export", "-f", "f", "-o", t.name, "--force"}}) {
            const ToolRun r = run(args);
            EXPECT_EQ(r.status, 1) << t.name << " " << args[1];
            EXPECT_EQ(r.err, "zidodi-quotes: " + t.name + " is " + t.kind +
                                 ", not a regular file, and is never replaced (-o - writes to standard output)\n")
                << args[1];
            struct stat now {};
            ASSERT_EQ(stat((dir_ / t.name).c_str(), &now), 0) << t.name;
            EXPECT_EQ(now.st_mode & S_IFMT, was.st_mode & S_IFMT) << t.name << " " << args[1];
            EXPECT_EQ(now.st_ino, was.st_ino) << t.name;
        }
    }
    close(sock);
    EXPECT_EQ(folder(), before) << "no temporary file stays";
    EXPECT_TRUE(fs::is_symlink(dir_ / "link-to-fifo"));
}

// A write that fails part way (a disk that fills, a file size limit) names
// the file asked for, not the temporary one, and leaves nothing: no
// temporary file and none of the folders it made.
TEST_F(Fortunes, AFailedWriteNamesTheTargetAndLeavesNothing) {
    write("f", fortune_of(numbered_quotes(60, 100)));
    write("old/zidodi.txt", "old");
    const std::set<std::string> before = folder();
    // A file size limit of 1000 bytes, its signal ignored so the write
    // fails with EFBIG, as a shell's ulimit -f with trap '' XFSZ gives it.
    const auto limited = [] {
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
    };
    const struct {
        std::string output;
        std::vector<std::string> extra;
    } cases[] = {{"new/deeper/zidodi.txt", {}}, {"old/zidodi.txt", {"--force"}}, {"zidodi.txt", {}}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"import", "-o", c.output, "f"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun r = tool_test::run_program(ZIDODI_QUOTES, args, dir_.string(), env_, "", "", limited);
        EXPECT_EQ(r.status, 1) << c.output;
        EXPECT_EQ(r.err, "zidodi-quotes: cannot write " + c.output + ": File too large\n");
        EXPECT_EQ(folder(), before) << c.output;
        EXPECT_EQ(read("old/zidodi.txt"), "old");
        EXPECT_EQ(fs::directory_iterator(dir_ / "old")->path().filename(), "zidodi.txt") << "and nothing beside it";
    }
    // A disk that is full: a tmpfs of one page, in a mount namespace of the
    // run's own, where the system allows one. What is left in it is listed.
    fs::create_directory(dir_ / "full");
    std::vector<std::string> env = env_;
    env.push_back("TOOL=" ZIDODI_QUOTES);
    const ToolRun r = tool_test::run_program(
        "/usr/bin/unshare",
        {"--mount", "--propagation", "unchanged", "/bin/sh", "-c",
         "mount -t tmpfs -o size=4k zidodi-full full || exit 77; \"$TOOL\" import -o full/new/zidodi.txt f; "
         "status=$?; ls -A full; exit $status"},
        dir_.string(), env);
    if (r.status == 77 || r.status == 127 || r.status == -1 || r.err.rfind("unshare:", 0) == 0)
        GTEST_SKIP() << "no tmpfs may be mounted here: " << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: cannot write full/new/zidodi.txt: No space left on device\n");
    EXPECT_EQ(r.out, "") << "the tmpfs holds nothing after";
}

// The tool, started under ptrace and held at a system call of its own: at
// the entry of the first call that is_it picks, or, with at_exit, once that
// call has returned. Returns its process id there,
// stopped, -1 when it ended first, or -2 when this system lets no process
// be traced. Other signals reach it as sent.
pid_t held_at(const std::vector<std::string>& args, const fs::path& cwd, const std::vector<std::string>& env,
              const std::function<bool(const __ptrace_syscall_info&)>& is_it, bool at_exit) {
    const pid_t pid = tool_test::start_program(ZIDODI_QUOTES, args, cwd, env,
                                               [] { return ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0; });
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125) return -2;
    if (!WIFSTOPPED(status)) return -1;  // else held at the exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool entered = false;
    int pass_on = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, pass_on) != 0 || waitpid(pid, &status, 0) != pid) return -1;
        if (!WIFSTOPPED(status)) return -1;
        pass_on = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A plain SIGTRAP is that of an exec (the sanitizer's runtime
            // may start the program again), not one to hand on.
            pass_on = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) return -1;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && is_it(info)) {
            if (!at_exit) return pid;
            entered = true;
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && entered) {
            return pid;
        }
    }
}

// Ctrl-C, a kill or a hang-up while the collection is being written: the
// temporary file beside it, and the folders it made, go, the old collection
// stays whole (or the new one is whole, when the signal came as it took its
// place), and the tool dies of that signal, as a shell sees it (128 + N).
// Each run is held at one moment of the write, sent the signal there and
// let go: a folder just made, the temporary file just made, the rename.
TEST_F(Fortunes, ASignalDuringTheWriteLeavesNothingBehind) {
    write("f", fortune_of(numbered_quotes(200, 150)));
    const ToolRun whole = run({"import", "-o", "-", "f"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string old = "the old collection";
    const auto call = [](std::set<long> numbers) {
        return [numbers](const __ptrace_syscall_info& i) { return numbers.count(static_cast<long>(i.entry.nr)) > 0; };
    };
    // The only file the import makes: the temporary one.
    const auto creates = [](const __ptrace_syscall_info& i) {
#ifdef SYS_open
        if (i.entry.nr == SYS_open) return (i.entry.args[1] & O_CREAT) != 0;
#endif
        return i.entry.nr == SYS_openat && (i.entry.args[2] & O_CREAT) != 0;
    };
    // The calls each step may be made by, where this machine has them.
    std::set<long> mkdirs = {SYS_mkdirat}, renames = {SYS_renameat, SYS_renameat2};
#ifdef SYS_mkdir
    mkdirs.insert(SYS_mkdir);
#endif
#ifdef SYS_rename
    renames.insert(SYS_rename);
#endif
    const struct {
        const char* moment;
        std::string output;  // where the collection goes
        std::function<bool(const __ptrace_syscall_info&)> is_it;  // the system call the run is held at
        bool at_exit;            // once it has returned, else as it begins
        std::string collection;  // what zidodi.txt holds after
    } moments[] = {
        {"a_folder_made", "new/deeper/zidodi.txt", call(mkdirs), true, old},
        {"the_temporary_file_made", "zidodi.txt", creates, true, old},
        // fchmod is the first thing done to the temporary file once made.
        {"the_temporary_file_written", "zidodi.txt", call({SYS_fchmod}), false, old},
        {"taking_its_place", "zidodi.txt", call(renames), false, whole.out},
    };
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        for (const auto& m : moments) {
            const std::string what = std::string(m.moment) + " " + strsignal(sig);
            // Each from nothing but the input and the old collection, so
            // that what one run left is not laid to the next.
            for (const auto& e : fs::directory_iterator(dir_))
                if (e.path().filename() != "f") fs::remove_all(e.path());
            write("zidodi.txt", old);
            const pid_t pid = held_at({"import", "--force", "-o", m.output, "f"}, dir_, env_, m.is_it, m.at_exit);
            if (pid == -2) GTEST_SKIP() << "no process may be traced here (ptrace)";
            ASSERT_GT(pid, 0) << what << ": the run ended before that moment";
            ASSERT_EQ(kill(pid, sig), 0);
            ASSERT_EQ(ptrace(PTRACE_DETACH, pid, nullptr, 0), 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what << ": " << status;
            EXPECT_EQ(folder(), (std::set<std::string>{"f", "zidodi.txt"})) << what;
            EXPECT_EQ(read("zidodi.txt"), m.collection) << what;
        }
    }
}

// As install -D makes them: each missing folder, under the umask, and said.
TEST_F(Fortunes, MakesTheMissingFoldersOfTheOutput) {
    write("f", kPlain);
    const struct {
        mode_t umask;
        fs::perms folder, file;
    } cases[] = {
        {022, fs::perms(0755), fs::perms(0644)},
        {077, fs::perms(0700), fs::perms(0600)},
    };
    for (const auto& c : cases) {
        const mode_t before = umask(c.umask);
        const ToolRun r = run({"import", "-o", "new/deeper/zidodi.txt", "f"});
        umask(before);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("; made the folders new, new/deeper\n"), std::string::npos) << r.err;
        EXPECT_EQ(read("new/deeper/zidodi.txt"), collection_of(kPlainQuotes));
        EXPECT_EQ(fs::status(dir_ / "new").permissions(), c.folder);
        EXPECT_EQ(fs::status(dir_ / "new/deeper").permissions(), c.folder);
        EXPECT_EQ(fs::status(dir_ / "new/deeper/zidodi.txt").permissions(), c.file);
        fs::remove_all(dir_ / "new");
    }
    // One folder missing of two; export makes them too.
    fs::create_directory(dir_ / "there");
    ToolRun r = run({"import", "-o", "there/new/zidodi.txt", "f"});
    EXPECT_NE(r.err.find("; made the folder there/new\n"), std::string::npos) << r.err;
    r = run({"export", "-f", "there/new/zidodi.txt", "-o", "out/quotes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("; made the folder out\n"), std::string::npos) << r.err;
    EXPECT_EQ(read("out/quotes"), kPlain);
}

// A symbolic link at the output is followed, as the shell's '>' follows it:
// the file it leads to is written, and the link stays.
TEST_F(Fortunes, ALinkAtTheOutputWritesWhereItLeads) {
    write("f", kPlain);
    const std::string collection = collection_of(kPlainQuotes);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // name, target
        std::vector<std::string> extra;  // options besides -o link f
        std::string existing;            // the target's bytes before, if any
        std::string target;              // where the collection lands
        std::string err;                 // the error, or "" when written
    } cases[] = {
        {"dangling", {{"link", "gone.txt"}}, {}, "", "gone.txt", ""},
        {"dangling_into_a_missing_folder", {{"link", "sub/gone.txt"}}, {}, "", "sub/gone.txt", ""},
        {"dangling_chain", {{"link", "second"}, {"second", "gone.txt"}}, {}, "", "gone.txt", ""},
        {"to_an_existing_file", {{"link", "mine.txt"}}, {}, "mine", "mine.txt",
         "link exists; give --force to replace it"},
        {"to_an_existing_file_forced", {{"link", "mine.txt"}}, {"--force"}, "mine", "mine.txt", ""},
        {"a_loop", {{"link", "back"}, {"back", "link"}}, {}, "", "", "cannot write link: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        for (const auto& [name, target] : c.links) fs::create_symlink(target, dir_ / name);
        if (!c.existing.empty()) write(c.target, c.existing);
        std::vector<std::string> args = {"import", "-o", "link", "f"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun r = run(args);
        if (c.err.empty()) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            EXPECT_EQ(read(c.target), collection) << c.name;
            EXPECT_TRUE(fs::is_symlink(dir_ / "link")) << c.name;
            EXPECT_EQ(fs::read_symlink(dir_ / "link"), c.links[0].second) << c.name;
        } else {
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.err, "zidodi-quotes: " + c.err + "\n") << c.name;
            if (!c.existing.empty()) {
                EXPECT_EQ(read(c.target), c.existing) << c.name;
            }
        }
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != "f") fs::remove_all(e.path());
    }
}

// README's own first step, on an account that has nothing yet: the exact
// command line it shows, then the program finds what it wrote.
TEST_F(Fortunes, TheReadmeImportWorksOnAFreshAccount) {
    std::ifstream readme(ZIDODI_SOURCE_DIR "/README.md");
    std::string line, command;
    while (std::getline(readme, line))
        if (line.rfind("    zidodi-quotes import -o ~/", 0) == 0) command = line.substr(4);
    ASSERT_FALSE(command.empty()) << "README shows no import into the home folder";
    ASSERT_TRUE(fs::is_regular_file("/usr/share/games/fortunes/fortunes")) << "scripts/deps.sh installs fortunes";
    const fs::path home = dir_ / "home";
    fs::create_directory(home);
    const std::string tools = fs::path(ZIDODI_QUOTES).parent_path().string();
    std::vector<std::string> env = tool_test::sanitizer_settings();
    env.push_back("HOME=" + home.string());
    env.push_back("PATH=" + tools + ":/usr/bin:/bin");
    ToolRun r = tool_test::run_program("/bin/sh", {"-c", command}, home.string(), env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("; made the folders " + home.string() + "/.local, " + home.string() + "/.local/share, " +
                         home.string() + "/.local/share/zidodi\n"),
              std::string::npos)
        << r.err;
    r = tool_test::run_program("/bin/sh", {"-c", "zidodi-quotes where"}, home.string(), env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, home.string() + "/.local/share/zidodi/zidodi.txt\n");
    r = tool_test::run_program("/bin/sh", {"-c", "zidodi-quotes check"}, home.string(), env);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(Fortunes, HelpNamesTheCommandAndItsOptions) {
    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"import FORTUNE-FILE|FOLDER|-", "export", "-o FILE", "--force", "--shuffle", "--seed N",
                             "--delimiter C", "--encoding NAME"})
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

    // What a seed gives is a promise to whoever wrote it down: the same
    // sample from every build on every machine, so it is pinned here and a
    // change to the draw is seen. (Each quote draws a 64-bit number from the
    // seed as it is read; the lowest draws that fit are taken, in the order
    // of their draws.)
    std::vector<int> numbers;
    for (const std::string& q : taken) numbers.push_back(std::stoi(q.substr(6)));
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.begin() + 12),
              (std::vector<int>{76, 253, 101, 105, 356, 199, 31, 392, 393, 145, 111, 55}));
    EXPECT_EQ(numbers.back(), 231);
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
    EXPECT_EQ(r.err, "zidodi-quotes: " + quotes_counted(static_cast<std::size_t>(c.quotes)) + " written to standard output (" +
                         std::to_string(c.fortunes.size()) + " bytes); " + c.summary + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Quotes, ExportCases,
    ::testing::Values(
        // The blank after each '*' is the collection's, not the quote's.
        ExportCase{"as_import_writes", "\nFirst.\n* Second,\n  two lines.\n*", "First.\n%\nSecond,\n  two lines.\n%\n", 2, 0,
                   "0 converted from Windows-1252 to UTF-8"},
        ExportCase{"only_one_blank_after_the_star_goes", "\nA\n*  Indented\n*\tTab\n* \n Next line\n*",
                   "A\n%\n Indented\n%\n\tTab\n%\n\n Next line\n%\n", 4, 0, "0 converted from Windows-1252 to UTF-8"},
        // Quote 0 has lost its first byte already; a blank after it stays.
        ExportCase{"quote_zero_keeps_its_blank", "\n Zero\n* One\n*", " Zero\n%\nOne\n%\n", 2, 0,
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

// A fortune file import takes unchanged comes back from export as it was.
TEST_F(Fortunes, ExportGivesBackWhatImportTook) {
    const std::string fortunes = "One.\n%\n  Two, indented.\n%\nThree\r\n%\n\tFour\n%\n";
    write("f", fortunes);
    ASSERT_EQ(run({"import", "f"}).status, 0);
    const ToolRun r = run({"export", "-f", "zidodi.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, fortunes);
}

TEST_F(Fortunes, ExportWritesAFileWholeAndKeepsAnExistingOne) {
    write("mine.txt", "*A\n*");
    write("taken", "keep");
    ToolRun r = run({"export", "-f", "mine.txt", "-o", "taken"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: taken exists; give --force to replace it\n");
    EXPECT_EQ(read("taken"), "keep");
    r = run({"export", "-f", "mine.txt", "-o", "taken", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read("taken"), "A\n%\n");
    EXPECT_EQ(folder(), (std::set<std::string>{"mine.txt", "taken"}));
}

// Named with -f, so that no zidodi.txt another test leaves where the tool
// looks can stand in for it.
TEST_F(Fortunes, ExportOfAMissingCollectionSaysSo) {
    const ToolRun r = run({"export", "-f", "missing.txt", "-o", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zidodi-quotes: cannot open missing.txt: No such file or directory\n");
    EXPECT_EQ(folder(), std::set<std::string>{});
}

}  // namespace
