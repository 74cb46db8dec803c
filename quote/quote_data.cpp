// The store's globals: one record, live for the whole run, and a name for
// each of its fields. A global added to the record is reset with the rest.
#include "platform/kernel.h"
#include "quote/quote.h"

namespace {

// Where the load formats its messages until the shell hands over its own
// buffer.
char own_message_text[255];

struct Store {
    char szText[MAXQUOTE + 1];
    char* pEditBuffer;
    HLOCAL hEditBuffer;
    char OpenName[30];
    OFSTRUCT OfStruct;
    struct stat FileStatus;
    SearchState search_state;
    LoadMessages load_messages{nullptr, own_message_text, sizeof own_message_text};
};

Store store{};

}  // namespace

char (&szText)[MAXQUOTE + 1] = store.szText;
char*& pEditBuffer = store.pEditBuffer;
HLOCAL& hEditBuffer = store.hEditBuffer;
char (&OpenName)[30] = store.OpenName;
OFSTRUCT& OfStruct = store.OfStruct;
struct stat& FileStatus = store.FileStatus;
SearchState& search_state = store.search_state;
LoadMessages& load_messages = store.load_messages;

void reset_store() {
    if (store.hEditBuffer) LocalFree(store.hEditBuffer);
    store = Store{};
}
