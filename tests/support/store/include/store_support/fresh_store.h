// One reset of the quote store for every test suite.
#pragma once

namespace store_support {

// Puts the store back as it is at process start, by the store's own reset;
// the clock and the generator are left as they are.
void fresh_store();

}  // namespace store_support
