// The program's own pseudo-random generator, so that a given seed gives the
// same draws on every machine and with every C library.
//
// It is the linear congruential generator given as the example in the C
// standard: state = state * 1103515245 + 12345 (mod 2^32), and each draw is
// bits 16..30 of the new state, a value from 0 to 32767. After lib::srand(1)
// the first draws are 16838, 5758, 10113, 17515, 31051.
#pragma once

namespace lib {

inline constexpr int kRandMax = 32767;

// Starts the sequence again from seed.
void srand(unsigned int seed);
// The next value of the sequence, 0 to kRandMax.
int rand();

}  // namespace lib
