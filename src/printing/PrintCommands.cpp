/*
 * Turns the score sheet and the two results tables into jobs, functions that draw on a canvas
 * given later, and runs them on a printer. A job holds references, not copies: sheet, table and
 * settings are read each time it runs, so the state and the window must outlive it. runPrintJob
 * lets the job print, while checkPrintJob runs the same job with a feedback that declines to
 * begin.
 */
#include "printing/PrintCommands.h"

#include "platform/Text.h"
#include "printing/PrintProgress.h"
#include "results/Dantai.h"
#include "results/Kojin.h"

#include <QLocale>

namespace sp::printing {

namespace {

// Falls back when the separator is empty or has no code page 932 form, so the result is never
// empty as long as the fallback is not.
std::string separatorOr(const QString& separator, const char* fallback)
{
    const auto text = toCp932(separator);
    return text && !text->empty() ? *text : std::string(fallback);
}

// The warning boxes of a job, which then stops before it begins.
class ChecksOnly final : public PrintFeedback {
  public:
    explicit ChecksOnly(PrintFeedback& boxes) : m_boxes(boxes) {}
    void warning(const std::string& message) override { m_boxes.warning(message); }
    // False tells the job not to go on, so a check shows the warnings raised before this call and
    // no progress.
    bool beginJob(int) override { return false; }

  private:
    // Borrowed, so the wrapped feedback must outlive this object; checkPrintJob declares it first
    // for that reason.
    PrintFeedback& m_boxes;
};

} // namespace

NumberSeparators localeSeparators(const QLocale& locale)
{
    // The French and Russian group separators are no-break blanks that code page 932 lacks;
    // a "," in their place would read as those locales' decimal comma.
    return {separatorOr(locale.groupSeparator(), " "), separatorOr(locale.decimalPoint(), ".")};
}

NumberSeparators localeSeparators()
{
    return localeSeparators(QLocale());
}

PrintSettings printSettings(const SheetState& state)
{
    // Called inside the jobs, so a font size or default locale changed after a job was made still
    // applies to its next run.
    return {state.options.PrintFontSize, localeSeparators()};
}

PrintJob checkListPages(const SheetState& state)
{
    return [&state](PrintCanvas& canvas, PrintFeedback& feedback) {
        return sp::printCheckList(canvas, feedback, state.sheet, printSettings(state));
    };
}

PrintJob kojinPages(const SheetState& state, TfrmKojin& window, const std::function<void()>& runResults)
{
    // Happens while the job is made, not when it runs: checking and then printing one job does not
    // repeat the results command, and an exception from it leaves no job behind.
    if (!window.isShown())
        runResults();
    return [&state, &window](PrintCanvas& canvas, PrintFeedback& feedback) {
        return sp::printKojinSheet(canvas, feedback, window.table(), window.marks().gameCount,
                                   printSettings(state));
    };
}

PrintJob dantaiPages(const SheetState& state, TfrmDantai& window, const std::function<void()>& runResults)
{
    // A window already shown is printed with the table it holds, without running the results
    // again.
    if (!window.isShown())
        runResults();
    return [&state, &window](PrintCanvas& canvas, PrintFeedback& feedback) {
        return sp::printDantaiSheet(canvas, feedback, window.table(), printSettings(state));
    };
}

PrintOutcome runPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job, PrinterUse use)
{
    QPrinterCanvas canvas(printer, use);
    PrintProgress progress(parent);
    return job(canvas, progress);
}

PrintOutcome checkPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job)
{
    QPrinterCanvas canvas(printer, PrinterUse::Preview); // its sizes only: nothing begins
    PrintProgress boxes(parent);
    ChecksOnly feedback(boxes);
    return job(canvas, feedback);
}

PrintOutcome printCheckList(QPrinter& printer, QWidget* parent, const SheetState& state)
{
    return runPrintJob(printer, parent, checkListPages(state));
}

PrintOutcome printKojinSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmKojin& window,
                             const std::function<void()>& runResults)
{
    // runResults is used up inside kojinPages and not kept by the job, so it need only last for
    // this call.
    return runPrintJob(printer, parent, kojinPages(state, window, runResults));
}

PrintOutcome printDantaiSheet(QPrinter& printer, QWidget* parent, const SheetState& state, TfrmDantai& window,
                              const std::function<void()>& runResults)
{
    return runPrintJob(printer, parent, dantaiPages(state, window, runResults));
}

} // namespace sp::printing
