// Compiled into every window test program: the test sees no printer of the machine, and no
// print job can reach a real queue. The CUPS library reads CUPS_SERVER on its first use,
// which comes after this runs (before main); a socket path under /dev/null cannot exist.
#include "NoPrinters.h"

#include <QByteArray>

namespace sp::uitest {

const char* const kNoPrintServer = "/dev/null/no-print-server";

namespace {

[[maybe_unused]] const bool installed = [] {
    qputenv("CUPS_SERVER", QByteArray(kNoPrintServer));
    return true;
}();

} // namespace

} // namespace sp::uitest
