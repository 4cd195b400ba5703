#pragma once

#include "results/KojinResults.h"
#include "sheet/TextTable.h"

#include <string>

// The live standings as the network page shows them: the two results tables as the result
// windows hold them after their activation run, with the competition's title and the time of
// the last change. Texts are code page 932, as everywhere in the core.
namespace sp::web {

struct Standings {
    std::string title;   // the competition's file name
    std::string updated; // the time of the last change, as the board shows it
    TextTable kojin;     // individual results table after runKojinActivation
    KojinMarks marks;    // what that run left (high game and series, status texts)
    TextTable dantai;    // team results table after runDantaiActivation
    bool hasKojin = false;
    bool hasDantai = false;
};

} // namespace sp::web
