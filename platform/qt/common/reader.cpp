#include "reader.h"

#include "platform/display_text.h"

#include <QAccessible>
#include <QKeySequence>
#include <QWidget>

namespace platform::qt {
namespace {

// The key after the tab as Qt spells keys ("shift+ESC" reads "Shift+Esc");
// a text Qt does not know as one key stays as written.
QString key_name(const QString& key_text) {
    const QKeySequence sequence = QKeySequence::fromString(key_text, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) return key_text;
    return sequence.toString(QKeySequence::PortableText);
}

}  // namespace

void renew_accessible(QWidget& widget) {
    if (!QAccessible::isActive()) return;
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

MenuItemAction::MenuItemAction(const QString& resource_text, QObject* parent)
    : QAction(resource_text, parent) {
    const qsizetype tab = resource_text.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? resource_text : resource_text.left(tab);
    spoken_name_ = QString::fromStdString(without_mnemonics(label.toStdString()));
    if (tab >= 0) key_ = key_name(resource_text.mid(tab + 1).trimmed());
}

void quote_changed(QWidget* client, const QString& before, const QString& now) {
    if (!QAccessible::isActive()) return;
    QAccessibleTextUpdateEvent text(client, 0, before, now);
    QAccessible::updateAccessibility(&text);
    QAccessibleEvent name(client, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    if (now.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Readers that take announcements speak this one in full.
    QAccessibleAnnouncementEvent announcement(client, now);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&announcement);
#else
    // Without announcements, a reader such as Orca 43 passes over a label's
    // new name and new text; what it always speaks is the object that gets
    // the focus. So the quote area becomes a new object, and that object
    // gets the focus: the reader speaks it, named with the new quote. Only
    // while the quote area has the focus: otherwise the reader reads the
    // window, quote and all, when the window gets the focus back.
    if (!client->hasFocus()) return;
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(client))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent focus(client, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
#endif
}

}  // namespace platform::qt
