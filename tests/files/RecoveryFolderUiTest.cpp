// The recovery folder under attack and failure through the real main window: a folder that
// is not the operator's own, symbolic links, a folder that takes no new file, a copy that
// cannot be written, and the temporary files a killed program leaves.
#include "FilesTestSupport.h"
#include "RecoveryTestSupport.h"

#include "app/Startup.h"
#include "files/FileIo.h"
#include "files/Recovery.h"

#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace sp;
using namespace sp::recoverytest;
using sp::files::RecoveryKeeper;
using sp::uitest::MainWindowFixture;

namespace {

// The ways the folder (or the copy's place in it) can be spoilt, and mended again.
enum class Spoil { NotAFolder, SymbolicLink, OtherOwner, CopyCannotBeWritten };

QString warningFor(const QString& reason)
{
    return u8q("復元用のコピーを保存できません（%1）。こまめに保存してください。").arg(reason);
}

bool isRoot()
{
    return ::geteuid() == 0;
}

} // namespace

Q_DECLARE_METATYPE(Spoil)

class RecoveryFolderUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreRuns> m_runs;
    MainWindowFixture* fx = nullptr;

    QString folder() const { return m_runs->recoveryFolder(); }
    QString real() const { return folder() + QStringLiteral(".real"); }
    RecoveryKeeper& keeper() { return fx->main().recovery(); }

    void startProgram() { fx = &m_runs->start(); }
    void endProgram()
    {
        m_runs->end();
        fx = nullptr;
    }

    bool spoil(Spoil how)
    {
        switch (how) {
        case Spoil::NotAFolder:
            return QDir().rename(folder(), real()) && writeFile(folder(), "not a folder");
        case Spoil::SymbolicLink:
            // The link leads to a folder of the operator's: still never used through it.
            return QDir().rename(folder(), real()) && QFile::link(real(), folder());
        case Spoil::OtherOwner:
            return ::chown(folder().toLocal8Bit().constData(), kUnprivilegedUser, kUnprivilegedUser) == 0;
        case Spoil::CopyCannotBeWritten:
            // A folder with something in it where the copy goes: no file is renamed over it.
            QFile::remove(keeper().copyPath());
            return QDir().mkpath(keeper().copyPath() + QStringLiteral("/in"));
        }
        return false;
    }

    bool mend(Spoil how)
    {
        switch (how) {
        case Spoil::NotAFolder:
        case Spoil::SymbolicLink:
            return QFile::remove(folder()) && QDir().rename(real(), folder());
        case Spoil::OtherOwner:
            return ::chown(folder().toLocal8Bit().constData(), ::geteuid(), ::getegid()) == 0;
        case Spoil::CopyCannotBeWritten:
            return QDir(keeper().copyPath()).removeRecursively();
        }
        return false;
    }

    QString reasonFor(Spoil how)
    {
        const QString path = QDir::toNativeSeparators(keeper().folder());
        switch (how) {
        case Spoil::NotAFolder:
            return u8q("「%1」がフォルダではありません").arg(path);
        case Spoil::SymbolicLink:
            return u8q("フォルダ「%1」がシンボリックリンクです").arg(path);
        case Spoil::OtherOwner:
            return u8q("フォルダ「%1」がほかのユーザーのものです").arg(path);
        case Spoil::CopyCannotBeWritten:
            return toQString(files::ioErrorMessage(EISDIR));
        }
        return QString();
    }

    // A two-game sheet with a copy on disk; copies follow quickly and are retried quickly.
    bool sheetWithCopy()
    {
        MainWindowFixture& f = *fx;
        keeper().setDelays(50, 200);
        if (!f.newSheet(2))
            return false;
        f.enterCell(0, 1, QStringLiteral("1"));
        const bool written = waitForCopy(f);
        f.modals().clear(); // the game count dialog
        return written;
    }

    // Keeps typing into a cell for ms, a key every 50 ms.
    void typeFor(int ms)
    {
        fx->state().sheet.setCurrent(2, 1);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            fx->typeText(QStringLiteral("a"));
            QTest::qWait(50);
        }
    }

  private slots:
    void init() { m_runs = std::make_unique<StoreRuns>(); }
    void cleanup()
    {
        endProgram();
        m_runs.reset();
    }

    // A folder or copy the program cannot use: the operator is warned once, however long the
    // copy keeps failing, and nothing is written there; once a copy works again a new failure
    // is told again.
    void failureIsToldOncePerCause_data()
    {
        QTest::addColumn<Spoil>("how");
        QTest::newRow("not a folder") << Spoil::NotAFolder;
        QTest::newRow("symbolic link") << Spoil::SymbolicLink;
        QTest::newRow("other owner") << Spoil::OtherOwner;
        QTest::newRow("copy cannot be written") << Spoil::CopyCannotBeWritten;
    }

    void failureIsToldOncePerCause()
    {
        QFETCH(Spoil, how);
        if (how == Spoil::OtherOwner && !isRoot())
            QSKIP("only root can give the folder to another user");
        startProgram();
        MainWindowFixture& f = *fx;
        QVERIFY(sheetWithCopy());
        const QString copy = keeper().copyPath();
        const QByteArray before = bytesOf(copy);
        const QString reason = reasonFor(how);

        QVERIFY(spoil(how));
        f.modals().answerNextModal(QStringLiteral("OK"));
        f.enterCell(0, 1, QStringLiteral("2"));
        QVERIFY(f.modals().allAnswered(10000));
        typeFor(1000); // several tries
        QCOMPARE(f.modals().seen().size(), std::size_t(1));
        QCOMPARE(f.modals().seen().front().title, u8q("警告"));
        QCOMPARE(f.modals().texts(), QStringList{warningFor(reason)});
        QVERIFY(f.modals().unexpected().isEmpty());
        QVERIFY(!keeper().isUpToDate());
        if (how != Spoil::CopyCannotBeWritten) {
            // The copy where the folder was stays as it was.
            const QString left =
                how == Spoil::OtherOwner ? copy : real() + QLatin1Char('/') + QFileInfo(copy).fileName();
            QCOMPARE(bytesOf(left), before);
        }

        // Mended, the next try writes the copy with everything typed.
        QVERIFY(mend(how));
        QVERIFY(waitForCopy(f));
        const auto written = readCopy(copy);
        QVERIFY(written.has_value());
        QVERIFY(written->rows == f.state().sheet.rowsCopy());
        QCOMPARE(f.modals().seen().size(), std::size_t(1));

        // Spoilt again after that: told again.
        QVERIFY(spoil(how));
        f.modals().answerNextModal(QStringLiteral("OK"));
        f.enterCell(0, 1, QStringLiteral("3"));
        QVERIFY(f.modals().allAnswered(10000));
        QCOMPARE(f.modals().texts(), QStringList(2, warningFor(reason)));
        QVERIFY(mend(how));
    }

    // Copies in a folder that is not the operator's own are neither offered nor removed.
    void foreignFolderIsNotOffered_data()
    {
        QTest::addColumn<Spoil>("how");
        QTest::newRow("symbolic link") << Spoil::SymbolicLink;
        QTest::newRow("other owner") << Spoil::OtherOwner;
    }

    void foreignFolderIsNotOffered()
    {
        QFETCH(Spoil, how);
        if (how == Spoil::OtherOwner && !isRoot())
            QSKIP("only root can give the folder to another user");
        startProgram();
        QVERIFY(sheetWithCopy());
        endProgram();
        const QStringList copies = copiesIn(folder());
        QCOMPARE(copies.size(), 1);

        QVERIFY(spoil(how));
        startProgram();
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().seen().empty());
        QCOMPARE(fx->state().GameCount, 0);
        // A sheet of this program: the operator is told; once the folder is the operator's
        // own, its lock is taken and its copy written there.
        keeper().setDelays(50, 200);
        QVERIFY(fx->newSheet(2));
        fx->modals().clear();
        fx->modals().answerNextModal(QStringLiteral("OK"));
        fx->enterCell(0, 1, QStringLiteral("5"));
        QVERIFY(fx->modals().allAnswered(10000));
        QCOMPARE(fx->modals().texts(), QStringList{warningFor(reasonFor(how))});
        QVERIFY(mend(how));
        QVERIFY(waitForCopy(*fx));
        const std::string id =
            *recovery::idOfCopyFile(QFileInfo(keeper().copyPath()).fileName().toStdString());
        QVERIFY(
            QFile::exists(folder() + QLatin1Char('/') + QString::fromStdString(recovery::lockFileName(id))));
        QVERIFY(fx->triggerAction(QStringLiteral("mnuEnd"), QStringLiteral("OK")));
        endProgram();
        QCOMPARE(copiesIn(folder()), copies);

        // In the operator's own folder it is offered.
        startProgram();
        fx->modals().answerNextModal(u8q("いいえ(&N)"));
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().allAnswered());
        QVERIFY(copiesIn(folder()).isEmpty());
    }

    // A symbolic link planted at the copy's name is replaced by the copy, never written
    // through; a folder opened to others is made the operator's alone again.
    void linkAtTheCopyIsNotFollowed()
    {
        startProgram();
        MainWindowFixture& f = *fx;
        QVERIFY(sheetWithCopy());
        const QString copy = keeper().copyPath();
        const QString victim = m_runs->file(QStringLiteral("victim.txt"));
        QVERIFY(writeFile(victim, "the operator's own file\n"));
        QVERIFY(QFile::remove(copy));
        QVERIFY(QFile::link(victim, copy));
        QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
        const int written = keeper().writeCount();
        f.enterCell(0, 1, QStringLiteral("2"));
        QVERIFY(
            QTest::qWaitFor([&] { return keeper().writeCount() > written && keeper().isUpToDate(); }, 15000));
        QCOMPARE(bytesOf(victim), QByteArray("the operator's own file\n"));
        QVERIFY(!QFileInfo(copy).isSymLink());
        const auto back = readCopy(copy);
        QVERIFY(back.has_value());
        QVERIFY(back->rows == f.state().sheet.rowsCopy());
        struct stat st {};
        QCOMPARE(::stat(folder().toLocal8Bit().constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        QVERIFY(f.modals().seen().empty());
    }

    // A folder that takes no new file: the copy is never written in place (a kill meanwhile
    // would leave it empty); the one there stays byte for byte, and the operator is told.
    void copyIsNeverWrittenInPlace()
    {
        startProgram();
        MainWindowFixture& f = *fx;
        QVERIFY(sheetWithCopy());
        const QString copy = keeper().copyPath();
        const QByteArray before = bytesOf(copy);
        const QByteArray path = folder().toLocal8Bit();
        if (isRoot()) {
            // The unprivileged user owns folder and copy, so that its permissions apply.
            QVERIFY(::chmod(m_runs->path().toLocal8Bit().constData(), 0711) == 0);
            QVERIFY(::chown(path.constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
            QVERIFY(::chown(copy.toLocal8Bit().constData(), kUnprivilegedUser, kUnprivilegedUser) == 0);
        }
        QVERIFY(::chmod(path.constData(), 0500) == 0);
        {
            Unprivileged user;
            if (!user.ok())
                QSKIP("running as root and unable to drop to an unprivileged user");
            f.modals().answerNextModal(QStringLiteral("OK"));
            f.enterCell(0, 1, QStringLiteral("2"));
            QVERIFY(f.modals().allAnswered(10000));
            QCOMPARE(f.modals().texts(), QStringList{warningFor(toQString(files::ioErrorMessage(EACCES)))});
            QCOMPARE(bytesOf(copy), before);
            QCOMPARE(QDir(folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden),
                     QStringList());
        }
        QVERIFY(::chmod(path.constData(), 0700) == 0);
        if (isRoot())
            QVERIFY(::chown(path.constData(), 0, 0) == 0);
        QVERIFY(waitForCopy(f));
        QVERIFY(readCopy(copy)->rows == f.state().sheet.rowsCopy());
    }

    // The temporary files of a program killed while it wrote its copy go at the next start:
    // when it takes the copy over, removes it, or finds no copy at all; never those of a
    // program still running.
    void temporaryFilesOfAKilledProgramGo_data()
    {
        QTest::addColumn<QString>("left");
        QTest::newRow("copy taken over") << "yes";
        QTest::newRow("copy removed") << "no";
        QTest::newRow("no copy") << "none";
    }

    void temporaryFilesOfAKilledProgramGo()
    {
        QFETCH(QString, left);
        std::string killed = "1-1-0000000d";
        if (left != QLatin1String("none")) {
            startProgram();
            QVERIFY(sheetWithCopy());
            killed = *recovery::idOfCopyFile(QFileInfo(keeper().copyPath()).fileName().toStdString());
            endProgram();
        }
        QVERIFY(QDir().mkpath(folder()));
        const auto temporary = [&](const std::string& id, unsigned n) {
            return folder() + QLatin1Char('/') +
                   QString::fromStdString(files::temporaryFileName(recovery::copyFileName(id), n));
        };
        QVERIFY(writeFile(temporary(killed, 123), "half a co"));
        QVERIFY(writeFile(temporary(killed, 77), ""));
        // A program that runs: its lock is held.
        const std::string running = "2-2-0000000e";
        QLockFile runningLock(folder() + QLatin1Char('/') +
                              QString::fromStdString(recovery::lockFileName(running)));
        QVERIFY(runningLock.tryLock(0));
        QVERIFY(writeFile(temporary(running, 5), "being written"));

        startProgram();
        if (left == QLatin1String("yes"))
            fx->modals().answerNextModal(u8q("はい(&Y)"));
        else if (left == QLatin1String("no"))
            fx->modals().answerNextModal(u8q("いいえ(&N)"));
        finishStartUp(fx->main(), QString());
        QVERIFY(fx->modals().allAnswered());
        QVERIFY(!QFile::exists(temporary(killed, 123)));
        QVERIFY(!QFile::exists(temporary(killed, 77)));
        QCOMPARE(bytesOf(temporary(running, 5)), QByteArray("being written"));
        QCOMPARE(copiesIn(folder()).size(), left == QLatin1String("yes") ? 1 : 0);
    }
};

QTEST_MAIN(RecoveryFolderUiTest)
#include "RecoveryFolderUiTest.moc"
