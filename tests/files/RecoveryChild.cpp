// The program that the recovery test kills: the real main window on the store named by the
// test, a sheet typed and pasted into through the user's paths, then "ready" on standard
// output once its recovery copy is on disk.
//
//   recovery_child STORE new|read FILE stay|exit
//
// read: FILE is read as the command line reads it; new: a three-game sheet. stay: runs until
// killed; exit: ends with Exit, answering OK to the question about the unsaved sheet.
#include "RecoveryTestSupport.h"

#include "app/Startup.h"

#include <QApplication>
#include <QClipboard>

#include <cstdio>

using namespace sp;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5)
        return 2;
    uitest::MainWindowFixture f(args[1]);
    if (args[2] == QLatin1String("read"))
        finishStartUp(f.main(), args[3]);
    else if (!f.newSheet(3))
        return 3;
    if (f.state().GameCount == 0 || !f.triggerAction(QStringLiteral("mnuInsRow")))
        return 4;
    f.enterCell(0, 1, QStringLiteral("3"));
    f.enterCell(1, 1, u8q("ストライク会"));
    f.enterCell(3, 1, QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("203"));
    f.state().sheet.setCurrent(4, 1);
    if (!f.triggerAction(QStringLiteral("mnuPasteCell")))
        return 5;
    // Typed without Enter: the cell holds it already.
    f.state().sheet.setCurrent(2, 2);
    f.typeText(QStringLiteral("Sato"));
    if (!recoverytest::waitForCopy(f, 30000))
        return 6;
    if (!recoverytest::writeFile(args[1] + QStringLiteral("/lost.txt"),
                                 recoverytest::sheetDump(f.main()).toUtf8()))
        return 7;
    std::puts("ready");
    std::fflush(stdout);
    if (args[4] == QLatin1String("exit")) {
        f.modals().answerNextModal(QStringLiteral("OK"));
        return f.triggerAction(QStringLiteral("mnuEnd")) && f.modals().allAnswered() ? 0 : 8;
    }
    return QApplication::exec();
}
