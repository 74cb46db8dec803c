// Shared pieces of zidodi-quotes: the parsed command line and the commands.
#pragma once

#include "quote/quote.h"

#include <optional>
#include <string>
#include <vector>

struct ToolOptions {
    std::optional<std::string> file;  // -f FILE; without it, found as the program finds it
    bool numbers = false;             // search: print the numbers StringSearch returns
    bool help = false;
    bool version = false;
    std::optional<std::string> output;  // import, export: -o FILE ("-" for standard output)
    bool force = false;                 // import, export: replace an existing FILE
    bool shuffle = false;               // import: a random sample instead of the first quotes
    std::optional<unsigned long> seed;  // import --shuffle: the sample's seed
    std::optional<char> delimiter;      // import: what parts fortune quotes; '%' without it
    std::optional<std::string> encoding;  // import: what every input is written in, as iconv names it
    std::vector<std::string> args;    // the command and its operands
};

// "1 quote", "2 quotes": a count with its noun agreeing.
inline std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

inline constexpr int kExitOk = 0;
inline constexpr int kExitProblem = 1;
inline constexpr int kExitUsage = 2;

// Loads the collection through the store, showing the program's own
// messages on failure.
LoadResult load_collection(const ToolOptions& options);
// The name the messages and reports give the collection.
std::string collection_name(const ToolOptions& options);

int run_check(const ToolOptions& options);
int run_import(const ToolOptions& options);
int run_export(const ToolOptions& options);
int run_where(const ToolOptions& options);
