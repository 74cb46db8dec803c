#include "platform/qt/window_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QString>

namespace platform::qt {
namespace {

// The application font, which a window's painter starts with.
const QFontMetrics& metrics() {
    static const QFontMetrics window_metrics(QApplication::font());
    return window_metrics;
}

}  // namespace

int window_text_width(std::string_view text) {
    return metrics().horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int window_line_height(bool external_leading) {
    return external_leading ? metrics().lineSpacing() : metrics().height();
}

}  // namespace platform::qt
