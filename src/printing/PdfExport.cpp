/*
 * Prints a job into a temporary PDF and then saves its bytes under the chosen path. The job runs
 * twice, once to check it and once to print it, so it must be repeatable; the path is asked for
 * between the two runs. Any outcome other than Printed returns before the target file is touched.
 */
#include "printing/PdfExport.h"

#include "files/FileIo.h"
#include "platform/Dialogs.h"
#include "sheet/Cp932.h"
#include "sheet/Failure.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace sp::printing {

QString withPdfExtension(const QString& path)
{
    // An empty path stays empty instead of becoming ".pdf". "a.PDF" is kept, while "a.txt" becomes
    // "a.txt.pdf".
    if (path.isEmpty() || path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".pdf");
}

PrintOutcome exportPdf(const QPrinter& printer, QWidget* parent, const PrintJob& job,
                       const std::function<std::optional<QString>()>& choosePath)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setResolution(printer.resolution());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setCreator(dialogs::applicationTitle());
    if (checkPrintJob(pdf, parent, job) == PrintOutcome::Refused)
        return PrintOutcome::Refused;

    const std::optional<QString> path = choosePath();
    if (!path)
        return PrintOutcome::Cancelled;

    // Made in a private folder of its own and removed with it, whatever happens.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw Failure(sjis("一時ファイルを作成できません"));
    const QString temporary = folder.filePath(QStringLiteral("pages.pdf"));
    pdf.setOutputFileName(temporary);
    const PrintOutcome outcome = runPrintJob(pdf, parent, job);
    if (outcome != PrintOutcome::Printed)
        return outcome;

    QFile written(temporary);
    // A file that cannot be opened gives empty bytes, so that case and a short read both fail the
    // test below.
    const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    if (bytes.isEmpty() || bytes.size() != written.size())
        throw Failure(sjis("一時ファイルを読み込めません"));
    written.close();
    files::saveFileBytes(path->toStdString(),
                         std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return PrintOutcome::Printed;
}

} // namespace sp::printing
