#pragma once

class QPrinter;

namespace sp {

// The one printer of the program: the printer setup dialog sets it up, every print command
// prints on it. Created on first use, lives until the program ends.
QPrinter& programPrinter();

} // namespace sp
