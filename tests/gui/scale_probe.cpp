// Starts the program in-process on the offscreen platform, in a scratch
// folder whose collection holds one long quote everywhere, and at its first
// idle moment prints what the screen holds, in device pixels: the device
// pixel ratio, the window (below its own title bar where it draws one, as
// the window manager's stands above it on X11), the menu bar and the client
// area, the text box, each line drawn with its place, and the box around
// the ink of the client area. On the offscreen platform it then opens About
// and prints the box around the ink of its icon. Then it quits. scale_test
// compares two runs at different QT_SCALE_FACTOR settings; the Wayland
// check compares a run on X11 with one on Wayland.
//   scale_probe [PLATFORM [QUOTE]]   a Qt platform other than offscreen, and
//                                     a quote other than the long one
#include "platform/qt/qt_backend.h"
#include "test_support/run_driven.h"
#include "platform/user.h"
#include "quote/quote.h"
#include "res/KIRVAD.h"
#include "res/resources.h"
#include "shell/ZIDODI.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kQuote[] =
    "Measure twice and cut once, for the saw forgives nothing; and when the plank is short after all, "
    "remember that the cut was made by the hand that held the rule.";

int g_scale_status = 1;
std::vector<platform::test::DrawTextCall> g_draws;

// The box around the pixels of the image unlike the background, as
// "KEY LEFT TOP RIGHT BOTTOM".
void print_ink(const char* key, const QImage& image, QRgb background) {
    const QImage shot = image.convertToFormat(QImage::Format_RGB32);
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if (row[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    std::printf("%s %d %d %d %d\n", key, left, top, right, bottom);
}

// About's icon as drawn, in device pixels; false while About is not shown.
bool report_about_icon() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("dialog") || !w->isVisible()) continue;
        auto* icon = w->findChild<QLabel*>("item_-1");
        if (!icon) continue;
        print_ink("about_icon_ink", icon->grab().toImage(), icon->palette().color(icon->backgroundRole()).rgb());
        PostMessage(reinterpret_cast<HWND>(w->property("hwnd").value<quintptr>()), WM_COMMAND, IDOK, 0);
        return true;
    }
    return false;
}

void report() {
    QWidget* frame = platform::qt::qt_backend()->widget(hWndMain);
    QWidget* client = frame ? frame->findChild<QWidget*>("client") : nullptr;
    auto* bar = frame ? frame->findChild<QMenuBar*>() : nullptr;
    if (!client || !bar || g_draws.empty()) {
        std::fprintf(stderr, "scale_probe: no window, menu bar or paint\n");
        return;
    }
    const qreal dpr = client->devicePixelRatioF();
    auto px = [dpr](int logical) { return static_cast<int>(logical * dpr + 0.5); };
    std::printf("dpr %g\n", dpr);
    const QRect below_bar = frame->contentsRect();
    std::printf("frame %d %d\n", px(below_bar.width()), px(below_bar.height()));
    std::printf("menu_bar %d\n", px(bar->height()));
    std::printf("client %d %d\n", px(client->width()), px(client->height()));
    const auto& call = g_draws.back();
    std::printf("box %d %d %d %d\n", px(call.rect.left), px(call.rect.top), px(call.rect.right), px(call.rect.bottom));
    std::printf("line_height %d\n", px(call.line_height));
    for (const auto& l : call.lines) std::printf("line %d %d %s\n", px(l.x), px(l.y), l.text.c_str());

    const QImage shot = client->grab().toImage();
    std::printf("image %d %d\n", shot.width(), shot.height());
    print_ink("ink", shot, QApplication::palette().color(QPalette::Base).rgb());
    g_scale_status = 0;
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", argc > 1 ? argv[1] : "offscreen");
    const std::string quote = argc > 2 ? argv[2] : kQuote;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");  // none, whatever the machine has
    char tmpl[] = "/tmp/zidodi-scale-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path dir = tmpl;
    {
        std::ofstream out(dir / "zidodi.txt", std::ios::binary);
        // The quote in every place a draw can reach, quote 0 (less its
        // first byte) among them.
        out << '\n' << quote << '*';
        for (int k = 0; k < 110; ++k) out << quote << '*';
    }
    fs::current_path(dir);

    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    platform::test::set_paint_recorder([](const platform::test::DrawTextCall& c) { g_draws.push_back(c); });
    // Reports at the first idle moment after the first paint: on a busy
    // machine the window system may still be bringing it, so until then
    // the program waits for its next event. A minute without a paint is a
    // hang, reported as no paint.
    enum { painting, about, done } stage = painting;
    const bool with_about = QGuiApplication::platformName() == QLatin1String("offscreen");
    bool given_up = false;
    QTimer::singleShot(60000, [&given_up] { given_up = true; });
    platform::test::set_idle_hook([&stage, &given_up, with_about] {
        if (stage == painting) {
            if (g_draws.empty() && !given_up) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                return;
            }
            report();
            stage = with_about && g_scale_status == 0 ? about : done;
            if (stage == about) PostMessage(hWndMain, WM_COMMAND, IDM_ABOUT, 0);
            else PostQuitMessage(g_scale_status);
        } else if (stage == about) {
            if (report_about_icon()) {
                std::fflush(stdout);
                stage = done;
                PostQuitMessage(0);
            } else if (given_up) {
                std::fprintf(stderr, "scale_probe: About did not come\n");
                g_scale_status = 1;
                stage = done;
                PostQuitMessage(1);
            } else {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
    });
    const int status = platform::test::run_driven(zidodi_resources, WinMain);
    fs::current_path("/");
    fs::remove_all(dir);
    const int result = status == 0 ? g_scale_status : status;
    platform::qt::end_before_wayland_teardown(result);
    return result;
}
