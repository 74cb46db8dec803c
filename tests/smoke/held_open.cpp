// zidodi's own start-up holding one thing open until something ends it from
// outside: held_open WHAT [ARGUMENT...], WHAT being "window" (the main
// window), "dialog" (the Search dialog over it) or "box" (any message box;
// run it where no collection is found and the file error box stays up).
// Once WHAT is on the screen it prints "WHAT open" on standard output. It
// names itself zidodi, so what it prints on standard error is the program's.
#include "platform/user.h"
#include "quote/quote.h"
#include "res/KIRVAD.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

std::string g_wanted;

// What the user sees in front: a box, a dialog, the main window, or nothing.
std::string in_front() {
    if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return "box";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == "dialog") return "dialog";
    return hWndMain && IsWindowVisible(hWndMain) ? "window" : "";
}

int held_open(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, asked = false]() mutable {
        const std::string now = in_front();
        if (now == g_wanted) {
            std::printf("%s open\n", now.c_str());
            std::fflush(stdout);
            timer->stop();
        } else if (g_wanted == "dialog" && now == "window" && !asked) {
            asked = true;
            PostMessage(hWndMain, WM_COMMAND, IDM_SEARCH, 0);
        }
    });
    timer->start(50);
    return WinMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: held_open window|dialog|box [ARGUMENT...]\n");
        return 2;
    }
    g_wanted = argv[1];
    static char name[] = "zidodi";
    argv[1] = name;
    return platform_main(argc - 1, argv + 1, zidodi_resources, held_open);
}
