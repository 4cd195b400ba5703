/*
 * Runs the program's modal boxes, each blocking in exec() until it is closed, and turns the way it
 * was closed into a plain result. Errors travel from runCommand, which catches what a command
 * throws, through errorBox, which settles the text, to showErrorBox, which shows it under the
 * shared application title. Separately, the backing store of a hidden window can be shrunk, either
 * directly or right after a dialog's exec().
 */
#include "platform/Dialogs.h"

#include "platform/Text.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace sp::dialogs {
namespace {

// A message box that the close box and Esc close without a button, when it may be left
// unanswered; otherwise as Qt's.
class Box final : public QMessageBox {
  public:
    Box(QWidget* parent, bool closable) : QMessageBox(parent), m_closable(closable) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QMessageBox would turn Esc into a click on the escape button, and message() would then
        // answer No instead of Closed.
        if (m_closable && event->matches(QKeySequence::Cancel)) {
            close();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // QMessageBox's own handler records the escape button as the clicked one. Going straight
        // to QDialog leaves clickedButton() null, which message() needs to give Closed.
        if (m_closable)
            QDialog::closeEvent(event); // rejected, no button clicked
        else
            QMessageBox::closeEvent(event);
    }

  private:
    bool m_closable;
};

// The box's icon is read out by the kind it shows.
void nameIcon(QMessageBox& box, const QString& kind)
{
    // The label is found by the object name Qt uses internally; without such a child the icon
    // simply stays unnamed.
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->setAccessibleName(kind);
}

} // namespace

Answer message(QWidget* parent, Kind kind, const QString& text, Buttons buttons)
{
    Box box(parent, buttons == Buttons::YesNoOrClose);
    box.setObjectName(QStringLiteral("MessageBox"));
    switch (kind) {
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(u8q("警告"));
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(u8q("ｴﾗｰ"));
        break;
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(u8q("情報"));
        break;
    case Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(u8q("確認"));
        break;
    }
    box.setText(text);
    nameIcon(box, box.windowTitle());
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        ok = box.addButton(u8q("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        break;
    case Buttons::OkCancel:
        ok = box.addButton(u8q("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(u8q("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        break;
    case Buttons::YesNo:
    case Buttons::YesNoOrClose:
        yes = box.addButton(u8q("はい(&Y)"), QMessageBox::YesRole);
        no = box.addButton(u8q("いいえ(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Buttons outside the chosen set are still null, so clicked is tested first: a box closed
    // without a click would otherwise match the first null pointer and answer Cancel.
    if (clicked && clicked == cancel)
        return Answer::Cancel;
    if (clicked && clicked == no)
        return Answer::No;
    if (clicked && clicked == yes)
        return Answer::Yes;
    if (buttons == Buttons::YesNoOrClose)
        return Answer::Closed;
    // A YesNo box that ends without a click counts as No.
    if (buttons == Buttons::YesNo)
        return clicked ? Answer::Yes : Answer::No;
    if (buttons == Buttons::OkCancel && clicked != ok)
        return Answer::Cancel; // closed by other means
    return Answer::Ok;
}

namespace {
QString& titleStore()
{
    // Built on first use, so a caller gets a title even before setApplicationTitle.
    static QString title = u8q("ストライクパッド");
    return title;
}
} // namespace

void setApplicationTitle(const QString& title)
{
    titleStore() = title;
}

QString applicationTitle()
{
    return titleStore();
}

namespace {

void showErrorBox(QWidget* parent, const QString& text)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(applicationTitle());
    box.setText(text);
    nameIcon(box, u8q("ｴﾗｰ"));
    QPushButton* ok = box.addButton(u8q("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace

void errorBox(QWidget* parent, const std::string& message)
{
    showErrorBox(parent, toQString(errorBoxText(message)));
}

void errorBox(QWidget* parent, const Failure& failure)
{
    // Without a UTF-8 text the failure is shown through its code page 932 message.
    if (failure.shownUtf8().empty()) {
        errorBox(parent, failure.message());
        return;
    }
    // Whether a period belongs at the end is read off the code page 932 message: if errorBoxText
    // makes 10 bytes into 11, the UTF-8 text gets a period too.
    const bool period = errorBoxText(failure.message()).size() > failure.message().size();
    showErrorBox(parent, QString::fromStdString(failure.shownUtf8()) + (period ? u8q(".") : QString()));
}

void runCommand(QWidget* parent, const std::function<void()>& command)
{
    // Exceptions of other types are not caught and pass on to the caller.
    try {
        command();
    } catch (const Failure& failure) {
        errorBox(parent, failure);
    } catch (const std::bad_alloc&) {
        // A file far too large for memory: the program must not end and take the sheet with it.
        errorBox(parent, sjis("メモリが足りないため実行できません"));
    }
}

QString inputBox(QWidget* parent, const QString& caption, const QString& prompt, const QString& initial)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    layout->addWidget(label);
    auto* edit = new QLineEdit(initial, &dialog);
    label->setBuddy(edit); // names the field
    edit->setObjectName(QStringLiteral("edtInput"));
    // A longer initial text is cut to 255 characters in the field, while Cancel still returns it
    // whole.
    edit->setMaxLength(255);
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(u8q("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(u8q("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A caller cannot tell Cancel from OK with the text unchanged.
    return dialog.exec() == QDialog::Accepted ? edit->text() : initial;
}

void releasePixels(QWidget& window)
{
    if (!window.isHidden())
        return;
    // A window never shown may have no store yet, and one already at 1 by 1 needs no second
    // resize. At four bytes a pixel, a 1000 by 700 window gives back about 2.8 MB.
    if (QBackingStore* store = window.backingStore(); store && store->size() != QSize(1, 1))
        store->resize(QSize(1, 1));
}

int execReleasingPixels(QDialog& dialog)
{
    // exec() returns once the dialog is hidden, so releasePixels gets past its isHidden() test.
    const int result = dialog.exec();
    releasePixels(dialog);
    return result;
}

} // namespace sp::dialogs
