// One top-level window: its menu bar built from the menu resource and the
// client area the window procedure paints. Input and window-state changes
// go to the core; nothing is handled here on the program's behalf.
#pragma once

#include "paint_surface.h"
#include "platform/backend.h"

#include <QWidget>

class QMenu;
class QMenuBar;

namespace platform::qt {

class ClientArea final : public QWidget {
public:
    ClientArea(HWND hwnd, int background_colour, QWidget* parent);

    // The text of the last paint as a reader reads it, and where its lines
    // were drawn.
    const QString& spoken() const { return spoken_; }
    const std::vector<SpokenLine>& spoken_lines() const { return spoken_lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void key(QKeyEvent* event, bool down);
    void button(QMouseEvent* event, UINT message);

    HWND hwnd_;
    int background_colour_;
    QString spoken_;
    std::vector<SpokenLine> spoken_lines_;
};

class FrameWindow final : public QWidget {
public:
    explicit FrameWindow(const WindowSetup& setup);

    ClientArea* client() const { return client_; }
    QMenuBar* menu_bar() const { return menu_bar_; }
    void place(const RECT& outer, const RECT& frame);
    void enter_menu_bar();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menu(const MenuTemplate& menu);
    void highlight_refused_menu();

    HWND hwnd_;
    QMenuBar* menu_bar_ = nullptr;
    ClientArea* client_ = nullptr;
    bool was_minimized_ = false;
    int top_ = 0;  // the height of our own title bar, when there is one
};

// A system colour as the toolkit's palette has it.
QColor system_colour(int index);

}  // namespace platform::qt
