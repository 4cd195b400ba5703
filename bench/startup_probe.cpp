// Start-up as the program does it; writes one byte to stdout once the main window is shown
// and then quits, so the start-up benchmark can time process start to window shown.
#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sp::setUpApplication(app);
    sp::TfrmMain frmMain;
    frmMain.show();
    QTimer::singleShot(0, &app, [&app] {
        const char shown = 'S';
        (void)!::write(STDOUT_FILENO, &shown, 1);
        app.quit();
    });
    return app.exec();
}
