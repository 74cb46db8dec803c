// Our paint context's drawing, done with the QPainter of a paint event.
#pragma once

#include "platform/backend.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace platform::qt {

// One line as drawn: its text starts at offset in the spoken text, and its
// box (client pixels) is where it was drawn, in the line's own direction.
struct SpokenLine {
    int offset;
    QString text;
    QRect box;
    bool right_to_left = false;
};

class QtPaintSurface final : public PaintSurface {
public:
    QtPaintSurface(QPainter& painter, const QColor& background);

    int text_width(std::string_view text) override;
    int line_height(bool external_leading) override;
    void set_transparent(bool transparent) override;
    void draw_line(const DrawnLine& line) override;
    void text_shown(const TextShown& shown) override;

    // All text shown in this paint, one DrawText after another, each line
    // break as one '\n'.
    const QString& spoken() const { return spoken_; }
    // Where the drawn lines stand in spoken() and on the client area.
    const std::vector<SpokenLine>& spoken_lines() const { return lines_; }

private:
    QPainter& painter_;
    QFontMetrics metrics_;
    QString spoken_;
    std::vector<SpokenLine> lines_;
};

}  // namespace platform::qt
