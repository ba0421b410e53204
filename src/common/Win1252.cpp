#include "Win1252.h"

#include <algorithm>
#include <array>

namespace win1252 {

namespace {
// The characters of bytes 0x80..0x9F; the five unassigned bytes map to nothing.
constexpr std::array<char32_t, 27> kBlocco80{
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
} // namespace

bool rappresentabile(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    return std::find(kBlocco80.begin(), kBlocco80.end(), c) != kBlocco80.end();
}

} // namespace win1252
