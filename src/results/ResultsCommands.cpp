/*
 * Carries out the menu, print and CSV commands for the individual and team results. Printing and
 * saving share one rule for the table: a visible window's is used as it stands, a hidden window is
 * computed and shown first. Saving then asks for a file name and formats the cells once a name has
 * been chosen.
 */
#include "results/ResultsCommands.h"

#include "files/FileIo.h"
#include "files/MainFileCommands.h"
#include "platform/Text.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "results/ResultsFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <optional>

namespace sp::results {
namespace {

// The chosen path (UTF-8), nullopt when cancelled. The dialog opens where the last results
// file was saved, at first in the current folder.
std::optional<std::string> chooseCsvFile(QWidget& parent, const char* suggestedName)
{
    // Kept for the program's run and changed when a dialog is accepted, so cancelling leaves the
    // starting folder alone.
    static QString folder;
    QFileDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("CsvSaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(u8q("CSVファイル (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    dialog.selectFile(u8q(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = files::withCsvExtension(dialog.selectedFiles().constFirst());
    folder = QFileInfo(path).absolutePath();
    return path.toStdString();
}

void saveCsv(const TextTable& table, std::string (*fileOf)(const TextTable&), QWidget& parent,
             const char* suggestedName)
{
    // The file's bytes are built after a path is chosen; a cancelled dialog costs no formatting.
    if (const std::optional<std::string> path = chooseCsvFile(parent, suggestedName))
        files::saveFileBytes(*path, fileOf(table));
}

} // namespace

void mnuKojinSeisekiClick(TfrmKojin& window)
{
    window.showResults();
}

void mnuDantaiSeisekiClick(TfrmDantai& window)
{
    window.showResults();
}

const TextTable& kojinTableToPrint(TfrmKojin& window)
{
    // A hidden window's table may be older than the sheet, hence the new computation, which also
    // leaves the window on screen. The returned reference is to the window's own table, so a later
    // computation changes what it shows.
    if (!window.isShown())
        mnuKojinSeisekiClick(window);
    return window.table();
}

const TextTable& dantaiTableToPrint(TfrmDantai& window)
{
    if (!window.isShown())
        mnuDantaiSeisekiClick(window);
    return window.table();
}

void saveKojinCsv(TfrmKojin& window, QWidget& dialogParent)
{
    // The table is obtained as an argument, before the dialog opens, so a Failure from the
    // computation arrives before any file name is asked for.
    saveCsv(kojinTableToPrint(window), kojinResultsFile, dialogParent, "個人成績.csv");
}

void saveDantaiCsv(TfrmDantai& window, QWidget& dialogParent)
{
    saveCsv(dantaiTableToPrint(window), dantaiResultsFile, dialogParent, "団体成績.csv");
}

} // namespace sp::results
