#pragma once

#include "results/DantaiResults.h"
#include "results/KojinResults.h"
#include "settings/Options.h"
#include "web/Standings.h"

#include <string>

// Standings of a sheet as the result windows hold them: the results commands' computations
// and the windows' activation runs, nothing of the page's own.
namespace sp::webtest {

inline web::Standings standingsFromSheet(const TextTable& sheet, int gameCount, const Options& options = {},
                                         std::string title = "taikai.csv", std::string updated = "10:00:00")
{
    web::Standings s;
    s.title = std::move(title);
    s.updated = std::move(updated);
    computeKojin(sheet, gameCount, options, s.kojin);
    s.marks = runKojinActivation(s.kojin, gameCount, options);
    s.dantai.setSize(7, 2);
    s.dantai.setFixedRows(1);
    writeDantaiHeadings(s.dantai);
    computeDantai(sheet, gameCount, options, s.dantai);
    runDantaiActivation(s.dantai);
    s.hasKojin = s.hasDantai = true;
    return s;
}

} // namespace sp::webtest
