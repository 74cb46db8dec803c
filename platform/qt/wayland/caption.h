// The title bar of a window where the program must draw it itself. On
// Wayland, Weston and GNOME's compositor leave title bars to the program,
// and the one Qt 6.4 draws offers minimise and maximise on every window,
// which a dialog must not, nor the main window, whose size is fixed. There
// every window is frameless and carries this bar instead: its title, a
// minimise button where the window has one, a close button that asks the
// window to close, and a drag on it moves the window. Where the compositor
// draws title bars (KDE's, sway) and elsewhere (X11, offscreen) the
// desktop's own bar stays.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace platform::qt {

// Whether windows carry their own title bar here.
bool draws_own_caption();

class Caption final : public QWidget {
public:
    enum class Buttons { close, minimise_and_close };

    // Puts the title bar along the top edge of window, which must be
    // frameless, following its width and title.
    explicit Caption(QWidget& window, Buttons buttons = Buttons::close);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* add_button(const char* name, int icon, const QString& spoken);

    QWidget& window_;
    QLabel* title_;
    QToolButton* close_;
    QToolButton* minimise_ = nullptr;
};

// The height the title bar takes from the top of its window.
int caption_height();

}  // namespace platform::qt
