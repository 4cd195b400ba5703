#pragma once

#include "printing/PrintCanvas.h"

#include <string>
#include <vector>

namespace sp {

// A canvas that keeps every text and line drawn on it, page by page, for tests and benchmarks.
class RecordingCanvas final : public PrintCanvas {
  public:
    // seq counts every text and line in drawing order.
    struct Text {
        int seq;
        int page; // 1-based
        int x;
        int y;
        std::string text;
        std::string face;
        int size;
    };
    struct Line {
        int seq;
        int page;
        int x1;
        int y1;
        int x2;
        int y2;
        int penWidth;
    };

    RecordingCanvas(int width, int height, int dpi) : m_width(width), m_height(height), m_dpi(dpi) {}

    int pageWidth() const override { return m_width; }
    int pageHeight() const override { return m_height; }
    int resolution() const override { return m_dpi; }

    void setFontFace(const std::string& face) override { m_face = face; }
    void setFontSize(int points) override { m_size = points; }
    void setPenWidth(int dots) override { m_pen = dots; }
    void drawText(int x, int y, const std::string& text) override;
    void drawLine(int x1, int y1, int x2, int y2) override;

    void beginDoc(const std::string& name) override;
    void newPage() override;
    void endDoc() override;
    void abortDoc() noexcept override;

    // Makes newPage throw Failure(message) when it would start page `page` (for failure tests).
    void failOnPage(int page, std::string message);

    const std::vector<Text>& texts() const { return m_texts; }
    const std::vector<Line>& lines() const { return m_lines; }
    int pageCount() const { return m_page; }
    int docsBegun() const { return m_begun; }
    int docsEnded() const { return m_ended; }
    int docsAborted() const { return m_aborted; }
    bool inDoc() const { return m_inDoc; }
    const std::string& docName() const { return m_docName; }
    void clear();

  private:
    int m_width;
    int m_height;
    int m_dpi;
    std::string m_face;
    int m_size = 0;
    int m_pen = 1;
    int m_page = 0;
    int m_seq = 0;
    bool m_inDoc = false;
    int m_begun = 0;
    int m_ended = 0;
    int m_aborted = 0;
    int m_failPage = 0;
    std::string m_failMessage;
    std::string m_docName;
    std::vector<Text> m_texts;
    std::vector<Line> m_lines;
};

} // namespace sp
