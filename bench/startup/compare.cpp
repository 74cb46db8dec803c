// Runs several programs N times each, interleaved (each round in another
// order, so that none always follows the same one), and reports for each
// the time from exec to its first frame and its peak memory, as medians
// and as ratios to the last program named, the baseline.
// Usage: startup_compare RUNS NAME PROGRAM [ARG...] [-- NAME PROGRAM [ARG...]]...
// Each program must report as the start-up harness does (measure.h).
#include "measure.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace startup;

namespace {

struct Contender {
    std::string name;
    std::vector<std::string> argv;
    Series series;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) die("usage: startup_compare RUNS NAME PROGRAM [ARG...] [-- NAME PROGRAM [ARG...]]...");
    const int runs = std::atoi(argv[1]);
    if (runs < 1) die("RUNS must be at least 1");
    std::vector<Contender> all(1);
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") all.emplace_back();
        else if (all.back().name.empty()) all.back().name = a;
        else all.back().argv.push_back(a);
    }
    for (const Contender& c : all)
        if (c.name.empty() || c.argv.empty()) die("each program needs a name and a command");

    // One untimed run of each first: it fills the caches.
    for (const Contender& c : all) run_once(c.argv);
    const std::size_t k = all.size();
    for (int i = 0; i < runs; ++i)
        for (std::size_t j = 0; j < k; ++j) {
            Contender& c = all[(static_cast<std::size_t>(i) + j) % k];
            c.series.add(run_once(c.argv));
        }

    std::printf("%d runs each, interleaved\n", runs);
    for (const Contender& c : all) print(c.name.c_str(), c.series);
    const Contender& base = all.back();
    for (std::size_t j = 0; j + 1 < k; ++j)
        std::printf("ratio %s / %s: time %.2f, peak RSS %.2f\n", all[j].name.c_str(), base.name.c_str(),
                    median(all[j].series.ms) / median(base.series.ms),
                    median(all[j].series.rss) / median(base.series.rss));
    return 0;
}
