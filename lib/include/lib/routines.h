// The three small routines behind the random quote: fill a table with a run
// of numbers, shuffle it, and seed the generator from the clock.
#pragma once

// Sets values[lo..hi] (inclusive) to start, start + 1, ...
void array_fill(short values[], short lo, short hi, short start);

// One swap for each position lo..hi in order, each with a partner drawn from
// the whole range: the simple shuffle, not Fisher-Yates.
void array_shuffle(short values[], short lo, short hi);

// Seeds the generator with the clock's current second.
void shuffle_rand();
