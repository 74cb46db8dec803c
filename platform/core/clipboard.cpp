// The clipboard: the program opens it, empties it, hands it a block of
// CF_TEXT and closes it. The block stays the clipboard's until the next
// EmptyClipboard; on closing, its text goes to the desktop's clipboard
// through the backend, converted the way the window shows text.
#include "platform/backend.h"
#include "platform/display_text.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <string>
#include <string_view>

namespace {

struct Clipboard {
    bool open = false;
    bool changed = false;   // emptied or given data since it was opened
    HANDLE text = nullptr;  // the CF_TEXT block it holds
};

Clipboard clipboard;

// The text as the window would show it, each line break (CR LF, LF or CR)
// one newline.
std::string desktop_text(std::string_view bytes) {
    const std::string shown = platform::display_text(bytes);
    std::string out;
    out.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\r') {
            out += shown[i];
            continue;
        }
        out += '\n';
        if (i + 1 < shown.size() && shown[i + 1] == '\n') ++i;
    }
    return out;
}

}  // namespace

BOOL OpenClipboard(HWND /*hwnd*/) {
    if (clipboard.open) return FALSE;
    clipboard.open = true;
    clipboard.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!clipboard.open) return FALSE;
    if (clipboard.text) LocalFree(clipboard.text);
    clipboard.text = nullptr;
    clipboard.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!clipboard.open || format != CF_TEXT || !data) return nullptr;
    if (clipboard.text && clipboard.text != data) LocalFree(clipboard.text);
    clipboard.text = data;
    clipboard.changed = true;
    return data;
}

BOOL CloseClipboard() {
    if (!clipboard.open) return FALSE;
    clipboard.open = false;
    if (!clipboard.changed) return TRUE;
    std::string text;
    if (clipboard.text) {
        text = desktop_text(LocalLock(clipboard.text));
        LocalUnlock(clipboard.text);
    }
    if (platform::Backend* b = platform::backend()) b->set_clipboard_text(text);
    return TRUE;
}
