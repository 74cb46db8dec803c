// Lookups in the resources of an instance.
#pragma once

#include "platform/wintypes.h"

namespace platform::core {

const ResourceModule* module_of(HINSTANCE instance);
const MenuTemplate* find_menu(HINSTANCE instance, LPCSTR name);
const IconResource* icon_of(HICON icon);
bool name_matches(const ResourceName& have, LPCSTR wanted);

}  // namespace platform::core
