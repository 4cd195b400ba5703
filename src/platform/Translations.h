#pragma once

class QCoreApplication;

namespace sp {

// Loads Qt's own Japanese translations (file and print dialogs, the editor's context menu,
// standard buttons) whatever the system language. Returns false when they are not installed.
bool loadQtJapanese(QCoreApplication& app);

} // namespace sp
