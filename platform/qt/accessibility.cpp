#include "accessibility.h"

#include "frame_window.h"
#include "platform/display_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace platform::qt {
namespace {

// The quote area: static text a reader reads whole. The name is the text as
// well, since readers speak the name of a label that has the focus.
class QuoteAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit QuoteAccessible(ClientArea* client) : QAccessibleWidget(client, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return quote();
        return QAccessibleWidget::text(t);
    }

    // Nothing can be selected, and there is no caret.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}

    QString text(int start, int end) const override {
        const QString q = quote();
        start = std::clamp(start, 0, static_cast<int>(q.size()));
        end = end < 0 ? static_cast<int>(q.size()) : std::clamp(end, start, static_cast<int>(q.size()));
        return q.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(quote().size()); }
    // Where a character was drawn, on the screen; none for a line break or
    // text cut off below.
    QRect characterRect(int offset) const override {
        const ClientArea* c = client();
        for (const SpokenLine& line : c->spoken_lines()) {
            const int column = offset - line.offset;
            if (column < 0 || column >= line.text.size()) continue;
            const QFontMetrics metrics(c->font());
            // Measured as part of the line, so that kerning between two
            // letters leaves no gap or overlap between their boxes.
            const int left = line.box.left() + metrics.horizontalAdvance(line.text.left(column));
            const int right = line.box.left() + metrics.horizontalAdvance(line.text.left(column + 1));
            const QRect r(left, line.box.top(), right - left, line.box.height());
            return QRect(c->mapToGlobal(r.topLeft()), r.size());
        }
        return {};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const ClientArea* c = client();
        const QPoint p = c->mapFromGlobal(point);
        for (const SpokenLine& line : c->spoken_lines()) {
            if (!line.box.contains(p)) continue;
            const QFontMetrics metrics(c->font());
            for (int column = 0; column < line.text.size(); ++column)
                if (line.box.left() + metrics.horizontalAdvance(line.text.left(column + 1)) > p.x())
                    return line.offset + column;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = offset < 0 ? 0 : characterCount();
        return {};
    }

private:
    const ClientArea* client() const { return static_cast<const ClientArea*>(widget()); }
    QString quote() const { return client()->spoken(); }
};

// One item of the program's menu, named by its label, with its key as the
// shortcut; pressing it runs the item.
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(MenuItemAction* action) : action_(action) {}

    bool isValid() const override { return action_ && menu(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu() ? menu()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        if (t == QAccessible::Name) return action_->spoken_name();
        if (t == QAccessible::Accelerator) return action_->key();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QMenu* m = menu();
        if (!m) return {};
        const QRect r = m->actionGeometry(action_);
        return QRect(m->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        QMenu* m = menu();
        if (!action_ || !m) return s;
        s.disabled = !action_->isEnabled();
        s.invisible = !m->isVisible();
        s.focusable = true;
        s.focused = s.hotTracked = m->activeAction() == action_.data();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (action_ && name == pressAction() && action_->isEnabled()) action_->trigger();
    }
    // A reader takes a key binding in three parts, mnemonic;sequence;shortcut,
    // and speaks the shortcut; the mnemonic is the menu's business.
    QStringList keyBindingsForAction(const QString& name) const override {
        if (!action_ || name != pressAction() || action_->key().isEmpty()) return {};
        return {QStringLiteral(";;") + action_->key()};
    }

private:
    QMenu* menu() const { return action_ ? qobject_cast<QMenu*>(action_->parent()) : nullptr; }

    QPointer<MenuItemAction> action_;
};

QAccessibleInterface* our_objects(const QString&, QObject* object) {
    if (auto* action = dynamic_cast<MenuItemAction*>(object)) return new MenuItemAccessible(action);
    if (auto* client = dynamic_cast<ClientArea*>(object)) return new QuoteAccessible(client);
    // A top-level QWidget would be a mere "client" (a filler to a reader).
    if (auto* frame = dynamic_cast<FrameWindow*>(object)) return new QAccessibleWidget(frame, QAccessible::Window);
    return nullptr;
}

// The key after the tab as Qt spells keys ("shift+ESC" reads "Shift+Esc");
// a text Qt does not know as one key stays as written.
QString key_name(const QString& key_text) {
    const QKeySequence sequence = QKeySequence::fromString(key_text, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) return key_text;
    return sequence.toString(QKeySequence::PortableText);
}

}  // namespace

void install_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(our_objects);
        return true;
    }();
    (void)installed;
}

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
