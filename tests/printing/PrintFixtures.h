#pragma once

#include "printing/PrintTable.h"
#include "printing/RecordingCanvas.h"
#include "sheet/Cp932.h"
#include "sheet/NewSheet.h"
#include "sheet/TextTable.h"

#include <string>
#include <vector>

namespace sp::test {

// A score sheet for `games` games as New leaves it: the headings, `rows` empty competitor
// rows and the columns fitted to the headings in a font whose "A" is a pixels wide.
inline TextTable newScoreSheet(int games, int rows = 1, int a = 8)
{
    TextTable t;
    t.setCharWidth(a);
    buildNewSheet(t, games);
    t.setRowCount(rows + 1);
    return t;
}

// A table of cols columns, each `cells` cells wide (a = 8), and dataRows data rows whose
// cells hold "r<row>c<col>".
inline TextTable plainTable(int cols, int dataRows, int cells = 6)
{
    TextTable t;
    t.setCharWidth(8);
    t.setSize(cols, dataRows + 1);
    for (int c = 0; c < cols; ++c) {
        t.setColWidth(c, cells * 8);
        t.setCell(c, 0, "h" + std::to_string(c));
        for (int r = 1; r <= dataRows; ++r)
            t.setCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    }
    return t;
}

// Answers the job's questions and remembers them.
class RecordingFeedback : public PrintFeedback {
  public:
    void warning(const std::string& message) override { warnings.push_back(message); }
    void setBusy(bool busy) override { busyCalls.push_back(busy); }
    bool beginJob(int pages) override
    {
        pagesAnnounced.push_back(pages);
        return !checkOnly;
    }
    bool pageDone(int page, int pages) override
    {
        pagesDone.push_back(page);
        lastPages = pages;
        return page != cancelAfterPage;
    }

    std::vector<std::string> warnings;
    std::vector<bool> busyCalls;
    std::vector<int> pagesAnnounced; // by beginJob
    std::vector<int> pagesDone;
    int lastPages = 0;
    int cancelAfterPage = 0;
    bool checkOnly = false; // beginJob stops every job
};

inline ColumnRule identityRule()
{
    return [](int, const std::string& text, int) { return text; };
}

// The texts of one page at line y (in dots), in drawing order.
inline std::vector<RecordingCanvas::Text> textsAt(const RecordingCanvas& c, int page, int y)
{
    std::vector<RecordingCanvas::Text> out;
    for (const auto& t : c.texts())
        if (t.page == page && t.y == y)
            out.push_back(t);
    return out;
}

} // namespace sp::test
