// The manual's picture of the network page: reads the sample competition through "読み込み",
// publishes its standings on loopback as the board does, and has headless Chromium take the
// page at a phone's size.
#include "StandingsFromSheet.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "app/Startup.h"
#include "sheet/SheetState.h"
#include "web/StandingsPublisher.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Each step needs the one before it: the sheet must be loaded before standings can be computed,
// and the panel must be up to date before the browser asks for the page. The page is served from
// this process while Chromium runs as a child, so the event loop has to keep turning until the
// child ends. The exit code is 2 for a wrong argument count and 1 when a step fails.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_PNG SAMPLE_FILE\n", argv[0]);
        return 2;
    }
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QFileInfo sample(QString::fromLocal8Bit(argv[2]));
    sp::setUpApplication(app);

    sp::uitest::MainWindowFixture fx;
    // Queued before the action is triggered, because the modal file dialog opens and has to be
    // answered while triggerAction is still running.
    fx.chooseFileInNextDialog(sample.absoluteFilePath());
    if (!fx.triggerAction(QStringLiteral("mnuRead")) || !fx.modals().allAnswered())
        return 1;
    const sp::SheetState& state = fx.state();

    sp::web::PublishPanel panel;
    panel.setListenAddress(QHostAddress::LocalHost);
    panel.findChild<QCheckBox*>(QStringLiteral("chkPublish"))->setChecked(true);
    // The time is a constant, not the clock, so it does not make the picture differ from run to
    // run.
    panel.publish(sp::webtest::standingsFromSheet(state.sheet, state.GameCount, state.options,
                                                  sample.fileName().toStdString(), "14:05:32"));
    // isPublishing is tested first, so a panel that is not publishing fails at once instead of
    // after the ten-second wait.
    if (!panel.isPublishing() || !QTest::qWaitFor([&] { return panel.isUpToDate(); }, 10000))
        return 1;

    // Declared before the process, so it is destroyed after it and the profile folder outlives the
    // browser using it.
    QTemporaryDir profile;
    QProcess chromium;
    chromium.start(QStringLiteral("/usr/bin/chromium"),
                   {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                    QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-extensions"), QStringLiteral("--disable-background-networking"),
                    QStringLiteral("--hide-scrollbars"), QStringLiteral("--force-device-scale-factor=1"),
                    QStringLiteral("--window-size=412,860"), QStringLiteral("--lang=ja"),
                    QStringLiteral("--user-data-dir=") + profile.path(),
                    QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--screenshot=") + out,
                    QStringLiteral("http://127.0.0.1:%1/").arg(panel.servingPort())});
    if (!chromium.waitForStarted(10000))
        return 1;
    // qWaitFor keeps handling events, which lets the panel answer Chromium's requests; a blocking
    // waitForFinished here would stall the page load.
    if (!QTest::qWaitFor([&] { return chromium.state() == QProcess::NotRunning; }, 60000))
        return 1;
    return QFileInfo(out).isFile() ? 0 : 1;
}
