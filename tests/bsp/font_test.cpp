// The 8 x 16 font: the glyphs the board's text relies on, byte for byte, the
// blank first and last rows, and codes without a glyph.
#include <gtest/gtest.h>

#include <array>

#include "AsciiLib.h"

namespace {
using Glyph = std::array<unsigned char, 16>;

// Rows start as 0xAA, so any row GetASCIICode leaves unwritten stays 0xAA and fails a comparison
// with the expected rows or the blank glyph.
Glyph glyph(unsigned char code)
{
    Glyph g;
    g.fill(0xAA);
    GetASCIICode(g.data(), code);
    return g;
}
} // namespace

TEST(Font, FixedGlyphsAreByteForByte)
{
    struct Case {
        unsigned char code;
        Glyph rows;
    };
    // The space's empty braces expect all 16 rows to be zero.
    const Case cases[] = {
        {' ', {}},
        {'A', {0x00, 0x00, 0x00, 0x18, 0x3C, 0x66, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00, 0x00, 0x00, 0x00}},
        {'L', {0x00, 0x00, 0x00, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x7E, 0x00, 0x00, 0x00, 0x00}},
        {'g', {0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x66, 0x66, 0x66, 0x66, 0x66, 0x3E, 0x06, 0x06, 0x7C, 0x00}},
        {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}},
    };
    for (const Case& c : cases) EXPECT_EQ(glyph(c.code), c.rows) << "'" << c.code << "'";
}

TEST(Font, EveryGlyphHasBlankFirstAndLastRowsAndAllButSpaceShowSomething)
{
    // 0x20..0x7E covers the 95 printable codes, each needing zero top and bottom rows and, except
    // the space, at least one set pixel.
    for (unsigned code = 0x20; code <= 0x7E; ++code) {
        const Glyph g = glyph(static_cast<unsigned char>(code));
        EXPECT_EQ(g[0], 0) << code;
        EXPECT_EQ(g[15], 0) << code;
        int pixels = 0;
        // Counting set bits across the rows tells a blank glyph from a drawn one.
        for (unsigned char row : g) pixels += __builtin_popcount(row);
        EXPECT_EQ(pixels == 0, code == 0x20) << code;
    }
    // Code 0x7E sits at index 94 of AsciiLib (0x7E - 0x20), its last glyph, so this checks that
    // the highest code gets the table's own row.
    EXPECT_EQ(glyph(0x7E), (Glyph{AsciiLib[94][0], AsciiLib[94][1], AsciiLib[94][2], AsciiLib[94][3], AsciiLib[94][4],
                                  AsciiLib[94][5], AsciiLib[94][6], AsciiLib[94][7], AsciiLib[94][8], AsciiLib[94][9],
                                  AsciiLib[94][10], AsciiLib[94][11], AsciiLib[94][12], AsciiLib[94][13],
                                  AsciiLib[94][14], AsciiLib[94][15]}));
}

TEST(Font, CodesWithoutAGlyphGiveTheBlankGlyph)
{
    // Control codes, DEL and codes above 0x7E must yield all zeros; the 0xAA fill proves every row
    // was written, not skipped.
    for (unsigned char code : {0x00, 0x0A, 0x1F, 0x7F, 0x80, 0xFF}) EXPECT_EQ(glyph(code), Glyph{}) << +code;
}
