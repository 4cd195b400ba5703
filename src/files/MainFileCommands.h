#pragma once

#include <QString>

class QFileDialog;

namespace sp {
class TfrmMain;
}

// The file commands on the main window: its menu handlers call these.
namespace sp::files {

void mnuReadClick(TfrmMain& main);
// Read on the file at path (a program argument) instead of one chosen in the open dialog:
// the same question, checks, caption, menus and status bar, and the dialogs' folder follows.
void readFileNamed(TfrmMain& main, const QString& path);
void mnuRewriteClick(TfrmMain& main);
void mnuWriteClick(TfrmMain& main);

// The main window's file dialogs, created on first use as its children: OpenDialog1 (any
// name accepted, a missing file fails when read) and SaveDialog1 (".csv" added to a name
// without extension), both with the filter "ﾎﾞｳﾘﾝｸﾞﾃﾞｰﾀ (*.csv)". Each opens in the
// folder of the last file chosen in either, at first the current folder; the save dialog
// opens there only when the operator may write there (saveFolderFor).
QFileDialog& OpenDialog1(TfrmMain& main);
QFileDialog& SaveDialog1(TfrmMain& main);

// The folder a save dialog opens in for a file of folder: folder itself when the operator may
// write there, else the operator's documents folder (the home folder when there is none).
QString saveFolderFor(const QString& folder);

// path with ".csv" added when its file name has no extension.
QString withCsvExtension(const QString& path);

} // namespace sp::files
