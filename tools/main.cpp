// zidodi-quotes: check, show, draw and search a quote collection with the
// program's own store code.
#include "platform/kernel.h"
#include "quote/quote.h"
#include "tool.h"
#include "zidodi_version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: zidodi-quotes [-f FILE] check | show N | random | search [--numbers] WORD...\n"
    "       zidodi-quotes import [-o FILE] [--force] [--shuffle [--seed N]] [--delimiter C] FORTUNE-FILE...\n"
    "       zidodi-quotes [-f FILE] export [-o FILE] [--force]\n";

constexpr const char* kHelp =
    "zidodi-quotes: look after a quote collection (quotes separated by '*').\n"
    "\n"
    "  check           load the collection with the program's checks and report\n"
    "                  what a reader would miss: a file over 32767 bytes, quotes\n"
    "                  over 399 bytes, random draws 0 to 102 that show nothing,\n"
    "                  a quote 999 (a search finding it says none found), a\n"
    "                  NUL byte hiding the rest, control bytes, and whether the\n"
    "                  text is shown as UTF-8 or Windows-1252. Exit 0 when sound.\n"
    "                  It warns, still exiting 0, of a byte-order mark and, in\n"
    "                  window: lines, of quotes that run below the window or hold\n"
    "                  a word too wide for a line, laid out as the window does\n"
    "  show N          print quote N (0 to 32767) exactly as the window holds it;\n"
    "                  past the last quote, nothing, and exit status 1\n"
    "  random          print a random quote, drawn as the window draws one\n"
    "  search WORD...  run the find-next search once per WORD, in order, each cut\n"
    "                  to 63 bytes (never inside a UTF-8 character); a repeated\n"
    "                  WORD goes on to the next quote. \"No quotes were found\"\n"
    "                  goes to standard error; when the last WORD found nothing\n"
    "                  the exit status is 1, as grep's is\n"
    "  import FORTUNE-FILE...\n"
    "                  make a collection from fortune files (quotes parted by a\n"
    "                  line holding only '%'), written to zidodi.txt here or -o\n"
    "                  FILE: it begins with a line break and puts \"* \" before\n"
    "                  each further quote; a '*' in a quote becomes U+2217, a\n"
    "                  backspace overstrike the letter it prints, other control\n"
    "                  characters go; quotes over 399 bytes are left out, and it\n"
    "                  stops before the 32767-byte limit. A file that is not\n"
    "                  UTF-8 is read as Windows-1252; .dat files are ignored.\n"
    "                  Warns when fewer than 103 quotes fit; ends with a\n"
    "                  summary on standard error\n"
    "  export          write the collection as a fortune file, to standard output\n"
    "                  or -o FILE: each quote that has text, in order (quote 0\n"
    "                  as the window shows it), in UTF-8 where the window reads\n"
    "                  Windows-1252, for strfile and fortune; a quote holding a\n"
    "                  line of '%' alone is left out and named (exit 1)\n"
    "\n"
    "Options (anywhere on the line; -- ends them, so a WORD may begin with '-'):\n"
    "  -f FILE         use FILE (a bare name means the one in the current\n"
    "                  directory) instead of finding zidodi.txt as the program\n"
    "                  does (the tool's own directory standing for the\n"
    "                  program's), in order in:\n";

constexpr const char* kHelpEnd =
    "  --numbers       search: print each returned quote number (999: none)\n"
    "  -o FILE         import, export: write FILE (- for standard output) whole,\n"
    "                  through a temporary file beside it; an existing FILE is\n"
    "                  refused\n"
    "  --force         import, export: replace an existing FILE\n"
    "  --shuffle       import: a random sample instead of the first quotes;\n"
    "  --seed N        the same N gives the same sample\n"
    "  --delimiter C   import: quotes are parted by C instead of '%'\n"
    "  --help          this text\n"
    "  --version       the version and the licence\n"
    "\n"
    "Exit status: 0 done; 1 problems found, the collection did not load, the\n"
    "last WORD of a search found nothing, quote N does not exist, or the output\n"
    "could not be written; 2 usage error.\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "zidodi-quotes: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

void print_text(const char* text) {
    std::fwrite(text, 1, std::strlen(text), stdout);
    std::fputc('\n', stdout);
}

// 0 to 32767, digits only; -1 for anything else.
int parse_quote_number(const std::string& s) {
    if (s.empty()) return -1;
    long value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > MAXQUOTEFILE) return -1;
    }
    return static_cast<int>(value);
}

bool parse_seed(const std::string& s, ToolOptions& options) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    options.seed = std::stoul(s);
    return true;
}

// Options that belong to other commands; "" when all fit this one.
std::string misplaced_option(const std::string& command, const ToolOptions& o) {
    const bool writes = command == "import" || command == "export";
    if (o.numbers && command != "search") return "--numbers is for search only";
    if ((o.output || o.force) && !writes) return "-o and --force are for import and export only";
    if ((o.shuffle || o.seed || o.delimiter) && command != "import")
        return "--shuffle, --seed and --delimiter are for import only";
    if (o.seed && !o.shuffle) return "--seed needs --shuffle";
    if (o.file && command == "import") return "import writes -o FILE; -f names a collection to read";
    return "";
}

// Returns an error text, naming what was wrong, or "" when the command line
// is good.
std::string parse(int argc, char** argv, ToolOptions& options) {
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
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
            options.output = argv[++i];
        } else if (a == "--force") {
            options.force = true;
        } else if (a == "--shuffle") {
            options.shuffle = true;
        } else if (a == "--seed") {
            if (i + 1 >= argc || !parse_seed(argv[++i], options)) return "option --seed needs a number";
        } else if (a == "--delimiter") {
            if (i + 1 >= argc || std::strlen(argv[i + 1]) != 1 || argv[i + 1][0] == '\n')
                return "option --delimiter needs one character";
            options.delimiter = argv[++i][0];
        } else if (a == "-f" || a == "--file") {
            if (i + 1 >= argc) return "option -f needs a FILE";
            options.file = argv[++i];
        } else if (a.rfind("--file=", 0) == 0) {
            options.file = a.substr(7);
        } else if (a.rfind("-f", 0) == 0) {
            options.file = a.substr(2);
        } else {
            return "unknown option " + a;
        }
    }
    return "";
}

int run_show(const ToolOptions& options) {
    const int num = parse_quote_number(options.args[1]);
    if (num < 0) return usage("N must be a quote number from 0 to 32767");
    if (!load_collection(options).ok()) return kExitProblem;
    // The last quote is the one after the last '*'.
    const long last = quote_number_at(pEditBuffer, quote_text_length(pEditBuffer));
    if (num > last) {
        std::fprintf(stderr, "zidodi-quotes: there is no quote %d; the collection ends at quote %ld\n", num, last);
        return kExitProblem;
    }
    PickQuote(static_cast<short>(num));
    print_text(szText);
    return kExitOk;
}

int run_random(const ToolOptions& options) {
    if (!load_collection(options).ok()) return kExitProblem;
    PickQuote(QUOTE_RANDOM);
    print_text(szText);
    return kExitOk;
}

int run_search(const ToolOptions& options) {
    if (!load_collection(options).ok()) return kExitProblem;
    short found = QUOTE_NOT_FOUND;
    for (size_t i = 1; i < options.args.size(); ++i) {
        // As the Search dialog's field holds it: at most MAXKEYWORD bytes,
        // never part of a character.
        const std::string& given = options.args[i];
        char word[MAXKEYWORD + 1] = {};
        std::memcpy(word, given.data(), utf8_cut(given, MAXKEYWORD));
        found = StringSearch(word, pEditBuffer);
        if (options.numbers) {
            std::printf("%d\n", found);
        } else if (found == QUOTE_NOT_FOUND) {
            std::fprintf(stderr, "No quotes were found\ncontaining \"%s\"\n", word);
        } else {
            PickQuote(found);
            print_text(szText);
        }
    }
    return found == QUOTE_NOT_FOUND ? kExitProblem : kExitOk;
}

bool output_checked = false;

int run(int argc, char** argv) {
    // No presenter: each box is a line "caption: text" on standard error.
    ToolOptions options;
    if (const std::string error = parse(argc, argv, options); !error.empty()) return usage(error);
    if (options.version) {
        std::fputs("zidodi-quotes " ZIDODI_VERSION "\n" ZIDODI_LICENSE_NOTICE, stdout);
        return kExitOk;
    }
    if (options.help) {
        std::fputs(kHelp, stdout);
        for (const SearchPlace& place : search_places()) std::printf("                    %s\n", place.name);
        std::fputs(kHelpEnd, stdout);
        return kExitOk;
    }
    if (options.args.empty()) return usage("no command given");
    const std::string& command = options.args[0];
    const size_t operands = options.args.size() - 1;
    if (const std::string misplaced = misplaced_option(command, options); !misplaced.empty()) return usage(misplaced);
    if (command == "check" && operands == 0) return run_check(options);
    if (command == "show" && operands == 1) return run_show(options);
    if (command == "random" && operands == 0) return run_random(options);
    if (command == "search" && operands >= 1) return run_search(options);
    if (command == "import" && operands >= 1) {
        // import and export write their output whole and report their own
        // write errors.
        output_checked = true;
        return run_import(options);
    }
    if (command == "export" && operands == 0) {
        output_checked = true;
        return run_export(options);
    }
    if (command == "check" || command == "show" || command == "random" || command == "search" ||
        command == "import" || command == "export")
        return usage("wrong number of operands for " + command);
    return usage("unknown command " + command);
}

}  // namespace

// Every command's output is checked once it is all written: a full disk or
// a closed pipe is an error, not a silent success.
int main(int argc, char** argv) {
    const int status = run(argc, argv);
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && !output_checked) {
        std::fprintf(stderr, "zidodi-quotes: cannot write standard output: %s\n", std::strerror(errno));
        return kExitProblem;
    }
    return status;
}
