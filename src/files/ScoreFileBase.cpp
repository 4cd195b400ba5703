// The whole-file loops of the score file in the form for any x86-64 processor.
#include "files/ScoreFileReader.h"
#include "files/ScoreFileWriter.h"

namespace sp::files::detail {

void appendRowsBase(ChunkWriter& out, const TextTable& sheet, int first, int last)
{
    appendRowsAs<false>(out, sheet, first, last);
}

// The whole file's lines.
void readFileLinesBase(std::string_view bytes, LineFiller& filler)
{
    Reader<true, LineFiller, true>(bytes, filler).readLines();
}

} // namespace sp::files::detail
