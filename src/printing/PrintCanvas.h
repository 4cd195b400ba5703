#pragma once

#include <string>

namespace sp {

// The drawing surface of a print job, in printer dots from the top-left corner of the
// printable area. Face names and texts are code page 932. Any operation may throw Failure.
class PrintCanvas {
  public:
    virtual ~PrintCanvas() = default;

    virtual int pageWidth() const = 0;  // printable width in dots
    virtual int pageHeight() const = 0; // printable height in dots
    virtual int resolution() const = 0; // horizontal dots per inch

    virtual void setFontFace(const std::string& face) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void setPenWidth(int dots) = 0;

    // The top-left corner of the first character at (x, y), black over an opaque white box
    // that covers the text's own extent.
    virtual void drawText(int x, int y, const std::string& text) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;

    virtual void beginDoc(const std::string& name) = 0;
    virtual void newPage() = 0;
    virtual void endDoc() = 0;
    // Abandons an open job so that nothing of it is sent on; must not throw.
    virtual void abortDoc() noexcept = 0;
};

} // namespace sp
