/*
 * Keeps two tables for the whole run, classes in a vector and windows in a map keyed by handle
 * number. add_window numbers and stores a window, and find_window then hands out a pointer into
 * the map, good until that entry is removed. A pointer from find_class lasts less long, since
 * adding or removing a class can move the vector's elements.
 */
#include "window_table.h"

#include "platform/counts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace platform::core {
namespace {

std::vector<WindowClass>& classes() {
    static std::vector<WindowClass> table;
    return table;
}

std::map<std::uintptr_t, Window>& windows() {
    static std::map<std::uintptr_t, Window> table;
    return table;
}

// Starts above zero so a null handle matches no entry: the first window gets 0x100, the next
// 0x101.
std::uintptr_t next_id = 0x100;

std::uintptr_t id_of(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
    // Taking unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

WindowClass* find_class(std::string_view name) {
    for (auto& wc : classes())
        if (same_name(wc.name, name)) return &wc;
    return nullptr;
}

bool add_class(WindowClass wc) {
    if (find_class(wc.name)) return false;
    classes().push_back(std::move(wc));
    return true;
}

bool remove_class(std::string_view name, HINSTANCE instance) {
    auto& table = classes();
    auto it = std::ranges::find_if(table, [&](const WindowClass& wc) {
        return same_name(wc.name, name) && wc.instance == instance;
    });
    if (it == table.end()) return false;
    table.erase(it);
    return true;
}

void clear_classes() { classes().clear(); }

Window* find_window(HWND hwnd) {
    auto it = windows().find(id_of(hwnd));
    return it == windows().end() ? nullptr : &it->second;
}

HWND add_window(Window window) {
    const std::uintptr_t id = next_id++;
    window.hwnd = reinterpret_cast<HWND>(id);
    windows().emplace(id, std::move(window));
    return reinterpret_cast<HWND>(id);
}

void remove_window(HWND hwnd) { windows().erase(id_of(hwnd)); }

// Returns a copy, so a caller may destroy windows while walking it.
std::vector<HWND> all_windows() {
    std::vector<HWND> out;
    for (const auto& [id, w] : windows()) out.push_back(w.hwnd);
    return out;
}

}  // namespace platform::core

int platform::window_count() { return static_cast<int>(platform::core::all_windows().size()); }
