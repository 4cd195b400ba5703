#pragma once

class QApplication;

namespace sp {

// Start-up after the application object exists: the application title "ストライクパッド",
// the help file "Strikepad.hlp", the font substitutions and Qt's Japanese translations.
void setUpApplication(QApplication& app);

} // namespace sp
