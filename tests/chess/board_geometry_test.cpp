// Squares on the screen, touches, the turned view, and the piece pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board_geometry.h"
#include "piece_pictures.h"
#include "position.h"

namespace {

Point P(int x, int y) { return {static_cast<PointCoordinate>(x), static_cast<PointCoordinate>(y)}; }

// The screen splits at x 160: 0..159 is side 1 and 160..319 is side 2, and both ends of each half
// are checked.
TEST(BoardGeometry, MenuHalves)
{
    EXPECT_EQ(MenuSide(0), 1);
    EXPECT_EQ(MenuSide(159), 1);
    EXPECT_EQ(MenuSide(160), 2);
    EXPECT_EQ(MenuSide(319), 2);
}

TEST(BoardGeometry, SquareColours)
{
    // (0, 0) and (7, 7) share one colour and (1, 0) has the other, so the colour follows whether x
    // + y is even or odd.
    EXPECT_EQ(SquareColour(Sq(0, 0)), 0x07E0);
    EXPECT_EQ(SquareColour(Sq(7, 7)), 0x07E0);
    EXPECT_EQ(SquareColour(Sq(1, 0)), 0xDFE4);
    // The pattern is the same on the turned view.
    for (int8_t x = 0; x < 8; ++x) {
        for (int8_t y = 0; y < 8; ++y) {
            // All 64 squares are checked, so a turned mapping that changed the colour of any
            // square would fail.
            EXPECT_EQ(SquareColour(ScreenSquare(Sq(x, y), true)), SquareColour(Sq(x, y)));
        }
    }
}

TEST(BoardGeometry, DestinationSquares)
{
    struct Case {
        int px, py, x, y;
    };
    // The cases imply 30-pixel squares starting at x 40 and y 0, so the column is (px - 40) / 30.
    // For example, (175, 135) gives 135 / 30 = 4 on both axes. A point left of x 40, from x 280
    // on, or from y 240 on gives -1 on that axis only.
    for (const Case& c : std::vector<Case>{{40, 0, 0, 0},
                                           {69, 29, 0, 0},
                                           {70, 15, 1, 0},   // the shared edge is the right-hand square's
                                           {39, 15, -1, 0},
                                           {279, 239, 7, 7},
                                           {280, 100, -1, 3},
                                           {100, 240, 2, -1},
                                           {175, 135, 4, 4}}) {
        // Each axis is found on its own: (100, 240) keeps column 2 while its row becomes -1.
        const Square_t s = getSquarePointIsIn(P(c.px, c.py));
        EXPECT_EQ(s.x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(s.y, c.y) << c.px << "," << c.py;
    }
}

TEST(BoardGeometry, PieceTouches)
{
    Position pos;
    pos.put({{W_KNIGHT, 1, 0}, {W_ROOK, 0, 0}, {B_KING, 7, 7}});
    // Both ends included: x 70 lies in columns 0 and 1; the first piece in order wins.
    EXPECT_EQ(getPressedPiece(pos.players, P(70, 15)), pos.piece(W_KNIGHT));
    EXPECT_EQ(getPressedPiece(pos.players, P(55, 15)), pos.piece(W_ROOK));
    // Touch areas include both edges, so the king on (7, 7) owns (280, 240), although
    // getSquarePointIsIn puts x 280 off the board; one pixel further on either axis hits nothing.
    EXPECT_EQ(getPressedPiece(pos.players, P(280, 240)), pos.piece(B_KING));
    EXPECT_EQ(getPressedPiece(pos.players, P(39, 15)), nullptr);
    EXPECT_EQ(getPressedPiece(pos.players, P(281, 235)), nullptr);
    EXPECT_EQ(getPressedPiece(pos.players, P(265, 241)), nullptr);
    // A captured piece no longer answers touches on its old square.
    pos.piece(B_KING)->isAlive = 0;
    EXPECT_EQ(getPressedPiece(pos.players, P(265, 225)), nullptr);
}

TEST(BoardGeometry, TurnedView)
{
    // On the turned view, screen square (0, 0) shows board square (7, 7); the unturned view leaves
    // coordinates as they are.
    const Square_t s = ScreenSquare(Sq(7, 7), true);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(ScreenSquare(Sq(2, 5), false).x, 2);
    // A touch on the screen's top-left square means board square (7, 7).
    const Square_t touched = getSquarePointIsIn(MirrorTouch(P(55, 15)));
    EXPECT_EQ(touched.x, 7);
    EXPECT_EQ(touched.y, 7);
    // Mirroring is 16-bit unsigned arithmetic.
    const Point far = MirrorTouch(P(300, 250));
    // The expected values match 320 - 300 = 20 and 240 - 250 = -10, which wraps to 65536 - 10 =
    // 65526.
    EXPECT_EQ(far.x, 20);
    EXPECT_EQ(far.y, 65526);
}

TEST(PiecePictures, GreyLevels)
{
    // Pixels below 70 count as dark, above 175 as light, and the rest as clear background; every
    // one of the 12 pictures needs at least one of each.
    for (uint32_t side = 0; side < 2; ++side) {
        for (uint32_t kind = 0; kind < 6; ++kind) {
            const uint8_t* picture = kPiecePictures[side][kind];
            uint32_t dark = 0, light = 0, clear = 0;
            for (uint32_t i = 0; i < kPicturePixels; ++i) {
                if (picture[i] < 70) {
                    ++dark;
                } else if (picture[i] > 175) {
                    ++light;
                } else {
                    ++clear;
                }
            }
            const std::string name = std::to_string(side) + "/" + std::to_string(kind);
            EXPECT_GT(clear, 0u) << name;
            EXPECT_GT(light, 0u) << name;
            EXPECT_GT(dark, 0u) << name;
            if (side == WHITE) {
                // Light inside a dark outline: no light pixel touches the clear background.
                EXPECT_GT(light, dark / 2) << name;
                // Each light pixel's four neighbours may be dark or light but not clear; a clear
                // neighbour means a gap in the outline.
                for (uint32_t r = 0; r < 24; ++r) {
                    for (uint32_t c = 0; c < 24; ++c) {
                        if (picture[r * 24 + c] <= 175) continue;
                        for (auto [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                            const uint8_t n = picture[(r + dr) * 24 + (c + dc)];
                            EXPECT_FALSE(n >= 70 && n <= 175) << name << " at " << r << "," << c;
                        }
                    }
                }
            } else {
                EXPECT_GT(dark, 2 * light) << name;   // mostly dark, a few light edge pixels
            }
        }
    }
    // Each kind has its own picture.
    for (uint32_t a = 0; a < 12; ++a) {
        // Flat indexes 0..11 split into side a / 6 and kind a % 6, so each of the 66 pairs of
        // pictures is compared byte for byte over kPicturePixels.
        for (uint32_t b = a + 1; b < 12; ++b) {
            EXPECT_NE(0, std::memcmp(kPiecePictures[a / 6][a % 6], kPiecePictures[b / 6][b % 6], kPicturePixels));
        }
    }
}

} // namespace
