// shuffle_rand: seeds the random generator from the clock's seconds, and the clock it reads.
#include "lib/clock.h"
#include "lib/random.h"
#include "lib/routines.h"

namespace {
std::time_t real_clock() { return std::time(nullptr); }
ShuffleClock current_clock = real_clock;
}  // namespace

ShuffleClock set_shuffle_clock(ShuffleClock clock) {
    const ShuffleClock previous = current_clock;
    current_clock = clock ? clock : real_clock;
    return previous;
}

void shuffle_rand() { lib::srand(static_cast<unsigned int>(current_clock())); }
