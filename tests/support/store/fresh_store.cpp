/*
 * Passes the call straight to reset_store, adding no state of its own.
 */
#include "store_support/fresh_store.h"

#include "quote/quote.h"

namespace store_support {

void fresh_store() { reset_store(); }

}  // namespace store_support
