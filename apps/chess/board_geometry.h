// Where squares and pieces are on the screen, and what a touch points at.
//
// Square (x, y) covers columns 30x + 40 to 30x + 70 and rows 30y to 30y + 30,
// inclusive (31 x 31 pixels: neighbours share their edge). The board spans x
// 40 to 280; the strips left and right of it stay black. On the online black
// board every square is drawn at the place of (7 - x, 7 - y) and touches are
// mirrored, so black plays from the bottom.
#pragma once
#include <cstdint>

#include "LCD.h"
#include "chess.h"

constexpr uint16_t kSquareEven = 0x07E0;   // x + y even; square (0, 0) top left
constexpr uint16_t kSquareOdd = 0xDFE4;
constexpr uint16_t kHighlight = 0x0197;
constexpr uint16_t kMenuGreen = 0x07E0;
constexpr uint16_t kMateRed = 0xF800;
constexpr int32_t kSquareSize = 30;
// The eight columns of squares stand in the middle of the 320-pixel screen.
constexpr int32_t kBoardLeft = (320 - 8 * kSquareSize) / 2;
// A piece's picture, centred on its square.
constexpr int32_t kPictureSize = 24;
constexpr int32_t kPictureInset = (kSquareSize - kPictureSize) / 2;
static_assert(kBoardLeft == 40 && kPictureInset == 3);

// Start-screen choice from a touch: 1 for the left half, 2 for the right.
uint8_t MenuSide(uint16_t x);
uint16_t SquareColour(Square_t square);
// The square drawn at the place of `square` (turned on the rotated view).
Square_t ScreenSquare(Square_t square, bool rotated);
// A touch on the rotated view, mirrored: 320 - x and 240 - y in 16-bit arithmetic.
Point MirrorTouch(Point p);
bool isPointInsidePiece(int x, int y, Point p);
// The square a point lies in (upper ends excluded); -1 for a coordinate no
// column or row contains.
Square_t getSquarePointIsIn(Point p);
// The first live piece in piece order whose square contains p (both ends included).
Piece_t* getPressedPiece(Player_t* players, Point p);
