#include "app/Startup.h"

#include "app/Ver.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Help.h"
#include "platform/Text.h"
#include "platform/Translations.h"

#include <QApplication>

namespace sp {

void setUpApplication(QApplication& app)
{
    // The title stays off applicationDisplayName, which the platform would append to every
    // window caption.
    dialogs::setApplicationTitle(u8q("ストライクパッド"));
    help::setHelpFile(QStringLiteral("Strikepad.hlp"));
    fonts::installSubstitutions();
    loadQtJapanese(app);
    app.setWindowIcon(programIcon());
    // Ties the windows to the installed desktop entry (task bar icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.kelvora.Strikepad"));
}

} // namespace sp
