// The modifier keys held with a key or a click, as the backend reports them
// and the queue keeps them with each input message.
#pragma once

#include "platform/wintypes.h"

namespace platform {

inline constexpr BYTE kModShift = 0x01;
inline constexpr BYTE kModControl = 0x02;
inline constexpr BYTE kModAlt = 0x04;

}  // namespace platform
