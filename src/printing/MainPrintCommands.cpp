#include "printing/MainPrintCommands.h"

#include "app/Main.h"
#include "platform/Printer.h"
#include "printing/PrintCommands.h"
#include "results/Dantai.h"
#include "results/Kojin.h"
#include "results/ResultsCommands.h"

namespace sp::printing {

void mnuProofClick(TfrmMain& main)
{
    printCheckList(programPrinter(), &main, main.state());
}

void mnuKojinPrintClick(TfrmMain& main)
{
    TfrmKojin& window = *main.frmKojin();
    printKojinSheet(programPrinter(), &main, main.state(), window,
                    [&window] { results::mnuKojinSeisekiClick(window); });
}

void mnuDantaiPrintClick(TfrmMain& main)
{
    TfrmDantai& window = *main.frmDantai();
    printDantaiSheet(programPrinter(), &main, main.state(), window,
                     [&window] { results::mnuDantaiSeisekiClick(window); });
}

} // namespace sp::printing
