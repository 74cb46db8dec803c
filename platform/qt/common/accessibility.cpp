#include "accessibility.h"

#include "frame_window.h"
#include "reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include <unicode/ubidi.h>

#include <algorithm>
#include <vector>

namespace platform::qt {
namespace {

// A character's left and right edge in its line, from the line's left end.
struct Edges {
    int left;
    int right;
};

// Each character's edges as the painter draws the line: the line in its
// own direction, each run of one direction in its own order (in a
// right-to-left line the first character at the right end, a number in it
// left to right), so the text itself stays in the order it was written.
// Within a run a character is measured as part of the run, so that kerning
// between two letters leaves no gap or overlap between their boxes. A mark
// drawn on a letter has the letter's box.
std::vector<Edges> character_edges(const SpokenLine& line, const QFont& font) {
    const QString& text = line.text;
    std::vector<Edges> out(static_cast<std::size_t>(text.size()), Edges{0, 0});
    const QFontMetrics metrics(font);
    struct Run {
        int start, length;
        bool right_to_left;
    };
    std::vector<Run> runs;
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()),
                  line.right_to_left ? 1 : 0, nullptr, &status);
    const int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi, &status) : 0;
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        int32_t start = 0, length = 0;
        const UBiDiDirection d = ubidi_getVisualRun(bidi, i, &start, &length);
        runs.push_back({start, length, d == UBIDI_RTL});
    }
    ubidi_close(bidi);
    if (runs.empty()) runs.push_back({0, static_cast<int>(text.size()), line.right_to_left});
    int run_left = 0;  // runs in the order they are drawn, left to right
    for (const Run& run : runs) {
        const QString piece = text.mid(run.start, run.length);
        const int width = metrics.horizontalAdvance(piece);
        for (int k = 0; k < run.length; ++k) {
            const int before = metrics.horizontalAdvance(piece.left(k));
            const int with = metrics.horizontalAdvance(piece.left(k + 1));
            Edges& e = out[static_cast<std::size_t>(run.start + k)];
            e = run.right_to_left ? Edges{run_left + width - with, run_left + width - before}
                                  : Edges{run_left + before, run_left + with};
            if (e.left == e.right && k > 0) e = out[static_cast<std::size_t>(run.start + k - 1)];
        }
        run_left += width;
    }
    return out;
}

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
            const auto [left, right] = character_edges(line, c->font())[static_cast<std::size_t>(column)];
            const QRect r(line.box.left() + left, line.box.top(), right - left, line.box.height());
            return QRect(c->mapToGlobal(r.topLeft()), r.size());
        }
        return {};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const ClientArea* c = client();
        const QPoint p = c->mapFromGlobal(point);
        for (const SpokenLine& line : c->spoken_lines()) {
            if (!line.box.contains(p)) continue;
            const int x = p.x() - line.box.left();
            const std::vector<Edges> edges = character_edges(line, c->font());
            for (std::size_t column = 0; column < edges.size(); ++column)
                if (edges[column].left <= x && x < edges[column].right) return line.offset + static_cast<int>(column);
        }
        return -1;
    }
    // A reader's lines are the lines drawn: each runs from its first
    // character to the next line's first, the blank or line break where it
    // was broken included. Words and characters are Qt's, as in any text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        if (type != QAccessible::LineBoundary || client()->spoken_lines().empty())
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        return line_text(line_index(offset), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        if (type != QAccessible::LineBoundary || client()->spoken_lines().empty())
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        const int index = line_index(offset);
        return line_text(index < 0 ? -1 : index - 1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        if (type != QAccessible::LineBoundary || client()->spoken_lines().empty())
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        const int index = line_index(offset);
        return line_text(index < 0 ? -1 : index + 1, start, end);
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

    // Where line i of the drawn lines starts in the quote; the first line
    // from the quote's start, and after the last the quote's end.
    int line_start(std::size_t i) const {
        const std::vector<SpokenLine>& lines = client()->spoken_lines();
        if (i == 0) return 0;
        return i < lines.size() ? lines[i].offset : characterCount();
    }
    // The drawn line an offset is in (the end of the quote is in the last
    // one); -1 for an offset outside the quote.
    int line_index(int offset) const {
        const std::size_t count = client()->spoken_lines().size();
        if (offset < 0 || offset > characterCount()) return -1;
        for (std::size_t i = 0; i + 1 < count; ++i)
            if (offset < line_start(i + 1)) return static_cast<int>(i);
        return static_cast<int>(count) - 1;
    }
    QString line_text(int index, int* start, int* end) const {
        if (index < 0 || static_cast<std::size_t>(index) >= client()->spoken_lines().size()) {
            *start = *end = -1;
            return {};
        }
        *start = line_start(static_cast<std::size_t>(index));
        *end = line_start(static_cast<std::size_t>(index) + 1);
        return quote().mid(*start, *end - *start);
    }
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

}  // namespace

void install_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(our_objects);
        return true;
    }();
    (void)installed;
}

}  // namespace platform::qt
