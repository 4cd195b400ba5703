#pragma once

#include <QPoint>

class QAbstractItemView;
class QKeyEvent;

// The keyboard's way to a grid's context menu, the same on every grid of the program.
namespace sp {

// The Menu key or Shift+F10.
bool isContextMenuKey(const QKeyEvent& event);

// Where a context menu opened from the keyboard goes: the lower left corner of the view's
// current cell, scrolled into view, in the viewport's coordinates; the viewport's top left
// corner when no cell is current or it lies out of sight.
QPoint currentCellMenuPoint(QAbstractItemView& view);

} // namespace sp
