#pragma once

namespace sp {
class TfrmMain;
} // namespace sp

// The main window's print commands (menu "印刷"), on the program's printer. Each throws
// Failure for the main window's command dispatch.
namespace sp::printing {

// "チェックリスト": the score sheet as the input check list.
void mnuProofClick(TfrmMain& main);
// "個人成績表": the individual results window's table; the results command runs first when
// the window is hidden.
void mnuKojinPrintClick(TfrmMain& main);
// "団体成績表": the team results window's table, likewise.
void mnuDantaiPrintClick(TfrmMain& main);

} // namespace sp::printing
