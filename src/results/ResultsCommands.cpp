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

} // namespace sp::results
