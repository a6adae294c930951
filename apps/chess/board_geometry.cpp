/*
 * Maps between board squares and screen pixels. It picks the start-menu half for a touch, colours
 * squares by the parity of x + y, and turns squares and touches for the rotated view. Its hit
 * tests turn a touch into a square, or into a live piece found through PieceByIndex.
 */
#include "board_geometry.h"

#include "move_rules.h"

uint8_t MenuSide(uint16_t x) { return x < 160 ? 1 : 2; }

uint16_t SquareColour(Square_t square) { return ((square.x + square.y) % 2 == 0) ? kSquareEven : kSquareOdd; }

Square_t ScreenSquare(Square_t square, bool rotated)
{
    if (!rotated) return square;
    // On the rotated view (0, 0) becomes (7, 7) and (2, 5) becomes (5, 2).
    return {static_cast<int8_t>(7 - square.x), static_cast<int8_t>(7 - square.y)};
}

Point MirrorTouch(Point p)
{
    return {static_cast<PointCoordinate>(static_cast<uint16_t>(320 - p.x)),
            static_cast<PointCoordinate>(static_cast<uint16_t>(240 - p.y))};
}

bool isPointInsidePiece(int x, int y, Point p)
{
    const auto startX = static_cast<uint8_t>(kSquareSize * x + kBoardLeft);
    const auto startY = static_cast<uint8_t>(kSquareSize * y);
    // Square (1, 0) spans x 70 to 100, so a touch at x 70 also lies inside square (0, 0), which
    // ends at 70.
    return startX <= p.x && p.x <= startX + kSquareSize && startY <= p.y && p.y <= startY + kSquareSize;
}

Square_t getSquarePointIsIn(Point p)
{
    Square_t square{-1, -1};
    for (int8_t i = 0; i < 8; ++i) {
        // The upper end is excluded, so x 70 gives column 1 only; x below 40, or 280 and above,
        // leaves -1.
        if (kSquareSize * i + kBoardLeft <= p.x && p.x < kSquareSize * i + kBoardLeft + kSquareSize) square.x = i;
        if (kSquareSize * i <= p.y && p.y < kSquareSize * i + kSquareSize) square.y = i;
    }
    return square;
}

Piece_t* getPressedPiece(Player_t* players, Point p)
{
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        Piece_t* piece = PieceByIndex(players, i);
        if (piece->isAlive == 1 && isPointInsidePiece(piece->x, piece->y, p)) return piece;
    }
    return nullptr;
}
