#include "lib/routines.h"

void array_fill(short values[], short lo, short hi, short start) {
    for (int i = lo; i <= hi; ++i) {
        values[i] = start;
        ++start;
    }
}
