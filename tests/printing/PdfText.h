#pragma once

#include <QList>
#include <QString>

namespace sp::test {

// One word of a PDF page as pdftotext -bbox gives it, in points from the page's top left.
struct PdfWord {
    double xMin;
    double yMin;
    double xMax;
    double yMax;
    QString text;
};

struct PdfPage {
    double width;
    double height;
    QList<PdfWord> words;
};

// The pages of a PDF file and their words, read by pdftotext (poppler-utils). Empty, with
// *error set, when pdftotext cannot be run or fails.
QList<PdfPage> readPdfWords(const QString& pdfPath, QString* error);

} // namespace sp::test
