/*
 * Draws code page 932 text one character at a time at a fixed step per byte, so columns line up
 * whatever widths the font's glyphs have.
 */
#include "sheet/GridPaint.h"

#include "platform/Text.h"
#include "sheet/Cp932.h"

#include <QFontMetrics>
#include <QPainter>

namespace sp {

void paintFixedPitchText(QPainter& painter, const QRect& cell, std::string_view text, int a,
                         const QColor& color)
{
    if (text.empty())
        return;
    painter.save();
    // Intersecting with no clip set would clip everything away.
    painter.setClipRect(cell, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setPen(color);
    const int baseline = cell.top() + 2 + QFontMetrics(painter.font()).ascent();
    int x = cell.left() + 2;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = charLength(text, i);
        // Characters starting past the right edge would be clipped away entirely, so a long text
        // stops here.
        if (x > cell.right())
            break;
        const char b = text[i];
        if (b != ' ')
            painter.drawText(QPoint(x, baseline), toQString(text.substr(i, len)));
        // With a = 8, a double-byte character moves x by 16, a single byte by 8.
        x += a * static_cast<int>(len);
        i += len;
    }
    painter.restore();
}

} // namespace sp
