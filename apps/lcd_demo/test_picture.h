// The display's test picture: colour bars, nested rectangles and text in
// several colours on several backgrounds, drawn with the driver's own calls.
#pragma once
#include <cstdint>

// Colours of the picture (RGB565).
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kYellow = 0xFFE0;
constexpr uint16_t kCyan = 0x07FF;
constexpr uint16_t kMagenta = 0xF81F;
constexpr uint16_t kGrey = 0x8410;
constexpr uint16_t kNavy = 0x0010;
constexpr uint16_t kOrange = 0xFC00;

// Draws the whole picture over whatever is on the screen. Inclusive
// rectangle ends, as the reference build reads them.
void DrawTestPicture(void);
