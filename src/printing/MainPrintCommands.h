#pragma once

class QFileDialog;
class QMenu;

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

// The same three sheets in the print preview of the program's printer ("印刷プレビュー")
// and as PDF files at its page layout ("PDFファイルに出力").
void mnuPreviewProofClick(TfrmMain& main);
void mnuPreviewKojinClick(TfrmMain& main);
void mnuPreviewDantaiClick(TfrmMain& main);
void mnuPdfProofClick(TfrmMain& main);
void mnuPdfKojinClick(TfrmMain& main);
void mnuPdfDantaiClick(TfrmMain& main);

// Adds the submenus "印刷プレビュー" (mnuPreview) and "PDFファイルに出力" (mnuPdf) to the menu
// "印刷", each with "チェックリスト", "個人成績表" and "団体成績表". Every item is enabled
// exactly while the print command of its sheet is, and each submenu while one of its items is.
void addPreviewAndPdfMenus(TfrmMain& main, QMenu* print);

// The main window's save dialog for PDF files (filter "PDFファイル (*.pdf)"), created on
// first use as its child, in the score file's folder (the documents folder when the operator
// may not write there; the current folder when there is no file) and later in the folder of
// the last PDF file.
QFileDialog& SavePdfDialog1(TfrmMain& main);

} // namespace sp::printing
