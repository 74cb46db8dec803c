// array_shuffle: shuffles a run of a table in place with the random generator.
#include "lib/random.h"
#include "lib/routines.h"

void array_shuffle(short values[], short lo, short hi) {
    const int span = hi - lo + 1;
    for (int i = lo; i <= hi; ++i) {
        const int j = lo + lib::rand() % span;
        const short held = values[i];
        values[i] = values[j];
        values[j] = held;
    }
}
