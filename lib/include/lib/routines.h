// The three small routines behind the random quote: fill a table with a run
// of numbers, shuffle it, and seed the generator from the clock.
#pragma once

#include <ctime>

// Sets values[lo..hi] (inclusive) to start, start + 1, ...
void array_fill(short values[], short lo, short hi, short start);

// One swap for each position lo..hi in order, each with a partner drawn from
// the whole range: the simple shuffle, not Fisher-Yates.
void array_shuffle(short values[], short lo, short hi);

// Seeds the generator with the clock's current second.
void shuffle_rand();

// The clock shuffle_rand reads; std::time by default. Tests set their own so
// that "same second" and "next second" need no sleeping. Passing nullptr
// puts the real clock back. Returns the previous clock.
using ShuffleClock = std::time_t (*)();
ShuffleClock set_shuffle_clock(ShuffleClock clock);
