#pragma once

#include <string_view>
#include <vector>

// A QR code of a short text (the page's address), made by libqrencode.
namespace sp::web {

struct QrCode {
    int size = 0;           // modules per side; 0 when the text cannot be encoded
    std::vector<bool> dark; // size * size modules, row by row
    bool isDark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

// Error correction level M, 8-bit mode, the smallest version that holds the text.
QrCode qrCode(std::string_view text);

} // namespace sp::web
