#include "app/Main.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "platform/Accessibility.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    if (const auto exitCode = sp::answerEarly(argc, argv))
        return *exitCode;
    // Before the application object: the first accessible interface of it is kept.
    sp::accessibility::install();
    QApplication app(argc, argv);
    const sp::CommandLine commandLine = sp::parseCommandLine(QApplication::arguments());
    if (const auto exitCode = sp::answerCommandLine(commandLine))
        return *exitCode;
    sp::setUpApplication(app);
    // The main window creates the other five windows in order and destroys them in reverse.
    sp::TfrmMain frmMain;
    frmMain.show();
    QTimer::singleShot(0, &frmMain, [&] { sp::finishStartUp(frmMain, commandLine.file); });
    return app.exec();
}
