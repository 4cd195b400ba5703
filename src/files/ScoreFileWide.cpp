// The whole-file loops of the score file in the wide form, for x86-64-v3 processors.
#include "files/ScoreFileReader.h"
#include "files/ScoreFileWriter.h"

namespace sp::files::detail {

#ifdef STRIKEPAD_WIDE
STRIKEPAD_WIDE_CODE void appendRowsWide(ChunkWriter& out, const TextTable& sheet, int first, int last)
{
    appendRowsAs<true>(out, sheet, first, last);
}
#endif

#ifdef STRIKEPAD_WIDE
STRIKEPAD_WIDE_CODE void readFileLinesWide(std::string_view bytes, LineFiller& filler)
{
    Reader<true, LineFiller, true, true>(bytes, filler).readLines();
}
#endif

} // namespace sp::files::detail
