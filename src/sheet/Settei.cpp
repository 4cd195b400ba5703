/*
 * Asks for the number of games and writes the answer straight into the shared SheetState. Showing
 * the dialog checks the radio button that matches the current GameCount; OK stores the checked
 * item's count, while Cancel and Esc store 0. Callers therefore read the result from GameCount,
 * not from the widgets.
 */
#include "sheet/Settei.h"

#include "platform/Fonts.h"
#include "platform/Text.h"
#include "sheet/NewSheet.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace sp {

TfrmSettei::TfrmSettei(SheetState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("TfrmSettei"));
    setWindowTitle(u8q(" ゲーム数設定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(fonts::font(fonts::pGothic(), 12));
    setFixedSize(218, 120);

    grpGameSuu = new QGroupBox(u8q(" ゲーム数 "), this);
    grpGameSuu->setObjectName(QStringLiteral("grpGameSuu"));
    grpGameSuu->setGeometry(16, 16, 89, 89);
    const char* const captions[] = {"2 ゲーム", "3 ゲーム", "4 ゲーム", "6 ゲーム"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(u8q(captions[i]), grpGameSuu);
        radio->setObjectName(QStringLiteral("grpGameSuu_%1").arg(i));
        // The buttons stand 17 pixels apart, their own height: the last one, i = 3, starts at 18 +
        // 51 = 69 and ends at 86, inside the 89 pixel box.
        radio->setGeometry(8, 18 + i * 17, 76, 17);
        m_items[static_cast<std::size_t>(i)] = radio;
        connect(radio, &QRadioButton::toggled, this, &TfrmSettei::followCheckedItem);
    }
    // Checked after the signals are connected, so followCheckedItem already sets the focus
    // policies for this first choice.
    m_items[0]->setChecked(true);

    btnOK = new QPushButton(u8q("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(120, 48, 81, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(u8q("ｷｬﾝｾﾙ"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(120, 80, 81, 25);
    // Enter on the focused Cancel cancels, as on any dialog button; elsewhere Enter is OK.
    btnCancel->setAutoDefault(true);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, m_items[0]);

    connect(btnOK, &QPushButton::clicked, this, &TfrmSettei::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSettei::btnCancelClick);
}

int TfrmSettei::selectedItem() const
{
    for (int i = 0; i < 4; ++i)
        if (m_items[static_cast<std::size_t>(i)]->isChecked())
            return i;
    return 0;
}

// An item outside 0..3 is ignored and the present choice stays.
void TfrmSettei::selectItem(int item)
{
    if (item >= 0 && item < 4)
        m_items[static_cast<std::size_t>(item)]->setChecked(true);
}

void TfrmSettei::followCheckedItem()
{
    // The group is one stop of the Tab key, at its checked item; the arrow keys move within it.
    for (QRadioButton* radio : m_items)
        if (radio)
            radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfrmSettei::FormActivate()
{
    // A GameCount of 0, as left by an earlier Cancel, selects item 0.
    selectItem(itemOfGameCount(m_state.GameCount));
}

void TfrmSettei::btnOKClick()
{
    m_state.GameCount = gameCountOfItem(selectedItem());
    accept();
}

void TfrmSettei::btnCancelClick()
{
    m_state.GameCount = 0;
    reject();
}

void TfrmSettei::showEvent(QShowEvent* event)
{
    // The choice is read from the state on every show, so a dialog shown again does not keep a
    // stale selection.
    QDialog::showEvent(event);
    FormActivate();
    btnOK->setFocus();
}

void TfrmSettei::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Cancel button; only the close box leaves GameCount alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through the button runs btnCancelClick and so sets GameCount to 0; QDialog's own
        // Esc handling would reject without that.
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace sp
