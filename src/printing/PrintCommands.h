#pragma once

#include "printing/PrintCanvas.h"
#include "printing/PrintTable.h"
#include "printing/Sheets.h"
#include "sheet/SheetState.h"

#include <functional>

class QPrinter;
class QWidget;

namespace sp {
class TfrmKojin;
class TfrmDantai;
} // namespace sp

// The print commands on a QPrinter. A failure throws Failure, for the command dispatch's
// error box; a refusal shows its warning box; Cancel in the progress dialog just ends.
namespace sp::printing {

// The thousands separator and decimal point of the user's locale ("," and "." where the
// locale's own have no code page 932 form).
NumberSeparators localeSeparators();

// PrintFontSize of the options and the locale's separators.
PrintSettings printSettings(const SheetState& state);

using PrintJob = std::function<PrintOutcome(PrintCanvas& canvas, PrintFeedback& feedback)>;

// One print job on printer, its boxes and progress dialog parented to parent.
PrintOutcome runPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job);

// The input check list of the score sheet.
PrintOutcome printCheckList(QPrinter& printer, QWidget* parent, const SheetState& state);

// The results sheets: when the window is hidden, runResults (the results command) fills its
// table and shows it first; a shown window's table is printed as it stands.
PrintOutcome printKojinSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmKojin& window,
                             const std::function<void()>& runResults);
PrintOutcome printDantaiSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmDantai& window,
                              const std::function<void()>& runResults);

} // namespace sp::printing
