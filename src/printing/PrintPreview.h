#pragma once

#include "printing/PrintCommands.h"

class QPrinter;
class QWidget;

namespace sp::printing {

// The print preview of a job on printer: the pages exactly as printing on it gives them, in
// Qt's preview window (object name "PrintPreviewDialog1", caption " 印刷プレビュー") with page
// navigation, zoom, page setup and a print button that prints the job on printer. A job that
// printing refuses shows its warning box instead of the window. Printed when the print
// button printed, Refused, else Cancelled (closed, or Cancel while its pages were made). A
// failure of the pages or of the print ends the window and is thrown when it has closed.
PrintOutcome previewPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job);

} // namespace sp::printing
