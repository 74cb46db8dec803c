// Fuzzes picking quotes by number and at random.
//
// Input: four bytes of clock second (little-endian) for the random draw,
// then the collection file. Picked: the first few numbers, the last few
// around the number of '*', the extremes of a quote number, and one draw.
#include "store_harness.h"

#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    size_t at = 0;
    const std::uint32_t second = take(data, size, at, 4);
    const std::string file(reinterpret_cast<const char*>(data) + (at < size ? at : size), at < size ? size - at : 0);
    if (!load(file, second)) return 0;

    const Model model(file);
    const long stars = static_cast<long>(model.stars.size());
    for (long num = 0; num <= 4; ++num) pick_and_compare(model, num);
    for (long num = stars - 2; num <= stars + 2; ++num)
        if (num > 4) pick_and_compare(model, num);
    for (long num : {-32768L, -2L, 102L, 103L, 998L, 999L, 32767L}) pick_and_compare(model, num);
    spans_and_compare(model);
    draw_and_compare(model);
    check_text_unchanged(file);
    return 0;
}
