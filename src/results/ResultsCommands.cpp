#include "results/ResultsCommands.h"

#include "results/Dantai.h"
#include "results/Kojin.h"

namespace sp::results {

void mnuKojinSeisekiClick(TfrmKojin& window)
{
    window.showResults();
}

void mnuDantaiSeisekiClick(TfrmDantai& window)
{
    window.showResults();
}

const TextTable& kojinTableToPrint(TfrmKojin& window)
{
    if (!window.isShown())
        mnuKojinSeisekiClick(window);
    return window.table();
}

const TextTable& dantaiTableToPrint(TfrmDantai& window)
{
    if (!window.isShown())
        mnuDantaiSeisekiClick(window);
    return window.table();
}

} // namespace sp::results
