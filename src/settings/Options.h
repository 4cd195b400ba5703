#pragma once

namespace sp {

// The program options, held by the main window. Houkou: cursor direction after Enter
// (0 left to right, else top to bottom); handicap: handicap cells hold one game's handicap;
// HGoption: high game and series judged with handicap; HDmushi_option: results without
// handicap; PrintFontSize: points of the printed sheets (never stored).
struct Options {
    int Houkou = 0;
    int handicap = 0;
    int HGoption = 0;
    int HDmushi_option = 0;
    int PrintFontSize = 11;
};

} // namespace sp
