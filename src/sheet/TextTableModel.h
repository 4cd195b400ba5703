#pragma once

#include "sheet/TextTable.h"

#include <QAbstractTableModel>

namespace sp {

// The Qt model of a TextTable. While the table has a fixed row, row 0 is the horizontal
// header and model row r is table row r + 1. The display and edit roles give a cell's text
// as stored; padding and colours belong to the drawing.
class TextTableModel final : public QAbstractTableModel, private TableListener {
    Q_OBJECT
  public:
    explicit TextTableModel(TextTable& table, QObject* parent = nullptr);
    ~TextTableModel() override;

    TextTable& table() { return m_table; }
    const TextTable& table() const { return m_table; }

    // 1 while row 0 is shown as the header, else 0.
    int headingRows() const { return m_table.fixedRows() > 0 ? 1 : 0; }
    int tableRow(int modelRow) const { return modelRow + headingRows(); }
    int modelRow(int tableRow) const { return tableRow - headingRows(); }
    QModelIndex indexOfCell(int col, int tableRow) const;

    // After the table was replaced whole (assigned): listens to it again and resets.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Refuses a text with a character code page 932 cannot hold.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    void currentCellChanged();
    void fixedCountsChanged();
    void columnWidthSet(int col);
    void tableWasReset();

  private:
    void tableAboutToReset() override;
    void tableReset() override;
    void cellChanged(int col, int row) override;
    void columnWidthChanged(int col) override;
    void fixedChanged() override;
    void currentChanged() override;

    TextTable& m_table;
    bool m_resetting = false;
};

} // namespace sp
