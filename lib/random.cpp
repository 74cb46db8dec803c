#include "lib/random.h"

#include <cstdint>

namespace lib {

namespace {
// 32 bits wide on every machine, so the sequence never depends on long's size.
std::uint32_t state = 1;
}  // namespace

void srand(unsigned int seed) { state = static_cast<std::uint32_t>(seed); }

int rand() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
}

}  // namespace lib
