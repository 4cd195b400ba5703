// The program's command line: its parsing, --help and --version from the real program, and
// a file named on it read exactly as the Read command reads the same file.
#include "UiFixture.h"

#include "app/CommandLine.h"
#include "app/Main.h"
#include "app/Startup.h"
#include "files/MainFileCommands.h"
#include "platform/Text.h"
#include "sheet/Cp932.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using sp::CommandLine;
using sp::u8q;
using sp::uitest::MainWindowFixture;

namespace {

// All that Read leaves for the operator to see.
QString outcome(MainWindowFixture& f)
{
    // Two runs are compared through this one string, so whatever is added here is checked for both
    // ways of reading.
    sp::TfrmMain& m = f.main();
    const sp::SheetState& s = f.state();
    // The first arg() call fills the three text markers together, and each later call fills the
    // lowest one left: game count, modified as 0 or 1, columns x rows, then fixed rows and
    // columns.
    QString out = QStringLiteral("%1|%2|%3|%4|%5|%6x%7|fixed %8 %9\n")
                      .arg(m.windowTitle(), m.statusText(), QString::fromStdString(s.CurrentFileName))
                      .arg(s.GameCount)
                      .arg(s.Modified)
                      .arg(s.sheet.colCount())
                      .arg(s.sheet.rowCount())
                      .arg(s.sheet.fixedRows())
                      .arg(s.sheet.fixedCols());
    // A plus marks an enabled item and a minus a greyed one; these are the items that depend on a
    // sheet being there.
    for (const char* name :
         {"mnuRewrite", "mnuWrite", "mnuHyouji", "mnuSeiseki", "mnuProof", "mnuKojinPrint", "mnuDantaiPrint"})
        out += QString::fromLatin1(name) + (f.action(QString::fromLatin1(name))->isEnabled() ? u'+' : u'-');
    out += QLatin1Char('\n');
    // Each cell goes in with its column width, so a difference in layout shows as well as one in
    // text.
    for (int r = 0; r < s.sheet.rowCount(); ++r)
        for (int c = 0; c < s.sheet.colCount(); ++c)
            out += QStringLiteral("%1:%2 ").arg(sp::toQString(s.sheet.cell(c, r))).arg(s.sheet.colWidth(c));
    // The message boxes (the file dialog has no text).
    QStringList boxes = f.modals().texts();
    // Read records a file dialog and the command line does not. Without dropping the empty entry
    // the two outcomes could never be equal.
    boxes.removeAll(QString());
    out += QStringLiteral("\nboxes: ") + boxes.join(u'|');
    // The folder in which the next Open dialog starts must also be the same after both ways.
    out += QStringLiteral("\nfolder: ") + sp::files::OpenDialog1(m).directory().absolutePath();
    return out;
}

} // namespace

// Tests the command line at three depths: the parser alone, the built program as a separate
// process, and the step that reads the named file into a main window. The last has no expected
// values of its own for the sheet; it runs the Read command on the same file and demands an equal
// outcome.
class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        // Kept as int so that the table can store the action and a failure prints a number.
        const int run = int(CommandLine::Action::Run);
        const int help = int(CommandLine::Action::Help);
        const int version = int(CommandLine::Action::Version);
        const int error = int(CommandLine::Action::Error);
        QTest::newRow("nothing") << QStringList{} << run << QString();
        QTest::newRow("a file") << QStringList{QStringLiteral("taikai.csv")} << run
                                << QStringLiteral("taikai.csv");
        // Further names are ignored, not refused.
        QTest::newRow("the first of two") << QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv")}
                                          << run << QStringLiteral("a.csv");
        // After "--" a leading dash no longer marks an option, so such a file can still be opened.
        QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("-x.csv")} << run
                                  << QStringLiteral("-x.csv");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help << QString();
        // Help wins over a file named before it, and the file is dropped from the result.
        QTest::newRow("-h with a file")
            << QStringList{QStringLiteral("a.csv"), QStringLiteral("-h")} << help << QString();
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version << QString();
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version << QString();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--print")} << error << QString();
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QString, file);
        // The parser expects the full argument list, so the program name is put in front.
        const CommandLine c = sp::parseCommandLine(QStringList{QStringLiteral("strikepad")} + args);
        QCOMPARE(int(c.action), action);
        QCOMPARE(c.file, file);
        // A message comes with an error and with nothing else.
        QCOMPARE(c.message.isEmpty(), action != int(CommandLine::Action::Error));
    }

    // The real program answers before it shows any window, and before it needs a display: it
    // runs here with the X11 platform and no display to reach.
    void programAnswers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        // Empty means that the error output is not checked, since the platform may write there
        // too.
        QTest::addColumn<QString>("err");
        const QString version = u8q("ストライクパッド バージョン 5.1\n");
        // Builds the complaint that names the refused option and points to --help; it goes to the
        // error output with exit code 2, and standard output stays empty.
        const auto unknown = [](const char* option) {
            return u8q("strikepad: 不明なオプションです: ") + QString::fromUtf8(option) +
                   u8q("\n使い方は strikepad --help で表示されます。\n");
        };
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << sp::helpText() << QString();
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << sp::helpText() << QString();
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << QString();
        QTest::newRow("unknown") << QStringList{QStringLiteral("--print")} << 2 << QString()
                                 << unknown("--print");
        QTest::newRow("unknown short")
            << QStringList{QStringLiteral("a.csv"), QStringLiteral("-x")} << 2 << QString() << unknown("-x");
        // Qt's own options and their values are taken out first. Otherwise -platform would be the
        // option reported here, and not --bogus.
        QTest::newRow("after a Qt option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("--bogus")}
            << 2 << QString() << unknown("--bogus");
        QTest::newRow("version after Qt options")
            << QStringList{QStringLiteral("--style"), QStringLiteral("fusion"), QStringLiteral("-reverse"),
                           QStringLiteral("-v")}
            << 0 << version << QString();
    }

    void programAnswers()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // The help rows compare the output with helpText() itself, so its beginning is checked
        // here against fixed text.
        QVERIFY(sp::helpText().startsWith(u8q("使い方: strikepad [オプション] [ファイル]\n")));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The xcb platform cannot start without a display. If the program created its application
        // object before answering, it would abort and not end with the expected code.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(STRIKEPAD_PROGRAM), args);
        QVERIFY(p.waitForFinished(30000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
        // Only the end is compared, as other lines may come before the message.
        if (!err.isEmpty())
            QVERIFY2(QString::fromUtf8(p.readAllStandardError()).endsWith(err), qPrintable(err));
    }

    void fileReadAsReadReadsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fails");
        // Four leading columns and two games, in CP932 with CRLF line ends; the quoted name
        // contains a space.
        QTest::newRow("good") << QByteArray::fromStdString(sp::sjis(
                                     "ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G\r\n1,倶楽部,\"山田 太郎\",0,150,160\r\n"))
                              << false;
        // A readable file with a single line, so it has no competitor row below the heading.
        QTest::newRow("one line") << QByteArray("only,one,line\r\n") << true;
        // Empty bytes mean that no file is written, so the path leads nowhere.
        QTest::newRow("missing") << QByteArray() << true;
    }

    // First reads the file through the menu and keeps the outcome as text, then names it on the
    // command line in a fresh window and compares. A file that cannot be read must fail in the
    // same way by both routes.
    void fileReadAsReadReadsIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fails);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("taikai.csv"));
        // The inner scope closes the file, which writes its contents out before either run reads
        // it.
        if (!bytes.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }

        QString byRead;
        {
            MainWindowFixture f;
            // The dialog comes first and the error box after it, so the answers are queued in that
            // order.
            f.chooseFileInNextDialog(path);
            if (fails)
                f.modals().answerNextModal(QStringLiteral("OK"));
            QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
            QVERIFY(f.modals().allAnswered());
            byRead = outcome(f);
            f.main().hide();
        }

        // Named relative to the current folder, as a file manager may start the program.
        const QString before = QDir::currentPath();
        // The outcomes contain the file name and the folder, so the relative name must end up the
        // same as the absolute one chosen in the dialog.
        QVERIFY(QDir::setCurrent(dir.path()));
        MainWindowFixture f;
        if (fails)
            f.modals().answerNextModal(QStringLiteral("OK"));
        sp::finishStartUp(f.main(), QStringLiteral("taikai.csv"));
        // Restored before the checks, which may return early, so later rows do not start in a
        // temporary folder that has been removed.
        QDir::setCurrent(before);
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(outcome(f), byRead);
        // The good file leaves a count of 2. A failed one leaves 0, the state without a sheet.
        QCOMPARE(f.state().GameCount != 0, !fails);
        if (fails)
            QCOMPARE(f.modals().seen().front().title, u8q("ストライクパッド")); // the error box
        f.main().hide();
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
