/*
 * Lays out a new score sheet, with four leading columns and then one per game, and converts
 * between game counts and the dialog's items.
 */
#include "sheet/NewSheet.h"

#include "sheet/Cp932.h"
#include "sheet/TableUtils.h"

namespace sp {

std::string gameHeading(int k)
{
    return " " + std::to_string(k) + sjis("Ｇ ");
}

Row newSheetHeadings(int g)
{
    Row headings{sjis("ﾚｰﾝ#"), sjis(" 所　属 "), sjis(" 　氏　名　"), sjis("ﾊﾝﾃﾞｨ")};
    for (int k = 1; k <= g; ++k)
        headings.push_back(gameHeading(k));
    return headings;
}

void clearToSingleCell(TextTable& sheet)
{
    sheet.setFixedRows(0);
    sheet.setFixedCols(0);
    sheet.beginReset();
    sheet.clearCells();
    sheet.setSize(1, 1);
    sheet.endReset();
}

void buildNewSheet(TextTable& sheet, int g)
{
    sheet.setSize(g + 4, 2);
    const Row headings = newSheetHeadings(g);
    for (int c = 0; c < static_cast<int>(headings.size()); ++c)
        sheet.setCell(c, 0, headings[static_cast<std::size_t>(c)]);
    // The widths are fitted once the headings are in. For g = 3 there are 7 columns, the games in
    // columns 4 to 6.
    FitColWidths(sheet);
    sheet.setCurrent(0, 1);
    sheet.setFixedRows(1);
}

int gameCountOfItem(int item)
{
    static constexpr int counts[] = {2, 3, 4, 6};
    return item >= 0 && item < 4 ? counts[item] : 0;
}

int itemOfGameCount(int gameCount)
{
    switch (gameCount) {
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 3;
    // A count without an item, such as 0 or 5, gives item 0, which maps back to 2 games.
    default:
        return 0;
    }
}

} // namespace sp
