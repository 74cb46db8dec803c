#include "store_support/fresh_store.h"

#include "platform/kernel.h"
#include "quote/quote.h"

#include <cstring>

namespace store_support {

void fresh_store() {
    if (hEditBuffer) LocalFree(hEditBuffer);
    hEditBuffer = nullptr;
    pEditBuffer = nullptr;
    std::memset(szText, 0, sizeof szText);
    std::memset(str, 0, sizeof str);
    std::memset(OpenName, 0, sizeof OpenName);
    OfStruct = OFSTRUCT{};
    FileStatus = {};
    search_state = {};
    hWndMain = nullptr;
}

}  // namespace store_support
