// The quote store: the collection loaded once, the current quote cut out of
// it, and the resumable key-word search.
#pragma once

#include "platform/wintypes.h"

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

inline constexpr int QUOTE_RANDOM = -1;
inline constexpr int QUOTE_NOT_FOUND = 999;

// The collection's limits: the largest file that loads, the bytes of one
// quote the window holds (the rest is cut), how many quote numbers a random
// draw picks from (0 to QUOTE_DRAWS - 1), and the bytes of a key word the
// search takes.
inline constexpr long MAXQUOTEFILE = 32767;
inline constexpr long MAXQUOTE = 399;
inline constexpr int QUOTE_DRAWS = 103;
inline constexpr int MAXKEYWORD = 63;

// The store's globals. Each is a name for one field of the store's one
// record (quote_data.cpp), so that reset_store can put them all back at once.

// The current quote, as the main window draws it.
extern char (&szText)[MAXQUOTE + 1];

// The whole collection as one NUL-terminated byte string, and its block.
extern char*& pEditBuffer;
extern HLOCAL& hEditBuffer;

extern char (&OpenName)[30];
// OfStruct.nErrCode is non-zero only after the open itself failed, which is
// how start-up tells a missing collection from the other load failures.
extern OFSTRUCT& OfStruct;
extern struct stat& FileStatus;

// Where the find-next search stands between calls. Starts zeroed; a new key
// word starts it again. Assigning {} gives a fresh search.
struct SearchState {
    char test[MAXKEYWORD + 1];  // key word of the search in progress
    int counter;                // scan position in the quote text
    short asterisk;             // '*' bytes the scan has passed
};
extern SearchState& search_state;

// The load's boxes: the window that owns them and the buffer their text is
// formatted into. Both belong to the program's shell (its main window and
// its scratch buffer), which hands them over before GetQuote; until then
// the boxes have no owner and the text a buffer of the store's own.
struct LoadMessages {
    HWND owner;
    char* text;
    std::size_t size;
};
extern LoadMessages& load_messages;

// Puts the store back as at process start: the text's block given back to
// the heap and every global above as it first was. The random generator
// and its clock are lib's, and stay as they are.
void reset_store();

// Loads zidodi.txt and picks the first quote. 0 on success, 1 on failure.
short GetQuote();
// Puts quote num (or a random one for QUOTE_RANDOM) into szText.
void PickQuote(short num);
// Number of the next quote containing word, or QUOTE_NOT_FOUND.
short StringSearch(const char* word, const char* buf);

// What a load did, for callers that must tell its outcomes apart (start-up
// gives only a failed open its own box; the tool reports each). The store's
// globals hold the same facts as data: OfStruct, FileStatus, pEditBuffer.
enum class LoadStatus {
    loaded,      // the whole file is the text
    short_read,  // loaded, but the read brought less than the file's size
    not_opened,  // the open failed; error holds its code
    too_large,   // over MAXQUOTEFILE bytes
    no_memory,   // the block could not be had
    utf16,       // the file begins with a UTF-16 byte-order mark; not loaded
};
struct LoadResult {
    LoadStatus status;
    int error;         // the failed open's error code, else 0
    long size;         // the file's size from its status; -1 unknown, 0 not opened
    std::string path;  // the path the open found; empty when it failed
    long skipped = 0;  // bytes of a UTF-8 byte-order mark before the text
    bool ok() const { return status == LoadStatus::loaded || status == LoadStatus::short_read; }
};

// What a file saved as UTF-8 "with BOM" begins with; the load skips it.
inline constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The load behind GetQuote: opens open_name as OpenFile does (a bare name
// is searched for), filling OfStruct, then loads it. name is the file name
// the messages give.
LoadResult load_quotes(const char* open_name, const char* name);
// The same for a file already open: size check, block, one read, close.
// Takes ownership of quote_file.
LoadResult load_quote_text(HFILE quote_file, const char* name);

// Where a numbered quote stands in the text: bytes [start, end), before the
// cut to MAXQUOTE. Quote k (k >= 1) follows the k-th '*' up to the next '*'
// or the end; quote 0 is what stands before the first '*', less its first
// byte, and is empty when the text begins with '*'.
struct QuoteSpan {
    long start;
    long end;
    long length() const { return end - start; }
};
// How much of text the store reads: up to its first NUL, at most MAXQUOTEFILE.
long quote_text_length(const char* text);
// Quote num of text[0, length); an empty span when there is no such quote.
QuoteSpan quote_span(const char* text, long length, long num);
// Every quote of text[0, length) in order, the last being what follows the
// last '*'.
std::vector<QuoteSpan> quote_spans(const char* text, long length);
// The number of the quote byte offset belongs to: the '*' bytes before it.
long quote_number_at(const char* text, long offset);
