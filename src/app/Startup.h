#pragma once

class QApplication;
class QString;

namespace sp {

class TfrmMain;

// Start-up after the application object exists: the application title "ストライクパッド",
// the help file "Strikepad.hlp", the font substitutions and Qt's Japanese translations.
void setUpApplication(QApplication& app);

// Start-up once the main window is shown: a recovery copy left by a run that did not end
// normally is offered first; then the file named on the command line (if any) is read as
// Read reads it, unless a copy was restored: an information box then says it was not read.
void finishStartUp(TfrmMain& main, const QString& file);

} // namespace sp
