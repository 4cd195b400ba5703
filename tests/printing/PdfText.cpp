/*
 * Runs pdftotext on a PDF and turns its -bbox output into pages with placed words. One pattern
 * matches both page and word tags, and matches are taken in output order, so each word joins the
 * page opened last.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace sp::test {

QList<PdfPage> readPdfWords(const QString& pdfPath, QString* error)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    // waitForFinished also returns false when the program couldn't start.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0) {
        *error = QStringLiteral("pdftotext (poppler-utils) failed: ") + pdftotext.errorString() +
                 QString::fromUtf8(pdftotext.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Groups 1 and 2 belong to a page tag, 3 to 7 to a word.
    static const QRegularExpression token(QString::fromLatin1(
        R"re(<page width="([0-9.]+)" height="([0-9.]+)">|)re"
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    QList<PdfPage> pages;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 1 is empty in a word match, which tells the two apart.
        if (!m.captured(1).isEmpty())
            pages.append({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        else if (!pages.isEmpty())
            pages.last().words.append({m.captured(3).toDouble(), m.captured(4).toDouble(),
                                       m.captured(5).toDouble(), m.captured(6).toDouble(), m.captured(7)});
    }
    return pages;
}

} // namespace sp::test
