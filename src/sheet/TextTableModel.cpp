/*
 * Presents a TextTable to Qt views and passes edits back to it. Reads go straight to the table,
 * since the model holds no texts of its own, and setData() writes through setCell(). The model
 * registers as the table's listener, so a change made by an edit or by other code comes back
 * through the private callbacks and leaves as a Qt signal. Row numbers cross between the two sides
 * through tableRow() and modelRow().
 */
#include "sheet/TextTableModel.h"

#include "platform/Text.h"

namespace sp {

TextTableModel::TextTableModel(TextTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{
    // The table holds one listener, so this displaces any earlier one. The table must outlive the
    // model, whose destructor calls it again.
    m_table.setListener(this);
}

TextTableModel::~TextTableModel()
{
    m_table.setListener(nullptr);
}

QModelIndex TextTableModel::indexOfCell(int col, int tableRow) const
{
    return index(modelRow(tableRow), col);
}

void TextTableModel::refresh()
{
    // Assigning a table overwrites its listener pointer too, so the model registers again before
    // views reread.
    m_table.setListener(this);
    beginResetModel();
    endResetModel();
    emit tableWasReset();
}

int TextTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount() - headingRows();
}

int TextTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.colCount();
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return toQString(m_table.cell(index.column(), tableRow(index.row())));
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || headingRows() == 0 || section < 0 || section >= m_table.colCount())
        return {};
    if (role == Qt::DisplayRole)
        return toQString(m_table.cell(section, 0));
    return {};
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    // With two fixed rows, table row 1 is model row 0: shown in the body, but neither selectable
    // nor editable.
    if (index.column() < m_table.fixedCols() || tableRow(index.row()) < m_table.fixedRows())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.model() != this)
        return false;
    const int col = index.column();
    const int row = tableRow(index.row());
    // Only what the edit changed is encoded anew; the rest keeps the cell's bytes.
    auto bytes = toCp932Edit(m_table.cell(col, row), value.toString());
    if (!bytes)
        return false;
    // An unchanged text counts as success but is not written, so no change notice follows.
    if (m_table.cell(col, row) != *bytes)
        m_table.setCell(col, row, std::move(*bytes));
    return true;
}

void TextTableModel::tableAboutToReset()
{
    m_resetting = true;
    beginResetModel();
}

void TextTableModel::tableReset()
{
    endResetModel();
    m_resetting = false;
    emit tableWasReset();
}

void TextTableModel::cellChanged(int col, int row)
{
    // Qt allows no dataChanged between beginResetModel() and endResetModel(); the reset itself
    // makes views reread.
    if (m_resetting)
        return;
    // The heading row would map to model row -1, so it is told as a header change.
    if (row < headingRows()) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex i = index(modelRow(row), col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void TextTableModel::columnWidthChanged(int col)
{
    emit columnWidthSet(col);
}

void TextTableModel::fixedChanged()
{
    emit fixedCountsChanged();
}

void TextTableModel::currentChanged()
{
    emit currentCellChanged();
}

} // namespace sp
