#include "printing/PrintCommands.h"

#include "platform/Text.h"
#include "printing/PrintProgress.h"
#include "printing/QPrinterCanvas.h"
#include "results/Dantai.h"
#include "results/Kojin.h"

#include <QLocale>

namespace sp::printing {

namespace {

std::string separatorOr(const QString& separator, const char* fallback)
{
    const auto text = toCp932(separator);
    return text && !text->empty() ? *text : std::string(fallback);
}

} // namespace

NumberSeparators localeSeparators()
{
    const QLocale locale = QLocale::system();
    return {separatorOr(locale.groupSeparator(), ","), separatorOr(locale.decimalPoint(), ".")};
}

PrintSettings printSettings(const SheetState& state)
{
    return {state.options.PrintFontSize, localeSeparators()};
}

PrintOutcome runPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job)
{
    QPrinterCanvas canvas(printer);
    PrintProgress progress(parent);
    return job(canvas, progress);
}

PrintOutcome printCheckList(QPrinter& printer, QWidget* parent, const SheetState& state)
{
    return runPrintJob(printer, parent, [&](PrintCanvas& canvas, PrintFeedback& feedback) {
        return sp::printCheckList(canvas, feedback, state.sheet, printSettings(state));
    });
}

PrintOutcome printKojinSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmKojin& window,
                             const std::function<void()>& runResults)
{
    if (!window.isShown())
        runResults();
    return runPrintJob(printer, parent, [&](PrintCanvas& canvas, PrintFeedback& feedback) {
        return sp::printKojinSheet(canvas, feedback, window.table(), printSettings(state));
    });
}

PrintOutcome printDantaiSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmDantai& window,
                              const std::function<void()>& runResults)
{
    if (!window.isShown())
        runResults();
    return runPrintJob(printer, parent, [&](PrintCanvas& canvas, PrintFeedback& feedback) {
        return sp::printDantaiSheet(canvas, feedback, window.table(), printSettings(state));
    });
}

} // namespace sp::printing
