// Bar graphs of the exercise programs: a reading falls into one band of a
// table and the band names the LEDs to light. Every bound is exclusive, so a
// reading exactly on a bound is in no band and the bar is left as it was.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace exercise {

// An open band lo < v < hi; kOpen stands for no bound on that side.
struct Band {
    int64_t lo;
    int64_t hi;
    uint16_t mask;
};
constexpr int64_t kOpenBelow = INT64_MIN;
constexpr int64_t kOpenAbove = INT64_MAX;

// The mask of the first band holding v, or nothing.
constexpr std::optional<uint16_t> band_mask(int64_t v, std::span<const Band> bands)
{
    for (const Band& b : bands) {
        if (v > b.lo && v < b.hi) return b.mask;
    }
    return std::nullopt;
}

// A bar of two colours on one half of the LEDs: the first colour's mask is
// written first, then the second's.
struct TwoColourBar {
    uint16_t first;
    uint16_t second;
};

} // namespace exercise
