#pragma once

#include <QString>
#include <QUrl>

// The help viewer: the program names a help file without folder, looked for beside the program.
namespace sp::help {

void setHelpFile(const QString& fileName);
QString helpFile();

// The help file's location: the program's folder and the file name.
QUrl helpFileUrl();

// Asks the desktop to open the help file; the outcome is ignored.
void showContents();

} // namespace sp::help
