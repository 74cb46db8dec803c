// The quote store: the collection loaded once, the current quote cut out of
// it, and the resumable key-word search.
#pragma once

#include "platform/wintypes.h"

#include <sys/stat.h>

inline constexpr int QUOTE_RANDOM = -1;
inline constexpr int QUOTE_NOT_FOUND = 999;
inline constexpr long MAXQUOTEFILE = 32767;

// The current quote, as the main window draws it.
extern char szText[400];

// The whole collection as one NUL-terminated byte string, and its block.
extern char* pEditBuffer;
extern HLOCAL hEditBuffer;

extern char OpenName[30];
// OfStruct.nErrCode is non-zero only after the open itself failed, which is
// how start-up tells a missing collection from the other load failures.
extern OFSTRUCT OfStruct;
extern struct stat FileStatus;

// Scratch buffer every message text is formatted into before it is shown.
extern char str[255];

// Owner of the load-time boxes; set by start-up before GetQuote.
extern HWND hWndMain;

// Where the find-next search stands between calls. Starts zeroed; a new key
// word starts it again. Assigning {} gives a fresh search.
struct SearchState {
    char test[64];    // key word of the search in progress
    int counter;      // scan position in the quote text
    short asterisk;   // '*' bytes the scan has passed
};
extern SearchState search_state;

// Loads zidodi.txt and picks the first quote. 0 on success, 1 on failure.
short GetQuote();
// Puts quote num (or a random one for QUOTE_RANDOM) into szText.
void PickQuote(short num);
// Number of the next quote containing word, or QUOTE_NOT_FOUND.
short StringSearch(const char* word, const char* buf);

// The load behind GetQuote, for a file already open: size check, block,
// one read, close. name is the file name the messages give. Takes ownership
// of quote_file. 0 on success (a short read is only a warning), 1 on failure.
short load_quote_text(HFILE quote_file, const char* name);
