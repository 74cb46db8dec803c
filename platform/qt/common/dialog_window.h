// A dialog and its controls as Qt widgets, laid out at the pixels the core
// computed from the template. Qt moves the focus (Tab, Shift+Tab) and lets
// Space press the focused button; a click, Esc and Enter become WM_COMMAND
// for the dialog, and the title bar's close asks the dialog procedure.
#pragma once

#include "platform/backend.h"

#include <QDialog>
#include <QFont>

#include <map>

namespace platform::qt {

class DialogWindow final : public QDialog {
public:
    explicit DialogWindow(const DialogSetup& setup);

    HWND owner() const { return owner_; }
    QWidget* control(HWND hwnd) const;
    void set_control_text(HWND hwnd, const QString& text);
    void place(const RECT& outer, const RECT& frame);
    // Makes the dialog's window now, to stand over the owner's.
    void stand_over(QWindow* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* make_control(const ControlSetup& c);

    HWND hwnd_;
    HWND owner_;
    int top_ = 0;  // the height of our own title bar, when there is one
    std::map<HWND, QWidget*> controls_;
};

// The face a template names, on this system: the classic sans-serif faces
// become the system's sans-serif font.
QFont dialog_font(const std::string& face, int point_size);

// Base units of a font: the average width of the 52 letters, rounded, in
// the low word and the font's height in the high word.
DWORD base_units_of(const QFont& font);

// A dialog's base units in its font. A label draws the rows of its text
// the font's exact line spacing apart, which can be a fraction of a pixel
// more than the whole pixels of the font's height; the vertical unit is
// then that spacing rounded up, so that all the rows a control's height
// holds show, their descenders too. At the usual fonts the two are one.
DWORD dialog_units_of(const QFont& font);

}  // namespace platform::qt
