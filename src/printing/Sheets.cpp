/*
 * Prints three sheets through one routine, PrintTable, which gets a title, a column rule and the
 * body font size for each. A rule is a function from a column number, a text and a width in cells
 * to the text to print, so the sheets differ mainly in their rules. The rules choose by column
 * position, so a change to a table's column order must be matched here.
 */
#include "printing/Sheets.h"

#include "results/KojinResults.h"
#include "sheet/Cp932.h"

namespace sp {

std::string checkListTitle()
{
    return sjis("入力チェックリスト");
}

std::string kojinTitle()
{
    return sjis("個 人 成 績 表");
}

std::string dantaiTitle()
{
    return sjis("団 体 成 績 表");
}

ColumnRule checkListRule()
{
    return [](int col, const std::string& text, int cells) {
        return col == 1 || col == 2 ? leadBlank(text) : rightAlign(text, cells);
    };
}

ColumnRule kojinRule(int gameCount, const NumberSeparators& seps)
{
    // Both values are captured by copy because the rule is called after kojinRule has returned; a
    // reference could dangle.
    return [gameCount, seps](int col, const std::string& text, int cells) {
        if (col == 0 || col == 2 || col == 3)
            return leadBlank(text);
        return rightAlign(kojinNumberText(gameCount, col, text, seps), cells); // as on screen
    };
}

ColumnRule dantaiRule(const NumberSeparators& seps)
{
    return [seps](int col, const std::string& text, int cells) {
        switch (col) {
        case 0:
            // The blank joins the text before aligning, so it counts towards the width.
            return rightAlign(text + " ", cells);
        case 1:
            return leadBlank(text);
        case 2:
            return rightAlign(formatDecimal(text, 0, seps).value_or(text), cells);
        case 4:
        case 5:
            return rightAlign(formatDecimal(text, 1, seps).value_or(text), cells);
        // Members, column 3, come here and get no digit grouping.
        default:
            return rightAlign(text, cells);
        }
    };
}

PrintOutcome printCheckList(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& sheet,
                            const PrintSettings& settings)
{
    return PrintTable(canvas, feedback, sheet, checkListTitle(), checkListRule(), settings.fontSize);
}

PrintOutcome printKojinSheet(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& results,
                             int gameCount, const PrintSettings& settings)
{
    return PrintTable(canvas, feedback, results, kojinTitle(), kojinRule(gameCount, settings.separators),
                      settings.fontSize);
}

PrintOutcome printDantaiSheet(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& results,
                              const PrintSettings& settings)
{
    return PrintTable(canvas, feedback, results, dantaiTitle(), dantaiRule(settings.separators),
                      settings.fontSize);
}

} // namespace sp
