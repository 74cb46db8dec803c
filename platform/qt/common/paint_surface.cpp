#include "paint_surface.h"

#include <QString>

namespace platform::qt {
namespace {

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtPaintSurface::QtPaintSurface(QPainter& painter, const QColor& background)
    : painter_(painter), metrics_(painter.font()) {
    painter_.setBackground(background);
    painter_.setBackgroundMode(Qt::OpaqueMode);
}

int QtPaintSurface::text_width(std::string_view text) { return metrics_.horizontalAdvance(from_utf8(text)); }

int QtPaintSurface::line_height(bool external_leading) {
    return external_leading ? metrics_.lineSpacing() : metrics_.height();
}

void QtPaintSurface::set_transparent(bool transparent) {
    painter_.setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
}

// drawText at a point takes the string as it is: no markup, no mnemonics.
// It puts the line in visual order for the painter's direction, which is
// the line's own, whatever the widget's.
void QtPaintSurface::draw_line(const DrawnLine& line) {
    painter_.setLayoutDirection(line.right_to_left ? Qt::RightToLeft : Qt::LeftToRight);
    painter_.drawText(line.x, line.y + metrics_.ascent(), from_utf8(line.text));
}

// A CR, a LF or both break the line on the screen; a reader gets one '\n'.
void QtPaintSurface::text_shown(const TextShown& shown) {
    QString t = from_utf8(shown.text);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!spoken_.isEmpty()) spoken_ += QLatin1Char('\n');
    const qsizetype start = spoken_.size();
    spoken_ += t;
    // Wrapping only breaks the text (at the blanks it drops), so each line
    // is found in it after the one before.
    qsizetype at = start;
    for (const DrawnLine& line : shown.lines) {
        const QString text = from_utf8(line.text);
        const qsizetype found = spoken_.indexOf(text, at);
        if (found < 0) continue;
        lines_.push_back({static_cast<int>(found), text,
                          QRect(line.x, line.y, metrics_.horizontalAdvance(text), shown.line_height),
                          line.right_to_left});
        at = found + text.size();
    }
}

}  // namespace platform::qt
