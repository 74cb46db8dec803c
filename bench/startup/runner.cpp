// Runs the start-up harness and the floor N times each, alternately, and
// reports for each the time from exec to the end of its first paint and its
// peak memory (maximum resident set, from wait4), as medians and as ratios
// of the program to the floor.
// Usage: startup_runner RUNS HARNESS FLOOR TEXT_FILE   (in a folder with zidodi.txt)
#include "measure.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace startup;

int main(int argc, char** argv) {
    if (argc != 5) die("usage: startup_runner RUNS HARNESS FLOOR TEXT_FILE");
    const int runs = std::atoi(argv[1]);
    if (runs < 1) die("RUNS must be at least 1");
    const std::vector<std::string> harness{argv[2]};

    // One run of each first, untimed: it fills the caches and gives the
    // program's window size, which the floor then takes.
    const Run first = run_once(harness);
    const std::vector<std::string> floor{argv[3], std::to_string(first.width), std::to_string(first.height), argv[4]};
    run_once(floor);

    Series program, base;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so neither always follows the other.
        if (i % 2 == 0) {
            program.add(run_once(harness));
            base.add(run_once(floor));
        } else {
            base.add(run_once(floor));
            program.add(run_once(harness));
        }
    }
    std::printf("%d runs each, window %d x %d\n", runs, first.width, first.height);
    print("zidodi", program);
    print("floor", base);
    std::printf("ratio zidodi / floor: time %.2f, peak RSS %.2f\n", median(program.ms) / median(base.ms),
                median(program.rss) / median(base.rss));
    return 0;
}
