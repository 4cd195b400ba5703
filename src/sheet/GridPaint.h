#pragma once

#include <QColor>
#include <QRect>

#include <string_view>

class QPainter;

namespace sp {

// Draws code page 932 bytes on the fixed-pitch grid of a grid cell: each character at
// 2 pixels in from the top left plus a for every byte before it, clipped to the cell. A
// double-byte character takes 2a. Bytes that do not decode show as U+FFFD.
void paintFixedPitchText(QPainter& painter, const QRect& cell, std::string_view text, int a,
                         const QColor& color);

} // namespace sp
