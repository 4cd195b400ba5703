/*
 * Drives the program's real windows from a test: it redirects the settings to a test folder,
 * builds the main window, and feeds it actions, keys and answers. A command that opens a modal
 * does not return from trigger() until the modal closes, so answers are queued beforehand and a 10
 * ms timer gives them from within the modal's own event loop. What goes wrong in an answer is not
 * returned but collected in lists, which allAnswered and the tests read afterwards.
 */
#include "UiFixture.h"

#include "app/Main.h"
#include "app/Startup.h"
#include "files/RecoveryKeeper.h"
#include "platform/Text.h"
#include "sheet/NewSheet.h"
#include "sheet/Settei.h"
#include "sheet/StringGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace sp::uitest {

TempSettingsStore::TempSettingsStore(const QString& folder)
{
    // With a folder given, m_dir stays null, so this store does not delete a folder that belongs
    // to another one. If no temporary folder can be made, m_path stays empty and isValid tells the
    // test.
    if (folder.isEmpty()) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (m_dir->isValid())
            m_path = m_dir->path();
    } else {
        m_path = folder;
    }
    QStandardPaths::setTestModeEnabled(true);
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, m_path);
    m_previousRecovery = files::setRecoveryFolder(recoveryPath());
}

TempSettingsStore::~TempSettingsStore()
{
    // Runs before m_dir is destroyed, so the recovery copies point elsewhere by the time the
    // temporary folder is deleted. Stores whose lives overlap must end in reverse order for the
    // right folder to come back.
    files::setRecoveryFolder(m_previousRecovery);
}

QString TempSettingsStore::recoveryPath() const
{
    return m_path + QStringLiteral("/recovery");
}

namespace {

// Drops every "&", so "&Yes" equals "Yes"; "はい(&Y)" becomes "はい(Y)", and the bracketed letter must
// still be in the text asked for.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

bool clickButton(QWidget* widget, const QString& text)
{
    for (QAbstractButton* b : widget->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && (b->text() == text || withoutMnemonic(b->text()) == withoutMnemonic(text))) {
            b->click();
            return true;
        }
    }
    return false;
}

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(10);
    // The timer is also the context object: as a member it takes the connection with it, so poll
    // cannot run on a destroyed answerer.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
    m_timer.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::answerNextModal(const QString& buttonText)
{
    m_queue.push_back([this, buttonText](QWidget* w) {
        if (!clickButton(w, buttonText)) {
            m_failures << QStringLiteral("no button '%1' on '%2'").arg(buttonText, w->windowTitle());
            // Without a button to press the dialog would stay open and the command under test
            // would never return.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        }
    });
}

void ModalAnswerer::answerNextInput(const QString& text, const QString& buttonText)
{
    m_queue.push_back([this, text, buttonText](QWidget* w) {
        if (auto* edit = w->findChild<QLineEdit*>())
            edit->setText(text);
        else
            m_failures << QStringLiteral("no input field on '%1'").arg(w->windowTitle());
        // Tried even when no input field was found, so the modal still closes and the test gets a
        // recorded failure instead of a hang.
        if (!clickButton(w, buttonText)) {
            m_failures << QStringLiteral("no button '%1' on '%2'").arg(buttonText, w->windowTitle());
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        }
    });
}

void ModalAnswerer::answerNextModalWith(std::function<void(QWidget*)> answer)
{
    m_queue.push_back(std::move(answer));
}

void ModalAnswerer::closeNextModal()
{
    m_queue.push_back([](QWidget* w) { w->close(); });
}

bool ModalAnswerer::allAnswered(int ms)
{
    // Waiting runs the event loop, which lets the timer go on answering. Unexpected modals do not
    // make this false; a test that cares must look at unexpected().
    return QTest::qWaitFor([this] { return m_queue.empty(); }, ms) && m_failures.isEmpty();
}

QStringList ModalAnswerer::texts() const
{
    QStringList out;
    for (const Seen& s : m_seen)
        out << s.text;
    return out;
}

void ModalAnswerer::clear()
{
    // Queued answers are kept; only the records go.
    m_seen.clear();
    m_unexpected.clear();
    m_failures.clear();
}

void ModalAnswerer::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        return;
    Seen seen{w->windowTitle(), QString(), w->objectName()};
    if (auto* box = qobject_cast<QMessageBox*>(w))
        seen.text = box->text();
    // Recorded before the answer runs, while the window is still open. A modal that its answer
    // leaves open is met again on the next tick, recorded twice, and uses up the next answer.
    m_seen.push_back(seen);
    if (m_queue.empty()) {
        m_unexpected << (seen.text.isEmpty() ? seen.title : seen.text);
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
        return;
    }
    // Moved out and popped before the call, so an answer can queue further ones without disturbing
    // the one running.
    auto answer = std::move(m_queue.front());
    m_queue.pop_front();
    answer(w);
}

MainWindowFixture::MainWindowFixture(const QString& storeFolder) : m_store(storeFolder)
{
    // The application is shared by all fixtures in the process, so this part runs once. It comes
    // after m_store is built, and m_main is declared last, so the window is also destroyed before
    // its store.
    static bool setUp = false;
    if (!setUp) {
        // Numbers are drawn and printed with the separators of the default locale: the
        // program's own users' one here, whatever locale the machine runs in.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        sp::setUpApplication(*qApp);
        qApp->setQuitOnLastWindowClosed(false);
        setUp = true;
    }
    m_main = std::make_unique<TfrmMain>();
    m_main->show();
    m_main->activateWindow();
    (void)QTest::qWaitForWindowExposed(m_main.get());
}

MainWindowFixture::~MainWindowFixture() = default;

SheetState& MainWindowFixture::state()
{
    return m_main->state();
}

StringGrid& MainWindowFixture::grid()
{
    return m_main->grid();
}

QWidget* MainWindowFixture::widget(const QString& name) const
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // findChild searches descendants only, so the window itself is compared first.
        if (top->objectName() == name)
            return top;
        if (QWidget* w = top->findChild<QWidget*>(name))
            return w;
    }
    return nullptr;
}

QAction* MainWindowFixture::action(const QString& name) const
{
    return m_main->findChild<QAction*>(name);
}

bool MainWindowFixture::triggerAction(const QString& name)
{
    QAction* a = action(name);
    if (!a) {
        qWarning("no action %s", qPrintable(name));
        return false;
    }
    if (!a->isEnabled()) {
        qWarning("action %s is disabled", qPrintable(name));
        return false;
    }
    a->trigger();
    return true;
}

bool MainWindowFixture::triggerAction(const QString& name, const QString& answer)
{
    m_modals.answerNextModal(answer);
    // A missing or disabled action fails at once, as && then skips the wait for an answer nobody
    // will take.
    return triggerAction(name) && m_modals.allAnswered();
}

void MainWindowFixture::chooseFileInNextDialog(const QString& path)
{
    const QFileInfo info(path);
    // "/tmp/a/b.csv" gives "/tmp/a" and "b.csv". A path ending in a slash has an empty name, which
    // cancels the dialog.
    chooseInNextFileDialog(info.absolutePath(), info.fileName());
}

namespace {

// The file dialog's question opens inside the answer, so it is answered by a timer.
void answerYesToNextQuestion(QString* text)
{
    // Has no parent and deletes itself only after answering, so start it only when a question is
    // sure to come; text must stay valid until then.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->button(QMessageBox::Yes))
            return;
        *text = box->text();
        box->button(QMessageBox::Yes)->click();
        timer->deleteLater();
    });
    timer->start();
}

} // namespace

void MainWindowFixture::chooseInNextFileDialog(const QString& folder, const QString& name,
                                               FileDialogSeen* seen, QString* replaceQuestion)
{
    // Copies the strings but only the pointers of seen and replaceQuestion, whose targets must
    // outlive the answer.
    m_modals.answerNextModalWith([=](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Filled before the folder and name are changed below, so it holds what the program
        // proposed.
        if (seen)
            *seen = {dialog->objectName(),
                     dialog->nameFilters(),
                     dialog->acceptMode(),
                     dialog->defaultSuffix(),
                     edit ? edit->text() : QString(),
                     dialog->parentWidget(),
                     dialog->directory().absolutePath()};
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        if (replaceQuestion)
            answerYesToNextQuestion(replaceQuestion);
        dialog->setDirectory(folder);
        // Typed into the name field (selectFile leaves a focused field alone).
        if (edit)
            edit->setText(name);
        else
            dialog->selectFile(name);
        // accept() is protected in QFileDialog, hence the call by name. It may open the replace
        // question and block there, so the timer above has to be running already.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

bool MainWindowFixture::newSheet(int games)
{
    const int item = itemOfGameCount(games);
    // The round trip rejects a count the dialog does not offer, before any answer is queued.
    if (gameCountOfItem(item) != games)
        return false;
    // This box comes before the game count dialog, so its answer is queued first; queued without
    // need, it would go to the dialog instead.
    if (state().Modified)
        m_modals.answerNextModal(QStringLiteral("OK"));
    m_modals.answerNextModalWith([item](QWidget* w) {
        auto* dialog = qobject_cast<TfrmSettei*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        dialog->item(item)->setChecked(true);
        dialog->btnOK->click();
    });
    // The count is compared too, because a wrong window is closed above without recording a
    // failure.
    return triggerAction(QStringLiteral("mnuShinki")) && m_modals.allAnswered() && state().GameCount == games;
}

QWidget* MainWindowFixture::keyTarget()
{
    if (QLineEdit* editor = grid().cellEditor())
        return editor;
    return &grid();
}

void MainWindowFixture::typeText(const QString& text)
{
    for (QChar c : text) {
        // For ASCII the Qt key code is the capital's code: "a" (0x61) gives Key_A (0x41). Other
        // characters travel only as the event's text.
        const auto code = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        // The target is looked up for each character, since the first one may open the cell editor
        // that must receive the rest.
        QTest::sendKeyEvent(QTest::Click, keyTarget(), code, QString(c), Qt::NoModifier);
    }
}

void MainWindowFixture::pressEnter()
{
    QTest::keyClick(keyTarget(), Qt::Key_Return);
}

void MainWindowFixture::enterCell(int col, int row, const QString& text)
{
    state().sheet.setCurrent(col, row);
    typeText(text);
    pressEnter();
}

void MainWindowFixture::setCell(int col, int row, const QString& text)
{
    // Text that has no CP932 form is stored as an empty cell.
    state().sheet.setCell(col, row, toCp932(text).value_or(std::string()));
}

QString MainWindowFixture::cell(int col, int row)
{
    return toQString(state().sheet.cell(col, row));
}

} // namespace sp::uitest
