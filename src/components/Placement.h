#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The stored window placement record and the geometry that restores it.
namespace sp::placement {

// A rectangle as the record holds it: right and bottom exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int64_t width() const { return std::int64_t{right} - left; }
    std::int64_t height() const { return std::int64_t{bottom} - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr std::int32_t kShowNormal = 1;
inline constexpr std::int32_t kShowMinimized = 2;
inline constexpr std::int32_t kShowMaximized = 3;
inline constexpr std::int32_t kRestoreToMaximized = 2; // flag: a minimised window was maximised before

// The 44-byte record: eleven little-endian 32-bit fields in this order.
struct Record {
    static constexpr std::int32_t kSize = 44;

    std::int32_t length = kSize;
    std::int32_t flags = 0;
    std::int32_t showCmd = kShowNormal;
    std::int32_t minX = -1;
    std::int32_t minY = -1;
    std::int32_t maxX = -1;
    std::int32_t maxY = -1;
    Rect normal; // the window's rectangle in its normal state, screen coordinates

    friend bool operator==(const Record&, const Record&) = default;
};

std::string encode(const Record& record);

// nullopt for a value shorter than the record (the designed placement is kept then).
// The caller refuses longer values before.
std::optional<Record> decode(std::string_view bytes);

// Where a window with the stored normal rectangle opens: inside its screen (the one that
// holds most of it, else the nearest one, after a monitor has gone), moved as little as
// possible and cut to the screen's size when larger. screens are the screens' available
// areas, so no part of the window lies under a panel or off the edge. No screens: unchanged.
Rect ontoScreens(const Rect& rect, const std::vector<Rect>& screens);

} // namespace sp::placement
