/*
 * Recognises the keys that open a context menu and finds where it appears.
 */
#include "sheet/GridMenuKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace sp {

bool isContextMenuKey(const QKeyEvent& event)
{
    // Modifiers must match exactly, so Ctrl+Shift+F10 does not count.
    return (event.key() == Qt::Key_Menu && event.modifiers() == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

QPoint currentCellMenuPoint(QAbstractItemView& view)
{
    const QModelIndex current = view.currentIndex();
    QRect cell;
    if (current.isValid()) {
        // Scrolling comes first because visualRect depends on the scroll position.
        view.scrollTo(current);
        cell = view.visualRect(current).intersected(view.viewport()->rect());
    }
    return cell.isEmpty() ? QPoint(0, 0) : cell.bottomLeft();
}

} // namespace sp
