// What a screen reader is told about the program's windows: the main window
// is a frame with its title as name, the client area is static text whose
// text (and name) is the quote as drawn, and each menu item is named by its
// label alone, with the key after the tab as its shortcut.
#pragma once

#include <QAction>
#include <QString>

class QWidget;

namespace platform::qt {

// Puts our accessible objects in front of Qt's own; once per process.
void install_accessibility();

// Called at the end of the constructor of a child widget with an accessible
// object of our own: with a reader already on, Qt 6.11 makes a child's
// accessible object while QWidget's constructor runs, when it is not yet
// the program's widget, and would keep that plain one for good. It goes,
// so that the next look-up makes ours.
void renew_accessible(QWidget& widget);

// A menu item of the program's menu: the resource's text is what the menu
// shows; a reader gets the label without mnemonic marks and the key apart.
class MenuItemAction final : public QAction {
public:
    MenuItemAction(const QString& resource_text, QObject* parent);

    const QString& spoken_name() const { return spoken_name_; }
    const QString& key() const { return key_; }

private:
    QString spoken_name_;
    QString key_;
};

// Tells a reader that the client area now shows other text: the name
// changes and the text is replaced (for those that follow the text itself),
// and the new quote is put to the reader to be spoken in full.
void quote_changed(QWidget* client, const QString& before, const QString& now);

}  // namespace platform::qt
