#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where the operator's manual lives: installed as data beside the program
// (<prefix>/share/strikepad/manual), in the desktop's data folders, or, for a program run
// from its build folder, in the source tree.
namespace sp::manual {

// The manual's contents page inside each folder.
inline const QString kContentsPage = QStringLiteral("index.html");

// The folders looked in, in order.
QStringList searchFolders();
// Replaces the folders looked in; an empty list restores the program's own.
void setSearchFolders(const QStringList& folders);

// The contents page of the first folder that holds one, or an empty URL.
QUrl contentsUrl();

} // namespace sp::manual
