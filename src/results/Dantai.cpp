#include "results/Dantai.h"

#include "components/NewCtrls.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "printing/PrintCommands.h"
#include "results/ResultGrid.h"
#include "settings/Store.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace sp {

TfrmDantai::TfrmDantai(SheetState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("TfrmDantai"));
    setWindowTitle(u8q(" ボウリング団体成績"));
    setFont(fonts::font(fonts::pGothic(), 12));
    setAttribute(Qt::WA_QuitOnClose, false);

    m_table.setSize(7, 2);
    m_table.setFixedRows(1);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    Label1 = new QLabel(u8q("団体成績表"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(fonts::font(fonts::pGothic(), 16, true));
    Label1->setGeometry(120, 12, 86, 16);

    btnOK = new QPushButton(u8q("閉じる"), client);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(328, 8, 49, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDantai::btnOKClick);

    StringGrid1 = new ResultGrid(m_table, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGridFont(fonts::font(fonts::gothic(), 15));
    StringGrid1->setGeometry(8, 40, 433, 177);
    StringGrid1->setLookHandler(
        [this](int col, int row) { return dantaiCellLook(m_table, col, row, printing::localeSeparators()); });

    WinPlace3 = new TWinPlace(this, QStringLiteral("WinPlace3"));
    WinPlace3->setKeyName(u8q("Software\\Kelvora\\Bowling"));

    resize(449, 269);
    FormCreate();
    FormResize();
}

TfrmDantai::~TfrmDantai()
{
    FormDestroy();
    // The grid's model watches m_table, which goes before the base class deletes children.
    delete StringGrid1;
}

void TfrmDantai::FormCreate()
{
    // A stored value of the wrong type is shown in the error box; creation goes on.
    store::carryOn(nullptr, [this] { WinPlace3->RestorePlacement(); });
    writeDantaiHeadings(m_table);
}

void TfrmDantai::FormDestroy()
{
    WinPlace3->SavePlacement();
}

void TfrmDantai::showResults()
{
    dantaiSeiseki(m_state, m_table);
    show();
    raise();
    activateWindow();
    // The first activation ranks the teams; run it now so the command ends with the table
    // finished, whenever the platform activates.
    FormActivate();
}

void TfrmDantai::FormActivate()
{
    if (dantaiFormActivate(m_state, m_table))
        StringGrid1->viewport()->update();
}

void TfrmDantai::FormResize()
{
    const int left = StringGrid1->x();
    const int top = StringGrid1->y();
    StringGrid1->resize(std::max(width() - 2 * left, 0), std::max(height() - top - 8, 0));
}

void TfrmDantai::btnOKClick()
{
    close();
}

bool TfrmDantai::event(QEvent* event)
{
    const bool done = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return done;
}

void TfrmDantai::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmDantai::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnOK->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace sp
