#pragma once

// The results commands of the main window's menu "成績". Each computes its table from the
// sheet, shows its window in front and runs the window's first activation, so the table is
// ranked when the command returns; a refused game count throws Failure and changes nothing.
// The print commands call them when the window is hidden (a shown window is current).
class QWidget;

namespace sp {
class TextTable;
class TfrmKojin;
class TfrmDantai;
} // namespace sp

namespace sp::results {

void mnuKojinSeisekiClick(TfrmKojin& window);
void mnuDantaiSeisekiClick(TfrmDantai& window);

// The table a print command prints: a shown window's as it stands, else the command's.
const TextTable& kojinTableToPrint(TfrmKojin& window);
const TextTable& dantaiTableToPrint(TfrmDantai& window);

// "個人成績をCSVで保存" and "団体成績をCSVで保存": the table a print command would print (so
// computed first when the window is hidden) saved as a results file (results/ResultsFile.h)
// under a name chosen in the save dialog CsvSaveDialog1 ("CSVファイル (*.csv)", ".csv" added
// to a name without extension). A cancelled dialog saves nothing; a failure to write throws
// the Failure of Save As and leaves an earlier file of that name as it was.
void saveKojinCsv(TfrmKojin& window, QWidget& dialogParent);
void saveDantaiCsv(TfrmDantai& window, QWidget& dialogParent);

} // namespace sp::results
