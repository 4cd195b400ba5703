// The recovery copy through the real main window: when it is written, when it goes, and what
// start-up offers from a store that a program left behind without ending normally (here a
// program whose windows went without being closed; the killed program is in another test).
#include "RecoveryTestSupport.h"

#include "app/Startup.h"
#include "files/Recovery.h"

#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sched.h>

using namespace sp;
using namespace sp::recoverytest;
using sp::files::RecoveryKeeper;
using sp::uitest::MainWindowFixture;

class RecoveryUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreRuns> m_runs;
    MainWindowFixture* fx = nullptr;

    QString folder() const { return m_runs->recoveryFolder(); }
    QString storeFile(const QString& name) const { return m_runs->file(name); }
    RecoveryKeeper& keeper() { return fx->main().recovery(); }

    void startProgram() { fx = &m_runs->start(); }
    void endProgram()
    {
        m_runs->end();
        fx = nullptr;
    }

    // A sheet read from taikai.csv, changed after the read, its copy written.
    bool modifiedSheetWithCopy()
    {
        MainWindowFixture& f = *fx;
        if (!writeFile(storeFile(QStringLiteral("taikai.csv")),
                       sjisBytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G\r\n1,倶楽部,山田,0,150,160\r\n")))
            return false;
        f.chooseFileInNextDialog(storeFile(QStringLiteral("taikai.csv")));
        if (!f.triggerAction(QStringLiteral("mnuRead")) || !f.modals().allAnswered())
            return false;
        keeper().setDelays(50, 200);
        f.enterCell(4, 1, QStringLiteral("180"));
        return f.state().Modified && waitForCopy(f);
    }

    // A new six-game sheet of rows rows (heading included), in one change.
    bool largeSheet(int rows)
    {
        if (!fx->newSheet(6))
            return false;
        TextTable& t = fx->state().sheet;
        t.beginReset();
        t.setSize(10, rows);
        for (int r = 1; r < rows; ++r)
            t.setRow(r, {std::to_string(r % 40), "club", "name " + std::to_string(r), "0", "150", "160",
                         "170", "180", "190", "200"});
        t.endReset();
        return true;
    }

  private slots:
    void init()
    {
        m_runs = std::make_unique<StoreRuns>();
        startProgram();
    }
    void cleanup()
    {
        endProgram();
        m_runs.reset();
    }

    // A copy follows the delay after the first change it holds, not sooner.
    void copyFollowsTheFirstChangeAfterTheDelay()
    {
        MainWindowFixture& f = *fx;
        QVERIFY(f.newSheet(2));
        QElapsedTimer sinceFirstChange;
        sinceFirstChange.start();
        f.enterCell(3, 1, QStringLiteral("12"));
        f.enterCell(4, 1, QStringLiteral("180"));
        QTest::qWait(RecoveryKeeper::kCopyDelayMs / 2);
        QVERIFY(copiesIn(folder()).isEmpty());
        QVERIFY(waitForCopy(f));
        QVERIFY(sinceFirstChange.elapsed() >= RecoveryKeeper::kCopyDelayMs);
        QCOMPARE(keeper().writeCount(), 1);
        QCOMPARE(copiesIn(folder()), QStringList{QFileInfo(keeper().copyPath()).fileName()});

        const auto copy = readCopy(keeper().copyPath());
        QVERIFY(copy.has_value());
        QVERIFY(copy->rows == f.state().sheet.rowsCopy());
        QCOMPARE(copy->record.gameCount, 2);
        QCOMPARE(copy->record.fileName, std::string());

        // No change, no write.
        QTest::qWait(300);
        QCOMPARE(keeper().writeCount(), 1);
        QVERIFY(f.modals().unexpected().isEmpty());
    }

    // Typing that never pauses: every copy holds all but about the last delay's keys, so an
    // end at any moment loses no more.
    void continuousTypingIsCopiedEveryDelay()
    {
        MainWindowFixture& f = *fx;
        QVERIFY(f.newSheet(2));
        f.state().sheet.setCurrent(2, 1);
        constexpr qint64 kSlackMs = 1000; // event loop and writing on a busy machine
        QElapsedTimer typing;
        std::vector<qint64> keyTimes;
        QStringList failures;
        std::vector<qint64> copyTimes;
        connect(&keeper(), &RecoveryKeeper::copyWritten, this, [&] {
            const qint64 now = typing.elapsed();
            copyTimes.push_back(now);
            const auto copy = readCopy(keeper().copyPath());
            const std::size_t held = copy ? copy->rows[1][2].size() : 0;
            const auto typedBefore =
                static_cast<std::size_t>(std::count_if(keyTimes.begin(), keyTimes.end(), [&](qint64 t) {
                    return t < now - RecoveryKeeper::kCopyDelayMs - kSlackMs;
                }));
            if (held < typedBefore)
                failures << QStringLiteral("copy at %1 ms holds %2 of the %3 keys typed before %4 ms")
                                .arg(now)
                                .arg(held)
                                .arg(typedBefore)
                                .arg(now - RecoveryKeeper::kCopyDelayMs - kSlackMs);
        });
        typing.start();
        while (typing.elapsed() < 3 * RecoveryKeeper::kCopyDelayMs + 500) {
            keyTimes.push_back(typing.elapsed());
            f.typeText(QStringLiteral("a"));
            QTest::qWait(100);
        }
        const qint64 end = typing.elapsed();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QVERIFY2(copyTimes.size() >= 2, qPrintable(QString::number(copyTimes.size())));
        QVERIFY(copyTimes.front() <= RecoveryKeeper::kCopyDelayMs + kSlackMs);
        copyTimes.push_back(end);
        for (std::size_t i = 1; i < copyTimes.size(); ++i)
            QVERIFY2(
                copyTimes[i] - copyTimes[i - 1] <= RecoveryKeeper::kCopyDelayMs + kSlackMs,
                qPrintable(
                    QStringLiteral("%1 ms to %2 ms without a copy").arg(copyTimes[i - 1]).arg(copyTimes[i])));
    }

    // A sheet is copied a slice of rows at a time between events: a cell changed meanwhile in
    // a row not copied yet is in that copy, one in a row copied already is in the next.
    void changesWhileACopyIsTakenAreKept()
    {
        MainWindowFixture& f = *fx;
        constexpr int kRows = 150001; // several slices even on a fast machine
        QVERIFY(largeSheet(kRows));
        TextTable& t = f.state().sheet;
        keeper().setDelays(0, 200);
        f.enterCell(0, 1, QStringLiteral("7"));
        QVERIFY(QTest::qWaitFor([&] { return keeper().isTakingCopy(); }, 5000));
        f.setCell(0, 1, QStringLiteral("8"));
        f.setCell(0, kRows - 1, QStringLiteral("9"));
        QVERIFY(waitForCopy(f, 30000));
        const auto copy = readCopy(keeper().copyPath());
        QVERIFY(copy.has_value());
        QCOMPARE(copy->rows[1][0], std::string("8"));
        QCOMPARE(copy->rows[kRows - 1][0], std::string("9"));
        for (const int r : {0, 2, kRows / 2, kRows - 2})
            QVERIFY(copy->rows[static_cast<std::size_t>(r)] == t.rowCopy(r));
    }

    // Events handled in a loop that never waits (a print job's progress dialog) on a single
    // processor: the worker that writes the copy shares it with the formatting, and never
    // holds more than two slices at once however far it falls behind. The copy is whole.
    void copyTakenWhileEventsAreHandledInALoopHoldsFewSlices()
    {
        MainWindowFixture& f = *fx;
        constexpr int kRows = 150001; // several slices even on a fast machine
        QVERIFY(largeSheet(kRows));
        keeper().setDelays(0, 200);
        cpu_set_t before;
        QCOMPARE(::sched_getaffinity(0, sizeof before, &before), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &one);
                break;
            }
        // The worker, started on this thread, shares its processor.
        QCOMPARE(::sched_setaffinity(0, sizeof one, &one), 0);
        f.enterCell(0, 1, QStringLiteral("7"));
        QElapsedTimer waited;
        waited.start();
        while (!(keeper().isUpToDate() && QFile::exists(keeper().copyPath())) && waited.elapsed() < 30000)
            QCoreApplication::processEvents();
        QCOMPARE(::sched_setaffinity(0, sizeof before, &before), 0);
        QVERIFY(keeper().isUpToDate());
        QVERIFY2(keeper().mostSlicesHeld() >= 1 && keeper().mostSlicesHeld() <= 2,
                 qPrintable(QString::number(keeper().mostSlicesHeld())));
        const auto copy = readCopy(keeper().copyPath());
        QVERIFY(copy.has_value());
        QVERIFY(copy->rows == f.state().sheet.rowsCopy());
    }

    // A copy is written out as it is taken; one stopped halfway by rows inserted leaves no
    // temporary file and the earlier copy as it was, and the next copy holds the new rows.
    void copyStoppedHalfwayLeavesNothingBehind()
    {
        MainWindowFixture& f = *fx;
        constexpr int kRows = 150001; // several slices even on a fast machine
        QVERIFY(largeSheet(kRows));
        TextTable& t = f.state().sheet;
        keeper().setDelays(0, 200);
        f.enterCell(0, 1, QStringLiteral("7"));
        QVERIFY(waitForCopy(f, 30000));
        const QByteArray first = bytesOf(keeper().copyPath());
        const auto temporaries = [this] {
            return QDir(folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
        };

        f.setCell(0, 1, QStringLiteral("8"));
        QVERIFY(QTest::qWaitFor([&] { return keeper().isTakingCopy() && !temporaries().isEmpty(); }, 5000));
        t.beginReset();
        t.insertRowsAt(2, 1);
        t.setCell(2, 2, "inserted");
        t.endReset();
        QCOMPARE(temporaries(), QStringList());
        QCOMPARE(bytesOf(keeper().copyPath()), first);

        QVERIFY(waitForCopy(f, 30000));
        QCOMPARE(temporaries(), QStringList());
        const auto copy = readCopy(keeper().copyPath());
        QVERIFY(copy.has_value());
        QCOMPARE(copy->rows.size(), static_cast<std::size_t>(kRows + 1));
        QCOMPARE(copy->rows[1][0], std::string("8"));
        QCOMPARE(copy->rows[2][2], std::string("inserted"));
        QVERIFY(copy->rows[kRows] == t.rowCopy(kRows));
    }

    void copyGoesAtTheRemovalMoments_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("stays");
        QTest::newRow("overwrite save") << "rewrite" << false;
        QTest::newRow("save as") << "saveAs" << false;
        QTest::newRow("New") << "new" << false;
        QTest::newRow("New cancelled") << "newCancelled" << true;
        QTest::newRow("Read") << "read" << false;
        QTest::newRow("Read failing") << "readFails" << true;
        QTest::newRow("Read cancelled") << "readCancelled" << true;
        QTest::newRow("Exit") << "exit" << false;
        QTest::newRow("Exit cancelled") << "exitCancelled" << true;
        QTest::newRow("close box") << "close" << false;
        QTest::newRow("close box cancelled") << "closeCancelled" << true;
        QTest::newRow("results") << "results" << true;
    }

    void copyGoesAtTheRemovalMoments()
    {
        QFETCH(QString, command);
        QFETCH(bool, stays);
        MainWindowFixture& f = *fx;
        QVERIFY(modifiedSheetWithCopy());
        const QString copy = keeper().copyPath();
        QVERIFY(QFile::exists(copy));
        const QString ok = QStringLiteral("OK");
        const QString cancel = u8q("ｷｬﾝｾﾙ");
        if (command == QLatin1String("rewrite")) {
            QVERIFY(f.triggerAction(QStringLiteral("mnuRewrite")));
        } else if (command == QLatin1String("saveAs")) {
            f.chooseFileInNextDialog(storeFile(QStringLiteral("other.csv")));
            QVERIFY(f.triggerAction(QStringLiteral("mnuWrite")));
        } else if (command == QLatin1String("new")) {
            QVERIFY(f.newSheet(3));
        } else if (command == QLatin1String("newCancelled")) {
            QVERIFY(f.triggerAction(QStringLiteral("mnuShinki"), cancel));
        } else if (command.startsWith(QLatin1String("read"))) {
            f.modals().answerNextModal(command == QLatin1String("readCancelled") ? cancel : ok);
            if (command != QLatin1String("readCancelled"))
                f.chooseFileInNextDialog(storeFile(command == QLatin1String("read")
                                                       ? QStringLiteral("taikai.csv")
                                                       : QStringLiteral("no.csv")));
            if (command == QLatin1String("readFails"))
                f.modals().answerNextModal(ok); // the error box
            QVERIFY(f.triggerAction(QStringLiteral("mnuRead")));
        } else if (command.startsWith(QLatin1String("exit"))) {
            QVERIFY(f.triggerAction(QStringLiteral("mnuEnd"), stays ? cancel : ok));
        } else if (command.startsWith(QLatin1String("close"))) {
            f.modals().answerNextModal(stays ? cancel : ok);
            f.main().close();
        } else if (command == QLatin1String("results")) {
            QVERIFY(f.triggerAction(QStringLiteral("mnuKojinSeiseki")));
        }
        QVERIFY(f.modals().allAnswered());
        QVERIFY2(f.modals().unexpected().isEmpty(), qPrintable(f.modals().unexpected().join(u'|')));
        const bool ended = command == QLatin1String("exit") || command == QLatin1String("close");
        if (!ended)
            QCOMPARE(f.state().Modified, stays); // a copy exists while, and only while, the sheet is modified
        QCOMPARE(QFile::exists(copy), stays);
        if (stays) {
            // Still offered by the next start.
            endProgram();
            startProgram();
            fx->modals().answerNextModal(u8q("いいえ(&N)"));
            finishStartUp(fx->main(), QString());
            QVERIFY(fx->modals().allAnswered());
            QCOMPARE(fx->modals().texts().size(), 1);
            QVERIFY(fx->modals().texts().constFirst().startsWith(offerQuestion()));
        }
        QVERIFY(copiesIn(folder()).isEmpty());
    }

    // はい restores the lost sheet and skips the file named on the command line; いいえ
    // removes the copy and reads the file.
    void offerComesBeforeTheCommandLineFile_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void offerComesBeforeTheCommandLineFile()
    {
        QFETCH(bool, yes);
        QVERIFY(fx->newSheet(3));
        fx->enterCell(1, 1, u8q("倶楽部"));
        QGuiApplication::clipboard()->setText(QStringLiteral("150"));
        fx->state().sheet.setCurrent(4, 1);
        QVERIFY(fx->triggerAction(QStringLiteral("mnuPasteCell")));
        fx->state().sheet.setCurrent(2, 1);
        fx->typeText(QStringLiteral("Ito"));
        QVERIFY(waitForCopy(*fx));
        const QString lost = sheetDump(fx->main());
        endProgram();

        const QString named = storeFile(QStringLiteral("named.csv"));
        QVERIFY(writeFile(named, sjisBytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G\r\n9,,,,,\r\n")));
        startProgram();
        MainWindowFixture& f = *fx;
        f.modals().answerNextModal(yes ? u8q("はい(&Y)") : u8q("いいえ(&N)"));
        if (yes)
            f.modals().answerNextModal(QStringLiteral("OK"));
        finishStartUp(f.main(), named);
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(f.modals().seen().size(), std::size_t(yes ? 2 : 1));
        QCOMPARE(f.modals().seen().front().title, u8q("確認"));
        if (yes) {
            // The file named is not read, and the operator is told so.
            QCOMPARE(f.modals().seen()[1].title, u8q("情報"));
            QCOMPARE(f.modals().seen()[1].text, notReadFor(named));
            QCOMPARE(sheetDump(f.main()), lost);
            QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - noname"));
            QCOMPARE(f.main().statusText(), u8q("競技者数： 1人"));
            QVERIFY(!f.action(QStringLiteral("mnuRewrite"))->isEnabled()); // no file yet
            for (const char* name :
                 {"mnuWrite", "mnuHyouji", "mnuSeiseki", "mnuProof", "mnuKojinPrint", "mnuDantaiPrint"})
                QVERIFY2(f.action(QString::fromLatin1(name))->isEnabled(), name);
            // The copy stays, now this program's, until the operator ends it.
            QCOMPARE(copiesIn(folder()).size(), 1);
            QCOMPARE(QFileInfo(keeper().copyPath()).fileName(), copiesIn(folder()).constFirst());
            QVERIFY(f.triggerAction(QStringLiteral("mnuEnd"), QStringLiteral("OK")));
        } else {
            QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - named.csv"));
            QCOMPARE(f.cell(0, 1), QStringLiteral("9"));
            QVERIFY(!f.state().Modified);
        }
        QVERIFY(copiesIn(folder()).isEmpty());

        // Nothing is left to offer.
        endProgram();
        startProgram();
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().seen().empty());
    }

    // Closing the offer (close box, Esc) answers nothing: the copy stays for the next start,
    // and the program goes on as without it, with an empty sheet or the file named.
    void closedOfferKeepsTheCopy_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("named");
        QTest::newRow("close box") << false << false;
        QTest::newRow("Esc") << true << false;
        QTest::newRow("close box, file named") << false << true;
        QTest::newRow("Esc, file named") << true << true;
    }

    void closedOfferKeepsTheCopy()
    {
        QFETCH(bool, escape);
        QFETCH(bool, named);
        QVERIFY(modifiedSheetWithCopy());
        const QString lost = sheetDump(fx->main());
        endProgram();
        const QStringList copies = copiesIn(folder());
        QCOMPARE(copies.size(), 1);
        const QString file = storeFile(QStringLiteral("named.csv"));
        QVERIFY(writeFile(file, sjisBytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G\r\n9,,,,,\r\n")));

        startProgram();
        MainWindowFixture& f = *fx;
        if (escape)
            f.modals().answerNextModalWith([](QWidget* box) {
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
            });
        else
            f.modals().closeNextModal();
        finishStartUp(f.main(), named ? file : QString());
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(f.modals().seen().size(), std::size_t(1));
        QCOMPARE(f.modals().seen().front().title, u8q("確認"));
        QCOMPARE(copiesIn(folder()), copies);
        if (named) {
            QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - named.csv"));
            QCOMPARE(f.cell(0, 1), QStringLiteral("9"));
            QVERIFY(!f.state().Modified);
        } else {
            QCOMPARE(f.state().GameCount, 0);
        }
        QCOMPARE(copiesIn(folder()), copies);

        // Offered again at the next start.
        endProgram();
        startProgram();
        fx->modals().answerNextModal(u8q("はい(&Y)"));
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().allAnswered());
        QCOMPARE(sheetDump(fx->main()), lost);
        QVERIFY(fx->triggerAction(QStringLiteral("mnuEnd"), QStringLiteral("OK")));
    }

    // Copies left by two programs: the newer, damaged, is set aside; the older is offered.
    void damagedCopyDoesNotHideAGoodOne()
    {
        QVERIFY(fx->newSheet(2));
        fx->enterCell(0, 1, QStringLiteral("4"));
        QVERIFY(waitForCopy(*fx));
        const QString lost = sheetDump(fx->main());
        endProgram();
        const QString damaged =
            folder() + QLatin1Char('/') + QString::fromStdString(recovery::copyFileName("2-2-00000002"));
        QVERIFY(writeFile(damaged, QByteArray("a,b\r\n\x1A")));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();

        startProgram();
        fx->modals().answerNextModal(QStringLiteral("OK"));
        fx->modals().answerNextModal(u8q("はい(&Y)"));
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().allAnswered());
        QCOMPARE(fx->modals().seen().size(), std::size_t(2));
        QCOMPARE(fx->modals().seen()[0].title, u8q("ｴﾗｰ"));
        QCOMPARE(fx->modals().seen()[1].title, u8q("確認"));
        QCOMPARE(sheetDump(fx->main()), lost);
        QVERIFY(QFile::exists(damaged + QStringLiteral(".damaged")));
    }

    void damagedCopyIsSetAsideWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const std::vector<Row> rows = {{"h", "i"}, {"1", "2"}};
        const std::string good = recovery::encodeCopy(rows, {"", 0, 2, 2, 1});
        QTest::newRow("truncated") << QByteArray::fromStdString(good.substr(0, good.size() - 9));
        QTest::newRow("sheet changed") << QByteArray::fromStdString("X" + good.substr(1));
        QTest::newRow("plain score file") << QByteArray("a,b\r\nc,d\r\n");
        QTest::newRow("empty") << QByteArray();
    }

    void damagedCopyIsSetAsideWithAMessage()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(folder()));
        const QString name = QString::fromStdString(recovery::copyFileName("1-2-00000003"));
        const QString path = folder() + QLatin1Char('/') + name;
        QVERIFY(writeFile(path, bytes));
        MainWindowFixture& f = *fx;
        f.modals().answerNextModal(QStringLiteral("OK"));
        finishStartUp(f.main(), QString());
        QVERIFY(f.modals().allAnswered());
        QCOMPARE(f.modals().seen().size(), std::size_t(1));
        QCOMPARE(f.modals().seen().front().title, u8q("ｴﾗｰ"));
        const QString aside = path + QStringLiteral(".damaged");
        QCOMPARE(
            f.modals().texts().constFirst(),
            u8q("復元用の成績データ「%1」は壊れているため復元できません。「%2」に名前を変えて残しました。")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
        QVERIFY(!QFile::exists(path));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        // The program goes on with no sheet, and the next start says nothing more.
        QCOMPARE(f.state().GameCount, 0);
        QVERIFY(f.newSheet(2));
        endProgram();
        startProgram();
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().seen().empty());
        QVERIFY(QFile::exists(aside));
    }
};

QTEST_MAIN(RecoveryUiTest)
#include "RecoveryUiTest.moc"
