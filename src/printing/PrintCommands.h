#pragma once

#include "printing/PrintCanvas.h"
#include "printing/PrintTable.h"
#include "printing/QPrinterCanvas.h"
#include "printing/Sheets.h"
#include "sheet/SheetState.h"

#include <functional>

class QLocale;
class QPrinter;
class QWidget;

namespace sp {
class TfrmKojin;
class TfrmDantai;
} // namespace sp

// The print commands on a QPrinter. A failure throws Failure, for the command dispatch's
// error box; a refusal shows its warning box; Cancel in the progress dialog just ends.
namespace sp::printing {

// The thousands separator and decimal point of locale as code page 932 texts: where the
// locale's own have no code page 932 form, an ASCII blank and ".".
NumberSeparators localeSeparators(const QLocale& locale);
// Those of the user's locale (the default locale: the system's unless set otherwise).
NumberSeparators localeSeparators();

// PrintFontSize of the options and the locale's separators.
PrintSettings printSettings(const SheetState& state);

// The pages of one sheet on any canvas: what printing, the print preview and PDF files run.
using PrintJob = std::function<PrintOutcome(PrintCanvas& canvas, PrintFeedback& feedback)>;

// The input check list of the score sheet.
PrintJob checkListPages(const SheetState& state);
// The results sheets: when the window is hidden, runResults (the results command) fills its
// table and shows it first; a shown window's table is printed as it stands.
PrintJob kojinPages(const SheetState& state, TfrmKojin& window, const std::function<void()>& runResults);
PrintJob dantaiPages(const SheetState& state, TfrmDantai& window, const std::function<void()>& runResults);

// One print job on printer, its boxes and progress dialog parented to parent.
PrintOutcome runPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job,
                         PrinterUse use = PrinterUse::Print);

// The checks of the job on printer's page, with nothing printed: Refused after its warning
// box, else Checked.
PrintOutcome checkPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job);

// The three sheets printed on printer.
PrintOutcome printCheckList(QPrinter& printer, QWidget* parent, const SheetState& state);
PrintOutcome printKojinSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmKojin& window,
                             const std::function<void()>& runResults);
PrintOutcome printDantaiSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmDantai& window,
                              const std::function<void()>& runResults);

} // namespace sp::printing
