// The floor: the least a Qt 6 Widgets program does to show the same text in
// a window of the same size. It reads the text, opens the window, draws the
// text wrapped inside quarter-inch margins, and at the end of its first
// paintEvent prints the moment (CLOCK_MONOTONIC, ns) and ends.
// Usage: startup_floor WIDTH HEIGHT TEXT_FILE
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

class Floor final : public QWidget {
public:
    explicit Floor(QString text) : text_(std::move(text)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        {
            QPainter p(this);
            p.fillRect(rect(), palette().color(QPalette::Base));
            p.setPen(palette().color(QPalette::Text));
            const int mx = logicalDpiX() / 4, my = logicalDpiY() / 4;
            p.drawText(QRect(mx, my, width() - 2 * mx, height() - 2 * my), Qt::TextWordWrap, text_);
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("painted %lld %d %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    width(), height());
        std::fflush(stdout);
        _exit(0);
    }

private:
    QString text_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_floor WIDTH HEIGHT TEXT_FILE\n");
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QApplication app(argc, argv);
    Floor w(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    w.setWindowTitle("KIRVA");
    w.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    w.show();
    return app.exec();
}
