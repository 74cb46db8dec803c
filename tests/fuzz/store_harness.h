// The store as each fuzz target drives it: a fresh store, the collection
// loaded through the store's own load from one in-memory file, and each
// pick and search held against the model. Any disagreement aborts with a
// line saying what differed, which libFuzzer keeps as a crash.
#pragma once

#include "model.h"

#include <cstdint>
#include <string>

namespace fuzz {

[[noreturn]] void fail(const char* what, long detail = 0);
void check(bool ok, const char* what, long detail = 0);

// Reads n bytes at data[at] as a little-endian number, moving at on; bytes
// past size read as 0.
std::uint32_t take(const std::uint8_t* data, size_t size, size_t& at, int n);

// Loads file into a fresh store with the clock at second. Checks a file
// over the limit or in UTF-16 is refused with the program's box and
// returns false; otherwise checks the text is the file's bytes (less a
// UTF-8 byte-order mark) and returns true.
bool load(const std::string& file, std::uint32_t second);

// Picks num and compares szText with the model.
void pick_and_compare(const Model& model, long num);
// The checker's cut of the whole text: one quote after each '*', each the
// quote the model gives before the 399-byte cut.
void spans_and_compare(const Model& model);
// A random draw, compared with the quote the draw at the loaded second must give.
void draw_and_compare(const Model& model);

// The store's find-next for word next to the model's; returns the model's
// answer, so that "none" and "quote 999" stay apart.
long search_and_compare(ModelSearch& expected, const Model& model, const std::string& word);

// Checks the text after picks and searches is still what the load left.
void check_text_unchanged(const std::string& file);

}  // namespace fuzz
