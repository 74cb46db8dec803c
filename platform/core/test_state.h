// State the test seam sets and the services read.
#pragma once

#include "platform/test_seam.h"

#include <functional>

namespace platform::core {

struct Faults {
    bool register_class = false;
    bool create_window = false;
};
Faults& faults();

std::function<void(const test::DrawTextCall&)>& paint_recorder();
std::function<void(HWND)>& paint_end_hook();

}  // namespace platform::core
