/*
 * Keeps drawing calls in memory, stamping each text and line with the page and the font or pen in
 * force, so later setting changes leave earlier records alone.
 */
#include "printing/RecordingCanvas.h"

#include "sheet/Failure.h"

namespace sp {

void RecordingCanvas::drawText(int x, int y, const std::string& text)
{
    m_texts.push_back({m_seq++, m_page, x, y, text, m_face, m_size});
}

void RecordingCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    m_lines.push_back({m_seq++, m_page, x1, y1, x2, y2, m_pen});
}

void RecordingCanvas::beginDoc(const std::string& name)
{
    m_docName = name;
    m_inDoc = true;
    m_page = 1;
    ++m_begun;
}

void RecordingCanvas::newPage()
{
    // m_page still holds the page being left: after beginDoc, failOnPage(2) throws on the first
    // newPage and the count stays 1. Zero turns the check off.
    if (m_failPage != 0 && m_page + 1 == m_failPage)
        throw Failure(m_failMessage);
    ++m_page;
}

void RecordingCanvas::endDoc()
{
    m_inDoc = false;
    ++m_ended;
}

void RecordingCanvas::abortDoc() noexcept
{
    m_inDoc = false;
    ++m_aborted;
}

void RecordingCanvas::failOnPage(int page, std::string message)
{
    m_failPage = page;
    m_failMessage = std::move(message);
}

void RecordingCanvas::clear()
{
    m_texts.clear();
    m_lines.clear();
    // Font, pen, document name and the failOnPage setting survive a clear.
    m_page = 0;
    m_seq = 0;
    m_begun = m_ended = m_aborted = 0;
    m_inDoc = false;
}

} // namespace sp
