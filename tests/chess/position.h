// Test positions: every piece captured except those a test puts on the board.
#pragma once
#include "chess.h"
#include "move_rules.h"

// Piece indices in the piece order.
enum Index : uint32_t {
    W_PAWN = 0, W_KNIGHT = 8, W_BISHOP = 10, W_ROOK = 12, W_QUEEN = 14, W_KING = 15,
    B_PAWN = 16, B_KNIGHT = 24, B_BISHOP = 26, B_ROOK = 28, B_QUEEN = 30, B_KING = 31,
};

struct Placed {
    uint32_t index;
    int x, y;
};

struct Position {
    Player_t players[2]{};

    Position()
    {
        SetUpPieces(players);
        for (uint32_t i = 0; i < kPieceCount; ++i) PieceByIndex(players, i)->isAlive = 0;
    }
    // Puts a piece on the board; its kind stays that of its slot unless given.
    Position& put(uint32_t index, int x, int y)
    {
        Piece_t* p = PieceByIndex(players, index);
        p->x = static_cast<uint8_t>(x);
        p->y = static_cast<uint8_t>(y);
        p->isAlive = 1;
        return *this;
    }
    Position& put(std::initializer_list<Placed> pieces)
    {
        for (const Placed& p : pieces) put(p.index, p.x, p.y);
        return *this;
    }
    Piece_t* piece(uint32_t index) { return PieceByIndex(players, index); }
};

inline Square_t Sq(int x, int y) { return {static_cast<int8_t>(x), static_cast<int8_t>(y)}; }
