/*
 * Runs the settings dialog: its controls are loaded from the sheet's options at each opening and
 * written back when OK is pressed. Cancel leaves the options untouched. Ignoring handicaps
 * excludes judging high games with them, so one check box clears and locks another. OK also stores
 * the check box options and calls the owner's hook that hides results computed under the old ones.
 */
#include "settings/Settei2.h"

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "settings/OptionStore.h"
#include "settings/OptionText.h"
#include "sheet/SheetState.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace sp {
namespace {

// The parent owns the new widget, so callers keep a plain pointer. The position is in pixels
// inside the parent, which works because the dialog's size is fixed.
template <typename W> W* place(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

TfrmSettei2::TfrmSettei2(SheetState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state)
{
    setObjectName(QStringLiteral("TfrmSettei2"));
    setWindowTitle(QStringLiteral(" 設　定"));
    setFixedSize(333, 160);
    setFont(fonts::font(fonts::pGothic(), 12));

    chkHandy = place<QCheckBox>(this, "chkHandy", 16, 16, 305, 17);
    chkHandy->setText(sp::u8q("ハンディの入力は、１ゲームあたりの得点で入力する。"));
    chkHDmushi = place<QCheckBox>(this, "chkHDmushi", 16, 40, 305, 17);
    chkHDmushi->setText(sp::u8q("成績処理をハンディなし（ハンディ無視）で行う。"));
    chkHG = place<QCheckBox>(this, "chkHG", 16, 64, 313, 17);
    chkHG->setText(sp::u8q("ハイゲーム、ハイシリーズの判定はハンディ込みで行う。"));
    Label1 = place<QLabel>(this, "Label1", 16, 91, 168, 14);
    Label1->setText(sp::u8q("印刷におけるフォントの大きさを"));
    edtPoint = place<QLineEdit>(this, "edtPoint", 184, 88, 20, 20);
    // Replaced by the current size in FormActivate before the dialog is seen.
    edtPoint->setText(QStringLiteral("99"));
    Label1->setBuddy(edtPoint);
    Label2 = place<QLabel>(this, "Label2", 211, 91, 110, 14);
    Label2->setText(sp::u8q("ポイントとする。"));
    btnOK = place<QPushButton>(this, "btnOK", 72, 120, 89, 25);
    btnOK->setText(QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnCancel = place<QPushButton>(this, "btnCancel", 176, 120, 89, 25);
    btnCancel->setText(sp::u8q("ｷｬﾝｾﾙ"));
    // Enter on the focused Cancel cancels, as on any dialog button; elsewhere Enter is OK.
    btnCancel->setAutoDefault(true);

    setTabOrder(chkHandy, chkHDmushi);
    setTabOrder(chkHDmushi, chkHG);
    setTabOrder(chkHG, edtPoint);
    setTabOrder(edtPoint, btnOK);
    setTabOrder(btnOK, btnCancel);

    // toggled also fires when code changes the state, so loading the options updates chkHG's lock
    // too, but it stays silent when the state is unchanged.
    connect(chkHDmushi, &QCheckBox::toggled, this, [this] { chkHDmushiClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSettei2::setOnHideResults(std::function<void()> onHideResults)
{
    m_onHideResults = std::move(onHideResults);
}

void TfrmSettei2::showEvent(QShowEvent* event)
{
    // Centred on the screen, and set from the options at each opening.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormActivate();
    chkHandy->setFocus();
    QDialog::showEvent(event);
}

void TfrmSettei2::FormActivate()
{
    const sp::Options& o = m_state.options;
    // Only the value 1 ticks a box. An option holding another number, such as 2, appears unticked
    // and becomes 0 on OK.
    chkHandy->setChecked(o.handicap == 1);
    // Set before chkHDmushi, so that when both options are 1 and chkHDmushi becomes ticked, its
    // handler has the last word and clears this box.
    chkHG->setChecked(o.HGoption == 1);
    chkHDmushi->setChecked(o.HDmushi_option == 1); // a change runs chkHDmushiClick
    edtPoint->setText(QString::number(o.PrintFontSize));
}

void TfrmSettei2::chkHDmushiClick()
{
    if (chkHDmushi->isChecked()) {
        // Disabling alone would not be enough, since btnOKClick reads the tick even from a
        // disabled box. Unticking chkHDmushi later unlocks chkHG but does not bring its tick back.
        chkHG->setChecked(false);
        chkHG->setEnabled(false);
    } else {
        chkHG->setEnabled(true);
    }
}

void TfrmSettei2::btnOKClick()
{
    sp::Options& o = m_state.options;
    o.handicap = chkHandy->isChecked() ? 1 : 0;
    o.HGoption = chkHG->isChecked() ? 1 : 0;
    o.HDmushi_option = chkHDmushi->isChecked() ? 1 : 0;
    // The check boxes take effect and are stored before the font size is examined, so a refused
    // size does not hold them back.
    sp::settings::writeCheckBoxOptions(o);

    // Text that cannot be converted is treated as empty, which reads as 0 and is refused. "6" is
    // refused too and "7" is accepted; a refusal keeps the previous size, and the dialog still
    // closes after the message.
    const auto text = sp::toCp932(edtPoint->text());
    if (const auto size = sp::settings::printFontSizeFromText(text.value_or(std::string())))
        o.PrintFontSize = *size;
    else
        sp::dialogs::message(this, sp::dialogs::Kind::Error,
                             sp::u8q("フォントサイズは不適正のため無視されました。"),
                             sp::dialogs::Buttons::Ok);

    // The results were computed under the old options. Modified stays as it is.
    if (m_onHideResults)
        m_onHideResults();
    accept();
}

} // namespace sp
