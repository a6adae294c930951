// The band corrections of the band-corrected touch conversion
// (TouchConversion::ScaledBandCorrected): that panel's error is largest in
// bands of the screen, so a pixel found by scaling is moved by the offset of
// the band it falls in. The driver applies them; the simulated touch panel
// inverts them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace lcd {

struct TouchBand {
    int32_t from;
    int32_t to;   // inclusive
    int32_t offset;
};

inline constexpr TouchBand kTouchXBands[] = {{250, 0x7FFF, 10}, {220, 249, 5},  {130, 159, -5},
                                             {100, 129, -10},   {70, 99, -12},  {40, 69, -23}};
inline constexpr TouchBand kTouchYBands[] = {{210, 0x7FFF, 15}, {180, 209, 10}, {60, 89, -5},
                                             {30, 59, -12},     {-0x7FFF, 29, -15}};

// The pixel moved by the offset of its band; unchanged outside every band.
template <std::size_t N>
constexpr int32_t band_corrected(int32_t value, const TouchBand (&bands)[N])
{
    for (const TouchBand& band : bands) {
        if (value >= band.from && value <= band.to) return value + band.offset;
    }
    return value;
}

} // namespace lcd
