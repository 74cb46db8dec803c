// The title bar of a dialog or box where the program must draw it itself.
// On Wayland, Weston and GNOME's compositor leave title bars to the program,
// and the only one Qt 6.4 draws offers minimise and maximise on every
// window, which a dialog must not. There a dialog or box has no Qt title
// bar (it is frameless) and carries this one instead: its title, a close
// button that asks the window to close, and a drag on it moves the window.
// Elsewhere (X11, offscreen) the window manager's title bar stays.
#pragma once

#include <QWidget>

class QLabel;

namespace platform::qt {

// Whether dialogs and boxes carry their own title bar here.
bool draws_own_caption();

class Caption final : public QWidget {
public:
    // Puts the title bar along the top edge of window, which must be
    // frameless, following its width and title.
    explicit Caption(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& window_;
    QLabel* title_;
};

// The height the title bar takes from the top of its window.
int caption_height();

}  // namespace platform::qt
