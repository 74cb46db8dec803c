// The program's message boxes as Qt boxes: modal, plain text, with the icon
// asked for. Qt runs its own loop while the box is up; our queue is not
// touched, so messages posted meanwhile wait until the box is gone.
#include "fixed_place.h"
#include "modal_focus.h"
#include "platform/display_text.h"
#include "platform/qt/qt_backend.h"

#include "wayland/caption.h"
#include "wayland/last_frame.h"
#include "qt_release.h"
#include "wayland/wayland_shell.h"
#include "x11/x_hints.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <qpa/qplatformwindow.h>

namespace platform::qt {
namespace {

QMessageBox::Icon icon_for(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QString shown(const std::string& bytes) { return QString::fromStdString(display_text(bytes)); }

// A box whose window can be made before it is shown, and that can show
// itself again without ending its own event loop (which hiding it does).
class Box final : public QMessageBox, public ShowsAgain {
public:
    using QMessageBox::QMessageBox;
    using QWidget::create;
    void show_again() override {
        wait_for_last_frame(*this);
        if (qt_hide_ends_dialog_loop()) {
            // The widget stays shown and its loop runs on: only its window
            // on the display goes and comes back, which the desktop takes
            // as a window that appears.
            if (QPlatformWindow* shown = windowHandle() ? windowHandle()->handle() : nullptr) {
                shown->setVisible(false);
                shown->setVisible(true);
                update();
            }
            return;
        }
        QWidget::setVisible(false);
        QWidget::setVisible(true);
    }
    // OK, Enter, Esc and the title bar's close all end the box by hiding
    // it, and on Qt 6.4 only the title bar's close goes through done():
    // the hide is the one road they share.
    void setVisible(bool visible) override {
        if (!visible) wait_for_last_frame(*this);
        QMessageBox::setVisible(visible);
    }

protected:
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) keep_one_size(*this);
    }
};

}  // namespace

int show_message_box(const MessageBoxRequest& request) {
    QWidget* owner = nullptr;
    if (QtBackend* b = qt_backend(); b && request.owner) owner = b->widget(request.owner);
    const std::string caption = request.caption.value_or(kDefaultMessageBoxTitle);
    QPointer<Box> box =
        new Box(icon_for(request.type), shown(caption), shown(request.text), QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setObjectName("message_box");
    // Every box's OK button loads its own copy of the style's icon, and Qt's
    // pixmap cache keeps each copy it has drawn until the cache is full (10
    // MiB): one icon kept for the run keeps a long run's memory flat.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        static const QIcon* const ok_icon = new QIcon(ok->icon());
        ok->setIcon(*ok_icon);
    }
    // Made frameless before its window is made, as the window keeps it.
    if (draws_own_caption()) {
        box->setWindowFlags(box->windowFlags() | Qt::FramelessWindowHint);
        new Caption(*box);
        if (QLayout* layout = box->layout()) {
            QMargins m = layout->contentsMargins();
            m.setTop(m.top() + caption_height());
            layout->setContentsMargins(m);
        }
    }
    // On X, Qt gives a window with an empty title the program's name; a box
    // asked for with an empty caption keeps its title bar empty.
    box->create();
    // Qt sizes the box to its text and holds it there: it has one size.
    ask_no_resize(*box);
    if (caption.empty()) box->windowHandle()->setTitle(QStringLiteral(" "));
    mark_modal(*box->windowHandle());
    box->exec();
    delete box.data();
    return IDOK;
}

}  // namespace platform::qt
