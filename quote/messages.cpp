/*
 * Formats the load's failure messages into a buffer the caller owns and returns that same pointer,
 * so a call can be passed straight on as text; snprintf cuts a message that exceeds size and still
 * terminates it.
 */
#include "quote/messages.h"

#include "quote/quote.h"

#include <cstdio>

char* open_error_text(char* out, std::size_t size, int error, const char* name) {
    std::snprintf(out, size, "Error %d opening %s...", error, name);
    return out;
}

char* too_large_text(char* out, std::size_t size, const char* name) {
    // MAXQUOTEFILE must stay a long to match %ld, since variadic arguments are not converted to
    // the format's type.
    std::snprintf(out, size, "Not enough memory to load %s.\n%s exceeds %ld bytes.", name, name, MAXQUOTEFILE);
    return out;
}

char* read_error_text(char* out, std::size_t size, const char* name) {
    std::snprintf(out, size, "Error reading %s.", name);
    return out;
}

char* utf16_text(char* out, std::size_t size, const char* name) {
    std::snprintf(out, size,
                  "%s is saved as UTF-16 (\"Unicode\"), which KIRVA cannot read.\n"
                  "Save it again as UTF-8, or convert it with\niconv -f UTF-16 -t UTF-8 %s > new.txt",
                  name, name);
    return out;
}
