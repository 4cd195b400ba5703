/*
 * Turns a placement record into little-endian bytes and back, and moves a stored rectangle onto
 * one of the current screens. The screen is chosen by overlapping area, then by distance when
 * nothing overlaps, and after that each axis is fitted on its own. Edges are 32-bit, but
 * differences are taken in 64 bits so that they cannot overflow.
 */
#include "components/Placement.h"

#include <algorithm>
#include <limits>

namespace sp::placement {
namespace {

void put(std::string& out, std::int32_t v)
{
    // Unsigned shifts give the two's complement bytes of a negative value: -1 is written as FF FF
    // FF FF, and 44 as 2C 00 00 00.
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

std::int32_t get(std::string_view in, std::size_t field)
{
    std::uint32_t u = 0;
    // field counts 32-bit fields, so field 7 starts at byte 28; the caller makes sure that the
    // bytes exist. The cast to unsigned char keeps a byte above 7F from spreading its sign over
    // the higher bits.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(in[field * 4 + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

bool overlaps(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Distance between two rectangles along one axis (0 when their spans meet).
std::int64_t gap(std::int32_t lo1, std::int32_t hi1, std::int32_t lo2, std::int32_t hi2)
{
    if (hi1 <= lo2)
        return std::int64_t{lo2} - hi1;
    if (hi2 <= lo1)
        return std::int64_t{lo1} - hi2;
    return 0;
}

// Shifts the span [lo, lo + size) into [slo, shi); a span longer than the screen is cut.
void fitSpan(std::int32_t& lo, std::int32_t& hi, std::int32_t slo, std::int32_t shi)
{
    // On a screen span of 0 to 1920, a window at 1800 to 2600 keeps its size of 800 and moves to
    // 1120 to 1920. Capping the size first keeps shi - size from falling below slo, which
    // std::clamp requires.
    const std::int64_t size = std::min<std::int64_t>(std::int64_t{hi} - lo, std::int64_t{shi} - slo);
    const std::int64_t start = std::clamp<std::int64_t>(lo, slo, shi - size);
    lo = static_cast<std::int32_t>(start);
    hi = static_cast<std::int32_t>(start + size);
}

} // namespace

std::string encode(const Record& r)
{
    std::string out;
    out.reserve(Record::kSize);
    // The order is the stored format and has to match the field indexes in decode.
    for (std::int32_t v : {r.length, r.flags, r.showCmd, r.minX, r.minY, r.maxX, r.maxY, r.normal.left,
                           r.normal.top, r.normal.right, r.normal.bottom})
        put(out, v);
    return out;
}

std::optional<Record> decode(std::string_view bytes)
{
    if (bytes.size() < static_cast<std::size_t>(Record::kSize))
        return std::nullopt;
    Record r;
    r.length = get(bytes, 0);
    r.flags = get(bytes, 1);
    r.showCmd = get(bytes, 2);
    r.minX = get(bytes, 3);
    r.minY = get(bytes, 4);
    r.maxX = get(bytes, 5);
    r.maxY = get(bytes, 6);
    r.normal = {get(bytes, 7), get(bytes, 8), get(bytes, 9), get(bytes, 10)};
    return r;
}

Rect ontoScreens(const Rect& rect, const std::vector<Rect>& screens)
{
    if (screens.empty())
        return rect;
    // Its screen: the one that holds most of it, else the nearest.
    const Rect* home = nullptr;
    std::int64_t most = 0;
    for (const Rect& s : screens) {
        if (!overlaps(rect, s))
            continue;
        const std::int64_t w = std::int64_t{std::min(rect.right, s.right)} - std::max(rect.left, s.left);
        const std::int64_t h = std::int64_t{std::min(rect.bottom, s.bottom)} - std::max(rect.top, s.top);
        // Only a larger area replaces the choice, so the earlier screen wins a tie.
        if (w * h > most) {
            most = w * h;
            home = &s;
        }
    }
    if (!home) {
        // Starting from infinity makes the first screen a candidate at once, so home is set before
        // it is used below. Squared distances rank the screens as true distances would.
        double best = std::numeric_limits<double>::infinity();
        for (const Rect& s : screens) {
            const auto dx = static_cast<double>(gap(rect.left, rect.right, s.left, s.right));
            const auto dy = static_cast<double>(gap(rect.top, rect.bottom, s.top, s.bottom));
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                home = &s;
            }
        }
    }
    Rect moved = rect;
    fitSpan(moved.left, moved.right, home->left, home->right);
    fitSpan(moved.top, moved.bottom, home->top, home->bottom);
    return moved;
}

} // namespace sp::placement
