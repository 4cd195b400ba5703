#pragma once

#include "printing/NumberFormat.h"
#include "printing/PrintTable.h"
#include "sheet/TextTable.h"

#include <string>

namespace sp {

// The three printed sheets over PrintTable: the input check list of the score sheet and the
// individual and team results sheets of the two result tables as their windows show them.

// What every sheet prints with: the body font size and the locale's number separators.
struct PrintSettings {
    int fontSize = 11;
    NumberSeparators separators;
};

std::string checkListTitle(); // "入力チェックリスト"
std::string kojinTitle();     // "個 人 成 績 表"
std::string dantaiTitle();    // "団 体 成 績 表"

// Lane number, handicap and games right-aligned; affiliation and name after a blank.
ColumnRule checkListRule();
// Rank, affiliation and name after a blank; every other column grouped when it reads as an
// integer (kojinNumberText of a table of gameCount games), then right-aligned.
ColumnRule kojinRule(int gameCount, const NumberSeparators& seps);
// Rank with a blank appended, members, totals "#,##0" and averages "#,##0.0" right-aligned;
// team name after a blank. A number column whose text is no number prints it unchanged.
ColumnRule dantaiRule(const NumberSeparators& seps);

PrintOutcome printCheckList(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& sheet,
                            const PrintSettings& settings);
PrintOutcome printKojinSheet(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& results,
                             int gameCount, const PrintSettings& settings);
PrintOutcome printDantaiSheet(PrintCanvas& canvas, PrintFeedback& feedback, const TextTable& results,
                              const PrintSettings& settings);

} // namespace sp
