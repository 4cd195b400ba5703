#include "app/Startup.h"

#include "app/Main.h"
#include "app/Ver.h"
#include "files/MainFileCommands.h"
#include "files/RecoveryKeeper.h"
#include "platform/Accessibility.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Help.h"
#include "platform/Text.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace sp {

void setUpApplication(QApplication& app)
{
    // The folder of the recovery copies is named after the program, whatever its file is called.
    QCoreApplication::setApplicationName(QStringLiteral("strikepad"));
    // The title stays off applicationDisplayName, which the platform would append to every
    // window caption.
    dialogs::setApplicationTitle(u8q("ストライクパッド"));
    help::setHelpFile(QStringLiteral("Strikepad.hlp"));
    fonts::installSubstitutions();
    accessibility::install();
    loadQtJapanese(app);
    app.setWindowIcon(programIcon());
    // Ties the windows to the installed desktop entry (task bar icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.kelvora.Strikepad"));
}

void finishStartUp(TfrmMain& main, const QString& file)
{
    const bool restored = main.recovery().offerLeftCopies(
        &main, [&main](recovery::RecoveredSheet copy) { main.restoreRecoveredSheet(std::move(copy)); });
    if (file.isEmpty())
        return;
    if (!restored) {
        main.runCommand([&] { files::readFileNamed(main, file); });
        return;
    }
    dialogs::message(&main, dialogs::Kind::Information,
                     u8q("前回の成績データを復元したため、ファイル「%1」は読み込みませんでした。")
                         .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())),
                     dialogs::Buttons::Ok);
}

} // namespace sp
