// Loading the collection: one open, a look at its first two bytes, one size
// check, one block, one read.
#include "platform/kernel.h"
#include "quote/messages.h"
#include "quote/quote.h"

#include <cstring>
#include <unistd.h>

// Text saved as UTF-16 ("Unicode") is half NUL bytes, so it would show as a
// blank window. It is told by its mark before its size, since the same
// collection takes twice the bytes there and would only be called too large.
static bool saved_as_utf16(HFILE quote_file) {
    char mark[2];
    return pread(quote_file, mark, 2, 0) == 2 &&
           (std::memcmp(mark, "\xFF\xFE", 2) == 0 || std::memcmp(mark, "\xFE\xFF", 2) == 0);
}

LoadResult load_quote_text(HFILE quote_file, const char* name) {
    if (fstat(quote_file, &FileStatus) != 0) {
        // Nothing can be known about the file; treat it like a read that
        // brought nothing, and say so.
        std::memset(&FileStatus, 0, sizeof FileStatus);
        FileStatus.st_size = -1;
    }
    const long size = static_cast<long>(FileStatus.st_size);
    if (saved_as_utf16(quote_file)) {
        MessageBox(load_messages.owner, utf16_text(load_messages.text, load_messages.size, name), "FILE ERROR",
                   MB_ICONHAND);
        close(quote_file);
        return {LoadStatus::utf16, 0, size, {}};
    }
    if (size > MAXQUOTEFILE) {
        MessageBox(load_messages.owner, too_large_text(load_messages.text, load_messages.size, name), "Memory Error",
                   MB_ICONHAND);
        close(quote_file);
        return {LoadStatus::too_large, 0, size, {}};
    }
    const long wanted = size < 0 ? 0 : size;
    hEditBuffer = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(wanted + 1));
    pEditBuffer = hEditBuffer ? LocalLock(hEditBuffer) : nullptr;
    if (!pEditBuffer) {
        MessageBox(load_messages.owner, NO_MEMORY_TEXT, nullptr, MB_ICONHAND);
        close(quote_file);
        return {LoadStatus::no_memory, 0, size, {}};
    }
    // At most 32767 bytes, or -1 on error: both fit in 16 bits.
    const short IOStatus = static_cast<short>(read(quote_file, pEditBuffer, static_cast<size_t>(wanted)));
    close(quote_file);
    const bool whole = IOStatus == size;
    if (!whole) {
        // A short read keeps what arrived; the zeros after it end the text.
        MessageBox(load_messages.owner, read_error_text(load_messages.text, load_messages.size, name), nullptr,
                   MB_ICONEXCLAMATION);
    }
    const long got = IOStatus > 0 ? IOStatus : 0;
    // A UTF-8 byte-order mark is no text: the text starts after it, and
    // quote 0 loses the byte after the mark as it would lose the first.
    long skipped = 0;
    if (got >= 3 && std::memcmp(pEditBuffer, kUtf8ByteOrderMark, 3) == 0) {
        skipped = 3;
        std::memmove(pEditBuffer, pEditBuffer + skipped, static_cast<size_t>(got - skipped));
        std::memset(pEditBuffer + got - skipped, 0, static_cast<size_t>(skipped));
    }
    LocalUnlock(hEditBuffer);
    return {whole ? LoadStatus::loaded : LoadStatus::short_read, 0, size, {}, skipped};
}

LoadResult load_quotes(const char* open_name, const char* name) {
    // Cleared first, so a non-zero error code always means this open failed.
    OfStruct = OFSTRUCT{};
    const HFILE quote_file = OpenFile(open_name, &OfStruct, OF_READ);
    if (quote_file < 0) return {LoadStatus::not_opened, OfStruct.nErrCode, 0, {}};
    LoadResult result = load_quote_text(quote_file, name);
    result.path = OfStruct.szPathName;
    return result;
}

short GetQuote() {
    std::strcpy(OpenName, "zidodi.txt");
    if (!load_quotes(OpenName, OpenName).ok()) return 1;
    PickQuote(QUOTE_RANDOM);
    return 0;
}
