#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sp::setUpApplication(app);
    // The main window creates the other five windows in order and destroys them in reverse.
    sp::TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
