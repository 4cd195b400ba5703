/*
 * Shows the team results in two stages. showResults has dantaiSeiseki fill the table and set the
 * shared activation count to 0; the first activation after that ranks the teams, fits the columns
 * and drops the sort key column, and later ones leave the table alone. Window placement is
 * restored on creation and saved on destruction.
 */
#include "results/Dantai.h"

#include "components/NewCtrls.h"
#include "printing/PrintCommands.h"
#include "results/ResultGrid.h"
#include "results/ResultsCommands.h"
#include "results/ResultsFile.h"
#include "settings/Store.h"

namespace sp {

TfrmDantai::TfrmDantai(SheetState& state, QWidget* parent)
    : ResultWindow(state, parent,
                   {"TfrmDantai", " ボウリング団体成績", "団体成績表", QRect(120, 12, 86, 16),
                    QRect(328, 8, 49, 25), QRect(8, 40, 433, 177), QSize(449, 269), "WinPlace3",
                    "団体成績をCSVで保存"}),
      WinPlace3(&placement())
{
    m_table.setSize(7, 2);
    m_table.setFixedRows(1);
    StringGrid1->setLookHandler([this](int col, int row) { return StringGrid1DrawCell(col, row); });
    FormCreate();
    FormResize();
}

TfrmDantai::~TfrmDantai()
{
    // Base class members outlive this body, so the placement can still be saved here.
    FormDestroy();
}

void TfrmDantai::FormCreate()
{
    // A stored placement of the wrong type is shown; the window's creation goes on.
    store::carryOn(this, [this] { WinPlace3->RestorePlacement(); });
    writeDantaiHeadings(m_table);
}

void TfrmDantai::FormDestroy()
{
    WinPlace3->SavePlacement();
}

void TfrmDantai::showResults()
{
    // The game count is checked before the counter or table is touched, so a refused count leaves
    // the old results standing.
    showAfter([this] { dantaiSeiseki(m_state, m_table); });
}

void TfrmDantai::FormActivate()
{
    if (dantaiFormActivate(m_state, m_table))
        StringGrid1->viewport()->update();
}

CellLook TfrmDantai::StringGrid1DrawCell(int col, int row) const
{
    return dantaiCellLook(m_table, col, row, printing::localeSeparators());
}

TextTable TfrmDantai::fileCells() const
{
    return dantaiResultsCells(m_table);
}

void TfrmDantai::saveCsv()
{
    results::saveDantaiCsv(*this, *this);
}

} // namespace sp
