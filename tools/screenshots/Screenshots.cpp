// Makes the manual's pictures: starts the program's windows on a temporary settings store,
// reads the sample competition through "読み込み" and saves a picture of each window.
// Usage: strikepad_screenshots OUTPUT_FOLDER SAMPLE_FILE (tools/screenshots.sh runs it
// under Xvfb).

#include "UiFixture.h"
#include "app/Main.h"
#include "app/Startup.h"
#include "board/Board.h"
#include "help/HelpWindow.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "sheet/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextStream>

#include <cstdio>

using sp::uitest::MainWindowFixture;

namespace {

QString g_out;
int g_failures = 0;

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(40);
    }
}

void save(QWidget* w, const QString& name)
{
    settle();
    const QString path = QDir(g_out).filePath(name + QStringLiteral(".png"));
    if (!w || !w->grab().save(path)) {
        std::fprintf(stderr, "could not make %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// Saves the next modal window's picture, then closes it with Cancel (or its close box).
void saveNextModal(MainWindowFixture& fx, const QString& name)
{
    fx.modals().answerNextModalWith([name](QWidget* w) {
        save(w, name);
        if (!sp::uitest::clickButton(w, QStringLiteral("ｷｬﾝｾﾙ")) &&
            !sp::uitest::clickButton(w, QStringLiteral("Cancel")) &&
            !sp::uitest::clickButton(w, QStringLiteral("OK")))
            w->close();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SAMPLE_FILE\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    const QFileInfo sample(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(g_out);
    sp::setUpApplication(app);

    MainWindowFixture fx;
    sp::TfrmMain& main = fx.main();
    main.move(40, 40);
    main.resize(640, 300);

    // Read, with the open dialog pointed at the sample.
    fx.modals().answerNextModalWith([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        dialog->setDirectory(sample.absolutePath());
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(sample.fileName());
        else
            dialog->selectFile(sample.fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    });
    if (!fx.triggerAction(QStringLiteral("mnuRead")) || !fx.modals().allAnswered())
        return 1;
    save(&main, QStringLiteral("main"));

    // The context menu over the first competitor's name.
    main.PopupMenu1->popup(main.mapToGlobal(QPoint(200, 60)));
    save(main.PopupMenu1, QStringLiteral("popup"));
    main.PopupMenu1->hide();

    // The fixed-columns view.
    // The fixed-columns view in a narrow window, scrolled to the last game.
    if (fx.triggerAction(QStringLiteral("mnuFixedCols"))) {
        main.resize(420, 300);
        settle();
        for (QScrollBar* bar : main.grid().findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Horizontal)
                bar->setValue(bar->maximum());
        save(&main, QStringLiteral("fixed-columns"));
        (void)fx.triggerAction(QStringLiteral("mnuFixedCols"));
        main.resize(640, 300);
    }

    if (fx.triggerAction(QStringLiteral("mnuKojinSeiseki"))) {
        main.frmKojin()->resize(720, 300);
        save(main.frmKojin(), QStringLiteral("kojin"));
    }
    if (fx.triggerAction(QStringLiteral("mnuDantaiSeiseki"))) {
        main.frmDantai()->resize(520, 220);
        save(main.frmDantai(), QStringLiteral("dantai"));
    }

    // The standings board full screen, a moment after a change: the third competitor's first
    // game raised, so that rows rise and fall. The change is taken back afterwards.
    if (fx.triggerAction(QStringLiteral("mnuBoard"))) {
        sp::TfrmBoard& board = *main.frmBoard();
        // Without a window manager full screen takes no size of its own: the screen's.
        board.setGeometry(board.screen()->geometry());
        const auto refreshed = [&board](int count) {
            return QTest::qWaitFor([&] { return board.refreshCount() >= count && !board.isRefreshing(); },
                                   5000);
        };
        if (refreshed(1)) {
            const QString before = fx.cell(4, 3);
            fx.enterCell(4, 3, QStringLiteral("279"));
            if (refreshed(2))
                save(&board, QStringLiteral("board"));
            fx.setCell(4, 3, before);
            fx.state().Modified = false; // the sample as it was read
        }
        board.close();
    }

    saveNextModal(fx, QStringLiteral("settei2"));
    (void)fx.triggerAction(QStringLiteral("mnuSettei"));
    saveNextModal(fx, QStringLiteral("version"));
    (void)fx.triggerAction(QStringLiteral("mnuVersion"));

    if (fx.triggerAction(QStringLiteral("mnuHelp")))
        save(main.frmHelp(), QStringLiteral("help"));

    // New last: it replaces the sample's sheet. The game count dialog is cancelled.
    saveNextModal(fx, QStringLiteral("settei"));
    (void)fx.triggerAction(QStringLiteral("mnuShinki"));
    if (!fx.modals().allAnswered())
        ++g_failures;
    return g_failures == 0 ? 0 : 1;
}
