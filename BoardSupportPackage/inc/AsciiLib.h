// The 8 x 16 character font every text routine draws with: one glyph per
// character 0x20 (space) to 0x7E (tilde), 16 rows top to bottom, one byte a
// row, bit 7 the leftmost pixel; rows 0 and 15 are blank in every glyph.
#pragma once
#include <cstdint>

extern "C" {
extern const unsigned char AsciiLib[95][16];
// Copies the glyph of ASCII into pBuffer[0..15]; a code without a glyph
// (outside 0x20..0x7E) gives the blank glyph. Safe anywhere.
void GetASCIICode(unsigned char* pBuffer, unsigned char ASCII);
}
