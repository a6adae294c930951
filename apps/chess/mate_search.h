// Check and checkmate search, on a position of its own so that a search
// never changes the pieces other threads read and draw.
#pragma once
#include <cstdint>

#include "chess.h"

struct MateSearch {
    Player_t players[2];
    int32_t checker = -1;   // index (piece order) of the last piece found giving check; -1 none
};

constexpr uint32_t kBlockSquares = 6;   // at most six squares lie between a checker and a king

// Sets result[side] to 1 for each side whose king is attacked; with
// changeChecker, the attacker (the last in piece order) becomes the checker.
void isKingInCheck(MateSearch& search, uint8_t result[2], bool changeChecker);
// Sets result[side] to 1 for each side that is mated. One checker, found
// over both kings, serves both sides.
void isCheckmate(MateSearch& search, uint8_t result[2]);
// The squares strictly between the checker and the king along a diagonal or
// a straight line, from the checker towards the king; at most kBlockSquares.
void returnCheckFileBishop(const MateSearch& search, Square_t kingSquare, Square_t out[kBlockSquares]);
void returnCheckFileRook(const MateSearch& search, Square_t kingSquare, Square_t out[kBlockSquares]);
