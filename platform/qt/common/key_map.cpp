/*
 * Turns the two parts of a Qt key event, key code and modifiers, into the values ClientArea::key
 * passes to on_key, by stateless lookup.
 */
#include "key_map.h"

#include "platform/events.h"

namespace platform::qt {

UINT virtual_key(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);  // the same codes as ASCII upper case and digits
    // Both runs are consecutive, so the offset carries over: F5 is 4 past Key_F1 and gives VK_F1 +
    // 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as this separate key; the Shift survives only in modifier_bits.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return 0x2E;
    // ClientArea::key ignores the event on 0, so on_key is not called.
    default: return 0;
    }
}

BYTE modifier_bits(Qt::KeyboardModifiers m) {
    // Other modifiers, such as Meta and the keypad flag, are dropped.
    BYTE bits = 0;
    if (m & Qt::ShiftModifier) bits |= kModShift;
    if (m & Qt::ControlModifier) bits |= kModControl;
    if (m & Qt::AltModifier) bits |= kModAlt;
    return bits;
}

}  // namespace platform::qt
