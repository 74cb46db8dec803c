// The resource calls: strings, icons, cursors and accelerator tables are
// looked up in the module the instance was made over. Handles to resources
// point at the compiled-in data, which never moves or goes away.
#include "resource_lookup.h"

#include "platform/backend.h"
#include "platform/user.h"
#include "window_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::core {
namespace {

// Maps instance handles to resource modules and finds named items in them. A handle is a position
// in this table counted from one, so null never names a module: the first create_instance returns
// 1, which module_of reads as entry 0. Entries are not removed, so handles stay good, but only the
// module's address is stored and the module must outlive its use. Icon and accelerator handles are
// instead the addresses of the items found.
std::vector<const ResourceModule*>& instances() {
    static std::vector<const ResourceModule*> table;
    return table;
}

// The const is cast away only to fit the handle type. A null pointer stays null, so a failed
// search becomes a null handle.
template <typename Handle, typename T>
Handle handle_to(const T* p) {
    return reinterpret_cast<Handle>(const_cast<T*>(p));
}

template <typename T, typename Span>
const T* find_in(const Span& items, LPCSTR name) {
    // Null would otherwise count as the number 0 in name_matches.
    if (!name) return nullptr;
    for (const T& item : items)
        if (name_matches(item.name, name)) return &item;
    return nullptr;
}

// The stock arrow: any non-null handle; the toolkit shows its own arrow.
struct StockCursor {} arrow_cursor;

}  // namespace

bool name_matches(const ResourceName& have, LPCSTR wanted) {
    // A small pointer value is a number in disguise, not an address, so this test must come before
    // the name is read as text. MAKEINTRESOURCE(101) matches an entry with number 101 and no text
    // name.
    if (IS_INTRESOURCE(wanted))
        return !have.name && have.number == static_cast<int>(reinterpret_cast<std::uintptr_t>(wanted));
    return have.name && same_name(have.name, wanted);
}

const ResourceModule* module_of(HINSTANCE instance) {
    const auto index = reinterpret_cast<std::uintptr_t>(instance);
    if (index == 0 || index > instances().size()) return nullptr;
    return instances()[index - 1];
}

const MenuTemplate* find_menu(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = module_of(instance);
    return m ? find_in<MenuTemplate>(m->menus, name) : nullptr;
}

// Undoes handle_to without a check, so the handle must come from LoadIcon or be null.
const IconResource* icon_of(HICON icon) { return reinterpret_cast<const IconResource*>(icon); }

}  // namespace platform::core

HINSTANCE platform::create_instance(const ResourceModule& resources) {
    auto& table = core::instances();
    table.push_back(&resources);
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(table.size()));
}

using namespace platform::core;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = module_of(instance);
    return m ? handle_to<HACCEL>(find_in<AccelTable>(m->accelerators, name)) : nullptr;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int buffer_size) {
    // Also keeps buffer_size - 1 from going negative and turning into a huge size in the cast
    // below.
    if (!buffer || buffer_size <= 0) return 0;
    buffer[0] = '\0';
    const ResourceModule* m = module_of(instance);
    if (!m) return 0;
    for (const StringEntry& s : m->strings) {
        if (s.id != id) continue;
        // One byte is kept for the terminator: "Hello!" in a buffer of 5 is cut to "Hell" and
        // returns 4.
        const std::size_t n = std::min(std::strlen(s.text), static_cast<std::size_t>(buffer_size - 1));
        std::memcpy(buffer, s.text, n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    return 0;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    const ResourceModule* m = module_of(instance);
    return m ? handle_to<HICON>(find_in<IconResource>(m->icons, name)) : nullptr;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    // The name is compared as a pointer, since IDC_ARROW is a number in pointer form.
    if (instance == nullptr && name == IDC_ARROW) return reinterpret_cast<HCURSOR>(&arrow_cursor);
    return nullptr;
}
