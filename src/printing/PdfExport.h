#pragma once

#include "printing/PrintCommands.h"

#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace sp::printing {

// path with ".pdf" added unless its name ends in ".pdf" (in any case).
QString withPdfExtension(const QString& path);

// The job written as a PDF file at the page layout and resolution of printer (whose own
// output is left alone), so the file holds the pages printing on it gives, with real text.
// A job that printing refuses shows its warning box and asks for no file; then choosePath
// gives the file (nullopt: cancelled, nothing written). The pages go to a temporary file
// first, and only a job printed whole replaces the file, as a score file is saved: Cancel in
// the progress dialog or a failure (thrown) leaves no file and an earlier one unchanged.
PrintOutcome exportPdf(const QPrinter& printer, QWidget* parent, const PrintJob& job,
                       const std::function<std::optional<QString>()>& choosePath);

} // namespace sp::printing
