// What the windows hand a screen reader as they are built and painted: the
// menu items that carry their spoken names, the quote area's accessible
// object made again once the widget is whole, and the news of a new quote.
// The windows include this and never accessibility.h, which describes the
// windows to Qt and so must know them: the dependence runs one way.
#pragma once

#include <QAction>
#include <QString>

class QWidget;

namespace platform::qt {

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
