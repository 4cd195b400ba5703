/*
 * Shows the individual results in a window: the base class supplies grid, table and state, and the
 * code here adds a status bar and leaves the computing to the functions of KojinResults.
 * showResults fills the table through kojinSeiseki; the activation run then sorts and ranks it and
 * leaves its findings in m_marks, which both the panels and the cell drawing read. The status bar
 * has to exist before heightBelowGrid is called.
 */
#include "results/Kojin.h"

#include "components/NewCtrls.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "printing/PrintCommands.h"
#include "results/ResultGrid.h"
#include "results/ResultsCommands.h"
#include "results/ResultsFile.h"
#include "settings/Store.h"

#include <QLabel>
#include <QStatusBar>

namespace sp {

TfrmKojin::TfrmKojin(SheetState& state, QWidget* parent)
    : ResultWindow(state, parent,
                   {"TfrmKojin", " ボウリング個人成績", "個人成績表", QRect(216, 12, 86, 16),
                    QRect(448, 8, 57, 25), QRect(8, 40, 385, 145), QSize(514, 261), "WinPlace2",
                    "個人成績をCSVで保存"}),
      WinPlace2(&placement())
{
    m_table.setSize(5, 2);
    m_table.setFixedRows(1);
    StringGrid1->setLookHandler([this](int col, int row) { return StringGrid1DrawCell(col, row); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(fonts::font(fonts::mincho(), 12));
    StatusBar1->setFixedHeight(23);
    for (std::size_t i = 0; i < StatusBar1Panels.size(); ++i) {
        const bool last = i + 1 == StatusBar1Panels.size();
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setMinimumWidth(50);
        if (!last)
            panel->setFixedWidth(50);
        // Only the last panel stretches, as it takes the longer texts about several holders of a
        // high score.
        StatusBar1->addWidget(panel, last ? 1 : 0);
        StatusBar1Panels[i] = panel;
    }
    setStatusBar(StatusBar1);

    FormCreate();
    FormResize();
}

TfrmKojin::~TfrmKojin()
{
    FormDestroy();
}

void TfrmKojin::FormCreate()
{
    // A stored placement of the wrong type is shown; the window's creation goes on.
    store::carryOn(this, [this] { WinPlace2->RestorePlacement(); });
}

void TfrmKojin::FormDestroy()
{
    // Called from the destructor's body, while the base part behind placement() still exists.
    WinPlace2->SavePlacement();
}

void TfrmKojin::showResults()
{
    showAfter([this] { kojinSeiseki(m_state, m_table); });
}

void TfrmKojin::FormActivate()
{
    // False on a repeated activation: the table has already lost its work column, so a second run
    // would delete the totals instead.
    if (!kojinFormActivate(m_state, m_table, m_marks))
        return;
    for (std::size_t i = 0; i < StatusBar1Panels.size(); ++i)
        StatusBar1Panels[i]->setText(toQString(m_marks.panels[i]));
    StringGrid1->viewport()->update();
}

CellLook TfrmKojin::StringGrid1DrawCell(int col, int row) const
{
    return kojinCellLook(m_table, col, row, m_marks, printing::localeSeparators());
}

int TfrmKojin::heightBelowGrid() const
{
    return StatusBar1->height();
}

TextTable TfrmKojin::fileCells() const
{
    return kojinResultsCells(m_table);
}

void TfrmKojin::saveCsv()
{
    results::saveKojinCsv(*this, *this);
}

} // namespace sp
