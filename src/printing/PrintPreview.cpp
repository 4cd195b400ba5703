#include "printing/PrintPreview.h"

#include "platform/Text.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <exception>

namespace sp::printing {

namespace {

// The preview paints its pages through a picture engine that it puts on the printer for the
// time; its print button paints on the printer's own engine.
bool paintsPreview(QPrinter& printer)
{
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

} // namespace

PrintOutcome previewPrintJob(QPrinter& printer, QWidget* parent, const PrintJob& job)
{
    if (checkPrintJob(printer, parent, job) == PrintOutcome::Refused)
        return PrintOutcome::Refused;

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreviewDialog1"));
    dialog.setWindowTitle(u8q(" 印刷プレビュー"));
    // Room for a page to be read: most of the screen rather than the toolbar's width.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableSize() * 3 / 4);
    PrintOutcome outcome = PrintOutcome::Cancelled;
    std::exception_ptr failure;
    // Nothing may be thrown through Qt: a failure closes the window and is thrown after it.
    const auto close = [&dialog] {
        QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    };
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        const bool preview = paintsPreview(*target);
        QWidget* boxParent = dialog.isVisible() ? static_cast<QWidget*>(&dialog) : parent;
        try {
            const PrintOutcome done =
                runPrintJob(*target, boxParent, job, preview ? PrinterUse::Preview : PrinterUse::Print);
            if (!preview)
                outcome = done;
            else if (done != PrintOutcome::Printed)
                close(); // refused on a changed page, or Cancel while the pages were made
        } catch (...) {
            failure = std::current_exception();
            close();
        }
    });
    dialog.exec();
    if (failure)
        std::rethrow_exception(failure);
    return outcome;
}

} // namespace sp::printing
