#pragma once

#include <string>
#include <string_view>

// Score files saved by spreadsheets: besides code page 932, UTF-8 is read.
namespace sp::files {

// True when the bytes of a file, up to a 0x1A that ends it, are UTF-8: they start with the
// byte order mark, or they are valid UTF-8 as a whole and hold at least one three-byte
// sequence (where Japanese lies). Code page 932 text is practically never valid UTF-8.
bool isUtf8File(std::string_view bytes);

// The bytes of a score file as code page 932: unchanged unless isUtf8File. A UTF-8 file loses
// its byte order mark and its characters are converted, the look-alikes that other systems
// give for the code page's own characters folded. A character that code page 932 cannot
// hold, or bytes that are no UTF-8 after the byte order mark, throw a Failure naming the line
// (from 1, the lines ending as the reader ends them); nothing is substituted.
std::string cp932FileBytes(std::string bytes);

} // namespace sp::files
