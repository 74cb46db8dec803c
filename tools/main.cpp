// zidodi-quotes: check, show, draw and search a quote collection with the
// program's own store code.
#include "platform/kernel.h"
#include "quote/quote.h"
#include "output.h"
#include "tool.h"
#include "zidodi_version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The help: the whole of it for --help and "help", one command's part for
// "help COMMAND" and "COMMAND --help".
struct CommandHelp {
    // The word typed as the command; command_help compares it whole, and print_help looks for
    // "where" in it.
    const char* name;
    // May run over more than one line: import's second line brings its own blanks, since
    // print_help puts a prefix before the first line only.
    const char* usage;                 // its usage line(s), after "zidodi-quotes "
    const char* text;                  // what it does, as the help's column gives it
    // Each name is matched by its text against kOptions, and one with no entry there, such as
    // search's "--", prints nothing. A misspelt name would therefore drop its option from the
    // command's help without an error.
    std::vector<const char*> options;  // the options it takes, as kOptions names them
};

// The order here is the order of both the usage lines and the descriptions. The table serves the
// help and usage() only: run() tests the command names itself, so a new command has to be added in
// both places.
const CommandHelp kCommands[] = {
    {"check", "[-f FILE] check",
     "  check           load the collection with the program's checks and report\n"
     "                  what a reader would miss: a file over 32767 bytes, quotes\n"
     "                  over 399 bytes, random draws 0 to 102 that show nothing,\n"
     "                  a quote 999 (a search finding it says none found), a\n"
     "                  NUL byte hiding the rest, control bytes, and whether the\n"
     "                  text is shown as UTF-8 or Windows-1252. Exit 0 when sound.\n"
     "                  It warns, still exiting 0, of a byte-order mark and, in\n"
     "                  window: lines, of quotes that run below the window or hold\n"
     "                  a word too wide for a line, laid out as the window does\n"
     "                  (off screen, with this machine's fonts; no display needed)\n",
     {"-f"}},
    {"show", "[-f FILE] show N",
     "  show N          print quote N (0 to 32767) as the window shows it, in UTF-8;\n"
     "                  past the last quote, nothing, and exit status 1\n",
     {"-f"}},
    {"random", "[-f FILE] random", "  random          print a random quote, drawn as the window draws one\n", {"-f"}},
    {"search", "[-f FILE] search [--numbers] WORD...",
     "  search WORD...  run the find-next search once per WORD, in order, each cut\n"
     "                  to 63 bytes (never inside a UTF-8 character); a repeated\n"
     "                  WORD goes on to the next quote. A quote shown as\n"
     "                  Windows-1252 is searched in it, a UTF-8 WORD too.\n"
     "                  \"No quotes were found\" goes to standard error; when\n"
     "                  the last WORD found nothing the exit status is 1, as\n"
     "                  grep's is\n",
     {"-f", "--numbers", "--"}},
    {"where", "where",
     "  where           print the collection the program would load started from\n"
     "                  here (the places below, in order); when there is none,\n"
     "                  say so, naming the folders looked in, and exit 1\n",
     {}},
    {"import",
     "import [-o FILE] [--force] [--shuffle [--seed N]]\n"
     "                [--delimiter C] [--encoding NAME] FORTUNE-FILE|FOLDER|-...",
     "  import FORTUNE-FILE|FOLDER|-...\n"
     "                  make a collection from fortune files (quotes parted by a\n"
     "                  line holding only '%'), written to zidodi.txt here or -o\n"
     "                  FILE: it begins with a line break and puts \"* \" before\n"
     "                  each further quote; a '*' in a quote becomes U+2217, a\n"
     "                  backspace overstrike the letter it prints, a terminal\n"
     "                  escape sequence (colours) goes whole, other control\n"
     "                  characters go; a quote met again is taken once; quotes\n"
     "                  over 399 bytes are left out, and it stops before the\n"
     "                  32767-byte limit. A FOLDER gives its files in name order\n"
     "                  (not hidden ones, not .dat indexes); a file reached twice\n"
     "                  (a .u8 link beside it) is read once; - is standard input;\n"
     "                  gzip files are read as they are. A file that is not\n"
     "                  UTF-8 is read as Windows-1252, one with a UTF-16\n"
     "                  byte-order mark as UTF-16. Warns when fewer than 103\n"
     "                  quotes fit; ends with a summary on standard error\n",
     {"-o", "--force", "--shuffle", "--seed", "--delimiter", "--encoding"}},
    {"export", "[-f FILE] export [-o FILE] [--force]",
     "  export          write the collection as a fortune file, to standard output\n"
     "                  or -o FILE: each quote that has text, in order (quote 0\n"
     "                  as the window shows it, the others without the blank\n"
     "                  after their '*'), in UTF-8 where the window reads\n"
     "                  Windows-1252, for strfile and fortune; a quote holding a\n"
     "                  line of '%' alone is left out and named (exit 1)\n",
     {"-f", "-o", "--force"}},
};

// One option's paragraph, shared by the commands that list its name, so its text says which
// commands it is for where that matters.
struct OptionHelp {
    const char* name;
    const char* text;
};

// In the help's order. -f goes on with the places the open looks in.
const OptionHelp kOptions[] = {
    {"-f",
     "  -f FILE         use FILE (a bare name means the one in the current\n"
     "                  directory) instead of finding zidodi.txt as the program\n"
     "                  does (the tool's own directory standing for the\n"
     "                  program's), in order in:\n"},
    {"--numbers", "  --numbers       search: print each returned quote number (999: none)\n"},
    {"-o",
     "  -o FILE         import, export: write FILE (- for standard output) whole,\n"
     "                  through a temporary file beside it, making its missing\n"
     "                  folders; an existing FILE is refused; a symbolic link is\n"
     "                  followed and its target written; what is not a regular\n"
     "                  file (a folder, FIFO, socket or device) is never replaced.\n"
     "                  A failed or interrupted write leaves nothing behind\n"},
    {"--force", "  --force         import, export: replace an existing FILE\n"},
    {"--shuffle", "  --shuffle       import: a random sample instead of the first quotes;\n"},
    {"--seed", "  --seed N        the same N gives the same sample\n"},
    {"--delimiter", "  --delimiter C   import: quotes are parted by C instead of '%'\n"},
    {"--encoding",
     "  --encoding NAME import: every input is in NAME, as iconv names it\n"
     "                  (ISO-8859-3, KOI8-R, CP1251, UTF-16...; iconv -l)\n"},
};

// Printed after the options of any command, so these two are in no command's own list.
constexpr const char* kCommonOptions =
    "  --help          this text; help COMMAND or COMMAND --help, one command's\n"
    "  --version       the version and the licence\n";

constexpr const char* kExitStatus =
    "Exit status: 0 done; 1 problems found, the collection did not load, the\n"
    "last WORD of a search found nothing, quote N does not exist, or the output\n"
    "could not be written; 2 usage error.\n";

// Gives a pointer into kCommands, or null for an unknown name and for the empty one, which no
// entry has. print_help relies on that identity: it compares addresses, not names.
const CommandHelp* command_help(const std::string& name) {
    for (const CommandHelp& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// The text of -f ends in "in order in:", so the places must follow it at once. They come from
// search_places(), which run_where also names when it finds nothing, so the two lists cannot drift
// apart.
void print_option(const OptionHelp& option) {
    std::fputs(option.text, stdout);
    if (std::string_view(option.name) == "-f")
        for (const SearchPlace& place : search_places()) std::printf("                    %s\n", place.name);
}

// The whole help, or one command's: its usage, what it does, the options
// it takes.
void print_help(const CommandHelp* only) {
    if (!only)
        std::fputs("zidodi-quotes: look after a quote collection (quotes separated by '*'), and\n"
                   "import it from fortune files or export it to one.\n\n",
                   stdout);
    // Only the first usage line printed gets "usage:"; later ones get six blanks, the same width,
    // so the commands line up. With one command asked for, its line is the first whatever its
    // place in the table.
    bool first = true;
    for (const CommandHelp& c : kCommands) {
        // Tells entries apart by address, so only must be null or come from command_help; a copy
        // of an entry would match nothing and print no usage.
        if (only && only != &c) continue;
        std::printf("%s zidodi-quotes %s\n", first ? "usage:" : "      ", c.usage);
        first = false;
    }
    std::fputs("\n", stdout);
    for (const CommandHelp& c : kCommands)
        if (!only || only == &c) std::fputs(c.text, stdout);
    // The places where looks in, which the whole help gives under -f.
    if (only && std::string_view(only->name) == "where") {
        std::fputs("\nThe places, in order:\n", stdout);
        for (const SearchPlace& place : search_places()) std::printf("                    %s\n", place.name);
    }
    std::fputs(only ? "\nOptions (anywhere on the line; -- ends them):\n"
                    : "\nOptions (anywhere on the line; -- ends them, so a WORD may begin with '-'):\n",
               stdout);
    // Walks kOptions and not the command's own list, so options come in the same order in every
    // help, however a command lists them.
    for (const OptionHelp& option : kOptions) {
        // Compares as string_view because the names are separate literals: two equal ones need not
        // share an address, so comparing the pointers could miss a match.
        const bool taken = !only || std::any_of(only->options.begin(), only->options.end(),
                                                [&](const char* o) { return std::string_view(o) == option.name; });
        if (taken) print_option(option);
    }
    std::fputs(kCommonOptions, stdout);
    std::fputs("\n", stdout);
    std::fputs(kExitStatus, stdout);
}

// A usage error in one line, with where to read more: the command's own
// help when the command is known.
int usage(const std::string& why, const std::string& command = "") {
    // An empty or unknown command points the reader to --help, since "help COMMAND" would itself
    // be refused for it. For show the line ends "; zidodi-quotes help show says more".
    const bool known = command_help(command) != nullptr;
    say(why + "; zidodi-quotes " + (known ? "help " + command : std::string("--help")) + " says more");
    // Returned here so that a caller can report and leave in one statement, return usage(...).
    return kExitUsage;
}

// Each box is one line on standard error, "zidodi-quotes: CAPTION: text",
// its line breaks as blanks, so a message reads as every other of the tool.
int show_box_as_line(const MessageBoxRequest& request) {
    std::string text = request.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    say(request.caption.value_or(kDefaultMessageBoxTitle) + ": " + text);
    return IDOK;
}

// A quote as the window shows it, so a terminal shows what the window does
// and never gets bytes that are not UTF-8.
void print_text(const char* text) {
    const std::string shown = utf8_as_shown(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
}

// 0 to 32767, digits only; -1 for anything else.
int parse_quote_number(const std::string& s) {
    // Without this an empty argument would pass the loop untouched and count as quote 0.
    if (s.empty()) return -1;
    long value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value stays below 327680 and cannot overflow however long
        // the argument is. "32768" is refused at its last digit, when 3276 becomes 32768; "007" is
        // taken as 7.
        if (value > MAXQUOTEFILE) return -1;
    }
    return static_cast<int>(value);
}

// Leaves options alone when it returns false.
bool parse_seed(const std::string& s, ToolOptions& options) {
    // Digits only, because stoul would also take blanks, a sign or trailing letters. At most 18 of
    // them, because stoul throws when the number does not fit: 999999999999999999 still fits a
    // 64-bit unsigned long.
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    options.seed = std::stoul(s);
    return true;
}

// Options that belong to other commands; "" when all fit this one.
std::string misplaced_option(const std::string& command, const ToolOptions& o) {
    // The tests run in order and the first that fails gives the message, so a line with several
    // misplaced options names one of them. An unknown command with such an option is also reported
    // here, before run() gets to say that it is unknown.
    const bool writes = command == "import" || command == "export";
    if (o.numbers && command != "search") return "--numbers is for search only";
    if ((o.output || o.force) && !writes) return "-o and --force are for import and export only";
    if ((o.shuffle || o.seed || o.delimiter || o.encoding) && command != "import")
        return "--shuffle, --seed, --delimiter and --encoding are for import only";
    // Reached with a seed for import only, as the test above has already turned away the other
    // commands.
    if (o.seed && !o.shuffle) return "--seed needs --shuffle";
    if (o.file && command == "import") return "import writes -o FILE; -f names a collection to read";
    if (o.file && command == "where") return "where finds the collection; -f names one";
    return "";
}

// Returns an error text, naming what was wrong, or "" when the command line
// is good.
std::string parse(int argc, char** argv, ToolOptions& options) {
    // Set by "--" and never cleared: everything after it is an operand, even another "--" or
    // "--help".
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The size test makes a lone "-" an operand, which import needs for standard input, and an
        // empty argument too, so a[0] is read only when there is something to read.
        if (options_ended || a.size() < 2 || a[0] != '-') {
            options.args.push_back(a);
        } else if (a == "--") {
            options_ended = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--numbers") {
            options.numbers = true;
        } else if (a == "-o" || a == "--output") {
            if (i + 1 >= argc) return "option -o needs a FILE";
            // The next argument is taken as it stands, even one that begins with '-', so "-o -"
            // can name standard output. The ++i keeps the loop from reading it again as an
            // operand.
            options.output = argv[++i];
        } else if (a == "--force") {
            options.force = true;
        } else if (a == "--shuffle") {
            options.shuffle = true;
        } else if (a == "--seed") {
            // The argument is read only when there is one, as || stops at the first true test; a
            // missing number and a malformed one get the same message.
            if (i + 1 >= argc || !parse_seed(argv[++i], options)) return "option --seed needs a number";
        } else if (a == "--delimiter") {
            // Counts bytes, so a character that takes several in UTF-8 is refused, as is an empty
            // argument. A line break cannot serve, since the delimiter has to stand on a line of
            // its own.
            if (i + 1 >= argc || std::strlen(argv[i + 1]) != 1 || argv[i + 1][0] == '\n')
                return "option --delimiter needs one character";
            options.delimiter = argv[++i][0];
        } else if (a == "--encoding") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return "option --encoding needs a NAME";
            options.encoding = argv[++i];
        } else if (a == "-f" || a == "--file") {
            if (i + 1 >= argc) return "option -f needs a FILE";
            options.file = argv[++i];
        } else if (a.rfind("--file=", 0) == 0) {
            options.file = a.substr(7);
        } else if (a.rfind("-f", 0) == 0) {
            // The joined form: "-fmine.txt" gives "mine.txt". It has to come after the test for
            // "-f" alone, which would otherwise give an empty name here. "--force" cannot land
            // here, as its second character is '-'.
            options.file = a.substr(2);
        } else {
            return "unknown option " + a;
        }
    }
    return "";
}

int run_show(const ToolOptions& options) {
    // Read before the collection is loaded, so a bad N is a usage error even when there is no
    // collection. run() calls this with exactly one operand, so args[1] exists.
    const int num = parse_quote_number(options.args[1]);
    if (num < 0) return usage("N must be a quote number from 0 to 32767", "show");
    if (!load_collection(options).ok()) return kExitProblem;
    // The last quote is the one after the last '*'.
    const long last = quote_number_at(pEditBuffer, quote_text_length(pEditBuffer));
    // N equal to last is a quote that exists, so only a greater one is refused.
    if (num > last) {
        say("there is no quote " + std::to_string(num) + "; the collection ends at quote " + std::to_string(last));
        return kExitProblem;
    }
    // The cast loses nothing, as parse_quote_number let through 0 to 32767 only. The pick leaves
    // its text in szText, where print_text finds it.
    PickQuote(static_cast<short>(num));
    print_text(szText);
    return kExitOk;
}

int run_random(const ToolOptions& options) {
    if (!load_collection(options).ok()) return kExitProblem;
    // Needs the load before it, since the draw is made from the collection just loaded; the result
    // is handed over in szText, as in run_show.
    PickQuote(QUOTE_RANDOM);
    print_text(szText);
    return kExitOk;
}

int run_search(const ToolOptions& options) {
    if (!load_collection(options).ok()) return kExitProblem;
    // Overwritten for each WORD, so after the loop it holds the last one's result, which alone
    // decides the exit status: a WORD that fails before one that succeeds still ends in 0.
    short found = QUOTE_NOT_FOUND;
    for (size_t i = 1; i < options.args.size(); ++i) {
        // As the Search dialog's field holds it: at most MAXKEYWORD bytes,
        // never part of a character.
        const std::string& given = options.args[i];
        // One byte more than the longest word and zeroed, so the copy below, which adds no NUL,
        // always ends in one.
        char word[MAXKEYWORD + 1] = {};
        std::memcpy(word, given.data(), utf8_cut(given, MAXKEYWORD));
        found = StringSearch(word, pEditBuffer);
        // Tested before the not-found case, so every WORD gives exactly one line on standard
        // output, found or not, and a script can pair lines with words.
        if (options.numbers) {
            std::printf("%d\n", found);
        } else if (found == QUOTE_NOT_FOUND) {
            // Quotes the word as cut, which is what was searched for, and goes to standard error
            // so that standard output holds quotes alone.
            say("No quotes were found containing \"" + std::string(word) + "\"");
        } else {
            PickQuote(found);
            print_text(szText);
        }
    }
    return found == QUOTE_NOT_FOUND ? kExitProblem : kExitOk;
}

// Set by run() before import or export starts, and read by main once run() has returned, to keep
// it from reporting the same write failure a second time.
bool output_checked = false;

// Decides in a fixed order: a bad command line, --version, help, a missing command, misplaced
// options, then the command with its operand count. Each step returns, so a later one can count on
// what the earlier ones ruled out.
int run(int argc, char** argv) {
    // Has to come before any load, because a load reports its problems through a message box.
    set_message_box_presenter(show_box_as_line);
    ToolOptions options;
    if (const std::string error = parse(argc, argv, options); !error.empty()) return usage(error);
    if (options.version) {
        std::fputs("zidodi-quotes " ZIDODI_VERSION "\n" ZIDODI_LICENSE_NOTICE, stdout);
        return kExitOk;
    }
    const std::string command = options.args.empty() ? "" : options.args[0];
    if (command == "help") {
        // args[0] is "help" itself, so two entries mean one COMMAND.
        if (options.args.size() > 2) return usage("help takes at most one COMMAND");
        if (options.args.size() == 1) {
            print_help(nullptr);
            return kExitOk;
        }
        const CommandHelp* one = command_help(options.args[1]);
        if (!one) return usage("no command " + options.args[1]);
        print_help(one);
        return kExitOk;
    }
    // Comes before the operands are counted, so "show --help" works without an N.
    if (options.help) {
        // "COMMAND --help": that command's; an unknown one's, all of it.
        print_help(command_help(command));
        return kExitOk;
    }
    if (options.args.empty()) return usage("no command given");
    // Cannot wrap round, as an empty args has returned on the line before.
    const size_t operands = options.args.size() - 1;
    if (const std::string misplaced = misplaced_option(command, options); !misplaced.empty())
        return usage(misplaced, command);
    if (command == "check" && operands == 0) return run_check(options);
    if (command == "show" && operands == 1) return run_show(options);
    if (command == "random" && operands == 0) return run_random(options);
    if (command == "search" && operands >= 1) return run_search(options);
    if (command == "where" && operands == 0) return run_where(options);
    if (command == "import" && operands == 0)
        return usage("import needs a fortune file, a folder of them or - for standard input", "import");
    if (command == "import") {
        // import and export write their output whole and report their own
        // write errors.
        output_checked = true;
        return run_import(options);
    }
    if (command == "export" && operands == 0) {
        output_checked = true;
        return run_export(options);
    }
    // A known command arrives here only when its operand count fitted none of the tests above.
    // import is not in the list because both of its cases, none and some, have already returned.
    if (command == "check" || command == "show" || command == "random" || command == "search" ||
        command == "where" || command == "export")
        return usage("wrong number of operands for " + command, command);
    return usage("unknown command " + command);
}

}  // namespace

// Every command's output is checked once it is all written: a full disk or
// a closed pipe is an error, not a silent success.
int main(int argc, char** argv) {
    const int status = run(argc, argv);
    // The flush comes first because output may still sit in the buffer, where a full disk has not
    // shown yet; ferror adds a write that failed earlier. The flag is tested last, so the flush is
    // made for import and export too.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && !output_checked) {
        say("cannot write standard output: " + std::string(std::strerror(errno)));
        // Replaces whatever run() returned, so a command that did its work still ends in 1 when
        // its output was lost.
        return kExitProblem;
    }
    return status;
}
