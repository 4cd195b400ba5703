// Start-up as the program does it; writes "S" once the main window is shown and then quits,
// so the start-up benchmark can time process start to window shown. After the "S" come the
// microseconds that the application's set-up and the main window's creation (all six
// windows) took, as two decimal numbers, for the benchmark's stage figures.
#include "app/Main.h"
#include "app/Startup.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

long long microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto start = std::chrono::steady_clock::now();
    sp::setUpApplication(app);
    const long long setUp = microsecondsSince(start);
    start = std::chrono::steady_clock::now();
    sp::TfrmMain frmMain;
    const long long creation = microsecondsSince(start);
    frmMain.show();
    QTimer::singleShot(0, &app, [&app, setUp, creation] {
        const std::string shown = "S " + std::to_string(setUp) + ' ' + std::to_string(creation) + '\n';
        (void)!::write(STDOUT_FILENO, shown.data(), shown.size());
        app.quit();
    });
    return app.exec();
}
