// One reset of the quote store for every test suite.
#pragma once

namespace store_support {

// Puts the store back as it is at process start: no text (its block given
// back to the heap), an empty current quote, message buffer and file name,
// a cleared open record and file status, a fresh search, and no owner for
// the load's boxes. The clock and the generator are left as they are.
void fresh_store();

}  // namespace store_support
