// Qt's key codes and modifiers in the virtual keys of our messages.
#pragma once

#include "platform/wintypes.h"

#include <Qt>

namespace platform::qt {

// 0 for a key that has no virtual key of ours.
UINT virtual_key(int qt_key);
BYTE modifier_bits(Qt::KeyboardModifiers modifiers);

}  // namespace platform::qt
