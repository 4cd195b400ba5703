/*
 * Paints a grid's column headings from row 0 of the table: the style draws the section background,
 * then the heading goes over it on the table's own character width.
 */
#include "sheet/GridHeader.h"

#include "sheet/GridPaint.h"
#include "sheet/TextTableModel.h"

#include <QPainter>

namespace sp {

GridHeader::GridHeader(TextTableModel& model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(model)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    // Lets a column be dragged down to one pixel instead of stopping at the style's minimum.
    setMinimumSectionSize(1);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // The style must draw no text of its own, since the heading is painted separately afterwards.
    opt.text.clear();
    opt.position = QStyleOptionHeader::Middle;
    // The style's header drawing leaves the painter in a state of its own.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
    const TextTable& table = m_model.table();
    paintFixedPitchText(*painter, rect, table.cell(logicalIndex, 0), table.charWidth(),
                        palette().color(QPalette::ButtonText));
}

} // namespace sp
