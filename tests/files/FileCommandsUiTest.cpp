// The file commands through the real main window: the menus, the two file dialogs, the
// error box, the caption, the status bar and the state behind them.
#include "FilesTestSupport.h"
#include "UiFixture.h"

#include "app/Main.h"
#include "files/MainFileCommands.h"
#include "platform/Text.h"
#include "printing/MainPrintCommands.h"
#include "results/Kojin.h"
#include "sheet/Cp932.h"
#include "sheet/SheetState.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace sp;
using sp::uitest::MainWindowFixture;

namespace {

// An unreadable file gives marker text rather than an empty array, so a failed comparison shows
// whether the file was missing or merely empty.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Expected file contents are written as UTF-8 literals but compared as Shift JIS, the encoding the
// sheet is saved in. For example, "山田" is six bytes in the literal and four in the result.
QByteArray bytes(const char* utf8)
{
    return QByteArray::fromStdString(sjis(utf8));
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so every
// run starts with a new main window and no state left from the one before. Within a test, the
// answers to modal dialogs are queued first, then the menu action is triggered, and allAnswered()
// confirms that the expected dialogs came up. The order of queueing has to match the order in
// which the dialogs appear.
class FileCommandsUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;

  private slots:
    void init() { fx = std::make_unique<MainWindowFixture>(); }
    void cleanup()
    {
        // Hidden while its sheet lives: TfrmMain's destructor would otherwise let the grid's
        // header read the sheet after it is gone.
        fx->main().hide();
        // Lets the event loop handle what hiding the window has posted before the window is
        // destroyed.
        QTest::qWait(20);
        fx.reset();
    }

    // A file dialog gives back the pixels of its backing store (a megabyte) once closed;
    // opened again it is the same dialog, in the folder, with the filter, history, file name
    // and size it had, drawn anew.
    void fileDialogGivesBackItsPixelsOnceClosed()
    {
        MainWindowFixture& f = *fx;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("taikai.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Columns count from 0 and the header is row 0, so the name 山田 in the third field of the
        // second line is cell (2, 1).
        file.write(bytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G\r\n1,倶楽部,山田,0,150\r\n"));
        file.close();
        f.chooseFileInNextDialog(path);
        QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(f.cell(2, 1), u8q("山田"));
        // The reference stays in use to the end of the test: the second Read must show this very
        // dialog, not a new one.
        QFileDialog& open = files::OpenDialog1(f.main());
        QVERIFY(open.isHidden());
        QVERIFY(open.backingStore());
        // The backing store object remains after closing, but shrunk to a single pixel; that is
        // how the release of its memory is observed.
        QCOMPARE(open.backingStore()->size(), QSize(1, 1));
        const QStringList history = open.history();
        QVERIFY(history.contains(QDir(dir.path()).absolutePath()));

        // What the dialog looks like while open is noted here and compared after the command
        // returns, because by then the dialog is closed and its pixels are gone again. A QVERIFY
        // inside the callback would also leave only the callback, not the test.
        struct Seen {
            bool shown = false;
            bool painted = false;
            QString folder;
            QString filter;
            QStringList history;
            QString name;
            QSize size;
        } seen;
        // Taken while the dialog is hidden, as the size the second opening has to come back with.
        const QSize size = open.size();
        f.modals().answerNextModalWith([&seen](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // Another kind of modal is closed at once so that the command can return; seen.shown
            // then stays false and the test fails below instead of hanging.
            if (!dialog) {
                w->close();
                return;
            }
            seen.shown = dialog->isVisible();
            // The store has to grow from 1 x 1 back to the full dialog size, which happens only
            // when the dialog is drawn. The wait runs the event loop and gives up after five
            // seconds, leaving painted false.
            seen.painted = QTest::qWaitFor(
                [dialog] {
                    return dialog->backingStore() && dialog->backingStore()->size() == dialog->size();
                },
                5000);
            seen.folder = dialog->directory().absolutePath();
            seen.filter = dialog->selectedNameFilter();
            seen.history = dialog->history();
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                seen.name = edit->text();
            seen.size = dialog->size();
            // Rejecting counts as Cancel, so this second Read loads nothing and the sheet from the
            // first one must survive.
            dialog->reject();
        });
        QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
        QVERIFY(f.modals().allAnswered());
        QVERIFY(seen.shown);
        QVERIFY(seen.painted);
        QCOMPARE(seen.folder, QDir(dir.path()).absolutePath());
        QCOMPARE(seen.filter, u8q("ﾎﾞｳﾘﾝｸﾞﾃﾞｰﾀ (*.csv)"));
        QCOMPARE(seen.history, history);
        QCOMPARE(seen.name, QStringLiteral("taikai.csv"));
        QCOMPARE(seen.size, size);
        // The release has to happen after each closing, also after a cancelled one, not just the
        // first time.
        QCOMPARE(open.backingStore()->size(), QSize(1, 1));
        QCOMPARE(f.cell(2, 1), u8q("山田")); // cancelled: the sheet stays
    }

    // Follows one sheet through Save As, Overwrite save and Read, so each step relies on the file
    // and state left by the one before it. Moving a step changes what the later checks see,
    // notably the count of dialogs and the Modified flag.
    void saveAsThenOverwriteThenRead()
    {
        MainWindowFixture& f = *fx;
        QTemporaryDir dir;
        // Three games give seven columns: lane, affiliation, name, handicap and the three games.
        // The saved lines below therefore have seven fields, that is six commas.
        QVERIFY(f.newSheet(3));
        f.enterCell(0, 1, QStringLiteral("7"));
        f.setCell(2, 1, u8q("山田 太郎"));
        QVERIFY(f.state().Modified);

        // Save As with a name typed without extension.
        uitest::FileDialogSeen seen;
        f.chooseInNextFileDialog(dir.path(), QStringLiteral("taikai"), &seen);
        QVERIFY(f.triggerAction(QStringLiteral("mnuWrite")));
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(seen.objectName, QStringLiteral("SaveDialog1"));
        QCOMPARE(seen.filters, QStringList{u8q("ﾎﾞｳﾘﾝｸﾞﾃﾞｰﾀ (*.csv)")});
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        const QString path = dir.filePath(QStringLiteral("taikai.csv"));
        // The path ends in .csv although only "taikai" was typed, so the extension was added on
        // the way. The padded headings and the name with a space in it come out in quotes, while
        // plain and empty cells are written bare.
        QCOMPARE(contents(path),
                 bytes("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \",\" 3Ｇ \"\r\n"
                       "7,,\"山田 太郎\",,,,\r\n"));
        QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - taikai.csv"));
        QCOMPARE(QString::fromStdString(f.state().CurrentFileName), path);
        // A successful save clears Modified and disables mnuRewrite together; the two are checked
        // as a pair after each save and read.
        QVERIFY(!f.state().Modified);
        QVERIFY(!f.action(QStringLiteral("mnuRewrite"))->isEnabled());

        // Enter enables Overwrite save, which writes the same file anew without a question.
        f.enterCell(4, 1, QStringLiteral("180"));
        QVERIFY(f.triggerAction(QStringLiteral("mnuRewrite")));
        // The list of dialogs has not been cleared since the window was made, so a question asked
        // by Overwrite save would make it three.
        QVERIFY(f.modals().seen().size() == 2); // the game count dialog and SaveDialog1 only
        QCOMPARE(contents(path),
                 bytes("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \",\" 3Ｇ \"\r\n"
                       "7,,\"山田 太郎\",,180,,\r\n"));
        QVERIFY(!f.state().Modified);
        QVERIFY(!f.action(QStringLiteral("mnuRewrite"))->isEnabled());

        // Both dialogs open where the last file was chosen.
        QCOMPARE(files::OpenDialog1(f.main()).directory().absolutePath(), QDir(dir.path()).absolutePath());

        // Read it back over a modified sheet in the fixed-columns view with the individual
        // results shown: the discard question first.
        QVERIFY(f.triggerAction(QStringLiteral("mnuKojinSeiseki")));
        QVERIFY(f.main().frmKojin()->isVisible());
        QVERIFY(f.triggerAction(QStringLiteral("mnuFixedCols")));
        // Lane, affiliation and name are held fixed here; the read must put this back to 0 and
        // uncheck the menu item.
        QCOMPARE(f.state().sheet.fixedCols(), 3);
        f.enterCell(3, 1, QStringLiteral("10"));
        // Clearing the record makes the discard question entry 0 in the texts checked below.
        f.modals().clear();
        // The discard question comes before the open dialog, so its answer is queued first.
        f.modals().answerNextModal(QStringLiteral("OK"));
        f.chooseInNextFileDialog(dir.path(), QStringLiteral("taikai.csv"), &seen);
        QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(f.modals().texts().value(0), u8q("現在の編集内容は破棄されます。"));
        QCOMPARE(seen.objectName, QStringLiteral("OpenDialog1"));
        QCOMPARE(seen.filters, QStringList{u8q("ﾎﾞｳﾘﾝｸﾞﾃﾞｰﾀ (*.csv)")});
        QCOMPARE(seen.mode, QFileDialog::AcceptOpen);
        QCOMPARE(f.cell(1, 0), u8q(" 所　属"));
        QCOMPARE(f.cell(2, 0), u8q(" 　氏　名"));
        QCOMPARE(f.cell(2, 1), u8q("山田 太郎"));
        QCOMPARE(f.cell(3, 1), QString()); // the 10 typed after saving is gone
        // Recovered from the file alone: seven columns less the four before the games leave 3.
        QCOMPARE(f.state().GameCount, 3);
        QCOMPARE(f.state().sheet.fixedRows(), 1);
        QCOMPARE(f.state().sheet.fixedCols(), 0);
        QVERIFY(!f.action(QStringLiteral("mnuFixedCols"))->isChecked());
        QCOMPARE(f.main().statusText(), u8q("競技者数： 1人"));
        QVERIFY(!f.main().frmKojin()->isVisible());
        QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - taikai.csv"));
        QVERIFY(!f.state().Modified);
        QVERIFY(!f.action(QStringLiteral("mnuRewrite"))->isEnabled());
        for (const char* name :
             {"mnuWrite", "mnuHyouji", "mnuSeiseki", "mnuProof", "mnuKojinPrint", "mnuDantaiPrint"})
            QVERIFY2(f.action(QString::fromLatin1(name))->isEnabled(), name);
        // Widths are measured in character cells of Shift JIS bytes. Both strings have four
        // double-byte characters and one single-byte space, 4 * 2 + 1 = 9, and two more cells of
        // margin bring the column to 11 * a.
        const int a = f.state().sheet.charWidth();
        QCOMPARE(f.state().sheet.colWidth(2), 9 * a + a + a); // "山田 太郎" and " 　氏　名" are 9 bytes
        QVERIFY(f.modals().unexpected().isEmpty());
    }

    // Tries three files that fail for different reasons and then a cancelled dialog, on one sheet
    // with unsaved input. After each attempt the title, cells, game count, flags and results
    // window must be as before, which means the file has to be accepted in full before the present
    // sheet is touched.
    void failedReadChangesNothing()
    {
        MainWindowFixture& f = *fx;
        QTemporaryDir dir;
        QVERIFY(f.newSheet(2));
        f.enterCell(0, 1, QStringLiteral("5"));
        QVERIFY(f.triggerAction(QStringLiteral("mnuKojinSeiseki")));
        const QString title = f.main().windowTitle();
        // A separate copy of all cells, taken before the first attempt, against which each later
        // state is compared.
        const auto rows = f.state().sheet.rowsCopy();
        QFile one(dir.filePath(QStringLiteral("one.csv")));
        QVERIFY(one.open(QIODevice::WriteOnly));
        // The header row is fixed, so a sheet needs more than one row. With this single line there
        // would be 1 fixed row out of 1, which is what the expected message complains about.
        one.write("only,one,line\r\n");
        one.close();
        QFile emoji(dir.filePath(QStringLiteral("emoji.csv")));
        QVERIFY(emoji.open(QIODevice::WriteOnly));
        emoji.write("ﾚｰﾝ#,\" 所　属\"\n1,東\n2,\xF0\x9F\x8E\xB3\n");
        emoji.close();
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("missing.csv"), u8q("ﾌｧｲﾙが見つかりません.")},
            {QStringLiteral("one.csv"), u8q("固定行の数は行数より小さくなければなりません.")},
            {QStringLiteral("emoji.csv"),
             u8q("3行目の '\xF0\x9F\x8E\xB3' (U+1F3B3) はシフトJISにない文字のため読み込めません.")},
        };
        // A failed read leaves the sheet modified, so the discard question returns in every round.
        // The answers are queued in the order of appearance: question, file dialog, error box.
        for (const auto& [name, message] : cases) {
            f.modals().clear();
            f.modals().answerNextModal(QStringLiteral("OK")); // discard question
            f.chooseInNextFileDialog(dir.path(), name, nullptr);
            f.modals().answerNextModal(QStringLiteral("OK")); // error box
            QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
            QVERIFY(f.modals().allAnswered());
            QCOMPARE(f.modals().seen().back().objectName, QStringLiteral("ErrorBox"));
            QCOMPARE(f.modals().seen().back().title, u8q("ストライクパッド"));
            QCOMPARE(f.modals().texts().back(), message);
            QCOMPARE(f.main().windowTitle(), title);
            // The sheet was never saved and has no file name; a failed read must not leave the
            // name of the file it tried.
            QVERIFY(f.state().CurrentFileName.empty());
            QVERIFY(f.state().sheet.rowsCopy() == rows);
            QCOMPARE(f.state().GameCount, 2);
            QVERIFY(f.state().Modified);
            QVERIFY(f.action(QStringLiteral("mnuWrite"))->isEnabled());
            // Here the results window stays open, whereas a successful read closes it.
            QVERIFY(f.main().frmKojin()->isVisible());
        }
        // A cancelled dialog changes nothing either.
        f.modals().clear();
        f.modals().answerNextModal(QStringLiteral("OK"));
        // An empty name makes the fixture cancel the dialog.
        f.chooseInNextFileDialog(dir.path(), QString(), nullptr);
        QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
        QVERIFY(f.modals().allAnswered());
        // Only the discard question and the file dialog appeared: cancelling brings up no error
        // box.
        QCOMPARE(f.modals().seen().size(), std::size_t(2));
        QVERIFY(f.state().sheet.rowsCopy() == rows);
        QVERIFY(f.modals().unexpected().isEmpty());
    }

    // Saves once to give the sheet a name, then lets a Save As to another place fail, and finally
    // saves over the first file. The failure must not move the sheet to the new name, or a later
    // Overwrite save would go to the wrong file.
    void failedSaveAsKeepsNameAndCaption()
    {
        MainWindowFixture& f = *fx;
        QTemporaryDir dir;
        QVERIFY(f.newSheet(2));
        f.enterCell(0, 1, QStringLiteral("5"));
        f.chooseInNextFileDialog(dir.path(), QStringLiteral("first.csv"), nullptr);
        QVERIFY(f.triggerAction(QStringLiteral("mnuWrite")));
        QVERIFY(f.modals().allAnswered());
        // Kept to prove that the failed save did not touch the earlier file either.
        const QByteArray saved = contents(dir.filePath(QStringLiteral("first.csv")));
        // This edit is not in first.csv yet, so the sheet is modified and Overwrite save available
        // when the failing save begins.
        f.enterCell(4, 1, QStringLiteral("200"));
        QVERIFY(f.action(QStringLiteral("mnuRewrite"))->isEnabled());

        // A folder where no file may be created (sysfs): the error box, and the earlier name stays.
        f.modals().clear();
        f.chooseInNextFileDialog(QStringLiteral("/sys"), QStringLiteral("x.csv"), nullptr);
        f.modals().answerNextModal(QStringLiteral("OK"));
        QVERIFY(f.triggerAction(QStringLiteral("mnuWrite")));
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(f.modals().seen().back().objectName, QStringLiteral("ErrorBox"));
        QCOMPARE(f.modals().texts().back(), u8q("ﾌｧｲﾙへのｱｸｾｽが拒否されました."));
        QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - first.csv"));
        QCOMPARE(QString::fromStdString(f.state().CurrentFileName),
                 dir.filePath(QStringLiteral("first.csv")));
        // The input is still unsaved, so Modified and mnuRewrite must both stay on for another
        // attempt.
        QVERIFY(f.state().Modified);
        QVERIFY(f.action(QStringLiteral("mnuRewrite"))->isEnabled());
        QCOMPARE(contents(dir.filePath(QStringLiteral("first.csv"))), saved);
        QVERIFY(!QFile::exists(QStringLiteral("/sys/x.csv")));

        // Save As over the existing file: the dialog asks first, then the file is replaced.
        f.modals().clear();
        QString question;
        // The fixture puts the text of the dialog's own overwrite question into the last argument;
        // the check below looks for the file name in it.
        f.chooseInNextFileDialog(dir.path(), QStringLiteral("first.csv"), nullptr, &question);
        QVERIFY(f.triggerAction(QStringLiteral("mnuWrite")));
        QVERIFY(f.modals().allAnswered());
        QVERIFY2(question.contains(QStringLiteral("first.csv")), qPrintable(question));
        // Two games make six fields. Lane 5 is the first and the 200 entered in column 4 is the
        // fifth, with the second game empty after it.
        QCOMPARE(contents(dir.filePath(QStringLiteral("first.csv"))),
                 bytes("ﾚｰﾝ#,\" 所　属 \",\" 　氏　名　\",ﾊﾝﾃﾞｨ,\" 1Ｇ \",\" 2Ｇ \"\r\n5,,,,200,\r\n"));
        QVERIFY(!f.state().Modified);
        QVERIFY(f.modals().unexpected().isEmpty());
    }

    // Save As and the PDF dialog start beside the file read only where the operator may write
    // there (the installed sample's folder is not such a place); else in the documents folder.
    void saveDialogsStartWhereTheOperatorMayWrite_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("writable folder") << true;
    }

    // The dialogs follow the folder of the last file chosen, whichever of them exists yet:
    // a Read in the open dialog leads the save dialog's first opening, a file named on the
    // command line both dialogs' first openings, and each later choice both again.
    void dialogsOpenWhereTheLastFileWasChosen()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QByteArray sheet = bytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G\r\n1,倶楽部,山田,0,150,160\r\n");
        // Each QFile closes at the end of its round, so the contents are on disk before the window
        // reads them.
        for (const QTemporaryDir* dir : {&first, &second}) {
            QFile file(dir->filePath(QStringLiteral("a.csv")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sheet);
        }
        const QString firstFolder = QDir(first.path()).absolutePath();
        const QString secondFolder = QDir(second.path()).absolutePath();
        uitest::FileDialogSeen seen;
        {
            MainWindowFixture& f = *fx;
            f.chooseInNextFileDialog(first.path(), QStringLiteral("a.csv"), &seen);
            QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
            QCOMPARE(f.state().GameCount, 2);
            // The folder passed differs from the one expected, so the check proves where the
            // dialog opened by itself rather than where the fixture would have led it.
            f.chooseInNextFileDialog(second.path(), QString(), &seen); // cancelled
            QVERIFY(f.triggerAction(QStringLiteral("mnuWrite")));
            QCOMPARE(seen.objectName, QStringLiteral("SaveDialog1"));
            QCOMPARE(seen.folder, firstFolder);
            // A file named while both dialogs exist moves both.
            f.main().runCommand(
                [&] { files::readFileNamed(f.main(), second.filePath(QStringLiteral("a.csv"))); });
            // Both dialogs exist by now. No discard question is queued for mnuRead because the
            // sheet has just been read and is unmodified.
            for (const char* command : {"mnuRead", "mnuWrite"}) {
                f.chooseInNextFileDialog(first.path(), QString(), &seen);
                QVERIFY(f.triggerAction(QString::fromLatin1(command)));
                QCOMPARE(seen.folder, secondFolder);
            }
            QVERIFY(f.modals().unexpected().isEmpty());
        }
        // A file named before either dialog was ever shown.
        cleanup();
        init();
        MainWindowFixture& f = *fx;
        f.main().runCommand([&] { files::readFileNamed(f.main(), first.filePath(QStringLiteral("a.csv"))); });
        QCOMPARE(f.state().GameCount, 2);
        // The order is the reverse of the loop above, so that this time the save dialog is created
        // first.
        for (const char* command : {"mnuWrite", "mnuRead"}) {
            f.chooseInNextFileDialog(second.path(), QString(), &seen);
            QVERIFY(f.triggerAction(QString::fromLatin1(command)));
            QCOMPARE(seen.folder, firstFolder);
        }
        // Both dialogs were cancelled, so the file read by name is still the current one.
        QCOMPARE(QString::fromStdString(f.state().CurrentFileName), first.filePath(QStringLiteral("a.csv")));
        QVERIFY(f.modals().unexpected().isEmpty());
    }

    // Builds a small home of its own under a temporary folder, reads the sample as an unprivileged
    // user and notes where each dialog would start. The checks wait until rights, environment and
    // folder mode are back.
    void saveDialogsStartWhereTheOperatorMayWrite()
    {
        QFETCH(bool, writable);
        QTemporaryDir base;
        const QString share = base.filePath(QStringLiteral("share"));
        const QString home = base.filePath(QStringLiteral("home"));
        const QString documents = home + QStringLiteral("/Documents");
        QVERIFY(QDir().mkpath(share) && QDir().mkpath(documents) &&
                QDir().mkpath(base.filePath(QStringLiteral("config"))));
        const QString sample = share + QStringLiteral("/sample.csv");
        QFile file(sample);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G\r\n1,倶楽部,山田,0,150,160\r\n"));
        file.close();
        // Reachable by the unprivileged user; the sample's folder writable by its owner only.
        const QByteArray shareDir = share.toLocal8Bit();
        // QTemporaryDir makes its folder accessible to the owner only, and another user could not
        // even pass through it.
        for (const QString& dir : {base.path(), home, documents, base.filePath(QStringLiteral("config"))})
            QVERIFY(::chmod(dir.toLocal8Bit().constData(), 0755) == 0);
        // The user switched to below is not the owner, so the last digit decides: 7 allows new
        // files in the folder, 5 only listing and reading.
        QVERIFY(::chmod(shareDir.constData(), writable ? 0777 : 0555) == 0);
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.toLocal8Bit());
        // Qt looks in this folder for a user setting of the documents folder. As it is empty, the
        // Documents folder under the new HOME applies, whatever the account running the test has
        // set up.
        qputenv("XDG_CONFIG_HOME", base.filePath(QStringLiteral("config")).toLocal8Bit());
        QString saveFolder;
        QString pdfFolder;
        QString openFolder;
        {
            // The block limits the switch of user: its end gives the old rights back before the
            // environment and the folder mode are restored.
            Unprivileged user;
            if (user.ok()) {
                MainWindowFixture& f = *fx;
                f.main().runCommand([&] { files::readFileNamed(f.main(), sample); });
                QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - sample.csv"));
                saveFolder = files::SaveDialog1(f.main()).directory().absolutePath();
                pdfFolder = printing::SavePdfDialog1(f.main()).directory().absolutePath();
                openFolder = files::OpenDialog1(f.main()).directory().absolutePath();
            }
        }
        qputenv("HOME", oldHome);
        // A null value means the variable was not set before, so it is removed again instead of
        // being left empty.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        // Makes the folder writable for its owner again, so that the temporary folder can be
        // removed with the sample in it.
        QVERIFY(::chmod(shareDir.constData(), 0755) == 0);
        // The folders stay empty when the user could not be switched. The skip comes this late
        // because it leaves the function, and the restoring above has to run first.
        if (openFolder.isEmpty())
            QSKIP("running as root and unable to drop to an unprivileged user");
        const QString expected = writable ? share : documents;
        QCOMPARE(saveFolder, expected);
        QCOMPARE(pdfFolder, expected);
        QCOMPARE(openFolder, share); // reading there is fine
        QVERIFY(fx->modals().unexpected().isEmpty());
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(FileCommandsUiTest)
#include "FileCommandsUiTest.moc"
