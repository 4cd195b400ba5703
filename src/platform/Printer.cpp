#include "platform/Printer.h"

#include <QPrinter>

namespace sp {

QPrinter& programPrinter()
{
    // Never destroyed: it must outlive every window, and the application object too.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace sp
