// The program killed (SIGKILL) after typing and a paste, started again on the same store:
// はい gives the lost sheet back, いいえ removes its copy, a normal Exit leaves nothing to
// offer, and a copy whose program still runs is neither offered nor removed.
#include "RecoveryTestSupport.h"

#include "app/Startup.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace sp;
using namespace sp::recoverytest;
using sp::uitest::MainWindowFixture;

// Two programs share one temporary store here: a child process, run through QProcess and ended by
// a kill or by its own Exit, and a main window inside the test process, started and ended through
// StoreRuns. The child leaves its recovery copy and a text dump of its sheet in the store, and the
// tests compare what the second program offers and restores with these. A kill is only meaningful
// after startChild has returned true, since the copy and the dump are both on disk by then.
// Answers to dialogs are queued before finishStartUp, which brings the dialogs up.
class RecoveryKillTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreRuns> m_runs;
    // Points into the program that m_runs holds, so it is valid only between startProgram and
    // endProgram.
    MainWindowFixture* fx = nullptr;
    std::unique_ptr<QProcess> m_child;

    QString folder() const { return m_runs->recoveryFolder(); }
    QString storeFile(const QString& name) const { return m_runs->file(name); }

    // Starts the child program and waits until it says its copy is written.
    bool startChild(const QString& script, const QString& end)
    {
        // Standard output stays readable for the "ready" line, while the child's error output goes
        // straight to the test's own.
        m_child = std::make_unique<QProcess>();
        m_child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_child->setProcessEnvironment(env);
        m_child->start(QStringLiteral(STRIKEPAD_RECOVERY_CHILD),
                       {m_runs->path(), script, storeFile(QStringLiteral("taikai.csv")), end});
        if (!m_child->waitForStarted(30000))
            return false;
        // The line may arrive in pieces, so the output is gathered until it is complete. A child
        // that exits early with one of its error codes makes the wait fail, and so ends the loop
        // too.
        QByteArray out;
        while (!out.contains("ready\n")) {
            if (!m_child->waitForReadyRead(60000))
                return false;
            out += m_child->readAllStandardOutput();
        }
        return true;
    }

    void killChild()
    {
        m_child->kill(); // SIGKILL
        // Waiting also collects the dead process, so its process ID no longer counts as running
        // and exitStatus can be read.
        m_child->waitForFinished(30000);
    }

    // The dump the child wrote before "ready"; empty when the file cannot be opened, which the
    // test's check for "modified 1" then catches.
    QString lostSheet() const
    {
        QFile f(storeFile(QStringLiteral("lost.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void startProgram() { fx = &m_runs->start(); }
    void endProgram()
    {
        m_runs->end();
        fx = nullptr;
    }

  private slots:
    void init()
    {
        m_runs = std::make_unique<StoreRuns>();
        QVERIFY(writeFile(storeFile(QStringLiteral("taikai.csv")),
                          sjisBytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G,3G\r\n1,倶楽部,山田,0,150,160,170\r\n")));
        QVERIFY(writeFile(storeFile(QStringLiteral("named.csv")),
                          sjisBytes("ﾚｰﾝ#,所属,氏名,ﾊﾝﾃﾞｨ,1G,2G\r\n9,,,,,\r\n")));
    }
    // Runs after a failed check as well, so a child may still be running, or no program may have
    // been started. The child is ended before the store it works on goes.
    void cleanup()
    {
        if (m_child && m_child->state() != QProcess::NotRunning)
            killChild();
        m_child.reset();
        endProgram();
        m_runs.reset();
    }

    void killedProgramIsOffered_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("caption");
        QTest::newRow("read file, yes") << "read" << true << u8q(" ストライクパッド - taikai.csv");
        QTest::newRow("new sheet, yes") << "new" << true << u8q(" ストライクパッド - noname");
        // The caption is empty because the test returns before comparing it when the answer is no.
        QTest::newRow("read file, no") << "read" << false << QString();
    }

    void killedProgramIsOffered()
    {
        QFETCH(QString, script);
        QFETCH(bool, yes);
        QFETCH(QString, caption);
        // Taken before the child starts, as the lower bound for the copy's time; both are whole
        // seconds.
        const qint64 started = QDateTime::currentSecsSinceEpoch();
        QVERIFY(startChild(script, QStringLiteral("stay")));
        killChild();
        QCOMPARE(m_child->exitStatus(), QProcess::CrashExit);
        const QString lost = lostSheet();
        QVERIFY(lost.contains(QStringLiteral("modified 1")));
        QCOMPARE(copiesIn(folder()).size(), 1);

        // Read before the second program starts, because answering no removes the copy, and its
        // time is needed for the expected offer text.
        const auto left = readCopy(folder() + QLatin1Char('/') + copiesIn(folder()).constFirst());
        QVERIFY(left.has_value());
        // The time named is when the copy was taken.
        QVERIFY(left->record.time >= started && left->record.time <= QDateTime::currentSecsSinceEpoch());
        const QString sessionFile =
            script == QLatin1String("read") ? storeFile(QStringLiteral("taikai.csv")) : QString();

        startProgram();
        MainWindowFixture& f = *fx;
        const QString named = storeFile(QStringLiteral("named.csv"));
        f.modals().answerNextModal(yes ? u8q("はい(&Y)") : u8q("いいえ(&N)"));
        // After a yes a second message tells that the file named on the command line was not read,
        // and it needs its own answer.
        if (yes)
            f.modals().answerNextModal(QStringLiteral("OK"));
        finishStartUp(f.main(), named);
        QVERIFY(f.modals().allAnswered());
        QStringList shown{offerFor(sessionFile, left->record.time)};
        if (yes)
            shown << notReadFor(named);
        QCOMPARE(f.modals().texts(), shown);
        if (!yes) {
            // The copy is gone and the file named on the command line is read.
            QVERIFY(copiesIn(folder()).isEmpty());
            QCOMPARE(f.main().windowTitle(), u8q(" ストライクパッド - named.csv"));
            QVERIFY(!f.state().Modified);
            return;
        }
        QCOMPARE(sheetDump(f.main()), lost);
        QCOMPARE(f.main().windowTitle(), caption);
        QVERIFY(f.state().Modified);
        // The first index is the column and the second the row: column 1 is the club, 2 the name
        // and 4 the first game.
        QCOMPARE(f.cell(1, 1), u8q("ストライク会"));
        QCOMPARE(f.cell(4, 1), QStringLiteral("203"));
        QCOMPARE(f.cell(2, 2), QStringLiteral("Sato"));
        QCOMPARE(f.main().statusText(), u8q("競技者数： 2人"));
        QCOMPARE(f.action(QStringLiteral("mnuRewrite"))->isEnabled(), script == QLatin1String("read"));
        for (const char* name :
             {"mnuWrite", "mnuHyouji", "mnuSeiseki", "mnuProof", "mnuKojinPrint", "mnuDantaiPrint"})
            QVERIFY2(f.action(QString::fromLatin1(name))->isEnabled(), name);
        // The widths Read gives the sheet.
        const int a = f.state().sheet.charWidth();
        // Six full-width characters take twelve character widths, so with a = 8 the column is 96 +
        // 8 + 8 = 112 wide.
        QCOMPARE(f.state().sheet.colWidth(1), 12 * a + a + a); // "ストライク会" fitted, one a more
        // Still one: the restored sheet goes on under a single copy instead of adding a second.
        QCOMPARE(copiesIn(folder()).size(), 1);

        // The copy stays until Exit.
        QVERIFY(f.triggerAction(QStringLiteral("mnuEnd"), QStringLiteral("OK")));
        QVERIFY(copiesIn(folder()).isEmpty());
        endProgram();
        startProgram();
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().seen().empty());
    }

    void normalExitLeavesNothingToOffer()
    {
        QVERIFY(startChild(QStringLiteral("new"), QStringLiteral("exit")));
        QVERIFY(m_child->waitForFinished(30000));
        QCOMPARE(m_child->exitStatus(), QProcess::NormalExit);
        // The child returns 0 only when Exit was triggered and its question answered; 8 means that
        // one of these failed.
        QCOMPARE(m_child->exitCode(), 0);
        QVERIFY(copiesIn(folder()).isEmpty());
        startProgram();
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().seen().empty());
    }

    void copyOfARunningProgramIsLeftAlone()
    {
        QVERIFY(startChild(QStringLiteral("new"), QStringLiteral("stay")));
        const QStringList copies = copiesIn(folder());
        QCOMPARE(copies.size(), 1);
        startProgram();
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().seen().empty());
        QCOMPARE(copiesIn(folder()), copies);
        // This program's own copy lies beside it.
        QVERIFY(fx->newSheet(2));
        fx->enterCell(0, 1, QStringLiteral("8"));
        QVERIFY(waitForCopy(*fx));
        QCOMPARE(copiesIn(folder()).size(), 2);
        QVERIFY(fx->triggerAction(QStringLiteral("mnuEnd"), QStringLiteral("OK")));
        // Exit removed this program's own copy and left the child's.
        QCOMPARE(copiesIn(folder()), copies);
        endProgram();

        // Once its program is gone, the copy is offered.
        killChild();
        startProgram();
        fx->modals().answerNextModal(u8q("いいえ(&N)"));
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().allAnswered());
        QCOMPARE(fx->modals().seen().size(), std::size_t(1));
        QVERIFY(copiesIn(folder()).isEmpty());
    }
};

// A class with Q_OBJECT defined in a source file needs its moc output included after the class.
QTEST_MAIN(RecoveryKillTest)
#include "RecoveryKillTest.moc"
