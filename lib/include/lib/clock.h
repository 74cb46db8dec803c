// The clock shuffle_rand reads: the calendar time in whole seconds,
// std::time by default. A caller may put another in its place (tests do, so
// that "same second" and "next second" need no sleeping).
#pragma once

#include <ctime>

// Passing nullptr puts the real clock back. Returns the previous clock.
using ShuffleClock = std::time_t (*)();
ShuffleClock set_shuffle_clock(ShuffleClock clock);
