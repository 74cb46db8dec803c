// array_fill: sets a run of a table to consecutive numbers.
#include "lib/routines.h"

void array_fill(short values[], short lo, short hi, short start) {
    for (int i = lo; i <= hi; ++i) {
        values[i] = start;
        ++start;
    }
}
