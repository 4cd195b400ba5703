#pragma once

// The results commands of the main window's menu "成績". Each computes its table from the
// sheet, shows its window in front and runs the window's first activation, so the table is
// ranked when the command returns; a refused game count throws Failure and changes nothing.
// The print commands call them when the window is hidden (a shown window is current).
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

} // namespace sp::results
