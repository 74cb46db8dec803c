// Finding the dialog a user sees, and its handle.
#pragma once

#include "platform/wintypes.h"

#include <QApplication>
#include <QDialog>
#include <QVariant>

// The dialog on the screen (not a message box), or null.
inline QDialog* shown_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "dialog") return d;
    return nullptr;
}

inline int shown_dialog_count() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "dialog") ++n;
    return n;
}

// The window handle the dialog procedure gets for this dialog.
inline HWND dialog_handle(const QWidget* dialog) {
    return dialog ? reinterpret_cast<HWND>(dialog->property("hwnd").value<quintptr>()) : nullptr;
}
